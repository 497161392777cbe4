/*
 * Shows a table of text cells, optionally editable, whose leading rows and columns can be fixed,
 * on top of Qt's table view. One model holds each cell's text and each row's and column's size in
 * grid coordinates, fixed cells included. The view sees only the cells past the fixed ones, and
 * two custom headers paint fixed cells straight from the model. The control changes the model
 * first, then brings the header sections and header thickness in line with it. Rows and columns
 * must exist before they can be fixed, since fixed counts are clamped to the current ones.
 */
#include "platform/GridCtrl.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

// All of the grid's state: every cell's text, headers included, and every row's and column's
// size. The item model shows the cells outside the fixed rows and columns; the headers of the
// view show the fixed ones.
class GridModel final : public QAbstractTableModel
{
public:
    // The headers use these as their default section sizes too, so a newly inserted row or column
    // has the same size in the model and in the view without being resized.
    static constexpr int kDefaultRowHeight = 20;
    static constexpr int kDefaultColumnWidth = 64;

    int rows() const { return static_cast<int>(m_cells.size()); }
    int columns() const { return m_columns; }
    int fixedRows() const { return m_fixedRows; }
    int fixedColumns() const { return m_fixedColumns; }
    int rowHeight(int row) const { return m_rowHeights[static_cast<std::size_t>(row)]; }
    int columnWidth(int column) const { return m_columnWidths[static_cast<std::size_t>(column)]; }

    bool contains(int row, int column) const
    {
        return row >= 0 && row < rows() && column >= 0 && column < m_columns;
    }
    // Indexes are grid coordinates and are not checked here; a caller with an arbitrary cell asks
    // contains() first.
    const QString& text(int row, int column) const
    {
        return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }

    void setRows(int n)
    {
        n = std::max(n, 0);
        const int old = rows();
        if (n == old)
            return;
        // Cutting into the fixed rows changes the mapping between model rows and grid rows, which
        // a plain removal cannot express, so the model is reset. The fixed count has to drop
        // before endResetModel, when views ask for rowCount again: with 1 row left and 2 still
        // fixed it would be -1. The lowered count stays when rows are added later.
        if (n < m_fixedRows) {
            beginResetModel();
            resizeRows(n);
            m_fixedRows = n;
            endResetModel();
        } else if (n < old) {
            // Qt wants inclusive model rows, announced before the storage changes. Going from 5
            // rows to 3 with 1 fixed removes model rows 2 to 3, which are grid rows 3 and 4.
            beginRemoveRows(QModelIndex(), n - m_fixedRows, old - m_fixedRows - 1);
            resizeRows(n);
            endRemoveRows();
        } else {
            // Going from 3 rows to 5 with 1 fixed inserts model rows 2 to 3.
            beginInsertRows(QModelIndex(), old - m_fixedRows, n - m_fixedRows - 1);
            resizeRows(n);
            endInsertRows();
        }
    }

    void setColumns(int n)
    {
        n = std::max(n, 0);
        const int old = m_columns;
        if (n == old)
            return;
        // Same three cases as setRows, applied to columns.
        if (n < m_fixedColumns) {
            beginResetModel();
            resizeColumns(n);
            m_fixedColumns = n;
            endResetModel();
        } else if (n < old) {
            beginRemoveColumns(QModelIndex(), n - m_fixedColumns, old - m_fixedColumns - 1);
            resizeColumns(n);
            endRemoveColumns();
        } else {
            beginInsertColumns(QModelIndex(), old - m_fixedColumns, n - m_fixedColumns - 1);
            resizeColumns(n);
            endInsertColumns();
        }
    }

    void setFixed(int fixedRows, int fixedColumns)
    {
        fixedRows = std::clamp(fixedRows, 0, rows());
        fixedColumns = std::clamp(fixedColumns, 0, m_columns);
        if (fixedRows == m_fixedRows && fixedColumns == m_fixedColumns)
            return;
        // Another fixed count makes each model index stand for another cell: with fixed rows going
        // from 1 to 2, model row 0 moves from grid row 1 to grid row 2. A reset makes the view
        // drop what it holds under the old mapping.
        beginResetModel();
        m_fixedRows = fixedRows;
        m_fixedColumns = fixedColumns;
        endResetModel();
    }

    void setEditable(bool editable) { m_editable = editable; }

    void setText(int row, int column, const QString& text)
    {
        m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
        // Fixed cells have no model index, so no dataChanged can announce them; the caller has to
        // repaint the headers itself.
        if (row >= m_fixedRows && column >= m_fixedColumns) {
            const QModelIndex i = index(row - m_fixedRows, column - m_fixedColumns);
            emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
        }
    }

    void setRowHeight(int row, int h) { m_rowHeights[static_cast<std::size_t>(row)] = h; }
    void setColumnWidth(int column, int w) { m_columnWidths[static_cast<std::size_t>(column)] = w; }

