#include <QtTest>

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "TestSupport.h"
#include "chart/Chart.h"
#include "chart/ChartLayout.h"
#include "chart/ChartMapping.h"
#include "chart/ChartPainter.h"
#include "platform/Fonts.h"

namespace {

// A medium group from the number a data row carries (0 none, 1 first, 2 second).
MediumGroup Group(int number) { return static_cast<MediumGroup>(number); }

// qRgb gives opaque values, and pixel() on an RGB32 image does too, so the two compare directly
// with no alpha to mask out.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(120, 120, 120);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kMagenta = qRgb(255, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// A chart at the reference client size of 800 x 450 pixels.
struct ChartWindow
{
    CChart chart;
    // Must be built from the size the constructor resizes the chart to, or X() and Y() point at
    // the wrong pixels.
    PlotBox box = PlotBoxFromClient(800, 450);

    explicit ChartWindow(const ChartData& data = {})
    {
        // The chart is a member that dies with this struct, so it gets no owner widget that would
        // delete it as well.
        chart.Create(nullptr);
        chart.resize(800, 450);
        chart.SetChartData(data);
    }

    // grab() paints the widget even when it was never shown, so most tests need no visible window.
    // The conversion gives pictures and clipboard images one common format.
    QImage Picture() { return chart.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    int X(double v) const { return XFromVolume(v, box); }
    int Y(double p) const { return YFromPressure(p, box); }
};

// Counts exact matches only, so blended edge pixels of a glyph do not count. The area is not
// clipped to the image; callers keep it inside. A default QRect means the whole image.
int Count(const QImage& img, QRgb colour, QRect area = {})
{
    if (area.isNull())
        area = img.rect();
    int n = 0;
    // QRect's bottom() and right() are inclusive (top 10, height 14 ends at row 23), hence <=
    // here.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}

// Tells any drawn mark from the white ground, whatever its colour: the grid grey gives 120, red 87
// and magenta 127, all below 160, while white gives 255. Faint antialiased edges of 160 and up are
// left out.
bool IsInk(QRgb c) { return qGray(c) < 160; }

// Lowest row with ink in the columns [left, right) between rows top and bottom; -1 when none.
int LowestInkRow(const QImage& img, int left, int right, int top, int bottom)
{
    // Scanning upwards makes the first hit the lowest row, so the search can stop there.
    for (int y = bottom; y >= top; --y)
        for (int x = left; x < right; ++x)
            if (IsInk(img.pixel(x, y)))
                return y;
    return -1;
}

QString S(const char16_t* s) { return QString::fromUtf16(s); }

// Top and bottom rows of ink in the columns [left, right); both -1 when there is none.
struct InkRows
{
    int top = -1;
    int bottom = -1;
    // Both rows are included: 3..9 is 7 rows high. Without ink this gives 1, not 0, so check top
    // >= 0 before using it.
    int Height() const { return bottom - top + 1; }
};

InkRows InkIn(const QImage& img, int left, int right)
{
    InkRows ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = left; x < right; ++x)
            if (IsInk(img.pixel(x, y))) {
                // Rows run downwards, so top is fixed by the first inked row while bottom moves on
                // with each later one. Blank rows between them count towards the height.
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
                // One dark pixel settles the row; this leaves only the column loop.
                break;
            }
    return ink;
}

} // namespace

class ChartWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void grid_lines_are_grey_at_their_mapped_place();
    void shell_point_draws_red_leaders_and_texts();
    void side_with_a_zero_value_draws_nothing_data();
    void side_with_a_zero_value_draws_nothing();
    void negative_volume_runs_down_the_left_edge();
    void tube_point_is_drawn_over_a_coinciding_shell_point();
    void exponent_is_drawn_smaller_right_of_its_base();
    void exponent_reads_as_one_in_every_face_data();
    void exponent_reads_as_one_in_every_face();
    void tick_labels_are_drawn_whole_data();
    void tick_labels_are_drawn_whole();
    void units_and_key_are_drawn_beside_the_plot();
    void labels_blank_the_lines_behind_them();
    void caption_is_the_title_of_the_group_data();
    void caption_is_the_title_of_the_group();
    void tsg21_chart_draws_its_scope_edge_at_30_litres_data();
    void tsg21_chart_draws_its_scope_edge_at_30_litres();
    void opens_beside_its_owner();
    void close_box_escape_and_right_click_only_hide();
    void double_click_toggles_maximised_and_normal();
    void ctrl_c_copies_the_picture();
};

