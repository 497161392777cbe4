#pragma once

#include "classify/Category.h"
#include "classify/Regulation.h"

// One pressure space of the vessel as the main window classified it.
struct SideResult
{
    double p = 0.0;                               // MPa, as read from the form
    double v = 0.0;                               // L
    double innerDiameterMm = kDiameterNotKnown;   // NaN when none filled
    MediumGroup group = MediumGroup::None;        // the group this side was classified with
    CategoryDecision decision;                    // code, scope, deciding test, diameter note
};