    // Called with grid coordinates after an in-place edit has changed a cell's text. Changes made
    // through setText do not trigger it, so a handler may set texts without calling itself again.
    std::function<void(int, int)> onEdited;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : rows() - m_fixedRows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns - m_fixedColumns;
    }

    QVariant data(const QModelIndex& i, int role) const override
    {
        // The edit role gives the same text as the display role, so the editor opens with what the
        // cell shows.
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        return text(i.row() + m_fixedRows, i.column() + m_fixedColumns);
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (m_editable)
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Reached only from the in-place editor.
    bool setData(const QModelIndex& i, const QVariant& value, int role) override
    {
        if (!i.isValid() || role != Qt::EditRole)
            return false;
        const int row = i.row() + m_fixedRows;
        const int column = i.column() + m_fixedColumns;
        const QString now = value.toString();
        // Closing the editor on unchanged text counts as success but reports no edit.
        if (now == text(row, column))
            return true;
        // Stored before the callback runs, so that a handler reading the cell gets the new text.
        setText(row, column, now);
        if (onEdited)
            onEdited(row, column);
        return true;
    }

private:
    void resizeRows(int n)
    {
        // Rows that stay keep their texts; added rows get m_columns empty cells, which keeps the
        // table rectangular.
        m_cells.resize(static_cast<std::size_t>(n),
                       std::vector<QString>(static_cast<std::size_t>(m_columns)));
        m_rowHeights.resize(static_cast<std::size_t>(n), kDefaultRowHeight);
    }
    void resizeColumns(int n)
    {
        for (std::vector<QString>& row : m_cells)
            row.resize(static_cast<std::size_t>(n));
        // Updated together with the rows, because resizeRows sizes new rows by it.
        m_columns = n;
        m_columnWidths.resize(static_cast<std::size_t>(n), kDefaultColumnWidth);
    }

    std::vector<std::vector<QString>> m_cells;
    std::vector<int> m_rowHeights;
    std::vector<int> m_columnWidths;
    // Kept apart from m_cells, so that the column count survives while there are no rows.
    int m_columns = 0;
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    bool m_editable = false;
};

namespace {

// Draws the fixed rows (horizontal) or the fixed columns (vertical) as bands of header cells,
// one band per fixed row or column, each as tall or wide as its row or column.
class GridHeader final : public QHeaderView
{
public:
    GridHeader(Qt::Orientation o, const GridModel* grid, QWidget* parent)
        : QHeaderView(o, parent), m_grid(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        // Lowers the minimum that the style would otherwise set, so that very narrow columns and
        // low rows are possible.
        setMinimumSectionSize(1);
        setDefaultSectionSize(o == Qt::Horizontal ? GridModel::kDefaultColumnWidth
                                                  : GridModel::kDefaultRowHeight);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.section = logical;
        opt.textAlignment = Qt::AlignCenter;
        // Each cell is drawn as one with neighbours on both sides, so the first and last get no
        // special end shape.
        opt.position = QStyleOptionHeader::Middle;
        QRect band = rect;
        if (orientation() == Qt::Horizontal) {
            // Sections count from the first column that is not fixed: with 1 fixed column, section
            // 2 shows grid column 3.
            const int column = logical + m_grid->fixedColumns();
            for (int r = 0; r < m_grid->fixedRows(); ++r) {
                band.setHeight(m_grid->rowHeight(r));
                opt.rect = band;
                opt.text = m_grid->text(r, column);
                style()->drawControl(QStyle::CE_Header, &opt, p, this);
                // The next fixed row starts where this one ends: heights 20 and 24 give bands at
                // offsets 0 and 20. ApplyFixedExtents makes the header as tall as their sum, so
                // the bands fill it exactly.
                band.translate(0, band.height());
            }
        } else {
            const int row = logical + m_grid->fixedRows();
            for (int c = 0; c < m_grid->fixedColumns(); ++c) {
                band.setWidth(m_grid->columnWidth(c));
                opt.rect = band;
                opt.text = m_grid->text(row, c);
                style()->drawControl(QStyle::CE_Header, &opt, p, this);
                band.translate(band.width(), 0);
            }
        }
    }

private:
    const GridModel* m_grid;
};

} // namespace

// Makes the protected updateGeometries callable, which ApplyFixedExtents needs after changing the
// size of a header.
class GridView final : public QTableView
{
public:
    using QTableView::QTableView;
    using QTableView::updateGeometries;
};

CGridCtrl::CGridCtrl(QWidget* parent)
    : QWidget(parent), m_model(new GridModel), m_view(new GridView(this))
{
    // The model is created without a parent; from here on the control owns it and deletes it as a
    // child.
    m_model->setParent(this);
    m_model->onEdited = [this](int row, int column) { emit editEnded(row, column); };
    m_view->setHorizontalHeader(new GridHeader(Qt::Horizontal, m_model, m_view));
    m_view->setVerticalHeader(new GridHeader(Qt::Vertical, m_model, m_view));
    // Set after the headers are in place, since the view passes its model on to both of them and
    // they take their section counts from it.
    m_view->setModel(m_model);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setWordWrap(false);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    ApplyFixedExtents();
}

CGridCtrl::~CGridCtrl() = default;

