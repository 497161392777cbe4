#pragma once

#include "classify/Category.h"
#include "classify/Regulation.h"

// The two pressure spaces of a heat exchanger, as the chart marks and names them.
enum class VesselSide { Shell, Tube };

// The vessel points a chart marks: both while the sides share the medium group, otherwise only
// the side whose group the chart shows.
enum class ChartPoints { Both, ShellOnly, TubeOnly };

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
    ChartPoints points = ChartPoints::Both;
};

// A side's point is on the chart when `points` lets it be.
inline constexpr bool MarksSide(ChartPoints points, VesselSide side)
{
    return points == ChartPoints::Both
           || points
                  == (side == VesselSide::Shell ? ChartPoints::ShellOnly : ChartPoints::TubeOnly);
}
