#pragma once

// Where the classification chart puts a volume and a pressure: a log-log plot, V from 0.1 L at
// the left edge to 10^9 L at the right edge (a tenth of the width per decade), p from 0.01 MPa at
// the lower edge to 100 MPa at the top edge (a quarter of the height per decade).

// The plot box in client pixels. `bottom` is kept as the chart has always stored it; the drawn
// lower edge is Lower() = bottom - top.
struct PlotBox
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Lower() const { return bottom - top; }
};

// The plot box of a client area of cw x ch pixels: 40 px on the left for the pressure labels,
// 22 px on top for the title, 20 px on the right; the lower edge lies 27 px above the bottom.
// Too small a client area gives an empty or inverted box; the mapping still works on it.
PlotBox PlotBoxFromClient(int cw, int ch);

// Position of a value inside its decade: knot k pairs the mantissa 1 + k/2 with the fraction of
// the decade the chart has always used (a fixed table, close to but not the logarithm).
inline constexpr int kKnotCount = 19;
extern const double kVolumeKnots[kKnotCount];   // the mantissas / 10
extern const double kPressureKnots[kKnotCount]; // the mantissas / 100
extern const double kKnotFractions[kKnotCount];

// Column of volume v (litres). Any v <= 0.1 (zero, negative values, NaN and -infinity too) lands
// on the left edge; anything above 10^9 (+infinity too) 15 px right of the right edge.
int XFromVolume(double v, const PlotBox& box);

// Row of pressure p (MPa). Any p <= 0.01 (zero, negative values, NaN and -infinity too) lands on
// the lower edge; anything above 100 (+infinity too) 15 px above the top edge.
int YFromPressure(double p, const PlotBox& box);
