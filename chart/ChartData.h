#pragma once

#include "classify/Category.h"
#include "classify/Regulation.h"
#include "classify/Vessel.h"

#include <string>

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
    // Why a side lies outside the edition's scope for a reason its point cannot show (its inner
    // diameter, its medium's state); empty where the point's place tells all. Such a point is drawn
    // hollow and the reason stands in the key.
    std::u16string shellBeyond;
    std::u16string tubeBeyond;
    // A side whose pressure or volume did not read as typed: its point's texts carry ※, as
    // every value worked out from a marked field does.
    bool shellMarked = false;
    bool tubeMarked = false;
};

// The reason of ChartData::shellBeyond / tubeBeyond for a side classified by `decision` with an
// inner diameter of innerDiameterMm, its medium in `state` and a highest working pressure of
// workingMPa: "类外：Di 140 mm < 150 mm" for a side that is outside only by its diameter,
// "类外：液体，最高工作温度 < 标准沸点" for one outside by its medium's state, "按最高工作压力
// 0.08 MPa 类外" for one whose design pressure is drawn but whose working pressure puts it outside,
// empty otherwise.
std::u16string ReasonBeyondChart(const CategoryDecision& decision, double innerDiameterMm,
                                 MediumState state = MediumState::Unspecified,
                                 double workingMPa = kWorkingPressureNotGiven);

// A side's point is on the chart when `points` lets it be.
inline constexpr bool MarksSide(ChartPoints points, VesselSide side)
{
    return points == ChartPoints::Both
           || points
                  == (side == VesselSide::Shell ? ChartPoints::ShellOnly : ChartPoints::TubeOnly);
}