void ChartWindowTest::grid_lines_are_grey_at_their_mapped_place()
{
    ChartWindow w;
    const QImage img = w.Picture();
    // Between the horizontal lines of 0.5 and 0.6 MPa, the vertical line of 1000 L alone.
    const int row = (w.Y(0.5) + w.Y(0.6)) / 2;
    // Grey here with white on both sides proves that the line is exactly one pixel wide as well as
    // in place.
    QCOMPARE(img.pixel(w.X(1000), row), kGrey);
    QCOMPARE(img.pixel(w.X(1000) - 1, row), kWhite);
    QCOMPARE(img.pixel(w.X(1000) + 1, row), kWhite);
    // The knot table, not the logarithm, places 2.5 MPa's neighbours: 2 MPa sits on its row.
    const int column = (w.X(3) + w.X(4)) / 2;
    QCOMPARE(img.pixel(column, w.Y(2)), kGrey);
    QCOMPARE(img.pixel(column, w.Y(2) - 1), kWhite);
    // Lower() is still a row of the frame, and the plot ends there: the next row is white. The
    // right edge follows the same rule.
    QCOMPARE(img.pixel(column, w.box.Lower()), kGrey);
    QCOMPARE(img.pixel(column, w.box.Lower() + 1), kWhite);
    QCOMPARE(img.pixel(w.box.right, row), kGrey);
    QCOMPARE(img.pixel(w.box.right + 1, row), kWhite);
}

void ChartWindowTest::shell_point_draws_red_leaders_and_texts()
{
    // The values are shell volume, shell pressure, tube volume, tube pressure, then the group.
    // Zeros leave the tube side out, which the magenta count at the end relies on.
    ChartWindow w({500, 1.6, 0, 0, MediumGroup::First});
    const QImage img = w.Picture();
    const int x = w.X(500), y = w.Y(1.6);
    // Each leader is sampled near its outer end and again closer to the point, so one that is cut
    // short fails.
    QCOMPARE(img.pixel(w.X(0.3), y), kRed);
    QCOMPARE(img.pixel(w.X(200), y), kRed);
    QCOMPARE(img.pixel(x, w.Y(0.05)), kRed);
    QCOMPARE(img.pixel(x, w.Y(1.2)), kRed);
    // Nothing to the right of the point on its row, nothing above it in its column.
    QCOMPARE(img.pixel(w.X(3000), y) == kRed, false);
    QCOMPARE(img.pixel(x, w.Y(2.5)) == kRed, false);
    // "p=1.6,V=500" above the row, "pV=800" on it, both red.
    QVERIFY(Count(img, kRed, QRect(x + 5, y - 20, 11 * 7, 14)) > 20);
    // The areas allow 7 pixels a character, 6 * 7 = 42 columns for "pV=800". Starting at x + 5
    // keeps the leaders, which end at the point, out of the count. The two areas cover rows y -
    // 20..y - 7 and y - 5..y + 8, so no pixel serves both checks.
    QVERIFY(Count(img, kRed, QRect(x + 5, y - 5, 6 * 7, 14)) > 15);
    QCOMPARE(Count(img, kMagenta), 0);
}

void ChartWindowTest::side_with_a_zero_value_draws_nothing_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("p");
    QTest::newRow("volume 0") << 0.0 << 1.6;
    QTest::newRow("pressure 0") << 500.0 << 0.0;
    // -0.0 equals 0.0 but carries a sign bit. It has to count as zero, not as a negative volume,
    // which does get drawn.
    QTest::newRow("negative zero volume") << -0.0 << 1.6;
}

void ChartWindowTest::side_with_a_zero_value_draws_nothing()
{
    QFETCH(double, v);
    QFETCH(double, p);
    // Both sides get the same pair, so one picture checks the rule for shell and tube.
    ChartWindow w({v, p, v, p, MediumGroup::Second});
    const QImage img = w.Picture();
    QCOMPARE(Count(img, kRed), 0);
    QCOMPARE(Count(img, kMagenta), 0);
}

