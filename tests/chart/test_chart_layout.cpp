#include <QtTest>

#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "chart/ChartLayout.h"
#include "chart/ChartMapping.h"
#include "classify/Category.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The client area the chart's reference positions are given for: left 40, right 780, top 22,
// lower edge 423.
const PlotBox kBox = PlotBoxFromClient(800, 450);

} // namespace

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
};

void ChartLayoutTest::plot_box_from_client_size()
{
    QCOMPARE(kBox.left, 40);
    QCOMPARE(kBox.top, 22);
    QCOMPARE(kBox.right, 780);
    QCOMPARE(kBox.bottom, 445);
    QCOMPARE(kBox.Lower(), 423);
}

void ChartLayoutTest::x_from_volume_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("x");
    QTest::newRow("below the range") << 0.05 << 40;
    QTest::newRow("left edge") << 0.1 << 40;
    QTest::newRow("negative") << -5.0 << 40;
    QTest::newRow("zero") << 0.0 << 40;
    QTest::newRow("1 L") << 1.0 << 114;
    QTest::newRow("10 L") << 10.0 << 188;
    QTest::newRow("knot table, not the logarithm: 25 L") << 25.0 << 219;
    QTest::newRow("knot table, not the logarithm: 35 L") << 35.0 << 229;
    QTest::newRow("1000 L, scaled exactly onto a decade") << 1000.0 << 336;
    QTest::newRow("right edge") << 1e9 << 780;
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
    QTest::addColumn<double>("p");
    QTest::addColumn<int>("y");
    QTest::newRow("below the range") << 0.005 << 423;
    QTest::newRow("lower edge") << 0.01 << 423;
    QTest::newRow("negative") << -1.0 << 423;
    QTest::newRow("0.1 MPa") << 0.1 << 322;
    QTest::newRow("1 MPa") << 1.0 << 222;
    QTest::newRow("1.6 MPa between knots") << 1.6 << 200;
    QTest::newRow("10 MPa") << 10.0 << 122;
    QTest::newRow("40 MPa") << 40.0 << 61;
    QTest::newRow("top edge") << 100.0 << 22;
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
    QCOMPARE(box.Lower(), -17);
    QVERIFY(XFromVolume(kInf, box) < 0);
    QVERIFY(YFromPressure(kInf, box) > 0);
}

void ChartLayoutTest::tick_labels_sit_one_per_decade()
{
    const std::vector<PlacedText> volume = VolumeTickLabels(kBox);
    QCOMPARE(volume.size(), std::size_t(11));
    for (std::size_t i = 0; i < volume.size(); ++i) {
        QCOMPARE(volume[i].x, 32 + 74 * static_cast<int>(i));
        QCOMPARE(volume[i].y, 428);
    }
    QCOMPARE(Q(volume[0].text), QStringLiteral("0.1"));
    QCOMPARE(Q(volume[1].text), QStringLiteral(" 1"));
    QCOMPARE(Q(volume[2].text), QStringLiteral("10"));
    QCOMPARE(Q(volume[3].text), QStringLiteral("10^2"));
    QCOMPARE(Q(volume[10].text), QStringLiteral("10^9"));

    const std::vector<PlacedText> pressure = PressureTickLabels(kBox);
    const QStringList texts = {"0.01", " 0.1", "   1", "  10", "  10^2"};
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
    QTest::newRow("zeros before the point kept") << 100.0 << "100";
    QTest::newRow("large, no exponent form") << 1e7 << "10000000";
    QTest::newRow("below the fourth decimal") << 0.00001 << "0";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("rounded at the fourth decimal") << 0.123456 << "0.1235";
    QTest::newRow("exact half away from zero") << 0.03125 << "0.0313";
    QTest::newRow("negative exact half away from zero") << -0.03125 << "-0.0313";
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
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("exponent");
    QTest::addColumn<int>("offset");
    // The multiplication sign is two columns, as under the Chinese code page.
    QTest::newRow("label with multiplication sign") << QString::fromUtf16(u"pV=5×10^4")
                                                    << QString::fromUtf16(u"pV=5×10") << "4" << 57;
    QTest::newRow("tick label") << "10^2" << "10" << "2" << 15;
    QTest::newRow("right-aligned tick label") << "  10^2" << "  10" << "2" << 29;
    QTest::newRow("only the first caret splits") << "a^b^c" << "a" << "b^c" << 8;
    QTest::newRow("caret at the start is a character") << "^2" << "^2" << "" << 15;
    QTest::newRow("no caret") << "p=10" << "p=10" << "" << 29;
    QTest::newRow("empty") << "" << "" << "" << 1;
    QTest::newRow("Chinese characters are two columns") << QString::fromUtf16(u"第一组^2")
                                                        << QString::fromUtf16(u"第一组") << "2" << 43;
}

