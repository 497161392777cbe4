#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chart/ChartData.h"
#include "chart/ChartMapping.h"
#include "classify/Category.h"
#include "classify/Regulation.h"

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

// The exponent's character height for a base of height h: two thirds of it rounded up (10 for
// 14, where the Song faces still draw clean digits), so that "10^4" reads as ten to the fourth
// and not as 104.
constexpr int ExponentTextHeight(int h) { return (2 * h + 2) / 3; }

// Width of the white box a chart text at height h blanks: the base's columns, and with an
// exponent one blank column more, or the exponent's own cells where they reach further.
int ScriptTextWidth(int h, std::u16string_view text);

inline constexpr int kTickTextHeight = 14;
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

// The region boundaries of a medium group, each a polyline; none without a group. Without an
// edition, the chart of TSG R0004-2009. Under TSG 21-2016 the scope edge V = 30 L runs from
// p = 0.1 MPa to the top in place of the V = 25 line, and the pV = 2.5 line is gone: everything
// left of the edge is outside.
const std::vector<std::vector<ChartPoint>>& BoundaryLines(MediumGroup group);
const std::vector<std::vector<ChartPoint>>& BoundaryLines(Regulation regulation, MediumGroup group);

// The numerals Ⅰ, Ⅱ, Ⅲ with the data points of their top-left corners; none without a group.
struct RegionNumeral
{
    std::u16string_view text;
    ChartPoint at;
};
std::vector<RegionNumeral> RegionNumerals(MediumGroup group);
// Under TSG 21-2016 the region left of the scope edge reads "类外", and the first group has no Ⅰ.
std::vector<RegionNumeral> RegionNumerals(Regulation regulation, MediumGroup group);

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
// Under TSG 21-2016 "V=30" marks the scope edge and "pV=2.5" is not drawn.
std::vector<BoundaryLabel> BoundaryLabels(Regulation regulation, MediumGroup group,
                                          const PlotBox& box);

// The chart's title, which is also the window caption, and its x in client pixels (measured
// from the client area's left border, not from the plot).
std::u16string ChartTitle(MediumGroup group);
double TitleX(MediumGroup group, const PlotBox& box);
// The title begins with the edition's name and moves left by half of it, so it stays where the
// shorter title was centred (never left of the client area).
std::u16string ChartTitle(Regulation regulation, MediumGroup group);
double TitleX(Regulation regulation, MediumGroup group, const PlotBox& box);
// The title of the chart `data` asks for: while it marks one side only, because the sides carry
// media of different groups, the side is named before its group ("… -- 管程 第一组介质").
std::u16string ChartTitle(const ChartData& data);
inline constexpr int kTitleY = 5;

// A vessel side is marked only when both its values are non-zero; negative values are marked.
bool HasVesselPoint(double v, double p);
// The two texts beside a vessel point: "p=…,V=…" and "pV=…", the product rounded as the form
// rounds it (one decimal, trailing zeros dropped).
std::u16string PointValueText(double v, double p);
std::u16string PointProductText(double v, double p);

// The axis units and the key that tells the two vessel sides apart: "p / MPa" in the title line
// above the pressure axis, "V / L" inside the plot's lower right corner above the axis (below
// 0.1 MPa, where no region lies), the key at the right end of the title line. A piece that would
// touch the title or a tick label is left out (a small window).
inline constexpr std::u16string_view kPressureUnit = u"p / MPa";
inline constexpr std::u16string_view kVolumeUnit = u"V / L";
std::vector<PlacedText> AxisUnits(const PlotBox& box, const PlacedText& title);

// One entry of the key: a short line in the side's colour, then the side's name.
struct KeyEntry
{
    VesselSide side = VesselSide::Shell;
    PlacedText label;
    int lineLeft = 0;
    int lineRight = 0;
    int lineY = 0;
};
inline constexpr std::u16string_view kShellKey = u"壳程";
inline constexpr std::u16string_view kTubeKey = u"管程";
// The key names the sides that can be seen: a side with a point the chart marks, but not a shell
// point that lies exactly under the tube point. Shell first; none when there is no room beside the
// title.
std::vector<KeyEntry> SideKey(const PlotBox& box, const PlacedText& title, const ChartData& data);

// A rectangle of client pixels that a chart text or mark takes.
struct TextBox
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool Empty() const { return w <= 0 || h <= 0; }
    bool Overlaps(const TextBox& o) const
    {
        return !Empty() && !o.Empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h
               && o.y < y + h;
    }
    bool Inside(const TextBox& o) const
    {
        return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h;
    }
};
TextBox BoxOf(const PlacedText& t, int h = kTickTextHeight);

// A straight piece of a region boundary in client pixels, as the chart draws it.
struct LineSegment
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};
// The boundaries of the chart `data` asks for, piece by piece.
std::vector<LineSegment> BoundarySegments(const ChartData& data, const PlotBox& box);
// The segment runs through the box, or touches it (a line drawn two pixels wide).
bool Crosses(const TextBox& box, const LineSegment& line);

// A vessel point as drawn: inside the frame; where its value lies beyond an axis it sits on that
// edge and `toX` / `toY` (-1, 0, 1) point where it lies (left / right, down / up, in screen
// terms toY -1 is up).
struct PointMark
{
    VesselSide side = VesselSide::Shell;
    int x = 0;
    int y = 0;
    int toX = 0;
    int toY = 0;
    bool hollow = false;
};

// A chart text whose place the layout chose.
struct SceneText
{
    enum class Role { Numeral, Boundary, PointValue, PointProduct, Reason };
    Role role = Role::Boundary;
    VesselSide side = VesselSide::Shell; // for the point texts and the reasons
    PlacedText text;
    int height = kTickTextHeight;

    TextBox Box() const { return BoxOf(text, height); }
};

// Everything the chart writes and where: the title (shortened when the whole one has no room
// beside `reserved`), the units, the key, the points, and the texts placed so that none covers
// another, a leader line, the title line or a tick label. Each placed text takes the first of a
// fixed set of candidate places that is free and inside the client area (a region's numeral
// only places that stay in its region); with none free, the one that covers least.
struct ChartScene
{
    PlacedText title; // as drawn: shortened, and cut with "…", where the whole has no room
    std::u16string fullTitle; // the window caption, and the window's tooltip where it was cut
    std::vector<PlacedText> units;
    std::vector<KeyEntry> key;
    std::vector<PointMark> points;
    std::vector<SceneText> texts;
    // The fixed pieces the texts keep clear of: tick labels, title, units, key, reserved, leaders.
    std::vector<TextBox> fixed;
    // The region boundaries, which the texts keep clear of too.
    std::vector<LineSegment> lines;
};
ChartScene LayOutChart(int clientWidth, int clientHeight, const ChartData& data,
                       const TextBox& reserved = {});