void CGridCtrl::SetEditable(bool editable)
{
    m_model->setEditable(editable);
    // Both halves are needed: the model's item flag permits editing at all, while the triggers
    // decide which user actions open the editor.
    m_view->setEditTriggers(
        editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                       | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                 : QAbstractItemView::NoEditTriggers);
}

void CGridCtrl::SetRowCount(int rows)
{
    const int fixed = m_model->fixedRows();
    // The model may lower the fixed count here, which is how a reset is recognised below.
    m_model->setRows(rows);
    // New sections come at the default size; a reset (fixed rows cut off) forgets every size.
    if (m_model->fixedRows() != fixed)
        ApplySectionSizes();
    ApplyFixedExtents();
}

void CGridCtrl::SetColumnCount(int columns)
{
    const int fixed = m_model->fixedColumns();
    m_model->setColumns(columns);
    if (m_model->fixedColumns() != fixed)
        ApplySectionSizes();
    ApplyFixedExtents();
}

void CGridCtrl::SetFixedRowCount(int rows)
{
    m_model->setFixed(rows, m_model->fixedColumns());
    // Changing the fixed count resets the model, which returns the sections of both headers to the
    // default size, so rows and columns alike are sized again from the model.
    ApplySectionSizes();
    ApplyFixedExtents();
}

void CGridCtrl::SetFixedColumnCount(int columns)
{
    m_model->setFixed(m_model->fixedRows(), columns);
    ApplySectionSizes();
    ApplyFixedExtents();
}

int CGridCtrl::GetRowCount() const { return m_model->rows(); }

int CGridCtrl::GetColumnCount() const { return m_model->columns(); }

void CGridCtrl::SetBkColor(const QColor& color)
{
    QPalette pal = m_view->palette();
    // Base is the palette colour item views fill their background with.
    pal.setColor(QPalette::Base, color);
    m_view->setPalette(pal);
}

void CGridCtrl::SetItemText(int row, int column, const QString& text)
{
    if (!m_model->contains(row, column))
        return;
    m_model->setText(row, column, text);
    // The model announces changes of body cells only, so a fixed cell's new text needs an explicit
    // repaint.
    if (row < m_model->fixedRows() || column < m_model->fixedColumns())
        Refresh();
}

QString CGridCtrl::GetItemText(int row, int column) const
{
    return m_model->contains(row, column) ? m_model->text(row, column) : QString();
}

void CGridCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_model->columns() || width < 0)
        return;
    m_model->setColumnWidth(column, width);
    // A fixed column has no section of its own; its width is part of the vertical header's
    // thickness. Any other column is resized as a section, counted from the first one that is not
    // fixed.
    if (column < m_model->fixedColumns())
        ApplyFixedExtents();
    else
        m_view->horizontalHeader()->resizeSection(column - m_model->fixedColumns(), width);
}

void CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_model->rows() || height < 0)
        return;
    m_model->setRowHeight(row, height);
    if (row < m_model->fixedRows())
        ApplyFixedExtents();
    else
        m_view->verticalHeader()->resizeSection(row - m_model->fixedRows(), height);
}

int CGridCtrl::AppendRow()
{
    // Growing always takes the model's insert path, never the reset, so existing sections keep
    // their sizes and need no ApplySectionSizes.
    m_model->setRows(m_model->rows() + 1);
    ApplyFixedExtents();
    return m_model->rows() - 1;
}

void CGridCtrl::Refresh()
{
    m_view->viewport()->update();
    m_view->horizontalHeader()->viewport()->update();
    m_view->verticalHeader()->viewport()->update();
}

// The fixed rows' heights add up to the thickness of the horizontal header, and the fixed columns'
// widths to that of the vertical one: fixed rows of 20 and 24 make the top header 44 high. A
// header with nothing fixed is hidden.
void CGridCtrl::ApplyFixedExtents()
{
    int height = 0;
    for (int r = 0; r < m_model->fixedRows(); ++r)
        height += m_model->rowHeight(r);
    int width = 0;
    for (int c = 0; c < m_model->fixedColumns(); ++c)
        width += m_model->columnWidth(c);
    QHeaderView* top = m_view->horizontalHeader();
    QHeaderView* left = m_view->verticalHeader();
    top->setFixedHeight(height);
    top->setVisible(m_model->fixedRows() > 0);
    left->setFixedWidth(width);
    left->setVisible(m_model->fixedColumns() > 0);
    // The view reserves the headers' space around its viewport, so it must lay itself out again
    // once their thickness or visibility has changed.
    m_view->updateGeometries();
    Refresh();
}

// Copies the sizes kept in the model to the header sections, skipping fixed rows and columns,
// which have no section. Needed after each model reset, because the headers then build their
// sections anew.
void CGridCtrl::ApplySectionSizes()
{
    QHeaderView* top = m_view->horizontalHeader();
    QHeaderView* left = m_view->verticalHeader();
    for (int c = m_model->fixedColumns(); c < m_model->columns(); ++c)
        top->resizeSection(c - m_model->fixedColumns(), m_model->columnWidth(c));
    for (int r = m_model->fixedRows(); r < m_model->rows(); ++r)
        left->resizeSection(r - m_model->fixedRows(), m_model->rowHeight(r));
}
