#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chart/ChartMapping.h"
#include "classify/Category.h"

// What the classification chart draws, as plain data: the grid, the tick labels, the regions of
// the two medium groups with their numerals and labels, the title and the texts of a vessel
// point. The window only paints what these give.

// A chart number: four decimals with exact halves away from zero, then trailing zeros and a
// trailing point dropped (1.6, 25, 0.1235, 10000000).
std::u16string FormatChartNumber(double value);

// Columns a chart text takes in the "宋体" grid: 1 for an ASCII character, 2 for any other one
// (the byte count under the Chinese code page, where every non-ASCII character is two bytes).
int DisplayColumns(std::u16string_view text);

// A chart text split at its first "^" into a base and a raised exponent ("10^2" -> "10", "2").
// A "^" at the very start is an ordinary character.
struct ScriptText
{
    std::u16string_view base;
    std::u16string_view exponent;
};
ScriptText SplitScriptText(std::u16string_view text);

// Where the exponent of a text with base `base` drawn at height h starts, from the text's left:
// right after the base's columns.
int ExponentOffset(int h, std::u16string_view base);

inline constexpr int kTickTextHeight = 14;
inline constexpr int kExponentTextHeight = 12;
inline constexpr int kNumeralTextHeight = 20;

// Grid lines: volumes k x 10^j (j = -1..8, k = 1..9) and 10^9; pressures k x 10^j (j = -2..1,
// k = 1..9) without 0.01, and 100. The lower edge is drawn apart from these.
std::vector<double> GridVolumes();
std::vector<double> GridPressures();

// A text placed in client pixels.
struct PlacedText
{
    std::u16string text;
    int x = 0;
    int y = 0;
};

// One label per decade under the volume axis and beside the pressure axis.
std::vector<PlacedText> VolumeTickLabels(const PlotBox& box);
std::vector<PlacedText> PressureTickLabels(const PlotBox& box);

struct ChartPoint
{
    double v = 0.0; // litres
    double p = 0.0; // MPa
};

// The region boundaries of a medium group, each a polyline; none without a group.
const std::vector<std::vector<ChartPoint>>& BoundaryLines(MediumGroup group);

// The numerals Ⅰ, Ⅱ, Ⅲ with the data points of their top-left corners; none without a group.
struct RegionNumeral
{
    std::u16string_view text;
    ChartPoint at;
};
std::vector<RegionNumeral> RegionNumerals(MediumGroup group);

// The seven boundary labels of a group in drawing order. A label anchored at data coordinates
// is mapped by the text routine itself (dataAnchor set, x a volume, y a pressure); the others
// are in client pixels, already computed from the mapping.
struct BoundaryLabel
{
    std::u16string_view text;
    bool dataAnchor = false;
    double x = 0.0;
    double y = 0.0;
};
std::vector<BoundaryLabel> BoundaryLabels(MediumGroup group, const PlotBox& box);

// The chart's title, which is also the window caption, and its x in client pixels (measured
// from the client area's left border, not from the plot).
std::u16string ChartTitle(MediumGroup group);
double TitleX(MediumGroup group, const PlotBox& box);
inline constexpr int kTitleY = 5;

// A vessel side is marked only when both its values are non-zero; negative values are marked.
bool HasVesselPoint(double v, double p);
// The two texts beside a vessel point: "p=…,V=…" and "pV=…".
std::u16string PointValueText(double v, double p);
std::u16string PointProductText(double v, double p);
