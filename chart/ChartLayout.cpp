#include "chart/ChartLayout.h"

#include <algorithm>
#include <string>

#include "classify/NumberText.h"

std::u16string FormatChartNumber(double value) { return TrimTrailingZeros(FormatFixed(value, 4)); }

int DisplayColumns(std::u16string_view text)
{
    int columns = 0;
    for (char16_t c : text)
        columns += c < 0x80 ? 1 : 2;
    return columns;
}

ScriptText SplitScriptText(std::u16string_view text)
{
    const std::size_t caret = text.find(u'^');
    if (caret == std::u16string_view::npos || caret == 0)
        return {text, {}};
    return {text.substr(0, caret), text.substr(caret + 1)};
}

int ExponentOffset(int h, std::u16string_view base) { return h / 2 * DisplayColumns(base) + 1; }

int ScriptTextWidth(int h, std::u16string_view text)
{
    const ScriptText parts = SplitScriptText(text);
    const int base = h / 2 * DisplayColumns(parts.base);
    if (parts.exponent.empty())
        return base;
    const int exponentEnd =
        ExponentOffset(h, parts.base) + ExponentTextHeight(h) / 2 * DisplayColumns(parts.exponent);
    return std::max(base + h / 2, exponentEnd);
}

namespace {

// 10^j by repeated multiplication, and for negative j its reciprocal, so the grid values are
// the same doubles the chart has always drawn.
double PowerOfTen(int j)
{
    double r = 1.0;
    for (int i = 0; i < (j < 0 ? -j : j); ++i)
        r *= 10.0;
    return j < 0 ? 1.0 / r : r;
}

} // namespace

std::vector<double> GridVolumes()
{
    std::vector<double> values;
    for (int j = -1; j <= 8; ++j)
        for (int k = 1; k <= 9; ++k)
            values.push_back(k * PowerOfTen(j));
    values.push_back(PowerOfTen(9));
    return values;
}

std::vector<double> GridPressures()
{
    std::vector<double> values;
    for (int j = -2; j <= 1; ++j)
        for (int k = 1; k <= 9; ++k)
            if (j != -2 || k != 1)
                values.push_back(k * PowerOfTen(j));
    values.push_back(PowerOfTen(2));
    return values;
}

std::vector<PlacedText> VolumeTickLabels(const PlotBox& box)
{
    std::vector<PlacedText> labels;
    for (int j = -1; j <= 9; ++j) {
        std::u16string text = j == -1  ? u"0.1"
                              : j == 0 ? u" 1"
                              : j == 1 ? u"10"
                                       : u"10^" + ToU16(std::to_string(j));
        labels.push_back({std::move(text), XFromVolume(PowerOfTen(j), box) - 8, box.Lower() + 5});
    }
    return labels;
}

std::vector<PlacedText> PressureTickLabels(const PlotBox& box)
{
    // Right-aligned by leading blanks: four columns before the exponent.
    static const char16_t* const texts[] = {u"0.01", u" 0.1", u"   1", u"  10", u"  10^2"};
    std::vector<PlacedText> labels;
    for (int j = -2; j <= 2; ++j)
        labels.push_back({texts[j + 2], box.left - 36, YFromPressure(PowerOfTen(j), box) - 8});
    return labels;
}

const std::vector<std::vector<ChartPoint>>& BoundaryLines(MediumGroup group)
{
    // Slanted segments are lines of constant p·V on the log-log axes.
    static const std::vector<std::vector<ChartPoint>> first = {
        {{25, 0.1}, {25, 100}},
        {{0.1, 25}, {25, 0.1}, {1e9, 0.1}},
        {{25, 10}, {5000, 10}, {31250, 1.6}, {625000, 1.6}, {1e7, 0.1}},
    };
    static const std::vector<std::vector<ChartPoint>> second = {
        {{25, 1.6}, {25, 100}},
        {{0.1, 25}, {25, 0.1}, {1e9, 0.1}},
        {{25, 10}, {50000, 10}, {312500, 1.6}},
        {{25, 1.6}, {3125000, 1.6}, {5e7, 0.1}},
    };
    static const std::vector<std::vector<ChartPoint>> none;
    return group == MediumGroup::First ? first : group == MediumGroup::Second ? second : none;
}

