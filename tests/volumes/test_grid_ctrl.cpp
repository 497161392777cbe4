/*
 * Tests CGridCtrl, a grid whose row 0 is a fixed header and whose other rows are shown by an inner
 * QTableView. Grid row r is therefore row r - 1 of the view's model, and the tests move between
 * the two numberings. Programmatic changes go through SetItemText and the size setters, user edits
 * through EditCell, which drives the real in-place editor. What a user changed is reported by the
 * editEnded signal, in grid coordinates.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include "TestSupport.h"
#include "platform/GridCtrl.h"

namespace {

QTableView* View(CGridCtrl& grid) { return grid.findChild<QTableView*>(); }

// Opens the in-place editor on a cell below the fixed header row, types `text` and ends the
// edit with `key` (Return keeps the text, Escape drops it).
void EditCell(CGridCtrl& grid, int row, int column, const QString& text,
              Qt::Key key = Qt::Key_Return)
{
    QTableView* view = View(grid);
    // `row` must be at least 1. Grid cell (2, 1), for example, is model index (1, 1).
    const QModelIndex index = view->model()->index(row - 1, column);
    view->setCurrentIndex(index);
    view->edit(index);
    // The editor is a child of the viewport and exists only while a cell is being edited. None is
    // found if the grid refused the edit.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(text);
    QTest::keyClick(editor, key);
    // The delegate commits and closes after the key event has been handled.
    QTRY_VERIFY(!view->indexWidget(index));
    // Without this turn of the event loop the next EditCell could find the old editor instead of
    // its own.
    QTest::qWait(0); // the closed editor goes
}

// A grid set up like the U-bend page's: 11 rows, 2 columns, a header row.
void SetUp(CGridCtrl& grid)
{
    grid.SetEditable(true);
    grid.SetRowCount(11);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    // The header texts come after the counts, because a write to a cell outside the grid is
    // ignored.
    grid.SetItemText(0, 0, QStringLiteral("R"));
    grid.SetItemText(0, 1, QStringLiteral("N"));
    grid.resize(137, 228);
}

} // namespace

class GridCtrlTest : public QObject
{
    Q_OBJECT
private slots:
    void shrinking_to_one_row_then_growing_leaves_empty_rows_below_the_header();
    void cells_outside_the_grid_read_empty_and_ignore_writes();
    void the_header_row_is_shown_fixed_and_not_as_an_editable_cell();
    void sizes_apply_to_header_and_cells();
    void a_changed_edit_is_stored_before_it_is_reported();
    void an_unchanged_or_cancelled_edit_is_not_reported();
    void text_set_by_program_is_not_reported();
    void append_row_returns_the_new_bottom_row();
};

void GridCtrlTest::shrinking_to_one_row_then_growing_leaves_empty_rows_below_the_header()
{
    CGridCtrl grid;
    SetUp(grid);
    grid.SetItemText(3, 1, QStringLiteral("7"));
    grid.SetItemText(10, 0, QStringLiteral("9"));
    // Leaves just the header, so the texts in rows 3 and 10 are dropped. They must not come back
    // when the grid grows again.
    grid.SetRowCount(1);
    QCOMPARE(grid.GetRowCount(), 1);
    grid.SetRowCount(21);
    QCOMPARE(grid.GetRowCount(), 21);
    QCOMPARE(grid.GetColumnCount(), 2);
    // 21 grid rows less the header.
    QCOMPARE(View(grid)->model()->rowCount(), 20);
    for (int r = 1; r < 21; ++r)
        for (int c = 0; c < 2; ++c)
            QCOMPARE(grid.GetItemText(r, c), QString());
    QCOMPARE(grid.GetItemText(0, 0), QStringLiteral("R"));
}

void GridCtrlTest::cells_outside_the_grid_read_empty_and_ignore_writes()
{
    CGridCtrl grid;
    SetUp(grid);
    // Valid rows are 0 to 10 and valid columns 0 and 1, so the three writes miss by one at the
    // bottom, at the right and at the top. The row count below shows that none of them made the
    // grid grow.
    grid.SetItemText(11, 0, QStringLiteral("x"));
    grid.SetItemText(1, 2, QStringLiteral("x"));
    grid.SetItemText(-1, 0, QStringLiteral("x"));
    QCOMPARE(grid.GetRowCount(), 11);
    QCOMPARE(grid.GetItemText(11, 0), QString());
    QCOMPARE(grid.GetItemText(1, 2), QString());
    QCOMPARE(grid.GetItemText(-1, 0), QString());
}

void GridCtrlTest::the_header_row_is_shown_fixed_and_not_as_an_editable_cell()
{
    CGridCtrl grid;
    SetUp(grid);
    QTableView* view = View(grid);
    QCOMPARE(view->model()->rowCount(), 10);
    QVERIFY(!view->horizontalHeader()->isHidden());
    QVERIFY(view->verticalHeader()->isHidden());
    // The first cell row of the view is grid row 1.
    grid.SetItemText(1, 0, QStringLiteral("50.0"));
    QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("50.0"));
    QVERIFY(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable);
}

void GridCtrlTest::sizes_apply_to_header_and_cells()
{
    CGridCtrl grid;
    SetUp(grid);
    grid.SetColumnWidth(0, 60);
    grid.SetColumnWidth(1, 76);
    // Row 0 sets the height of the view's horizontal header, while row 1 sets that of the view's
    // first row.
    grid.SetRowHeight(0, 24);
    grid.SetRowHeight(1, 31);
    QTableView* view = View(grid);
    QCOMPARE(view->columnWidth(0), 60);
    QCOMPARE(view->columnWidth(1), 76);
    QCOMPARE(view->horizontalHeader()->height(), 24);
    QCOMPARE(view->rowHeight(0), 31);
    // Sizes survive a change of the row count.
    grid.SetRowCount(1);
    grid.SetRowCount(11);
    QCOMPARE(view->columnWidth(0), 60);
    QCOMPARE(view->horizontalHeader()->height(), 24);
}

void GridCtrlTest::a_changed_edit_is_stored_before_it_is_reported()
{
    CGridCtrl grid;
    SetUp(grid);
    grid.show();
    grid.SetItemText(2, 1, QStringLiteral("3"));
    QString seen;
    // Reads the cell from inside the signal: seeing "4" and not "3" proves that the text was
    // stored first.
    connect(&grid, &CGridCtrl::editEnded, &grid,
            [&](int row, int column) { seen = grid.GetItemText(row, column); });
    QSignalSpy spy(&grid, &CGridCtrl::editEnded);
    EditCell(grid, 2, 1, QStringLiteral("4"));
    QCOMPARE(spy.count(), 1);
    // The signal carries grid row 2, not model row 1.
    QCOMPARE(spy.at(0).at(0).toInt(), 2);
    QCOMPARE(spy.at(0).at(1).toInt(), 1);
    QCOMPARE(seen, QStringLiteral("4"));
    QCOMPARE(grid.GetItemText(2, 1), QStringLiteral("4"));
}

void GridCtrlTest::an_unchanged_or_cancelled_edit_is_not_reported()
{
    CGridCtrl grid;
    SetUp(grid);
    grid.show();
    grid.SetItemText(2, 1, QStringLiteral("3"));
    QSignalSpy spy(&grid, &CGridCtrl::editEnded);
    // Return with the same text, then Escape with a different one: neither changes the cell, so
    // neither is reported.
    EditCell(grid, 2, 1, QStringLiteral("3"));
    EditCell(grid, 2, 1, QStringLiteral("8"), Qt::Key_Escape);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(grid.GetItemText(2, 1), QStringLiteral("3"));
    // The same cell edited for real afterwards is reported: the edits above did reach the grid.
    EditCell(grid, 2, 1, QStringLiteral("5"));
    QCOMPARE(spy.count(), 1);
}

void GridCtrlTest::text_set_by_program_is_not_reported()
{
    CGridCtrl grid;
    SetUp(grid);
    // A handler of editEnded may therefore write cells itself without setting off the signal
    // again.
    QSignalSpy spy(&grid, &CGridCtrl::editEnded);
    grid.SetItemText(1, 0, QStringLiteral("5"));
    QCOMPARE(spy.count(), 0);
}

void GridCtrlTest::append_row_returns_the_new_bottom_row()
{
    CGridCtrl grid;
    SetUp(grid);
    // The returned index equals the old row count: rows 0 to 10 existed, so the new one is 11.
    QCOMPARE(grid.AppendRow(), 11);
    QCOMPARE(grid.GetRowCount(), 12);
    QCOMPARE(grid.GetItemText(11, 0), QString());
    QCOMPARE(View(grid)->model()->rowCount(), 11);
}

VESCAT_TEST_MAIN(GridCtrlTest)
#include "test_grid_ctrl.moc"
