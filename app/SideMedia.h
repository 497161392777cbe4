#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "classify/Vessel.h"

// The media picked in the medium panel for the two sides, and when they are forgotten: the
// shell's when its group is chosen by hand or another group is picked, the tube side's when its
// selector is set by hand to a group that is not the media's. A side may hold several media (a
// mixture): the first picked, then those added to it; its group is the highest of theirs.
class CSideMedia
{
public:
    const std::optional<ChamberMedium>& Shell() const { return m_shell; }
    const std::optional<ChamberMedium>& Tube() const { return m_tube; }

    void PickShell(const ChamberMedium& medium);
    void PickTube(const ChamberMedium& medium);
    // Adds a medium to a side's mixture (the first one when the side has none); a medium the
    // side holds already is not added again.
    void AddShell(const ChamberMedium& medium);
    void AddTube(const ChamberMedium& medium);
    // The panel's addition to the tube side's mixture: a tube side that held the shell's medium
    // (not `sidesApart`) starts its own mixture from the shell's media.
    void AddToTubeMixture(const ChamberMedium& medium, bool sidesApart);
    // Every medium of a side, the first picked first.
    std::vector<ChamberMedium> ShellMedia() const;
    std::vector<ChamberMedium> TubeMedia() const;
    // The highest group among `media`; none for none.
    static MediumGroup HighestGroup(const std::vector<ChamberMedium>& media);
    // The panel set the form's group: a message row gives no group and names no medium.
    void GroupPicked(MediumGroup group);
    void ShellGroupChosenByHand();
    void TubeSelectorChosenByHand(MediumGroup selectorGroup);
    void Clear();

    // The strip's line and its tooltip. `sidesApart`: the tube side has a group of its own, so
    // each side names its medium.
    struct Line
    {
        QString text;
        QString toolTip;
    };
    Line Describe(bool sidesApart) const;

private:
    std::optional<ChamberMedium> m_shell;
    std::optional<ChamberMedium> m_tube;
    std::vector<ChamberMedium> m_shellAdded; // after m_shell, in the order added
    std::vector<ChamberMedium> m_tubeAdded;
};
