#pragma once

#include "classify/Category.h"
#include "classify/Regulation.h"

// What the main window hands to the chart after every recomputation: litres and MPa, and the
// medium group recorded by the last classification (none chosen yet at first), and the edition
// whose chart is drawn.
struct ChartData
{
    double shellV = 0.0;
    double shellP = 0.0;
    double tubeV = 0.0;
    double tubeP = 0.0;
    MediumGroup group = MediumGroup::None;
    Regulation regulation = Regulation::R0004_2009;
};
