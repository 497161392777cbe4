/*
 * Checks the category chart by numbers alone, without painting: how volume and pressure map to
 * pixels, how labels are worded and placed, and how a whole scene is laid out. Positions are
 * mostly given for kBox, the plot of an 800 by 450 client area, while the scene tests go through
 * other window sizes, some with room reserved for a control. The category rule is the reference
 * for the drawing: names must lie where it gives that category, and boundaries must lie where its
 * answer changes. The tests of whole scenes check rules such as no overlap instead of exact
 * positions.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "CoreTestSupport.h"
#include "chart/ChartLayout.h"
#include "chart/ChartMapping.h"
#include "classify/Category.h"
#include "classify/Regulation.h"

// Lets test data columns carry these types. The macro has to stand outside any namespace, hence
// its place above the unnamed one.
Q_DECLARE_METATYPE(Regulation)
Q_DECLARE_METATYPE(ChartData)

namespace {

// A medium group from the number a data row carries (0 none, 1 first, 2 second).
MediumGroup Group(int number) { return static_cast<MediumGroup>(number); }

const double kInf = std::numeric_limits<double>::infinity();
// NaN compares false with every number, so a range check written as two comparisons can let it
// through; the mapping tests expect it on the lower end of each axis.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The client area the chart's reference positions are given for: left 40, right 780, top 22,
// lower edge 423.
const PlotBox kBox = PlotBoxFromClient(800, 450);

// The size is computed for kTickTextHeight, so the rectangle is right only for a text drawn at
// that height.
QRect RectOf(const PlacedText& t)
{
    return QRect(t.x, t.y, ScriptTextWidth(kTickTextHeight, t.text), kTickTextHeight);
}

// The scene of a window of `client` size with a control over `reserved`.
ChartScene LaidOut(const QSize& client, const QRect& reserved, const ChartData& data)
{
    // A default QRect gives zero width and height, which stands for a window without such a
    // control.
    return LayOutChart(client.width(), client.height(), data,
                       {reserved.x(), reserved.y(), reserved.width(), reserved.height()});
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, and QtTest runs that one
// once for each row.
class ChartLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void plot_box_from_client_size();
    void x_from_volume_data();
    void x_from_volume();
    void y_from_pressure_data();
    void y_from_pressure();
    void a_client_area_too_small_still_maps();
    void tick_labels_sit_one_per_decade();
    void format_chart_number_data();
    void format_chart_number();
    void exponent_follows_the_base_columns_data();
    void exponent_follows_the_base_columns();
    void numerals_lie_in_their_category_data();
    void numerals_lie_in_their_category();
    void boundaries_separate_categories_data();
    void boundaries_separate_categories();
    void no_group_has_no_regions();
    void point_texts();
    void region_names_lie_in_the_region_they_name_data();
    void region_names_lie_in_the_region_they_name();
    void tsg21_labels_mark_the_scope_edge_data();
    void tsg21_labels_mark_the_scope_edge();
    void title_names_the_edition_data();
    void title_names_the_edition();
    void chart_texts_cover_nothing_data();
    void chart_texts_cover_nothing();
    void a_title_without_room_is_shortened_data();
    void a_title_without_room_is_shortened();
    void a_box_is_crossed_by_a_line_through_or_along_it();
    void points_stay_in_the_frame_and_point_beyond_it_data();
    void points_stay_in_the_frame_and_point_beyond_it();
    void units_and_key_cover_no_line_or_label_data();
    void units_and_key_cover_no_line_or_label();
};

void ChartLayoutTest::plot_box_from_client_size()
{
    QCOMPARE(kBox.left, 40);
    QCOMPARE(kBox.top, 22);
    QCOMPARE(kBox.right, 780);
    QCOMPARE(kBox.bottom, 445);
    // Lower() is the edge the curves stand on, 22 px above bottom: 445 - 22 = 423.
    QCOMPARE(kBox.Lower(), 423);
}

void ChartLayoutTest::x_from_volume_data()
{
    // The axis covers ten decades, 0.1 to 1e9 L, in 740 px, so a decade is 74 px: 1 L lies at 40 +
    // 74 = 114 and 10 L at 188. Values at or below 0.1 are held on the left edge.
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("x");
    QTest::newRow("below the range") << 0.05 << 40;
    QTest::newRow("left edge") << 0.1 << 40;
    QTest::newRow("negative") << -5.0 << 40;
    QTest::newRow("zero") << 0.0 << 40;
    QTest::newRow("1 L") << 1.0 << 114;
    QTest::newRow("10 L") << 10.0 << 188;
    // The logarithm would give 40 + 74 × log10(250) = 217.4, so a formula in place of the table
    // fails here.
    QTest::newRow("knot table, not the logarithm: 25 L") << 25.0 << 219;
    // Here the logarithm would give 228.3.
    QTest::newRow("knot table, not the logarithm: 35 L") << 35.0 << 229;
    // Four decades above 0.1: 40 + 4 × 74 = 336.
    QTest::newRow("1000 L, scaled exactly onto a decade") << 1000.0 << 336;
    QTest::newRow("right edge") << 1e9 << 780;
    // Anything above the range lands 15 px past the edge, however large it is: 2e9, the largest
    // double and infinity give the same 795. The logarithm would put 2e9 at 802.
    QTest::newRow("beyond the right edge") << 2e9 << 795;
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << 795;
    QTest::newRow("+infinity like a value above the range") << kInf << 795;
    QTest::newRow("-infinity on the left edge") << -kInf << 40;
    QTest::newRow("NaN on the left edge") << kNaN << 40;
}

void ChartLayoutTest::x_from_volume()
{
    QFETCH(double, v);
    QFETCH(int, x);
    QCOMPARE(XFromVolume(v, kBox), x);
}

void ChartLayoutTest::y_from_pressure_data()
{
    // Four decades, 0.01 to 100 MPa, share 423 - 22 = 401 px, or 100.25 px each, and y grows
    // downwards. Fractions are cut off: 0.1 MPa is at 423 - 100.25 = 322.75 and gives 322.
    QTest::addColumn<double>("p");
    QTest::addColumn<int>("y");
    QTest::newRow("below the range") << 0.005 << 423;
    QTest::newRow("lower edge") << 0.01 << 423;
    QTest::newRow("negative") << -1.0 << 423;
    QTest::newRow("0.1 MPa") << 0.1 << 322;
    QTest::newRow("1 MPa") << 1.0 << 222;
    // The logarithm would give about 202, since log10(1.6) is 0.204 of a decade above 222.5; the
    // expected 200 comes from the knots.
    QTest::newRow("1.6 MPa between knots") << 1.6 << 200;
    QTest::newRow("10 MPa") << 10.0 << 122;
    QTest::newRow("40 MPa") << 40.0 << 61;
    QTest::newRow("top edge") << 100.0 << 22;
    // Above the range the point goes 15 px past the top edge, 22 - 15 = 7, and infinity is treated
    // in the same way.
    QTest::newRow("above the top edge") << 200.0 << 7;
    QTest::newRow("+infinity like a value above the range") << kInf << 7;
    QTest::newRow("-infinity on the lower edge") << -kInf << 423;
    QTest::newRow("NaN on the lower edge") << kNaN << 423;
}

void ChartLayoutTest::y_from_pressure()
{
    QFETCH(double, p);
    QFETCH(int, y);
    QCOMPARE(YFromPressure(p, kBox), y);
}

void ChartLayoutTest::a_client_area_too_small_still_maps()
{
    // An inverted box: the positions are meaningless but finite, and the decade loop ends.
    const PlotBox box = PlotBoxFromClient(10, 10);
    // The client area is 440 px lower than the reference one, and so is this edge: 423 - 440 =
    // -17. It ends up above the top of the plot, which turns the axis round.
    QCOMPARE(box.Lower(), -17);
    // Infinity is the hardest input here: the result must still be a finite integer, with its sign
    // following the inverted box.
    QVERIFY(XFromVolume(kInf, box) < 0);
    QVERIFY(YFromPressure(kInf, box) > 0);
}

void ChartLayoutTest::tick_labels_sit_one_per_decade()
{
    const std::vector<PlacedText> volume = VolumeTickLabels(kBox);
    // Ten decades have eleven ends, both edges included.
    QCOMPARE(volume.size(), std::size_t(11));
    for (std::size_t i = 0; i < volume.size(); ++i) {
        // Each label starts 8 px left of its grid line: the lines are at 40, 114, 188 and so on,
        // the labels at 32, 106, 180.
        QCOMPARE(volume[i].x, 32 + 74 * static_cast<int>(i));
        QCOMPARE(volume[i].y, 428);
    }
    QCOMPARE(Q(volume[0].text), QStringLiteral("0.1"));
    // The leading space belongs to the text. With the start fixed at 8 px before the line, it
    // moves the single digit towards the line.
    QCOMPARE(Q(volume[1].text), QStringLiteral(" 1"));
    QCOMPARE(Q(volume[2].text), QStringLiteral("10"));
    QCOMPARE(Q(volume[3].text), QStringLiteral("10^2"));
    QCOMPARE(Q(volume[10].text), QStringLiteral("10^9"));

    const std::vector<PlacedText> pressure = PressureTickLabels(kBox);
    // Spaces bring each number to four columns, so the numbers end at the same place although all
    // start at x = 4. In the last one the exponent comes after those four columns.
    const QStringList texts = {"0.01", " 0.1", "   1", "  10", "  10^2"};
    // Each row is 8 px above its grid line: 423, 322, 222, 122 and 22 give 415, 314, 214, 114 and
    // 14.
    const QList<int> rows = {415, 314, 214, 114, 14};
    QCOMPARE(pressure.size(), std::size_t(5));
    for (std::size_t i = 0; i < pressure.size(); ++i) {
        QCOMPARE(Q(pressure[i].text), texts[int(i)]);
        QCOMPARE(pressure[i].x, 4);
        QCOMPARE(pressure[i].y, rows[int(i)]);
    }
}

void ChartLayoutTest::format_chart_number_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("trailing zeros dropped") << 1.6 << "1.6";
    QTest::newRow("integer loses its point") << 25.0 << "25";
    // Dropping zeros must stop at the decimal point, or 100 would become 1.
    QTest::newRow("zeros before the point kept") << 100.0 << "100";
    QTest::newRow("large, no exponent form") << 1e7 << "10000000";
    // Rounding leaves 0.0000, which must shrink to a plain 0, without its point.
    QTest::newRow("below the fourth decimal") << 0.00001 << "0";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("rounded at the fourth decimal") << 0.123456 << "0.1235";
    // 0.03125 is 1/32 and exact in binary, so it is a true tie at the fourth decimal. Rounding
    // half to even, as printf commonly does, would give 0.0312.
    QTest::newRow("exact half away from zero") << 0.03125 << "0.0313";
    QTest::newRow("negative exact half away from zero") << -0.03125 << "-0.0313";
    // The product is computed in floating point here, so a tiny error in its last bits must not
    // show in the text.
    QTest::newRow("product of the reference point") << 1.6 * 500 << "800";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("infinity") << kInf << "inf";
}

void ChartLayoutTest::format_chart_number()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Q(FormatChartNumber(value)), text);
}

void ChartLayoutTest::exponent_follows_the_base_columns_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("exponent");
    // In pixels at text height 14: 7 for each column of the base, plus 1. "pV=5×10" has 8 columns
    // with the wide sign, so 8 × 7 + 1 = 57; "10" gives 15, and an empty base gives 1.
    QTest::addColumn<int>("offset");
    // The multiplication sign is two columns, as under the Chinese code page.
    QTest::newRow("label with multiplication sign")     << QString::fromUtf16(u"pV=5×10^4") << QString::fromUtf16(u"pV=5×10") << "4" << 57;
    QTest::newRow("tick label")                         << "10^2" << "10" << "2" << 15;
    QTest::newRow("right-aligned tick label")           << "  10^2" << "  10" << "2" << 29;
    QTest::newRow("only the first caret splits")        << "a^b^c" << "a" << "b^c" << 8;
    // Without a base there is nothing to raise the exponent from, so the caret stays in the base
    // and counts as a column: 2 × 7 + 1 = 15.
    QTest::newRow("caret at the start is a character")  << "^2" << "^2" << "" << 15;
    QTest::newRow("no caret")                           << "p=10" << "p=10" << "" << 29;
    QTest::newRow("empty")                              << "" << "" << "" << 1;
    QTest::newRow("Chinese characters are two columns") << QString::fromUtf16(u"第一组^2") << QString::fromUtf16(u"第一组") << "2" << 43;
    // clang-format on
}

void ChartLayoutTest::exponent_follows_the_base_columns()
{
    QFETCH(QString, text);
    QFETCH(QString, base);
    QFETCH(QString, exponent);
    QFETCH(int, offset);
    const std::u16string s = text.toStdU16String();
    // The string must outlive the parts, which are turned into strings of their own only when
    // compared.
    const ScriptText parts = SplitScriptText(s);
    QCOMPARE(Q(std::u16string(parts.base)), base);
    QCOMPARE(Q(std::u16string(parts.exponent)), exponent);
    QCOMPARE(ExponentOffset(14, parts.base), offset);
}

void ChartLayoutTest::numerals_lie_in_their_category_data()
{
    QTest::addColumn<MediumGroup>("group");
    QTest::newRow("first group") << MediumGroup::First;
    QTest::newRow("second group") << MediumGroup::Second;
}

void ChartLayoutTest::numerals_lie_in_their_category()
{
    QFETCH(MediumGroup, group);
    const std::vector<RegionNumeral> numerals = RegionNumerals(group);
    QCOMPARE(numerals.size(), std::size_t(3));
    for (std::size_t i = 0; i < numerals.size(); ++i) {
        const RegionNumeral& n = numerals[i];
        // The numerals are expected in the order of their categories, so entry 0 is category 1.
        QCOMPARE(Q(std::u16string(n.text)), Q(CategoryLabel(int(i) + 1)));
        // The position is given as pressure and volume, so the category rule can be asked directly
        // whether the name stands in its own region.
        QCOMPARE(VesselCategory(group, n.at.p, n.at.v), int(i) + 1);
    }
}

void ChartLayoutTest::boundaries_separate_categories_data()
{
    QTest::addColumn<Regulation>("regulation");
    QTest::addColumn<int>("group");
    QTest::newRow("first group") << Regulation::R0004_2009 << 1;
    QTest::newRow("second group") << Regulation::R0004_2009 << 2;
    QTest::newRow("TSG 21-2016 first group") << Regulation::TSG21_2016 << 1;
    QTest::newRow("TSG 21-2016 second group") << Regulation::TSG21_2016 << 2;
}

// Just either side of every boundary segment, at its middle and a quarter from either end, the
// category rule must differ: a wrong corner in the tables would draw a line through a region.
void ChartLayoutTest::boundaries_separate_categories()
{
    QFETCH(Regulation, regulation);
    QFETCH(int, group);
    // The diameter is passed as not known, so the answer depends on pressure and volume alone, the
    // two axes of the chart.
    const auto category = [&](double p, double v) {
        return VesselCategory(regulation, group, p, v, kDiameterNotKnown);
    };
    const auto& lines = BoundaryLines(regulation, Group(group));
    // Without this an empty table would pass, as the loops below would have nothing to check.
    QVERIFY(!lines.empty());
    for (const std::vector<ChartPoint>& line : lines) {
        // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an
        // empty line.
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const ChartPoint a = line[i], b = line[i + 1];
            // The ends are left out: at a corner other segments meet, and a step to the side could
            // land in a third region.
            for (double t : {0.25, 0.5, 0.75}) {
                // On the log-log axes: a slanted segment stays on its line of constant p·V.
                const double v = a.v * std::pow(b.v / a.v, t), p = a.p * std::pow(b.p / a.p, t);
                // Only a vertical segment is tested to its left and right. Horizontal and slanted
                // ones are tested below and above, since a change of pressure alone also crosses a
                // line of constant p·V.
                const bool vertical = a.v == b.v;
                // The step is 2 % to each side, which is small on a logarithmic axis but well
                // beyond rounding errors in the interpolated point.
                const int one = vertical ? category(p, v * 0.98) : category(p * 0.98, v);
                const int other = vertical ? category(p, v * 1.02) : category(p * 1.02, v);
                QVERIFY2(one != other,
                         qPrintable(
                             QStringLiteral(
                                 "segment (%1, %2) - (%3, %4) has category %5 on both sides at %6")
                                 .arg(a.v)
                                 .arg(a.p)
                                 .arg(b.v)
                                 .arg(b.p)
                                 .arg(one)
                                 .arg(t)));
            }
        }
    }
}

void ChartLayoutTest::no_group_has_no_regions()
{
    QVERIFY(BoundaryLines(MediumGroup::None).empty());
    // 3 and -1 are no medium groups. They must give an empty list instead of an index outside a
    // table.
    QVERIFY(RegionNumerals(static_cast<MediumGroup>(3)).empty());
    QVERIFY(BoundaryLabels(static_cast<MediumGroup>(-1), kBox).empty());
    // 740 is the plot's width, 780 - 40, so the title starts at 333 without a group and at 296
    // with one. QCOMPARE allows for rounding between doubles.
    QCOMPARE(TitleX(MediumGroup::None, kBox), 0.45 * 740);
    QCOMPARE(TitleX(MediumGroup::Second, kBox), 0.4 * 740);
}

void ChartLayoutTest::point_texts()
{
    // Zero means no value, a negative number does not: a point exists when neither volume nor
    // pressure is zero.
    QVERIFY(HasVesselPoint(-5, 1));
    QVERIFY(!HasVesselPoint(0, 1.6));
    QVERIFY(!HasVesselPoint(500, 0));
    QCOMPARE(Q(PointValueText(500, 1.6)), QStringLiteral("p=1.6,V=500"));
    QCOMPARE(Q(PointProductText(500, 1.6)), QStringLiteral("pV=800"));
    QCOMPARE(Q(PointValueText(-5, 1)), QStringLiteral("p=1,V=-5"));
    QCOMPARE(Q(PointProductText(-5, 1)), QStringLiteral("pV=-5"));
    // The product rounded once, as the form's p·V field shows it.
    QCOMPARE(Q(PointProductText(1728.4, 1.6)), QStringLiteral("pV=2765.4"));
    // 0.05 × 0.5 = 0.025 rounds to 0 at one decimal, just as 1728.4 × 1.6 = 2765.44 becomes 2765.4
    // above. The four decimals of FormatChartNumber alone would show 0.025.
    QCOMPARE(Q(PointProductText(0.05, 0.5)), QStringLiteral("pV=0"));
    // A point outside the scope by its diameter alone says so; other reasons show on the chart.
    CategoryDecision byDiameter =
        DecideCategory(Regulation::TSG21_2016, MediumGroup::Second, 1.6, 1728.4, 140);
    // Pressure and volume are well inside the scope here, so the point alone would not tell why
    // the vessel is outside it.
    QCOMPARE(Q(ReasonBeyondChart(byDiameter, 140)),
             QString::fromUtf16(u"类外：Di 140 mm < 150 mm"));
    CategoryDecision byVolume =
        DecideCategory(Regulation::TSG21_2016, MediumGroup::Second, 1.6, 20, 140);
    // The diameter is too small here as well, but 20 L is already left of the scope edge at 30 L,
    // so the chart shows a reason and the text stays empty.
    QCOMPARE(Q(ReasonBeyondChart(byVolume, 140)), QString());
    CategoryDecision inside =
        DecideCategory(Regulation::TSG21_2016, MediumGroup::Second, 1.6, 1728.4, 400);
    QCOMPARE(Q(ReasonBeyondChart(inside, 400)), QString());
    // A liquid below its boiling point: its point would sit in a region of a category.
    Chamber liquid;
    liquid.group = MediumGroup::Second;
    liquid.state = MediumState::LiquidBelowBoiling;
    liquid.p = 1.6;
    liquid.v = 1728.4;
    // The same pressure and volume as above, so the state of the liquid is what takes this chamber
    // out of the scope.
    const CategoryDecision byState =
        ClassifyChamber(Regulation::R0004_2009, liquid, false).decision;
    QCOMPARE(Q(ReasonBeyondChart(byState, kDiameterNotKnown, liquid.state)),
             QString::fromUtf16(u"类外：液体，最高工作温度 < 标准沸点"));
    // With a liquid at or above its boiling point the state gives no reason, and 400 mm gives none
    // either.
    QCOMPARE(Q(ReasonBeyondChart(inside, 400, MediumState::LiquidAtOrAboveBoiling)), QString());
}

void ChartLayoutTest::region_names_lie_in_the_region_they_name_data()
{
    QTest::addColumn<Regulation>("regulation");
    QTest::addColumn<int>("group");
    // The names in the order in which they are drawn: the test compares whole lists, so a missing,
    // added or swapped region fails.
    QTest::addColumn<QStringList>("names");
    const QString outside = QString::fromUtf16(u"类外");
    const QString one = QString::fromUtf16(u"Ⅰ"), two = QString::fromUtf16(u"Ⅱ"),
                  three = QString::fromUtf16(u"Ⅲ");
    QTest::newRow("TSG R0004-2009 first group")
        << Regulation::R0004_2009 << 1 << QStringList{one, two, three};
    QTest::newRow("TSG R0004-2009 second group")
        << Regulation::R0004_2009 << 2 << QStringList{one, two, three};
    // No small-vessel Ⅰ: the first group's chart has no Ⅰ at all.
    QTest::newRow("TSG 21-2016 first group")
        << Regulation::TSG21_2016 << 1 << QStringList{outside, two, three};
    QTest::newRow("TSG 21-2016 second group")
        << Regulation::TSG21_2016 << 2 << QStringList{outside, one, two, three};
    // Without a medium group there is no region to name, so the loop in the test does not run and
    // both lists are empty.
    QTest::newRow("TSG 21-2016 no group") << Regulation::TSG21_2016 << 0 << QStringList{};
}

void ChartLayoutTest::region_names_lie_in_the_region_they_name()
{
    QFETCH(Regulation, regulation);
    QFETCH(int, group);
    QFETCH(QStringList, names);
    QStringList drawn;
    for (const RegionNumeral& n : RegionNumerals(regulation, Group(group))) {
        const QString name = Q(std::u16string(n.text));
        drawn << name;
        // The name is compared with the label of the category found at its position, which covers
        // 类外 as well as the numerals.
        QCOMPARE(
            Q(CategoryLabel(VesselCategory(regulation, group, n.at.p, n.at.v, kDiameterNotKnown))),
            name);
        // Inside the plot, so the name is seen.
        QVERIFY(XFromVolume(n.at.v, kBox) + 10 * DisplayColumns(n.text) <= kBox.right);
    }
    QCOMPARE(drawn, names);
}

void ChartLayoutTest::tsg21_labels_mark_the_scope_edge_data()
{
    QTest::addColumn<int>("group");
    QTest::newRow("first group") << 1;
    QTest::newRow("second group") << 2;
}

// The scope edge is labelled where V=25 was; pV=2.5 is gone; every other label is as before.
void ChartLayoutTest::tsg21_labels_mark_the_scope_edge()
{
    QFETCH(int, group);
    const std::vector<BoundaryLabel> older =
        BoundaryLabels(Regulation::R0004_2009, Group(group), kBox);
    const std::vector<BoundaryLabel> newer =
        BoundaryLabels(Regulation::TSG21_2016, Group(group), kBox);
    // One is added on the left because subtracting from an unsigned size would wrap at zero.
    QCOMPARE(newer.size() + 1, older.size());
    QCOMPARE(Q(std::u16string(older[0].text)), QStringLiteral("pV=2.5"));
    for (std::size_t i = 0; i < newer.size(); ++i) {
        // The older list starts with pV=2.5, which the newer one lacks, so its entries are one
        // place further on.
        const BoundaryLabel& was = older[i + 1];
        const BoundaryLabel& is = newer[i];
        // The text changes from V=25 to V=30 while the anchor and position, compared below, stay
        // the same.
        QCOMPARE(Q(std::u16string(is.text)),
                 was.text == u"V=25" ? QStringLiteral("V=30") : Q(std::u16string(was.text)));
        QCOMPARE(is.dataAnchor, was.dataAnchor);
        QCOMPARE(is.x, was.x);
        QCOMPARE(is.y, was.y);
    }
    // Right of the edge, not on it.
    QVERIFY(XFromVolume(newer[0].x, kBox) > XFromVolume(30, kBox) + 1);
}

void ChartLayoutTest::title_names_the_edition_data()
{
    // clang-format off
    QTest::addColumn<Regulation>("regulation");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("title");
    // The start is 0.4 of the plot's 740 px with a group and 0.45 without one, less half the width
    // of the edition's name at 7 px a column: 296 - 52.5 = 243.5 for the first row.
    QTest::addColumn<double>("x");
    // The fifteen columns of "TSG R0004-2009 " are 105 px; the title moves left by half of them.
    QTest::newRow("older, first group") << Regulation::R0004_2009 << 1 << QString::fromUtf16(u"TSG R0004-2009 压力容器类别划分图 -- 第一组介质") << 0.4 * 740 - 52.5;
    QTest::newRow("older, no group")    << Regulation::R0004_2009 << 0 << QString::fromUtf16(u"TSG R0004-2009 压力容器类别划分图") << 0.45 * 740 - 52.5;
    // The twelve columns of "TSG 21-2016 " are 84 px; the title moves left by half of them.
    QTest::newRow("newer, first group")  << Regulation::TSG21_2016 << 1 << QString::fromUtf16(u"TSG 21-2016 压力容器类别划分图 -- 第一组介质") << 0.4 * 740 - 42;
    QTest::newRow("newer, second group") << Regulation::TSG21_2016 << 2 << QString::fromUtf16(u"TSG 21-2016 压力容器类别划分图 -- 第二组介质") << 0.4 * 740 - 42;
    QTest::newRow("newer, no group")     << Regulation::TSG21_2016 << 0 << QString::fromUtf16(u"TSG 21-2016 压力容器类别划分图") << 0.45 * 740 - 42;
    // clang-format on
}

void ChartLayoutTest::title_names_the_edition()
{
    QFETCH(Regulation, regulation);
    QFETCH(int, group);
    QFETCH(QString, title);
    QFETCH(double, x);
    QCOMPARE(Q(ChartTitle(regulation, Group(group))), title);
    QCOMPARE(TitleX(regulation, Group(group), kBox), x);
    // In a narrow window the edition's title starts at the client area's left border.
    QCOMPARE(TitleX(regulation, Group(group), PlotBoxFromClient(100, 300)), 0.0);
}

void ChartLayoutTest::chart_texts_cover_nothing_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("reserved"); // the window's side switch, where it is shown
    QTest::addColumn<ChartData>("data");

    const QSize reference(800, 450);
    // The exchanger that was tried: shell 1574.3 L, tube 1728.4 L, both at 1.6 MPa.
    const ChartData exchanger{1574.3, 1.6, 1728.4, 1.6, MediumGroup::Second};
    // The volumes differ by about 0.04 of a decade, so the points are some 3 px apart and their
    // texts compete for the same room.
    QTest::newRow("both points near region II") << reference << QRect() << exchanger;
    ChartData newer = exchanger;
    // The reason adds a third kind of text beside the same two close points.
    newer.regulation = Regulation::TSG21_2016;
    newer.tubeBeyond = u"类外：Di 140 mm < 150 mm";
    QTest::newRow("a hollow point and its reason") << reference << QRect() << newer;
    // The shell side is 0 and 0, so it has no point. The tube side gives 1 × 2.5 = 2.5, exactly on
    // the line.
    QTest::newRow("a point on the pV=2.5 line")
        << reference << QRect() << ChartData{0, 0, 1, 2.5, MediumGroup::First};
    // The shell point is beyond the right and the top, the tube point beyond the left and the
    // bottom.
    QTest::newRow("points beyond every axis")
        << reference << QRect() << ChartData{5e9, 200, 0.05, 0.005, MediumGroup::First};
    QTest::newRow("a point above the top, left of the axis")
        << reference << QRect() << ChartData{0.01, 500, 0, 0, MediumGroup::Second};
    QTest::newRow("first group, points in III")
        << QSize(1280, 977) << QRect() << ChartData{2e6, 5, 3e5, 12, MediumGroup::First};
    ChartData tubeSide = exchanger;
    tubeSide.regulation = Regulation::TSG21_2016;
    // With one side shown, the window also has its switch, whose place the next row reserves: x
    // from 105, 60 px wide, in the top 20 px where the title goes.
    tubeSide.points = ChartPoints::TubeOnly;
    QTest::newRow("small window with its side switch")
        << QSize(380, 260) << QRect(105, 0, 60, 20) << tubeSide;
    // The staircase's II/III corner of the second group, where a label once lay on the line.
    QTest::newRow("a point at the II/III corner")
        << reference << QRect() << ChartData{50000, 10, 0, 0, MediumGroup::Second};
    // 5000 L × 10 MPa is a product of 50000.
    QTest::newRow("a point at the II/III corner, first group")
        << reference << QRect() << ChartData{5000, 10, 0, 0, MediumGroup::First};
    // 31250 × 1.6 is 50000 again, so this point lies on the same line of constant p·V as the row
    // before, here at the lower pressure and in a small window.
    QTest::newRow("small window, a point on the p=1.6 step")
        << QSize(380, 260) << QRect() << ChartData{31250, 1.6, 0, 0, MediumGroup::First};
}

// No chart text covers another, a leader line, a region boundary, the title line, a tick label or
// the side switch, and each lies inside the window.
void ChartLayoutTest::chart_texts_cover_nothing()
{
    QFETCH(QSize, client);
    QFETCH(QRect, reserved);
    QFETCH(ChartData, data);
    const ChartScene scene = LaidOut(client, reserved, data);
    // An empty scene would pass the loop below without a check.
    QVERIFY(!scene.texts.empty());
    const TextBox window{0, 0, client.width(), client.height()};
    for (std::size_t i = 0; i < scene.texts.size(); ++i) {
        // The box comes from the scene's own text entry, so the test measures what the layout says
        // it placed.
        const TextBox box = scene.texts[i].Box();
        const QString name = Q(scene.texts[i].text.text);
        QVERIFY2(box.Inside(window), qPrintable(name + QStringLiteral(" leaves the window")));
        for (const TextBox& f : scene.fixed)
            QVERIFY2(!box.Overlaps(f), qPrintable(name + QStringLiteral(" covers a fixed piece")));
        for (const LineSegment& line : scene.lines)
            QVERIFY2(!Crosses(box, line), qPrintable(name + QStringLiteral(" lies on a boundary")));
        // Starting after i compares each pair once and no text with itself.
        for (std::size_t j = i + 1; j < scene.texts.size(); ++j)
            QVERIFY2(!box.Overlaps(scene.texts[j].Box()),
                     qPrintable(name + QStringLiteral(" covers ") + Q(scene.texts[j].text.text)));
    }
    // The title is kept apart from the other texts, so it needs its own check against the window
    // and the control.
    QVERIFY(BoxOf(scene.title).Inside(window));
    QVERIFY(!BoxOf(scene.title)
                 .Overlaps({reserved.x(), reserved.y(), reserved.width(), reserved.height()}));
    // Every region keeps its numeral, every point its two texts; the caption is whole.
    const auto count = [&scene](SceneText::Role role) {
        return std::count_if(scene.texts.begin(), scene.texts.end(),
                             [role](const SceneText& t) { return t.role == role; });
    };
    // The layout may move a numeral to make room but must not drop it, however small the window.
    // The cast gives both sides the same type, which QCOMPARE asks for.
    QCOMPARE(count(SceneText::Role::Numeral),
             qsizetype(RegionNumerals(data.regulation, data.group).size()));
    QCOMPARE(count(SceneText::Role::PointValue), qsizetype(scene.points.size()));
    // One reason for each side that has a text for being beyond the chart, none for an empty one.
    QCOMPARE(count(SceneText::Role::Reason),
             qsizetype(data.shellBeyond.empty() ? 0 : 1) + (data.tubeBeyond.empty() ? 0 : 1));
    QCOMPARE(scene.fullTitle, ChartTitle(data));
}

void ChartLayoutTest::a_title_without_room_is_shortened_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("reserved");
    QTest::addColumn<ChartData>("data");
    // The expected title as drawn. First the words common to all charts give way to "…", then the
    // end is cut too; the edition's name stays whole in each row.
    QTest::addColumn<QString>("title");
    const ChartData second{100, 1.6, 0, 0, MediumGroup::Second, Regulation::TSG21_2016};
    ChartData tube = second;
    // Showing the tube side alone adds 管程 to the title, and with the side switch in the way less
    // of it fits.
    tube.points = ChartPoints::TubeOnly;
    // clang-format off
    QTest::newRow("room for the whole") << QSize(800, 450) << QRect() << second
        << Q(u"TSG 21-2016 压力容器类别划分图 -- 第二组介质");
    QTest::newRow("380 x 260: the common words go") << QSize(380, 260) << QRect() << second
        << Q(u"TSG 21-2016 … 第二组介质");
    QTest::newRow("380 x 260 beside the side switch") << QSize(380, 260) << QRect(105, 0, 60, 20) << tube
        << Q(u"TSG 21-2016 … 管程 第二组…");
    QTest::newRow("very narrow: the short title whole") << QSize(200, 120) << QRect() << second
        << Q(u"TSG 21-2016 … 第二组介质");
    QTest::newRow("narrower still: its end goes too") << QSize(150, 120) << QRect() << second
        << Q(u"TSG 21-2016 … 第二…");
    // clang-format on
}

void ChartLayoutTest::a_title_without_room_is_shortened()
{
    QFETCH(QSize, client);
    QFETCH(QRect, reserved);
    QFETCH(ChartData, data);
    const ChartScene scene = LaidOut(client, reserved, data);
    // QTEST compares with the value of the named column in the current row.
    QTEST(Q(scene.title.text), "title");
    QVERIFY(BoxOf(scene.title).x + BoxOf(scene.title).w <= client.width());
    // Shortening affects only what is drawn: the scene still carries the whole title.
    QCOMPARE(scene.fullTitle, ChartTitle(data));
}

void ChartLayoutTest::a_box_is_crossed_by_a_line_through_or_along_it()
{
    // Covers x from 100 up to 140 and y from 100 up to 114. A line one pixel outside still counts
    // as touching, so y = 99 crosses and 98 does not. On the right, 140 is the first pixel beyond
    // the box and crosses; 141 does not.
    const TextBox box{100, 100, 40, 14};
    const struct
    {
        const char* name;
        LineSegment line;
        // The diagonal from (130, 80) to (150, 100) is the case that needs real geometry: the
        // rectangle around it reaches the box, but at x = 140 the line is at y = 90, ten pixels
        // above the corner.
        bool crosses;
    } rows[] = {
        {"through", {90, 90, 150, 120}, true},
        {"along the top edge, a pixel above", {80, 99, 160, 99}, true},
        {"two pixels above", {80, 98, 160, 98}, false},
        {"inside", {110, 105, 120, 108}, true},
        {"ending short of it", {60, 107, 98, 107}, false},
        {"a diagonal passing its corner", {130, 80, 150, 100}, false},
        {"vertical, right beside", {140, 80, 140, 130}, true},
        {"vertical, two pixels right", {141, 80, 141, 130}, false},
    };
    // The row's name is the failure message, as the rows are not separate QtTest data rows.
    for (const auto& row : rows)
        QVERIFY2(Crosses(box, row.line) == row.crosses, row.name);
}

void ChartLayoutTest::points_stay_in_the_frame_and_point_beyond_it_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("p");
    // -1 left, 1 right, 0 within the axis. For toY, 1 is down, as y grows downwards.
    QTest::addColumn<int>("toX");
    QTest::addColumn<int>("toY"); // -1 up
    QTest::newRow("inside") << 500.0 << 1.6 << 0 << 0;
    // The edges belong to the frame, so a value exactly on the limit gets no direction.
    QTest::newRow("on the lower left corner") << 0.1 << 0.01 << 0 << 0;
    QTest::newRow("beyond the right") << 5e9 << 1.6 << 1 << 0;
    QTest::newRow("above the top") << 500.0 << 200.0 << 0 << -1;
    // Both directions can be set at once.
    QTest::newRow("left and below") << 0.05 << 0.005 << -1 << 1;
    QTest::newRow("negative volume") << -5.0 << 1.0 << -1 << 0;
    QTest::newRow("infinite pressure") << 500.0 << kInf << 0 << -1;
}

void ChartLayoutTest::points_stay_in_the_frame_and_point_beyond_it()
{
    QFETCH(double, v);
    QFETCH(double, p);
    ChartData data{0, 0, v, p, MediumGroup::First};
    const ChartScene scene = LayOutChart(800, 450, data);
    // The shell side is 0 and 0 and has no point, so the one mark is that of the tube side.
    QCOMPARE(scene.points.size(), std::size_t(1));
    const PointMark& m = scene.points.front();
    // The mapping alone gives 795 for a volume beyond the range; the mark has to be held at the
    // frame's 780, with toX telling that the value lies further out.
    QVERIFY(m.x >= kBox.left && m.x <= kBox.right);
    QVERIFY(m.y >= kBox.top && m.y <= kBox.Lower());
    QTEST(m.toX, "toX");
    QTEST(m.toY, "toY");
    QVERIFY(!m.hollow);
    data.tubeBeyond = u"类外：Di 140 mm < 150 mm";
    // The same point turns hollow as soon as it has a reason for being outside the scope, wherever
    // it lies.
    QVERIFY(LayOutChart(800, 450, data).points.front().hollow);
}

void ChartLayoutTest::units_and_key_cover_no_line_or_label_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("group");
    // True at sizes where both units and both key entries must be there. At the smaller sizes some
    // may be left out, and the test checks just those that are placed.
    QTest::addColumn<bool>("everything");
    // The title differs between the two, being longer and starting further left with a group, so
    // the room beside it differs too.
    for (int group : {0, 1}) {
        QTest::addRow("reference size, group %d", group) << QSize(800, 450) << group << true;
        QTest::addRow("window at its first size, group %d", group)
            << QSize(741, 516) << group << true;
        QTest::addRow("maximised, group %d", group) << QSize(1280, 977) << group << true;
        QTest::addRow("narrow, group %d", group) << QSize(560, 300) << group << false;
        QTest::addRow("tiny, group %d", group) << QSize(200, 120) << group << false;
    }
}

// Outside the plot (its edges are grid lines) and clear of every tick label, the title and one
// another; at a usual size all of them are there.
void ChartLayoutTest::units_and_key_cover_no_line_or_label()
{
    QFETCH(QSize, client);
    QFETCH(int, group);
    QFETCH(bool, everything);
    const PlotBox box = PlotBoxFromClient(client.width(), client.height());
    // Built here from the same functions as the chart's title, since the units and the key are
    // placed around it.
    const PlacedText title{ChartTitle(Group(group)), int(TitleX(Group(group), box)), kTitleY};
    const std::vector<PlacedText> units = AxisUnits(box, title);
    // Both sides have a pressure and a volume, so the key has an entry for each.
    const std::vector<KeyEntry> key = SideKey(box, title, {500, 1.6, 2e6, 0.5, Group(group)});

    std::vector<std::pair<QString, QRect>> pieces;
    for (const PlacedText& u : units)
        pieces.emplace_back(Q(u.text), RectOf(u));
    // An entry is two pieces, its label and its sample line. The line counts as three pixels high,
    // one on each side of lineY, because QRect takes both corner points as included.
    for (const KeyEntry& e : key) {
        pieces.emplace_back(Q(e.label.text), RectOf(e.label));
        pieces.emplace_back(
            Q(e.label.text) + QStringLiteral(" line"),
            QRect(QPoint(e.lineLeft, e.lineY - 1), QPoint(e.lineRight, e.lineY + 1)));
    }
    // "V / L" lies in the plot's corner below 0.1 MPa, where no region is; the rest outside.
    const QRect plot(QPoint(box.left, box.top), QPoint(box.right, box.Lower()));
    // One pixel is left out on each side, so the grid lines are not covered. At 800 × 450 this is
    // x from 41 to 779 and y from 323 to 422, below the 0.1 MPa line at 322.
    const QRect belowScope(QPoint(box.left + 1, YFromPressure(0.1, box) + 1),
                           QPoint(box.right - 1, box.Lower() - 1));
    std::vector<std::pair<QString, QRect>> taken = {{QStringLiteral("title"), RectOf(title)}};
    // The unit of the volume is the one piece allowed inside the plot, so it is recognised by its
    // text and checked against that strip.
    for (const auto& [name, rect] : pieces)
        if (name == QStringLiteral("V / L"))
            QVERIFY2(belowScope.contains(rect), "V / L off its corner");
        else
            QVERIFY2(!rect.intersects(plot), qPrintable(name + QStringLiteral(" covers the plot")));
    // Tick labels are only obstacles: they join the title in the list of taken places and are not
    // themselves checked.
    for (const PlacedText& t : VolumeTickLabels(box))
        taken.emplace_back(Q(t.text), RectOf(t));
    for (const PlacedText& t : PressureTickLabels(box))
        taken.emplace_back(Q(t.text), RectOf(t));

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& [name, rect] = pieces[i];
        // Each piece must be whole inside the client area, clear of the taken places, and clear of
        // the pieces after it in the list.
        QVERIFY2(QRect(QPoint(0, 0), client).contains(rect), qPrintable(name));
        for (const auto& [other, area] : taken)
            QVERIFY2(!rect.intersects(area), qPrintable(name + QStringLiteral(" covers ") + other));
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
            QVERIFY2(!rect.intersects(pieces[j].second),
                     qPrintable(name + QStringLiteral(" covers ") + pieces[j].first));
    }
    // The loops above also pass for empty lists, so the counts and texts are checked here for the
    // sizes that have room.
    if (everything) {
        QCOMPARE(units.size(), std::size_t(2));
        QCOMPARE(Q(units[0].text), QStringLiteral("p / MPa"));
        QCOMPARE(Q(units[1].text), QStringLiteral("V / L"));
        QCOMPARE(key.size(), std::size_t(2));
        // Shell side first, then tube side.
        QCOMPARE(Q(key[0].label.text), QString::fromUtf16(u"壳程"));
        QCOMPARE(Q(key[1].label.text), QString::fromUtf16(u"管程"));
    }
}

VESCAT_CORE_TEST_MAIN(ChartLayoutTest)
#include "test_chart_layout.moc"
