#pragma once

#include <QString>
#include <QStringList>

#include "classify/Vessel.h"

// What the main form shows of a vessel's verdict: the category line, its tooltip (the edition,
// then each chamber's category, pressure grade, deciding test and diameter note) and the
// whole-vessel field. A pure function of the vessel and its verdict, so it is tested without a
// window.
struct FormVerdictTexts
{
    QString categoryLine;
    QString categoryToolTip;
    QString wholeVessel;
    // Beside the group buttons: the group the buttons' side was classified with and what gave
    // it ("按第一组（液化气体）", "按第二组（氨）", "按第二组（手选）"); empty without a group.
    QString appliedGroup;

    bool operator==(const FormVerdictTexts&) const = default;
};

// `vessel` has the form's two chambers, the shell side first; `verdict` is ClassifyVessel's.
// `volumeChecks`, one a chamber, says where a chamber's volume is not what its volume pages add
// up to (VolumeDisagreement): the tooltip says so too.
// `tubeFollowsButtons`: the tube side takes the buttons' group (its selector is at 同壳程).
FormVerdictTexts FormVerdictTextsOf(const Vessel& vessel, const VesselVerdict& verdict,
                                    const QStringList& volumeChecks = {},
                                    bool tubeFollowsButtons = true);
