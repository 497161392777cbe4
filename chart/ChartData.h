#pragma once

#include "classify/Regulation.h"

// What the main window hands to the chart after every recomputation: litres and MPa, the
// medium group (1 first, 2 second, anything else none chosen yet) and the edition whose chart
// is drawn.
struct ChartData
{
    double shellV = 0.0;
    double shellP = 0.0;
    double tubeV = 0.0;
    double tubeP = 0.0;
    int group = 0;
    Regulation regulation = Regulation::R0004_2009;
};
