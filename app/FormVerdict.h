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

    bool operator==(const FormVerdictTexts&) const = default;
};

// `vessel` has the form's two chambers, the shell side first; `verdict` is ClassifyVessel's.
// `volumeChecks`, one a chamber, says where a chamber's volume is not what its volume pages add
// up to (VolumeDisagreement): the tooltip says so too.
FormVerdictTexts FormVerdictTextsOf(const Vessel& vessel, const VesselVerdict& verdict,
                                    const QStringList& volumeChecks = {});