void ChartLayoutTest::exponent_follows_the_base_columns()
{
    QFETCH(QString, text);
    QFETCH(QString, base);
    QFETCH(QString, exponent);
    QFETCH(int, offset);
    const std::u16string s = text.toStdU16String();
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
        QCOMPARE(Q(std::u16string(n.text)), Q(CategoryLabel(int(i) + 1)));
        QCOMPARE(VesselCategory(group, n.at.p, n.at.v), int(i) + 1);
    }
}

void ChartLayoutTest::boundaries_separate_categories_data()
{
    numerals_lie_in_their_category_data();
}

// Just either side of the middle of every boundary segment the category rule must differ:
// a wrong corner in the tables would draw a line through the middle of a region.
void ChartLayoutTest::boundaries_separate_categories()
{
    QFETCH(MediumGroup, group);
    const auto& lines = BoundaryLines(group);
    QVERIFY(!lines.empty());
    for (const std::vector<ChartPoint>& line : lines) {
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const ChartPoint a = line[i], b = line[i + 1];
            const double v = std::sqrt(a.v * b.v), p = std::sqrt(a.p * b.p);
            const bool vertical = a.v == b.v;
            const int one = vertical ? VesselCategory(group, p, v * 0.98) : VesselCategory(group, p * 0.98, v);
            const int other = vertical ? VesselCategory(group, p, v * 1.02) : VesselCategory(group, p * 1.02, v);
            QVERIFY2(one != other, qPrintable(QStringLiteral("segment (%1, %2) - (%3, %4) has category %5 on both sides")
                                                  .arg(a.v).arg(a.p).arg(b.v).arg(b.p).arg(one)));
        }
    }
}

void ChartLayoutTest::no_group_has_no_regions()
{
    QVERIFY(BoundaryLines(MediumGroup::None).empty());
    QVERIFY(RegionNumerals(static_cast<MediumGroup>(3)).empty());
    QVERIFY(BoundaryLabels(static_cast<MediumGroup>(-1), kBox).empty());
    QCOMPARE(TitleX(MediumGroup::None, kBox), 0.45 * 740);
    QCOMPARE(TitleX(MediumGroup::Second, kBox), 0.4 * 740);
}

void ChartLayoutTest::point_texts()
{
    QVERIFY(HasVesselPoint(-5, 1));
    QVERIFY(!HasVesselPoint(0, 1.6));
    QVERIFY(!HasVesselPoint(500, 0));
    QCOMPARE(Q(PointValueText(500, 1.6)), QStringLiteral("p=1.6,V=500"));
    QCOMPARE(Q(PointProductText(500, 1.6)), QStringLiteral("pV=800"));
    QCOMPARE(Q(PointValueText(-5, 1)), QStringLiteral("p=1,V=-5"));
    QCOMPARE(Q(PointProductText(-5, 1)), QStringLiteral("pV=-5"));
}

VESCAT_TEST_MAIN(ChartLayoutTest)
#include "test_chart_layout.moc"
