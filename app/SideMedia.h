#pragma once

#include <QString>

#include <optional>

#include "media/PickedMedium.h"

// The media picked in the medium panel for the two sides, and when they are forgotten: the
// shell's when its group is chosen by hand or another group is picked, the tube side's when its
// selector is set by hand to a group that is not the medium's.
class CSideMedia
{
public:
    const std::optional<PickedMedium>& Shell() const { return m_shell; }
    const std::optional<PickedMedium>& Tube() const { return m_tube; }

    void PickShell(const PickedMedium& medium) { m_shell = medium; }
    void PickTube(const PickedMedium& medium) { m_tube = medium; }
    // The panel set the form's group: a message row gives no group and names no medium.
    void GroupPicked(MediumGroup group);
    void ShellGroupChosenByHand() { m_shell.reset(); }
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
    std::optional<PickedMedium> m_shell;
    std::optional<PickedMedium> m_tube;
};
