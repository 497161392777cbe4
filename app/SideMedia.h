#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "classify/Vessel.h"

// The media picked in the medium panel for the two sides, and when they stop giving the group: a
// side whose group is chosen by hand (the shell's buttons, the tube side's selector set to a
// group that is not the media's) keeps its media by name, ungraded, so that the record still
// names them; another group picked in the panel forgets them. A side may hold several media (a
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
    // The shell's group chosen by hand: its media named, ungraded; `typed`, a name the panel
    // found nothing for, is the shell's medium where none was picked.
    void ShellGroupChosenByHand(const std::u16string& typed = {});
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