std::vector<RegionNumeral> RegionNumerals(MediumGroup group)
{
    if (group == MediumGroup::First)
        return {{u"Ⅰ", {1.5, 30}}, {u"Ⅱ", {1000, 2}}, {u"Ⅲ", {2e7, 30}}};
    if (group == MediumGroup::Second)
        return {{u"Ⅰ", {12000, 0.4}}, {u"Ⅱ", {1000, 6}}, {u"Ⅲ", {2e7, 30}}};
    return {};
}

std::vector<BoundaryLabel> BoundaryLabels(MediumGroup group, const PlotBox& box)
{
    if (!IsChosen(group))
        return {};
    const bool first = group == MediumGroup::First;
    // Most labels sit a fixed number of pixels above a mapped point.
    auto above = [&box](std::u16string_view text, double v, double p, int raise) {
        return BoundaryLabel{text, false, double(XFromVolume(v, box)),
                             double(YFromPressure(p, box) - raise)};
    };
    return {
        above(u"pV=2.5", 1, 2.5, 30),
        BoundaryLabel{u"V=25", true, 35, 40},
        above(u"p=10", first ? 200 : 1000, 10, 20),
        above(first ? u"pV=5×10^4" : u"pV=5×10^5", first ? 10000 : 100000, 5, 30),
        above(u"p=1.6", first ? 100000 : 1000000, 1.6, 20),
        above(first ? u"pV=10^6" : u"pV=5×10^6", first ? 2000000 : 1e7, 0.5, 30),
        above(u"p=0.1", 2000, 0.1, 20),
    };
}

std::u16string ChartTitle(MediumGroup group)
{
    if (group == MediumGroup::First)
        return u"压力容器类别划分图 -- 第一组介质";
    if (group == MediumGroup::Second)
        return u"压力容器类别划分图 -- 第二组介质";
    return u"压力容器类别划分图";
}

double TitleX(MediumGroup group, const PlotBox& box)
{
    return (IsChosen(group) ? 0.4 : 0.45) * (box.right - box.left);
}

const std::vector<std::vector<ChartPoint>>& BoundaryLines(Regulation regulation, MediumGroup group)
{
    if (regulation == Regulation::R0004_2009)
        return BoundaryLines(group);
    // From 30 L on the lines are those of the older chart.
    static const std::vector<std::vector<ChartPoint>> first = {
        {{30, 0.1}, {30, 100}},
        {{30, 0.1}, {1e9, 0.1}},
        {{30, 10}, {5000, 10}, {31250, 1.6}, {625000, 1.6}, {1e7, 0.1}},
    };
    static const std::vector<std::vector<ChartPoint>> second = {
        {{30, 0.1}, {30, 100}},
        {{30, 0.1}, {1e9, 0.1}},
        {{30, 10}, {50000, 10}, {312500, 1.6}},
        {{30, 1.6}, {3125000, 1.6}, {5e7, 0.1}},
    };
    static const std::vector<std::vector<ChartPoint>> none;
    return group == MediumGroup::First ? first : group == MediumGroup::Second ? second : none;
}

std::vector<RegionNumeral> RegionNumerals(Regulation regulation, MediumGroup group)
{
    if (regulation == Regulation::R0004_2009)
        return RegionNumerals(group);
    if (group == MediumGroup::First)
        return {{u"类外", {1.5, 30}}, {u"Ⅱ", {1000, 2}}, {u"Ⅲ", {2e7, 30}}};
    if (group == MediumGroup::Second)
        return {{u"类外", {1.5, 30}}, {u"Ⅰ", {12000, 0.4}}, {u"Ⅱ", {1000, 6}}, {u"Ⅲ", {2e7, 30}}};
    return {};
}

std::vector<BoundaryLabel> BoundaryLabels(Regulation regulation, MediumGroup group,
                                          const PlotBox& box)
{
    std::vector<BoundaryLabel> labels = BoundaryLabels(group, box);
    if (regulation == Regulation::R0004_2009)
        return labels;
    std::erase_if(labels, [](const BoundaryLabel& l) { return l.text == u"pV=2.5"; });
    for (BoundaryLabel& l : labels)
        if (l.text == u"V=25")
            l.text = u"V=30";
    return labels;
}

namespace {

std::u16string TitlePrefix(Regulation regulation)
{
    if (regulation == Regulation::R0004_2009)
        return {};
    return std::u16string(RegulationName(regulation)) + u" ";
}

} // namespace

