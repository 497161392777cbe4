/*
 * Tests the U-bend page CTab4 through its own widgets. A Page holds a shown tab with the tube's
 * outer diameter and wall; generate() types the four inputs and clicks the button, and the tests
 * read back the grid, the two subtotals and the mark on the range field. The grid always keeps its
 * header in row 0. Subtotals are recomputed by a generation or by a cell edit that changes the
 * text, but not by adding a row or by new tube data alone.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include "TestSupport.h"
#include "platform/Controls.h"
#include "platform/GridCtrl.h"
#include "volumes/Tab4.h"

namespace {

QString S(const char16_t* s) { return QString::fromUtf16(s); }

// The U-bend page on its own, with the tube data the main window would copy in.
struct Page
{
    CTab4 tab;

    explicit Page(const QString& od = QStringLiteral("25"),
                  const QString& wall = QStringLiteral("2"))
    {
        // Created before the fields are used and without a parent window. The two tube strings are
        // plain members, so setting them recomputes nothing by itself.
        tab.Create(nullptr);
        tab.m_strTubeOuterDiameter = od;
        tab.m_strTubeWallThickness = wall;
        tab.show();
    }

    CGridCtrl& grid() { return *tab.Grid(); }
    QTableView* view() { return grid().findChild<QTableView*>(); }
    QString text(UBendPage id) { return tab.GetDlgItemText(id); }
    void click(UBendPage id) { QTest::mouseClick(tab.Item<QPushButton>(id), Qt::LeftButton); }

    // Replaces all four inputs, then clicks, so nothing typed by an earlier call is left over. The
    // tube data stays as it was.
    void generate(const QString& rmin, const QString& step, const QString& range,
                  const QString& diff)
    {
        tab.SetDlgItemText(UBendPage::MinRadius, rmin);
        tab.SetDlgItemText(UBendPage::RowPitch, step);
        tab.SetDlgItemText(UBendPage::CountRange, range);
        tab.SetDlgItemText(UBendPage::CountDifference, diff);
        click(UBendPage::Generate);
    }

    // The grid's data rows as "radius:count", empty rows left out.
    QString rows()
    {
        // Starts below the header. A half-filled row is kept: radius 12 without a count gives
        // "12:".
        QStringList out;
        for (int r = 1; r < grid().GetRowCount(); ++r) {
            const QString radius = grid().GetItemText(r, 0), count = grid().GetItemText(r, 1);
            if (!radius.isEmpty() || !count.isEmpty())
                out << radius + QLatin1Char(':') + count;
        }
        return out.join(QLatin1Char(' '));
    }

    // The tests expect two widths: 76 in the fresh or cleared grid, and 60 after a generation or
    // once a row added by the button makes more than 11 rows.
    int countColumnWidth() { return view()->columnWidth(1); }

    void editCell(int row, int column, const QString& text)
    {
        // The view does not count the header, so grid row 1 is its row 0.
        const QModelIndex index = view()->model()->index(row - 1, column);
        view()->setCurrentIndex(index);
        view()->edit(index);
        auto* editor = view()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!view()->indexWidget(index));
        // Lets the closed editor be deleted, so that the next call does not find it in place of
        // the new one.
        QTest::qWait(0);
    }
};

} // namespace

class UBendPageTest : public QObject
{
    Q_OBJECT
private slots:
    void starts_with_ten_empty_rows_under_the_header();
    void generate_with_empty_fields_only_fills_in_the_sample_range();
    void generate_fills_rows_and_subtotals_data();
    void generate_fills_rows_and_subtotals();
    void generation_keeps_at_least_ten_data_rows_data();
    void generation_keeps_at_least_ten_data_rows();
    void a_range_that_gives_no_rows_is_marked_data();
    void a_range_that_gives_no_rows_is_marked();
    void too_many_rows_are_refused_at_the_range_field();
    void a_finished_cell_edit_recomputes_both_subtotals();
    void an_unchanged_cell_edit_recomputes_nothing();
    void clear_empties_grid_and_subtotals();
    void add_row_appends_an_empty_row_and_narrows_the_count_column();
    void wall_filling_the_tube_leaves_subtotals_empty();
};

void UBendPageTest::starts_with_ten_empty_rows_under_the_header()
{
    Page p;
    QCOMPARE(p.grid().GetRowCount(), 11);
    QCOMPARE(p.grid().GetColumnCount(), 2);
    QCOMPARE(p.grid().GetItemText(0, 0), QString::fromUtf16(u"半径"));
    QCOMPARE(p.grid().GetItemText(0, 1), QString::fromUtf16(u"数量"));
    // Across, the columns take 60 + 76 = 136 of the 137 pixels; down, the header and ten rows take
    // 24 + 10 * 20 = 224 of the 228.
    QCOMPARE(p.grid().geometry(), QRect(8, 8, 137, 228));
    QCOMPARE(p.view()->columnWidth(0), 60);
    QCOMPARE(p.countColumnWidth(), 76);
    QCOMPARE(p.view()->horizontalHeader()->height(), 24);
    QCOMPARE(p.view()->rowHeight(0), 20);
    QCOMPARE(p.view()->rowHeight(9), 20);
    // Ten rows fit: no scroll bars.
    QVERIFY(!p.view()->verticalScrollBar()->isVisible());
    QVERIFY(!p.view()->horizontalScrollBar()->isVisible());
    QCOMPARE(p.rows(), QString());
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QString());
    QCOMPARE(p.text(UBendPage::CapacitySubtotal), QString());
}

void UBendPageTest::generate_with_empty_fields_only_fills_in_the_sample_range()
{
    Page p;
    // Something to lose: the click below may put a sample into the range field, but must neither
    // clear this row nor work out a subtotal.
    p.grid().SetItemText(1, 0, QStringLiteral("12"));
    p.click(UBendPage::Generate);
    QCOMPARE(p.text(UBendPage::CountRange), QStringLiteral("1-5"));
    QCOMPARE(p.rows(), QStringLiteral("12:"));
    QCOMPARE(p.grid().GetRowCount(), 11);
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QString());
}

void UBendPageTest::generate_fills_rows_and_subtotals_data()
{
    // clang-format off
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("diff");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("capacity");

    const QString five = QStringLiteral("50.0:1 80.0:2 110.0:3 140.0:4 170.0:5");
    // Sum of radius times count: 50 + 160 + 330 + 560 + 850 = 1950 mm. A bend is a half circle, so
    // the length is pi * 1950 = 6126 mm. Times the full section of a 25 mm tube, 490.9 mm², that
    // is 3.0 litres; times the 21 mm bore, 346.4 mm², it is 2.1.
    QTest::newRow("1-5 by 1")   << "1-5" << "1" << five << "3.0" << "2.1";
    QTest::newRow("1-5 by 2")   << "1-5" << "2" << "50.0:1 80.0:3 110.0:5" << "1.3" << "0.9";
    // The count 7 would pass the end of the range, so the last row has 5 and the results equal
    // those of 1-5.
    QTest::newRow("1-6 by 2")   << "1-6" << "2" << "50.0:1 80.0:3 110.0:5" << "1.3" << "0.9";
    // Here the sum is 500 + 640 + 660 + 560 + 340 = 2700 mm: radii still grow while the counts
    // fall.
    QTest::newRow("10-2 by -2") << "10-2" << "-2" << "50.0:10 80.0:8 110.0:6 140.0:4 170.0:2" << "4.2" << "2.9";
    QTest::newRow("1~5")        << "1~5" << "1" << five << "3.0" << "2.1";
    QTest::newRow("1，5")        << QString::fromUtf16(u"1，5") << "1" << five << "3.0" << "2.1";
    // clang-format on
}

void UBendPageTest::generate_fills_rows_and_subtotals()
{
    QFETCH(QString, range);
    QFETCH(QString, diff);
    QFETCH(QString, rows);
    QFETCH(QString, volume);
    QFETCH(QString, capacity);
    Page p;
    p.generate(QStringLiteral("50"), QStringLiteral("30"), range, diff);
    QCOMPARE(p.rows(), rows);
    QCOMPARE(p.grid().GetRowCount(), 11);
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), volume);
    QCOMPARE(p.text(UBendPage::CapacitySubtotal), capacity);
    QCOMPARE(p.text(UBendPage::CountRange), range); // the field keeps what was typed
    // The count column is narrowed even though eleven grid rows need no scroll bar yet.
    QCOMPARE(p.countColumnWidth(), 60);
}

void UBendPageTest::generation_keeps_at_least_ten_data_rows_data()
{
    QTest::addColumn<int>("generated");
    QTest::addColumn<int>("gridRows");

    // The grid has max(generated, 10) + 1 rows: 3 and 10 both give 11, and 11 is the first number
    // to make it grow.
    QTest::newRow("3 rows") << 3 << 11;
    QTest::newRow("10 rows") << 10 << 11;
    QTest::newRow("11 rows") << 11 << 12;
    QTest::newRow("20 rows") << 20 << 21;
    // The largest number of rows that is still generated; one more is refused.
    QTest::newRow("10000 rows") << 10000 << 10001;
}

void UBendPageTest::generation_keeps_at_least_ten_data_rows()
{
    QFETCH(int, generated);
    QFETCH(int, gridRows);
    Page p;
    p.generate(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("1-%1").arg(generated),
               QStringLiteral("1"));
    QCOMPARE(p.grid().GetRowCount(), gridRows);
    QCOMPARE(p.grid().GetItemText(generated, 1), QString::number(generated));
    // Either a blank filler row, as row 4 after 3 generated ones, or just past the grid, where
    // reading gives an empty text too.
    QCOMPARE(p.grid().GetItemText(generated + 1, 1), QString());
    // The last view row: with 12 grid rows that is view row 10, which is grid row 11.
    QCOMPARE(p.view()->rowHeight(gridRows - 2), 20);
    // With a vertical scroll bar the narrowed count column still fits beside it.
    QCoreApplication::processEvents();
    QCOMPARE(p.view()->verticalScrollBar()->isVisible(), gridRows > 11);
    QVERIFY(!p.view()->horizontalScrollBar()->isVisible());
}

void UBendPageTest::a_range_that_gives_no_rows_is_marked_data()
{
    // clang-format off
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("diff");
    QTest::addColumn<QString>("why");

    QTest::newRow("count falls, difference rises") << "18-6" << "1" << S(u"数量范围 18-6 按每排数差 1 给不出任何一排：从 18 到 6 每排数差应为负数");
    QTest::newRow("count rises, difference falls") << "2-9" << "-3" << S(u"数量范围 2-9 按每排数差 -3 给不出任何一排：从 2 到 9 每排数差应为正数");
    QTest::newRow("zero difference")               << "1-5" << "0" << S(u"每排数差为 0，排与排之间没有可递增的数量：请填相邻两排弯管数之差");
    // An empty difference counts as 0 and gets the same message.
    QTest::newRow("empty difference")              << "1-5" << "" << S(u"每排数差为 0，排与排之间没有可递增的数量：请填相邻两排弯管数之差");
    // clang-format on
}

void UBendPageTest::a_range_that_gives_no_rows_is_marked()
{
    QFETCH(QString, range);
    QFETCH(QString, diff);
    QFETCH(QString, why);
    Page p;
    // A good generation first, so that there are rows and subtotals which the failing one could
    // damage.
    p.generate(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("1-5"),
               QStringLiteral("1"));
    // The minimum radius differs from the first call's 50. Had any row been rewritten, it would
    // show 99.0 or a radius counted from there.
    p.generate(QStringLiteral("99"), QStringLiteral("30"), range, diff);
    // The rows already there stay; the range says why nothing came.
    QCOMPARE(p.rows(), QStringLiteral("50.0:1 80.0:2 110.0:3 140.0:4 170.0:5"));
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QStringLiteral("3.0"));
    auto* field = p.tab.Item<CEdit>(UBendPage::CountRange);
    QCOMPARE(field->toolTip(), why);
    QCOMPARE(field->text(), range);
    // Mending the difference takes the mark away.
    p.tab.SetDlgItemText(UBendPage::CountDifference, QStringLiteral("-1"));
    QVERIFY(!field->IsMarked());
}

void UBendPageTest::too_many_rows_are_refused_at_the_range_field()
{
    Page p;
    p.generate(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("1-5"),
               QStringLiteral("1"));
    // From 0 to 2147483647 by 1 makes 2147483648 rows, one more than a 32-bit int can hold. The
    // refusal has to come before the grid is touched.
    p.generate(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("0-2147483647"),
               QStringLiteral("1"));
    QCOMPARE(p.rows(), QStringLiteral("50.0:1 80.0:2 110.0:3 140.0:4 170.0:5"));
    QCOMPARE(p.grid().GetRowCount(), 11);
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QStringLiteral("3.0"));
    QCOMPARE(p.text(UBendPage::CapacitySubtotal), QStringLiteral("2.1"));
    auto* range = p.tab.Item<CEdit>(UBendPage::CountRange);
    QVERIFY(range->toolTip().contains(QStringLiteral("10000")));
    QVERIFY(range->styleSheet().contains(QStringLiteral("red")));
    QCOMPARE(range->text(), QStringLiteral("0-2147483647"));

    // The next edit of the range takes the mark away.
    range->setText(QStringLiteral("1-10001"));
    QCOMPARE(range->toolTip(), QString());
    QCOMPARE(range->styleSheet(), QString());
    p.click(UBendPage::Generate);
    QVERIFY(!range->toolTip().isEmpty());
    // A generation that succeeds clears it as well.
    p.tab.SetDlgItemText(UBendPage::CountDifference, QStringLiteral("2"));
    p.click(UBendPage::Generate);
    QCOMPARE(range->toolTip(), QString());
    // (10001 - 1) / 2 + 1 = 5001 rows, and the header.
    QCOMPARE(p.grid().GetRowCount(), 5002);
}

void UBendPageTest::a_finished_cell_edit_recomputes_both_subtotals()
{
    Page p;
    p.generate(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("1-5"),
               QStringLiteral("1"));
    p.editCell(1, 0, QStringLiteral("1050")); // radius 50 -> 1050 adds 1000 mm of bend
    // The sum of radius times count goes from 1950 to 2950 mm: 9268 mm of bend times 490.9 mm² is
    // 4.5 litres, and times 346.4 mm² it is 3.2.
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QStringLiteral("4.5"));
    QCOMPARE(p.text(UBendPage::CapacitySubtotal), QStringLiteral("3.2"));
    // Row 6 is the first blank one below the five generated rows.
    p.editCell(6, 1, QStringLiteral("2.5")); // an empty row counts once it has a radius
    p.editCell(6, 0, QStringLiteral("1000"));
    // 1000 * 2.5 adds 2500, which makes 5450 mm. The count keeps its fraction; with 2 in place of
    // 2.5 the volume would be 7.6.
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QStringLiteral("8.4"));
    QCOMPARE(p.text(UBendPage::CapacitySubtotal), QStringLiteral("5.9"));
}

void UBendPageTest::an_unchanged_cell_edit_recomputes_nothing()
{
    Page p;
    p.generate(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("1-5"),
               QStringLiteral("1"));
    // New tube data arrives without a recomputation, as on a tab switch.
    p.tab.m_strTubeOuterDiameter = QStringLiteral("50");
    // The same text as before, so the new diameter stays unused and the old subtotal remains.
    p.editCell(1, 0, QStringLiteral("50.0"));
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QStringLiteral("3.0"));
    // Equal as a number but not as text, which makes it a change. Twice the diameter gives four
    // times the section: 3.007 litres become 12.0.
    p.editCell(1, 0, QStringLiteral("50"));
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QStringLiteral("12.0"));
}

void UBendPageTest::clear_empties_grid_and_subtotals()
{
    Page p;
    p.generate(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("1-20"),
               QStringLiteral("1"));
    QCOMPARE(p.grid().GetRowCount(), 21);
    p.click(UBendPage::Clear);
    // Back from 21 rows to the ten blank ones and the header, with the wide count column; the
    // header texts survive.
    QCOMPARE(p.grid().GetRowCount(), 11);
    QCOMPARE(p.rows(), QString());
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QString());
    QCOMPARE(p.text(UBendPage::CapacitySubtotal), QString());
    QCOMPARE(p.countColumnWidth(), 76);
    QCOMPARE(p.view()->columnWidth(0), 60);
    QCOMPARE(p.grid().GetItemText(0, 1), QString::fromUtf16(u"数量"));
}

void UBendPageTest::add_row_appends_an_empty_row_and_narrows_the_count_column()
{
    Page p;
    p.generate(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("1-5"),
               QStringLiteral("1"));
    // Brings the count column back to 76, so that the 60 checked below is the work of AddRow.
    p.click(UBendPage::Clear);
    p.click(UBendPage::AddRow);
    QCOMPARE(p.grid().GetRowCount(), 12);
    QCOMPARE(p.countColumnWidth(), 60);
    QCOMPARE(p.view()->rowHeight(10), 20);
    QCOMPARE(p.grid().GetItemText(11, 0), QString());
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QString()); // not recomputed

    // Fewer than 11 rows (only by program) keeps the wide column.
    p.grid().SetRowCount(5);
    p.click(UBendPage::AddRow);
    QCOMPARE(p.grid().GetRowCount(), 6);
    QCOMPARE(p.countColumnWidth(), 76);
}

void UBendPageTest::wall_filling_the_tube_leaves_subtotals_empty()
{
    // Twice the wall, 25, equals the diameter, so there is no bore left. The volume subtotal is
    // left empty too, although the diameter alone would give 3.0; the rows are generated all the
    // same.
    Page p(QStringLiteral("25"), QStringLiteral("12.5"));
    p.generate(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("1-5"),
               QStringLiteral("1"));
    QCOMPARE(p.rows(), QStringLiteral("50.0:1 80.0:2 110.0:3 140.0:4 170.0:5"));
    QCOMPARE(p.text(UBendPage::VolumeSubtotal), QString());
    QCOMPARE(p.text(UBendPage::CapacitySubtotal), QString());
}

VESCAT_TEST_MAIN(UBendPageTest)
#include "test_ubend_page.moc"
