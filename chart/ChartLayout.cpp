#include "chart/ChartLayout.h"

#include <algorithm>
#include <string>

#include "classify/EnumText.h"
#include "classify/NumberText.h"
#include "classify/Regulation.h"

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
    if (IsChosen(group))
        return u"压力容器类别划分图 -- " + GroupMediumText(group);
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

std::u16string PointProductText(double v, double p) { return u"pV=" + FormatProduct(p * v); }

std::u16string ReasonBeyondChart(const CategoryDecision& decision, double innerDiameterMm,
                                 MediumState state, double workingMPa)
{
    // A liquid below its boiling point is outside whatever its p and V, which the point cannot
    // show.
    if (decision.code == kOutside && state == MediumState::LiquidBelowBoiling)
        return u"类外：液体，最高工作温度 < 标准沸点";
    // The point stands at the design pressure; the scope was tested with the working pressure.
    if (decision.code == kOutside && decision.outsideByWorkingPressure)
        return u"按最高工作压力 " + FormatChartNumber(workingMPa) + u" MPa 类外";
    if (decision.code != kOutside || !decision.diameterChecked
        || !(innerDiameterMm < kScopeInnerDiameterMm))
        return {};
    return u"类外：Di " + FormatChartNumber(innerDiameterMm) + u" mm < "
           + FormatChartNumber(kScopeInnerDiameterMm) + u" mm";
}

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
    // In the plot's lower right corner, above the axis: the tick row has no room between 10^8
    // and 10^9 for it.
    const int width = ScriptTextWidth(kTickTextHeight, kVolumeUnit);
    PlacedText volume{std::u16string(kVolumeUnit), box.right - kTickClearance - width,
                      box.Lower() - kTickClearance - kTickTextHeight};
    if (volume.x > box.left + kClearance && volume.y > YFromPressure(0.1, box) + 1)
        units.push_back(std::move(volume));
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

TextBox BoxOf(const PlacedText& t, int h) { return {t.x, t.y, ScriptTextWidth(h, t.text), h}; }

std::vector<LineSegment> BoundarySegments(const ChartData& data, const PlotBox& box)
{
    std::vector<LineSegment> segments;
    for (const std::vector<ChartPoint>& line : BoundaryLines(data.regulation, data.group))
        for (std::size_t i = 1; i < line.size(); ++i)
            segments.push_back({XFromVolume(line[i - 1].v, box), YFromPressure(line[i - 1].p, box),
                                XFromVolume(line[i].v, box), YFromPressure(line[i].p, box)});
    return segments;
}