std::u16string ChartTitle(Regulation regulation, MediumGroup group)
{
    return TitlePrefix(regulation) + ChartTitle(group);
}

double TitleX(Regulation regulation, MediumGroup group, const PlotBox& box)
{
    const double x = TitleX(group, box);
    if (regulation == Regulation::R0004_2009)
        return x;
    return std::max(0.0, x - kTickTextHeight / 2 * DisplayColumns(TitlePrefix(regulation)) / 2.0);
}

std::u16string ChartTitle(const ChartData& data)
{
    std::u16string title = ChartTitle(data.regulation, data.group);
    if (data.points == ChartPoints::Both)
        return title;
    const std::u16string side(data.points == ChartPoints::ShellOnly ? kShellKey : kTubeKey);
    if (!IsChosen(data.group))
        return title + u" -- " + side;
    return title.insert(title.rfind(u"第"), side + u" ");
}

bool HasVesselPoint(double v, double p) { return v != 0.0 && p != 0.0; }

std::u16string PointValueText(double v, double p)
{
    return u"p=" + FormatChartNumber(p) + u",V=" + FormatChartNumber(v);
}

std::u16string PointProductText(double v, double p) { return u"pV=" + FormatChartNumber(p * v); }

namespace {

// Blank pixels kept between a unit or the key and the nearest text: a column beside the title,
// a little less between two tick labels, where the default window leaves 47 pixels for "V / L".
constexpr int kClearance = 7;
constexpr int kTickClearance = 4;

int TextRight(const PlacedText& t) { return t.x + ScriptTextWidth(kTickTextHeight, t.text); }

} // namespace

std::vector<PlacedText> AxisUnits(const PlotBox& box, const PlacedText& title)
{
    std::vector<PlacedText> units;
    // Just right of the pressure axis, clear of its top label.
    PlacedText pressure{std::u16string(kPressureUnit), box.left + kClearance, kTitleY};
    if (TextRight(pressure) + kClearance <= title.x)
        units.push_back(std::move(pressure));
    // Centred in the gap between the last two volume labels.
    const std::vector<PlacedText> ticks = VolumeTickLabels(box);
    const PlacedText& before = ticks[ticks.size() - 2];
    const PlacedText& after = ticks.back();
    const int width = ScriptTextWidth(kTickTextHeight, kVolumeUnit);
    const int gapLeft = TextRight(before), gapRight = after.x;
    if (gapRight - gapLeft >= width + 2 * kTickClearance)
        units.push_back(
            {std::u16string(kVolumeUnit), gapLeft + (gapRight - gapLeft - width) / 2, before.y});
    return units;
}

std::vector<KeyEntry> SideKey(const PlotBox& box, const PlacedText& title, const ChartData& data)
{
    const bool tube =
        MarksSide(data.points, VesselSide::Tube) && HasVesselPoint(data.tubeV, data.tubeP);
    const bool shellCovered = tube && XFromVolume(data.shellV, box) == XFromVolume(data.tubeV, box)
                              && YFromPressure(data.shellP, box) == YFromPressure(data.tubeP, box);
    const bool shell = MarksSide(data.points, VesselSide::Shell)
                       && HasVesselPoint(data.shellV, data.shellP) && !shellCovered;

    constexpr int lineLength = 14, lineGap = 4, entryGap = 12;
    const int lineY = kTitleY + kTickTextHeight / 2;
    std::vector<KeyEntry> key;
    int x = 0;
    auto add = [&](VesselSide side, std::u16string_view name) {
        if (!key.empty())
            x += entryGap;
        key.push_back({side,
                       {std::u16string(name), x + lineLength + lineGap, kTitleY},
                       x,
                       x + lineLength - 1,
                       lineY});
        x += lineLength + lineGap + ScriptTextWidth(kTickTextHeight, name);
    };
    if (shell)
        add(VesselSide::Shell, kShellKey);
    if (tube)
        add(VesselSide::Tube, kTubeKey);
    // Laid out from 0, then moved to end on the plot's right edge.
    const int shift = box.right - x;
    if (key.empty() || shift < TextRight(title) + kClearance || shift < box.left)
        return {};
    for (KeyEntry& e : key) {
        e.label.x += shift;
        e.lineLeft += shift;
        e.lineRight += shift;
    }
    return key;
}