void ChartWindowTest::negative_volume_runs_down_the_left_edge()
{
    ChartWindow w({0, 0, -5, 1, MediumGroup::First});
    const QImage img = w.Picture();
    // 0.05 MPa lies below the point at 1 MPa, so this pixel belongs to the leader running down the
    // edge.
    QCOMPARE(img.pixel(w.box.left, w.Y(0.05)), kMagenta);
    // An arrow from the edge points left, toward where the volume lies; the texts beside it.
    QCOMPARE(img.pixel(w.box.left + 5, w.Y(1)), kMagenta);
    QVERIFY(Count(img, kMagenta, QRect(w.box.left + 14, w.Y(1) - 50, 120, 100)) > 15);
}

void ChartWindowTest::tube_point_is_drawn_over_a_coinciding_shell_point()
{
    ChartWindow w({500, 1.6, 500, 1.6, MediumGroup::First});
    const QImage img = w.Picture();
    QCOMPARE(img.pixel(w.X(200), w.Y(1.6)), kMagenta);
    QCOMPARE(img.pixel(w.X(500), w.Y(0.05)), kMagenta);
    // Counted over the whole image, so no red may show through anywhere, in the lines or in the
    // texts.
    QCOMPARE(Count(img, kRed), 0);
}

void ChartWindowTest::exponent_is_drawn_smaller_right_of_its_base()
{
    // The tick label "10^9" at (772, 428): base "10" in columns 772..785, exponent from 787.
    ChartWindow w;
    const QImage img = w.Picture();
    const int top = 428, bottom = 428 + 13;
    // The right bound is exclusive: 772 to 786 covers the two 7-pixel cells of "10".
    const int baseLow = LowestInkRow(img, 772, 786, top, bottom);
    const int exponentLow = LowestInkRow(img, 787, 793, top, bottom);
    QVERIFY(baseLow > 0);
    QVERIFY(exponentLow > 0);
    // Rows grow downwards, so a smaller row number means the exponent ends higher than its base.
    QVERIFY2(exponentLow < baseLow,
             qPrintable(QStringLiteral("exponent ink ends at row %1, base ink at %2")
                            .arg(exponentLow)
                            .arg(baseLow)));
    // The single digit must end before column 793; the strip from there to the picture's right
    // edge stays blank.
    QCOMPARE(LowestInkRow(img, 793, 800, top, bottom), -1);
}

void ChartWindowTest::exponent_reads_as_one_in_every_face_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("text");
    // The faces the chart may be drawn with, and whatever the system puts in for a face it lacks.
    QStringList faces = SongFaceCandidates();
    faces << QStringLiteral("No Such Face");
    for (const QString& face : faces)
        for (qreal ratio : {1.0, 2.0})
            for (const QString& text : {QStringLiteral("10^4"), S(u"pV=5×10^6")})
                QTest::addRow("%s, x%g, %s", qPrintable(face), ratio, qPrintable(text))
                    << face << ratio << text;
}

// The ink of the exponent's digit against the ink of the "10" before it: about two thirds as
// tall, and ending about a third of the base's height higher. A top-aligned exponent nearly as
// tall as its base reads as one more digit ("10^4" as 104).
void ChartWindowTest::exponent_reads_as_one_in_every_face()
{
    QFETCH(QString, face);
    QFETCH(qreal, ratio);
    QFETCH(QString, text);
    // The made-up face is exempt from the skip, since being absent is what makes it exercise the
    // substitute font.
    if (face != QLatin1String("No Such Face") && !QFontDatabase::hasFamily(face))
        QSKIP("face not installed");
    const int h = kTickTextHeight, cell = h / 2, left = 10;
    // The image is sized in device pixels, 320 x 80 at ratio 2, while the painter keeps working in
    // logical units of 160 x 40.
    QImage img(QSize(160, 40) * ratio, QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&img);
        PaintChartText(painter, face, h, text, QPoint(left, 10));
    }
    const std::u16string s = text.toStdU16String();
    const ScriptText parts = SplitScriptText(s);
    const int baseEnd = left + cell * DisplayColumns(parts.base);
    const int exponentStart = left + ExponentOffset(h, parts.base);
    // Only the last two cells of the base are measured, so in "pV=5×10^6" the descender of "p"
    // cannot stretch the height of "10". InkIn works in device pixels, hence the factor ratio.
    const InkRows base = InkIn(img, int((baseEnd - 2 * cell) * ratio), int(baseEnd * ratio));
    const InkRows exponent =
        InkIn(img, int(exponentStart * ratio), int((exponentStart + 2 * cell) * ratio));
    QVERIFY(base.top >= 0);
    QVERIFY(exponent.top >= 0);
    const QString rows = QStringLiteral("base ink rows %1..%2, exponent %3..%4")
                             .arg(base.top)
                             .arg(base.bottom)
                             .arg(exponent.top)
                             .arg(exponent.bottom);
    // Both figures are fractions of the base height, so the pixel ratio cancels out. With base
    // rows 10..19 and exponent rows 10..15, size is 6/10 = 0.6 and raise is (19 - 15)/10 = 0.4,
    // which passes. An exponent in rows 10..18 gives 0.9 and 0.1 and fails both limits.
    const double size = double(exponent.Height()) / base.Height();
    const double raise = double(base.bottom - exponent.bottom) / base.Height();
    QVERIFY2(size >= 0.5 && size <= 0.8, qPrintable(rows));
    QVERIFY2(raise >= 0.2 && raise <= 0.45, qPrintable(rows));
}

