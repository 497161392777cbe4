#include "chart/ChartMapping.h"

#include <cmath>
#include <limits>

const double kVolumeKnots[kKnotCount] = {0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55,
                                         0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1.0};
const double kPressureKnots[kKnotCount] = {0.01,  0.015, 0.02,  0.025, 0.03,  0.035, 0.04,
                                           0.045, 0.05,  0.055, 0.06,  0.065, 0.07,  0.075,
                                           0.08,  0.085, 0.09,  0.095, 0.1};
const double kKnotFractions[kKnotCount] = {0,    0.2,    0.3,    0.42,   0.48,   0.5667, 0.61,
                                           0.67, 0.7,    0.7533, 0.78,   0.8267, 0.85,   0.89,
                                           0.91, 0.9433, 0.96,   0.9867, 1};

namespace {

struct DecadePosition
{
    int decades = 0;       // how many times the value was scaled down by ten
    double fraction = 0.0; // position inside the last decade, 0..1
};

// Scales `value` by tenths until it is below `limit` (the top knot), then interpolates between
// the knots. Infinity would never drop below the limit, so it is taken as the largest double:
// it then lands beyond the high end like any other value above the range. NaN and -infinity
// fail every comparison and land on the low end.
DecadePosition Locate(double value, double limit, const double (&knots)[kKnotCount])
{
    DecadePosition pos;
    double c = value == std::numeric_limits<double>::infinity() ? std::numeric_limits<double>::max()
                                                                : value;
    while (c >= limit) {
        c = c * 0.1;
        ++pos.decades;
    }
    for (int n = kKnotCount - 1; n >= 0; --n) {
        if (knots[n] < c) {
            // c is below the top knot here, so knot n + 1 exists.
            const double dx = knots[n + 1] - knots[n];
            pos.fraction =
                dx == 0.0 ? kKnotFractions[n]
                          : kKnotFractions[n]
                                + (kKnotFractions[n + 1] - kKnotFractions[n]) / dx * (c - knots[n]);
            break;
        }
    }
    return pos;
}

} // namespace

PlotBox PlotBoxFromClient(int cw, int ch) { return PlotBox{40, 22, cw - 20, ch - 5}; }

int XFromVolume(double v, const PlotBox& box)
{
    const DecadePosition pos = Locate(v, 1.0, kVolumeKnots);
    double x = (10 * pos.decades + 10 * pos.fraction) / 100 * (box.right - box.left) + box.left;
    if (x > box.right)
        x = box.right + 15;
    return static_cast<int>(x);
}

int YFromPressure(double p, const PlotBox& box)
{
    const DecadePosition pos = Locate(p, 0.1, kPressureKnots);
    double y = (box.bottom - box.top)
               - (box.bottom - 2 * box.top) * (10 * pos.decades + 10 * pos.fraction) / 40;
    if (y < box.top)
        y = box.top - 15;
    return static_cast<int>(y);
}
