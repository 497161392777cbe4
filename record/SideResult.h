#pragma once

#include "classify/Category.h"
#include "classify/Regulation.h"
#include "classify/Vessel.h"

// How one side of the vessel was classified by the main window's last recomputation.
struct SideResult
{
    double p = 0.0;                             // MPa, as read from the form
    double v = 0.0;                             // L
    double innerDiameterMm = kDiameterNotKnown; // NaN when none filled
    double pWorking = kWorkingPressureNotGiven; // MPa; NaN when none filled
    MediumGroup group = MediumGroup::None;      // the group this side was classified with
    CategoryDecision decision;                  // code, scope, deciding test, diameter note
    // The medium's state, the media and why the side has its group (ChamberVerdict's).
    MediumState state = MediumState::Unspecified;
    std::vector<ChamberMedium> media;
    std::u16string groupReason;
    std::u16string stateNote;
    std::u16string groupHint;
};

// A side of empty fields in a form without a group, as the form starts.
inline SideResult UnclassifiedSide()
{
    SideResult r;
    r.decision =
        DecideCategory(Regulation::R0004_2009, MediumGroup::None, 0.0, 0.0, kDiameterNotKnown);
    return r;
}

// A chamber of the form's vessel as ClassifyVessel decided it.
inline SideResult SideResultOf(const Chamber& chamber, const ChamberVerdict& verdict)
{
    return {chamber.p,           chamber.v,         chamber.innerDiameterMm, chamber.pWorking,
            verdict.group,       verdict.decision,  chamber.state,           chamber.media,
            verdict.groupReason, verdict.stateNote, verdict.groupHint};
}