void ChartWindowTest::tick_labels_are_drawn_whole_data()
{
    QTest::addColumn<int>("index"); // of the pressure axis' labels, from 0.01 up
    QTest::newRow("0.01") << 0;
    QTest::newRow("0.1") << 1;
}

// The label as the window draws it, through the platform's own glyph rasteriser, against the
// same text in the same face filled from its outlines by Qt's: every column of the reference's
// ink is inked on screen too (one pixel either way), and each character has at least half the
// reference's ink. A rasteriser that loses strokes ("0.01" read as ") 01" under Wine with the
// Song face unsmoothed) fails it; no reading of the text is needed.
void ChartWindowTest::tick_labels_are_drawn_whole()
{
    QFETCH(int, index);
    ChartWindow w;
    const QImage img = w.Picture();
    const PlacedText label = PressureTickLabels(w.box).at(std::size_t(index));
    const int h = kTickTextHeight, cell = h / 2;
    const QFont font = ChartTextFont(SongFace(), h);
    const qreal baseline = label.y + QFontMetricsF(font).ascent();
    QImage reference(img.size(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter p(&reference);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QString text = Q(label.text);
        for (int i = 0; i < text.size(); ++i)
            path.addText(QPointF(label.x + i * cell
                                     + (cell - QFontMetricsF(font).horizontalAdvance(text[i])) / 2,
                                 baseline),
                         font, QString(text[i]));
        p.fillPath(path, Qt::black);
    }
    const QRect box(label.x, label.y, cell * int(label.text.size()), h);
    auto inkedColumn = [](const QImage& image, int x, const QRect& rows) {
        for (int y = rows.top(); y <= rows.bottom(); ++y)
            if (IsInk(image.pixel(x, y)))
                return true;
        return false;
    };
    for (int c = 0; c < int(label.text.size()); ++c) {
        const QRect cellBox(box.left() + c * cell, box.top() - 2, cell, h + 4);
        int ours = 0, theirs = 0;
        for (int y = cellBox.top(); y <= cellBox.bottom(); ++y)
            for (int x = cellBox.left(); x <= cellBox.right(); ++x) {
                ours += IsInk(reference.pixel(x, y));
                theirs += IsInk(img.pixel(x, y));
            }
        const QString where = QStringLiteral("character %1 of \"%2\": ink %3 against %4")
                                  .arg(c)
                                  .arg(Q(label.text))
                                  .arg(theirs)
                                  .arg(ours);
        QVERIFY2(2 * theirs >= ours, qPrintable(where));
        for (int x = cellBox.left(); x <= cellBox.right(); ++x)
            if (inkedColumn(reference, x, cellBox))
                QVERIFY2(inkedColumn(img, x - 1, cellBox) || inkedColumn(img, x, cellBox)
                             || inkedColumn(img, x + 1, cellBox),
                         qPrintable(where + QStringLiteral(", nothing in column %1").arg(x)));
    }
}

void ChartWindowTest::units_and_key_are_drawn_beside_the_plot()
{
    const ChartData data{500, 1.6, 2e6, 0.5, MediumGroup::First};
    ChartWindow w(data);
    const QImage img = w.Picture();
    // The units and the key are laid out relative to the title, so the same title must be rebuilt
    // here to get the places the picture used.
    const PlacedText title{ChartTitle(MediumGroup::First), int(TitleX(MediumGroup::First, w.box)),
                           kTitleY};
    const std::vector<PlacedText> units = AxisUnits(w.box, title);
    QCOMPARE(units.size(), std::size_t(2));
    for (const PlacedText& u : units) {
        const QRect box(u.x, u.y, ScriptTextWidth(kTickTextHeight, u.text), kTickTextHeight);
        QVERIFY2(Count(img, qRgb(0, 0, 0), box) > 20, qPrintable(Q(u.text)));
    }
    const std::vector<KeyEntry> key = SideKey(w.box, title, data);
    QCOMPARE(key.size(), std::size_t(2));
    for (const KeyEntry& e : key) {
        const QRgb colour = e.side == VesselSide::Shell ? kRed : kMagenta;
        // lineLeft and lineRight are both part of the sample line, so both end pixels must carry
        // the side's colour.
        QCOMPARE(img.pixel(e.lineLeft, e.lineY), colour);
        QCOMPARE(img.pixel(e.lineRight, e.lineY), colour);
        const QRect label(e.label.x, e.label.y, ScriptTextWidth(kTickTextHeight, e.label.text),
                          kTickTextHeight);
        QVERIFY(Count(img, colour, label) > 20);
    }
}

void ChartWindowTest::labels_blank_the_lines_behind_them()
{
    // "V=25" is drawn at the mapped point of (35 L, 40 MPa); the grid line of 40 L crosses it.
    ChartWindow w({0, 0, 0, 0, MediumGroup::First});
    const QImage img = w.Picture();
    const QRect label(w.X(35), w.Y(40), 4 * 7, 14);
    const int column = w.X(40);
    // Guards the test itself: if the 40 L line missed the label, the next check would pass without
    // proving anything.
    QVERIFY(label.contains(column, label.top()));
    // Up to 2 of the label's 14 rows may still show grey.
    QVERIFY(Count(img, kGrey, QRect(column, label.top(), 1, label.height())) <= 2);
    // The line goes on below the label, so it is the label that interrupts it.
    QCOMPARE(img.pixel(column, label.bottom() + 3), kGrey);
}

void ChartWindowTest::caption_is_the_title_of_the_group_data()
{
    QTest::addColumn<MediumGroup>("group");
    QTest::addColumn<QString>("caption");
    // clang-format off
    QTest::newRow("no group yet") << MediumGroup::None << S(u"TSG R0004-2009 压力容器类别划分图");
    QTest::newRow("first group") << MediumGroup::First << S(u"TSG R0004-2009 压力容器类别划分图 -- 第一组介质");
    QTest::newRow("second group") << MediumGroup::Second << S(u"TSG R0004-2009 压力容器类别划分图 -- 第二组介质");
    // A value outside the three known groups must fall back to the plain title, as for no group.
    QTest::newRow("unknown group") << static_cast<MediumGroup>(3) << S(u"TSG R0004-2009 压力容器类别划分图");
    // clang-format on
}

void ChartWindowTest::caption_is_the_title_of_the_group()
{
    QFETCH(MediumGroup, group);
    QFETCH(QString, caption);
    ChartWindow w;
    QCOMPARE(w.chart.windowTitle(), QStringLiteral("Dialog"));
    w.chart.SetChartData({0, 0, 0, 0, group});
    w.Picture();
    QCOMPARE(w.chart.windowTitle(), caption);
    QCOMPARE(w.chart.toolTip(), QString());
    // Too narrow for the whole title: the one drawn is cut, the tooltip has all of it.
    w.chart.resize(380, 260);
    w.Picture();
    QCOMPARE(w.chart.windowTitle(), caption);
    QCOMPARE(w.chart.toolTip(), IsChosen(group) ? caption : QString());
}

void ChartWindowTest::tsg21_chart_draws_its_scope_edge_at_30_litres_data()
{
    QTest::addColumn<int>("group");
    QTest::newRow("first group") << 1;
    QTest::newRow("second group") << 2;
}

void ChartWindowTest::tsg21_chart_draws_its_scope_edge_at_30_litres()
{
    QFETCH(int, group);
    // The two charts differ only in the regulation, so any difference between the pictures comes
    // from it.
    ChartWindow older({0, 0, 0, 0, Group(group), Regulation::R0004_2009});
    ChartWindow newer({0, 0, 0, 0, Group(group), Regulation::TSG21_2016});
    const QImage was = older.Picture();
    const QImage is = newer.Picture();
    QCOMPARE(newer.chart.windowTitle(),
             S(group == 1 ? u"TSG 21-2016 压力容器类别划分图 -- 第一组介质"
                          : u"TSG 21-2016 压力容器类别划分图 -- 第二组介质"));

    // Between 0.1 and 1.6 MPa the edge stands at 30 L in both groups, nothing at 25 L.
    const int row = newer.Y(0.25);
    QCOMPARE(is.pixel(newer.X(30), row), kBlack);
    QVERIFY(is.pixel(newer.X(25), row) != kBlack);
    // On the older chart a black line at 25 L is expected for the first group and must be absent
    // for the second.
    QCOMPARE(was.pixel(older.X(25), row) == kBlack, group == 1);

    // The pV = 2.5 line passes (1.5 L, 2.5/1.5 MPa) on the older chart only.
    const QRect onLine(older.X(1.5) - 3, older.Y(2.5 / 1.5) - 3, 7, 7);
    // The 7 x 7 square allows 3 pixels of rounding around the point; 1.5 * (2.5 / 1.5) gives the
    // 2.5 of the line.
    QVERIFY(Count(was, kBlack, onLine) > 0);
    QCOMPARE(Count(is, kBlack, onLine), 0);

    // "类外" stands left of the edge.
    QVERIFY(Count(is, kBlack, QRect(newer.X(1.5), newer.Y(30), 4 * 10, 20)) > 30);
}

void ChartWindowTest::opens_beside_its_owner()
{
    // The offscreen screen is 800 x 600: no room on the right of this owner, room on its left.
    QWidget owner;
    // The owner covers columns 760..789, which leaves 10 pixels on its right.
    owner.setGeometry(760, 50, 30, 100);
    // No delete is needed: the owner destroys the chart at the end of the test.
    auto* chart = new CChart;
    chart->Create(&owner);
    QVERIFY(chart->isWindow());
    QVERIFY(!chart->isVisible());
    // right() is the last column inside the frame, so + 1 gives the first one beyond it; the two
    // windows touch without overlapping.
    QCOMPARE(chart->frameGeometry().right() + 1, owner.frameGeometry().left());
    QWidget narrow;
    // The opposite case: this owner starts at column 0, so the only room is on its right.
    narrow.setGeometry(0, 50, 30, 100);
    auto* beside = new CChart;
    beside->Create(&narrow);
    QCOMPARE(beside->frameGeometry().left(), narrow.frameGeometry().right() + 1);
}

void ChartWindowTest::close_box_escape_and_right_click_only_hide()
{
    // Declared outside the owner's block so that it can still be asked after the owner is gone.
    QPointer<CChart> chart;
    {
        QWidget owner;
        chart = new CChart;
        chart->Create(&owner);
        chart->show();
        chart->close();
        // The pointer is tested before the visibility: closing must leave the object alive, ready
        // for the next show().
        QVERIFY(chart && !chart->isVisible());

        chart->show();
        QTest::keyClick(chart.data(), Qt::Key_Escape);
        QVERIFY(chart && !chart->isVisible());

        chart->show();
        QTest::mouseClick(chart.data(), Qt::RightButton, {}, QPoint(100, 100));
        QVERIFY(chart && !chart->isVisible());
    }
    // Destroyed only with its owner, and a guarded reference to it clears itself then.
    QVERIFY(!chart);
}

void ChartWindowTest::double_click_toggles_maximised_and_normal()
{
    ChartWindow w;
    w.chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.chart));
    QTest::mouseDClick(&w.chart, Qt::LeftButton, {}, QPoint(200, 200));
    // The window state may change only after further events, so the check is retried instead of
    // made once.
    QTRY_VERIFY(w.chart.isMaximized());
    QTest::mouseDClick(&w.chart, Qt::LeftButton, {}, QPoint(200, 200));
    QTRY_VERIFY(!w.chart.isMaximized());
}

void ChartWindowTest::ctrl_c_copies_the_picture()
{
    ChartWindow w({500, 1.6, 2e6, 0.5, MediumGroup::Second});
    // Emptied first, so an image left by an earlier copy cannot make the test pass.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&w.chart, Qt::Key_C, Qt::ControlModifier);
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied.size(), QSize(800, 450));
    // Compares every pixel with a fresh rendering, so painting the same data twice must give
    // identical pictures.
    QCOMPARE(copied, w.Picture());
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
VESCAT_TEST_MAIN(ChartWindowTest)
#include "test_chart_window.moc"