bool Crosses(const TextBox& box, const LineSegment& line)
{
    if (box.Empty())
        return false;
    // The box one pixel larger all round, for the line's width; the segment clipped to it
    // (Liang-Barsky): something is left exactly when the segment runs through.
    const double left = box.x - 1, right = box.x + box.w, top = box.y - 1, bottom = box.y + box.h;
    const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
    double t0 = 0.0, t1 = 1.0;
    const auto clip = [&](double p, double q) {
        if (p == 0.0)
            return q >= 0.0;
        const double r = q / p;
        if (p < 0.0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    return clip(-dx, line.x1 - left) && clip(dx, right - line.x1) && clip(-dy, line.y1 - top)
           && clip(dy, bottom - line.y1);
}

namespace {

// The title without the words every chart has, for a window too narrow for the whole one:
// "TSG 21-2016 … 管程 第二组介质".
std::u16string ShortChartTitle(const ChartData& data)
{
    std::u16string title(RegulationName(data.regulation));
    title += u" …";
    if (data.points != ChartPoints::Both)
        title += data.points == ChartPoints::ShellOnly ? u" 壳程" : u" 管程";
    if (IsChosen(data.group))
        title += u" " + GroupMediumText(data.group);
    return title;
}

// How much of `box` the pieces in `taken` cover, in square pixels.
long long Covered(const TextBox& box, const std::vector<TextBox>& taken)
{
    long long area = 0;
    for (const TextBox& t : taken) {
        if (!box.Overlaps(t))
            continue;
        const int w = std::min(box.x + box.w, t.x + t.w) - std::max(box.x, t.x);
        const int h = std::min(box.y + box.h, t.y + t.h) - std::max(box.y, t.y);
        area += static_cast<long long>(w) * h;
    }
    return area;
}

// How much a box is in the way of the lines: its whole area for each line through it, so that
// a line counts as a text lying over all of it.
long long Crossed(const TextBox& box, const std::vector<LineSegment>& lines)
{
    long long area = 0;
    for (const LineSegment& line : lines)
        if (Crosses(box, line))
            area += static_cast<long long>(box.w) * box.h;
    return area;
}

// Places a group of texts that move together: the first candidate (a shift of the whole group)
// that keeps every text inside `client` and clear of `taken` and of the `lines`; without one, the
// candidate inside the client that covers least, and the first candidate when none lies inside.
std::vector<SceneText> PlaceGroup(std::vector<SceneText> group,
                                  const std::vector<std::pair<int, int>>& shifts,
                                  const TextBox& client, std::vector<TextBox>& taken,
                                  const std::vector<LineSegment>& lines)
{
    std::size_t best = 0;
    long long bestCover = -1;
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        bool inside = true;
        long long cover = 0;
        for (const SceneText& t : group) {
            TextBox b = t.Box();
            b.x += shifts[i].first;
            b.y += shifts[i].second;
            inside = inside && b.Inside(client);
            cover += Covered(b, taken) + Crossed(b, lines);
        }
        if (!inside)
            continue;
        if (cover == 0) {
            best = i;
            bestCover = 0;
            break;
        }
        if (bestCover < 0 || cover < bestCover) {
            best = i;
            bestCover = cover;
        }
    }
    for (SceneText& t : group) {
        if (!shifts.empty()) {
            t.text.x += shifts[best].first;
            t.text.y += shifts[best].second;
        }
        taken.push_back(t.Box());
    }
    return group;
}

} // namespace

ChartScene LayOutChart(int clientWidth, int clientHeight, const ChartData& data,
                       const TextBox& reserved)
{
    ChartScene scene;
    const PlotBox box = PlotBoxFromClient(clientWidth, clientHeight);
    const TextBox client{0, 0, clientWidth, clientHeight};

    // The title, moved right of a reserved piece (the window's side switch) it would touch, and
    // shortened where the whole one then runs off the window.
    scene.fullTitle = ChartTitle(data);
    scene.title = {scene.fullTitle, static_cast<int>(TitleX(data.regulation, data.group, box)),
                   kTitleY};
    if (BoxOf(scene.title).Overlaps(reserved))
        scene.title.x = reserved.x + reserved.w + kClearance;
    // A title that runs off the window loses the words every chart has, then its end, each
    // marked "…"; the window shows the whole in its tooltip.
    const auto fits = [&](const std::u16string& text) {
        return scene.title.x + ScriptTextWidth(kTickTextHeight, text) <= clientWidth;
    };
    if (!fits(scene.title.text)) {
        std::u16string text = ShortChartTitle(data);
        while (!fits(text) && text.size() > 1)
            text = text.substr(0, text.size() - (text.ends_with(u"…") ? 2 : 1)) + u"…";
        scene.title.text = text;
    }
    scene.units = AxisUnits(box, scene.title);
    scene.key = SideKey(box, scene.title, data);

    std::vector<TextBox>& fixed = scene.fixed;
    for (const PlacedText& t : VolumeTickLabels(box))
        fixed.push_back(BoxOf(t));
    for (const PlacedText& t : PressureTickLabels(box))
        fixed.push_back(BoxOf(t));
    fixed.push_back(BoxOf(scene.title));
    for (const PlacedText& t : scene.units)
        fixed.push_back(BoxOf(t));
    for (const KeyEntry& e : scene.key) {
        fixed.push_back(BoxOf(e.label));
        fixed.push_back({e.lineLeft, e.lineY - 1, e.lineRight - e.lineLeft + 1, 3});
    }
    if (!reserved.Empty())
        fixed.push_back(reserved);

    // The points, kept inside the frame, with their leaders.
    const int lower = box.Lower();
    const auto mark = [&](VesselSide side, double v, double p, const std::u16string& beyond) {
        if (!MarksSide(data.points, side) || !HasVesselPoint(v, p))
            return;
        PointMark m;
        m.side = side;
        m.x = std::clamp(XFromVolume(v, box), box.left, std::max(box.left, box.right));
        m.y = std::clamp(YFromPressure(p, box), std::min(box.top, lower), lower);
        m.toX = v > 1e9 ? 1 : (v < 0.1 ? -1 : 0);
        m.toY = p > 100 ? -1 : (p < 0.01 ? 1 : 0);
        m.hollow = !beyond.empty();
        scene.points.push_back(m);
        fixed.push_back({box.left, m.y - 1, m.x - box.left + 2, 3});
        fixed.push_back({m.x - 1, m.y, 3, lower - m.y + 1});
        // The dot, or the arrow of a value beyond an axis.
        const int reach = m.toX != 0 || m.toY != 0 ? 11 : 4;
        fixed.push_back({m.x - reach, m.y - reach, 2 * reach + 1, 2 * reach + 1});
    };
    // A shell point exactly under the tube point is hidden by it, as the key says.
    const bool tubeMarked =
        MarksSide(data.points, VesselSide::Tube) && HasVesselPoint(data.tubeV, data.tubeP);
    const bool shellCovered = tubeMarked
                              && XFromVolume(data.shellV, box) == XFromVolume(data.tubeV, box)
                              && YFromPressure(data.shellP, box) == YFromPressure(data.tubeP, box);
    if (!shellCovered)
        mark(VesselSide::Shell, data.shellV, data.shellP, data.shellBeyond);
    mark(VesselSide::Tube, data.tubeV, data.tubeP, data.tubeBeyond);

    std::vector<TextBox> taken = fixed;
    scene.lines = BoundarySegments(data, box);
    const auto keep = [&scene](std::vector<SceneText> placed) {
        scene.texts.insert(scene.texts.end(), placed.begin(), placed.end());
    };

    // Each point's two texts together, beside the point and off its leaders: right of it first,
    // where its leaders do not run.
    for (const PointMark& m : scene.points) {
        const double v = m.side == VesselSide::Shell ? data.shellV : data.tubeV;
        const double p = m.side == VesselSide::Shell ? data.shellP : data.tubeP;
        const bool marked = m.side == VesselSide::Shell ? data.shellMarked : data.tubeMarked;
        const std::u16string value = PointValueText(v, p) + (marked ? u"※" : u"");
        const std::u16string product = PointProductText(v, p) + (marked ? u"※" : u"");
        const int w = std::max(ScriptTextWidth(kTickTextHeight, value),
                               ScriptTextWidth(kTickTextHeight, product));
        const int x = m.x + 5, y = m.y - 20;
        const int left = -10 - w;
        std::vector<std::pair<int, int>> shifts = {{0, 0},      {0, -12},    {0, 24},
                                                   {left, -12}, {left, 24},  {0, -28},
                                                   {0, 40},     {left, -28}, {left, 40}};
        keep(PlaceGroup({{SceneText::Role::PointValue, m.side, {value, x, y}},
                         {SceneText::Role::PointProduct, m.side, {product, x, y + 15}}},
                        shifts, client, taken, scene.lines));
    }

    // A region's numeral moves only to places in the same region: checked at its top-left
    // corner and, about a numeral's size away, towards its lower right.
    if (IsChosen(data.group)) {
        static const std::pair<double, double> kNumeralFactors[] = {
            {1, 1},   {3, 1},  {1 / 3.0, 1}, {1, 1 / 1.8},  {3, 1 / 1.8},  {1 / 3.0, 1 / 1.8},
            {1, 1.8}, {10, 1}, {0.1, 1},     {10, 1 / 1.8}, {0.1, 1 / 1.8}};
        const auto region = [&data](double v, double p) {
            return VesselCategory(data.regulation, data.group, p, v, kDiameterNotKnown);
        };
        for (const RegionNumeral& n : RegionNumerals(data.regulation, data.group)) {
            const int code = region(n.at.v, n.at.p);
            const int x0 = XFromVolume(n.at.v, box), y0 = YFromPressure(n.at.p, box);
            std::vector<std::pair<int, int>> shifts;
            for (auto [fv, fp] : kNumeralFactors) {
                const double v = n.at.v * fv, p = n.at.p * fp;
                if (region(v, p) != code || region(v * 2, p / 1.7) != code)
                    continue;
                shifts.emplace_back(XFromVolume(v, box) - x0, YFromPressure(p, box) - y0);
            }
            keep(PlaceGroup({{SceneText::Role::Numeral,
                              VesselSide::Shell,
                              {std::u16string(n.text), x0, y0},
                              kNumeralTextHeight}},
                            shifts, client, taken, scene.lines));
        }
    }

    // A boundary label slides along its line: up and down beside a vertical one, sideways
    // above the others, and then to the line's other side.
    for (const BoundaryLabel& l : BoundaryLabels(data.regulation, data.group, box)) {
        const int x = l.dataAnchor ? XFromVolume(l.x, box) : static_cast<int>(l.x);
        const int y = l.dataAnchor ? YFromPressure(l.y, box) : static_cast<int>(l.y);
        const bool vertical = l.text.starts_with(u"V=");
        std::vector<std::pair<int, int>> shifts;
        for (int across : {0, 1})
            for (int k : {0, 1, -1, 2, -2, 3, -3, 5, -5})
                shifts.emplace_back(
                    vertical ? -across * (ScriptTextWidth(kTickTextHeight, l.text) + 14) : 24 * k,
                    vertical ? 20 * k : across * 26);
        keep(PlaceGroup(
            {{SceneText::Role::Boundary, VesselSide::Shell, {std::u16string(l.text), x, y}}},
            shifts, client, taken, scene.lines));
    }

    // The reasons a hollow point cannot show, in the key's words, in the empty band below
    // 0.1 MPa or under the title line.
    for (const PointMark& m : scene.points) {
        if (!m.hollow)
            continue;
        const std::u16string& beyond =
            m.side == VesselSide::Shell ? data.shellBeyond : data.tubeBeyond;
        const std::u16string text =
            u"○ " + std::u16string(m.side == VesselSide::Shell ? kShellKey : kTubeKey) + u" "
            + beyond;
        const int w = ScriptTextWidth(kTickTextHeight, text);
        const int x = box.left + kClearance;
        const int y = lower - kTickClearance - kTickTextHeight;
        std::vector<std::pair<int, int>> shifts;
        for (int row = 0; row < 3; ++row)
            shifts.emplace_back(0, -row * (kTickTextHeight + 2));
        shifts.emplace_back(box.right - kClearance - w - x, box.top + kTickClearance - y);
        shifts.emplace_back(box.right - kClearance - w - x,
                            box.top + kTickClearance + kTickTextHeight + 2 - y);
        keep(PlaceGroup({{SceneText::Role::Reason, m.side, {text, x, y}}}, shifts, client, taken,
                        scene.lines));
    }

    return scene;
}
