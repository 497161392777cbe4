#include "list/ListModel.h"

#include <QBrush>
#include <QColor>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <span>

#include "classify/NumberText.h"

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

class EditCellsCommand : public QUndoCommand
{
public:
    EditCellsCommand(CListModel* model, std::vector<std::tuple<int, int, QString>> cells,
                     const QString& what)
        : QUndoCommand(what), m_model(model), m_new(std::move(cells))
    {
        for (const auto& [r, c, text] : m_new)
            m_old.emplace_back(r, c, m_model->CellText(r, c));
    }
    void redo() override
    {
        for (const auto& [r, c, text] : m_new)
            m_model->WriteCell(r, c, text);
    }
    void undo() override
    {
        for (auto it = m_old.rbegin(); it != m_old.rend(); ++it)
            m_model->WriteCell(std::get<0>(*it), std::get<1>(*it), std::get<2>(*it));
    }

private:
    CListModel* m_model;
    std::vector<std::tuple<int, int, QString>> m_new, m_old;
};

class InsertRowsCommand : public QUndoCommand
{
public:
    InsertRowsCommand(CListModel* model, int row, std::vector<ListCells> rows, const QString& what)
        : QUndoCommand(what), m_model(model), m_row(row), m_rows(std::move(rows))
    {}
    void redo() override { m_model->InsertListRows(m_row, m_rows); }
    void undo() override { m_model->RemoveListRows(m_row, static_cast<int>(m_rows.size())); }

private:
    CListModel* m_model;
    int m_row;
    std::vector<ListCells> m_rows;
};

// Rows removed as runs from the last, so that each run's place holds when it comes back.
class RemoveRowsCommand : public QUndoCommand
{
public:
    RemoveRowsCommand(CListModel* model, std::vector<int> rows)
        : QUndoCommand(QStringLiteral("删除 %1 行").arg(rows.size())), m_model(model)
    {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (int r : rows) {
            if (!m_runs.empty() && m_runs.back().first + m_runs.back().second == r)
                ++m_runs.back().second;
            else
                m_runs.emplace_back(r, 1);
        }
    }
    void redo() override
    {
        m_removed.clear();
        for (auto it = m_runs.rbegin(); it != m_runs.rend(); ++it)
            m_removed.push_back(m_model->RemoveListRows(it->first, it->second));
    }
    void undo() override
    {
        std::size_t k = m_removed.size();
        for (const auto& run : m_runs)
            m_model->InsertListRows(run.first, m_removed[--k]);
    }

private:
    CListModel* m_model;
    std::vector<std::pair<int, int>> m_runs;
    std::vector<std::vector<ListCells>> m_removed;
};

} // namespace

CListModel::CListModel(QUndoStack* undo, QObject* parent)
    : QAbstractTableModel(parent), m_undo(undo)
{}

void CListModel::SetList(EquipmentList list, Regulation regulation)
{
    ClassifiedList classified = ClassifyList(list, regulation);
    SetList(std::move(list), std::move(classified));
}

void CListModel::SetList(EquipmentList list, ClassifiedList classified)
{
    beginResetModel();
    m_list = std::move(list);
    m_width = m_list.header.keys.size();
    for (const ListCells& row : m_list.rows)
        m_width = std::max(m_width, row.size());
    for (ListCells& row : m_list.rows)
        row.resize(m_width);
    m_appended.clear();
    for (ColumnMeaning m : ResultColumns())
        if (!m_list.header.Column(m))
            m_appended.push_back(m);
    m_result = std::move(classified);
    if (m_result.rows.size() != m_list.rows.size())
        m_result = ClassifyList(m_list, m_result.regulation);
    endResetModel();
    emit Reclassified();
}

void CListModel::SetRegulation(Regulation regulation)
{
    if (regulation == m_result.regulation)
        return;
    m_result = ClassifyList(m_list, regulation);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit Reclassified();
}

void CListModel::SetOwnMedia(std::vector<OwnMedium> media)
{
    if (media == m_list.ownMedia)
        return;
    m_list.ownMedia = std::move(media);
    m_result = ClassifyList(m_list, m_result.regulation);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit Reclassified();
}

int CListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_list.rows.size());
}

int CListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_width + m_appended.size());
}

ColumnMeaning CListModel::ResultOf(int column) const
{
    if (column < 0)
        return ColumnMeaning::None;
    const auto c = static_cast<std::size_t>(column);
    if (c >= m_width)
        return c - m_width < m_appended.size() ? m_appended[c - m_width] : ColumnMeaning::None;
    if (c < m_list.header.keys.size() && MeaningInfo(m_list.header.keys[c].meaning).result)
        return m_list.header.keys[c].meaning;
    return ColumnMeaning::None;
}

bool CListModel::IsInputColumn(int column) const
{
    return column >= 0 && static_cast<std::size_t>(column) < m_width
           && ResultOf(column) == ColumnMeaning::None;
}

const std::u16string& CListModel::Cell(int row, int column) const
{
    return m_list.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

QString CListModel::CellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || static_cast<std::size_t>(column) >= m_width)
        return {};
    return Q(Cell(row, column));
}

QVariant CListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row(), column = index.column();
    const RowVerdict& verdict = m_result.rows[static_cast<std::size_t>(row)];
    const ColumnMeaning result = ResultOf(column);
    const CellMark* mark = nullptr;
    for (const CellMark& m : verdict.marks)
        if (static_cast<int>(m.column) == column)
            mark = &m;
    switch (role) {
    case Qt::DisplayRole:
        // The user's own 备注 shows with ours after it, as the file is written.
        if (result == ColumnMeaning::Remark && static_cast<std::size_t>(column) < m_width)
            return Q(RemarkCell(Cell(row, column), verdict.remark));
        if (result != ColumnMeaning::None)
            return Q(ResultText(verdict, result));
        return Q(Cell(row, column));
    case Qt::EditRole:
        return IsInputColumn(column) ? Q(Cell(row, column)) : QVariant();
    case Qt::ToolTipRole:
        if (mark)
            return Q(mark->reason);
        if (result == ColumnMeaning::Remark && static_cast<std::size_t>(column) < m_width)
            return Q(RemarkCell(Cell(row, column), verdict.remark));
        if (result == ColumnMeaning::Remark || result == ColumnMeaning::Basis)
            return Q(ResultText(verdict, result));
        return {};
    case Qt::ForegroundRole:
        if (result == ColumnMeaning::Category || result == ColumnMeaning::WholeCategory)
            return QBrush(QColor(0, 0, 160));
        return {};
    case Qt::BackgroundRole:
        if (mark)
            return QBrush(QColor(255, 228, 228));
        if (result != ColumnMeaning::None)
            return QBrush(QColor(244, 246, 250));
        return {};
    case Qt::UserRole: // a marked cell: the delegate frames it in red as the form marks a field
        return mark != nullptr;
    default:
        return {};
    }
}

QVariant CListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) {
        const auto r = static_cast<std::size_t>(section);
        return r < m_list.sourceRows.size() && m_list.sourceRows[r] > 0
                   ? QVariant(static_cast<qulonglong>(m_list.sourceRows[r]))
                   : QVariant(QStringLiteral("新"));
    }
    const auto c = static_cast<std::size_t>(section);
    if (c >= m_width)
        return Q(std::u16string(MeaningInfo(m_appended[c - m_width]).header));
    if (c < m_list.header.texts.size())
        return Q(m_list.header.texts[c]);
    return {};
}

Qt::ItemFlags CListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (IsInputColumn(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool CListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !IsInputColumn(index.column()))
        return false;
    const QString text = value.toString();
    if (text == CellText(index.row(), index.column()))
        return false;
    EditCells({{index.row(), index.column(), text}},
              QStringLiteral("编辑 %1").arg(
                  headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString()));
    return true;
}

void CListModel::EmitVessel(std::size_t vessel)
{
    if (vessel >= m_result.vesselRows.size())
        return;
    for (std::size_t r : m_result.vesselRows[vessel])
        emit dataChanged(index(static_cast<int>(r), 0),
                         index(static_cast<int>(r), columnCount() - 1));
}

void CListModel::EmitChangedCells(int row, const QList<int>& columns)
{
    // Runs of neighbouring columns, so that the view repaints the cells that changed and no
    // more of the row.
    for (qsizetype i = 0; i < columns.size();) {
        qsizetype j = i;
        while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1)
            ++j;
        emit dataChanged(index(row, columns[i]), index(row, columns[j]));
        i = j + 1;
    }
}

void CListModel::WriteCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || !IsInputColumn(column))
        return;
    const auto r = static_cast<std::size_t>(row);
    m_list.rows[r][static_cast<std::size_t>(column)] = text.toStdU16String();
    const std::size_t before = m_result.rows[r].vessel;
    // What the vessel's rows showed, to repaint only the cells that change: an edit's cost is
    // then that of its cells, not of whole rows.
    struct Shown
    {
        std::size_t row;
        std::vector<std::u16string> results; // in ResultColumns() order
        std::vector<CellMark> marks;
    };
    const std::span<const ColumnMeaning> results = ResultColumns();
    const auto shownOf = [&](std::size_t vr) {
        Shown s{vr, {}, m_result.rows[vr].marks};
        s.results.reserve(results.size());
        for (ColumnMeaning m : results)
            s.results.push_back(ResultText(m_result.rows[vr], m));
        return s;
    };
    std::vector<Shown> was;
    if (before < m_result.vesselRows.size())
        for (std::size_t vr : m_result.vesselRows[before])
            was.push_back(shownOf(vr));
    ReclassifyRow(m_list, m_result, r);
    const std::size_t after = m_result.rows[r].vessel;
    const bool sameRows = after == before && after < m_result.vesselRows.size()
                          && m_result.vesselRows[after].size() == was.size();
    if (!sameRows) {
        // The row went to another vessel (its 位号 changed): both vessels' rows whole.
        EmitVessel(before);
        EmitVessel(after);
        emit Reclassified();
        return;
    }
    const auto markOf = [](const std::vector<CellMark>& marks, int c) {
        const std::u16string* reason = nullptr;
        for (const CellMark& m : marks)
            if (static_cast<int>(m.column) == c)
                reason = &m.reason;
        return reason;
    };
    const int columns = columnCount();
    for (const Shown& old : was) {
        const Shown now = shownOf(old.row);
        QList<int> changed;
        for (int c = 0; c < columns; ++c) {
            bool differs = old.row == r && c == column;
            if (const ColumnMeaning meaning = ResultOf(c);
                !differs && meaning != ColumnMeaning::None) {
                const auto k = static_cast<std::size_t>(
                    std::find(results.begin(), results.end(), meaning) - results.begin());
                differs = k < results.size() && old.results[k] != now.results[k];
            }
            if (!differs) {
                const std::u16string* a = markOf(old.marks, c);
                const std::u16string* b = markOf(now.marks, c);
                differs = (a == nullptr) != (b == nullptr) || (a && *a != *b);
            }
            if (differs)
                changed.push_back(c);
        }
        EmitChangedCells(static_cast<int>(old.row), changed);
    }
    emit Reclassified();
}

void CListModel::InsertListRows(int row, const std::vector<ListCells>& rows)
{
    if (rows.empty())
        return;
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row + static_cast<int>(rows.size()) - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ListCells cells = rows[i];
        cells.resize(m_width);
        m_list.rows.insert(m_list.rows.begin() + row + static_cast<std::ptrdiff_t>(i),
                           std::move(cells));
        m_list.sourceRows.insert(m_list.sourceRows.begin() + row + static_cast<std::ptrdiff_t>(i),
                                 0);
    }
    m_result = ClassifyList(m_list, m_result.regulation);
    endInsertRows();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit Reclassified();
}

std::vector<ListCells> CListModel::RemoveListRows(int row, int count)
{
    std::vector<ListCells> removed;
    if (row < 0 || count <= 0 || row + count > rowCount())
        return removed;
    beginRemoveRows({}, row, row + count - 1);
    const auto first = m_list.rows.begin() + row;
    removed.assign(first, first + count);
    m_list.rows.erase(first, first + count);
    m_list.sourceRows.erase(m_list.sourceRows.begin() + row,
                            m_list.sourceRows.begin() + row + count);
    m_result = ClassifyList(m_list, m_result.regulation);
    endRemoveRows();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit Reclassified();
    return removed;
}

void CListModel::EditCells(const std::vector<std::tuple<int, int, QString>>& cells,
                           const QString& what)
{
    std::vector<std::tuple<int, int, QString>> kept;
    for (const auto& cell : cells)
        if (IsInputColumn(std::get<1>(cell)) && std::get<0>(cell) >= 0
            && std::get<0>(cell) < rowCount())
            kept.push_back(cell);
    if (!kept.empty())
        m_undo->push(new EditCellsCommand(this, std::move(kept), what));
}

void CListModel::AddRows(int row, int count)
{
    if (count > 0)
        m_undo->push(new InsertRowsCommand(this, row,
                                           std::vector<ListCells>(static_cast<std::size_t>(count)),
                                           QStringLiteral("添加 %1 行").arg(count)));
}

void CListModel::DeleteRows(std::vector<int> rows)
{
    if (!rows.empty())
        m_undo->push(new RemoveRowsCommand(this, std::move(rows)));
}

bool CListModel::RowHasCategory(int row, const QString& category) const
{
    const RowVerdict& v = m_result.rows[static_cast<std::size_t>(row)];
    if (category == u"未分类")
        return !v.classified;
    return Q(v.category).split(u'/').contains(category) || Q(v.whole) == category;
}

bool CListModel::RowHasRemark(int row) const
{
    return !m_result.rows[static_cast<std::size_t>(row)].remark.empty();
}

void CListFilter::SetCategory(const QString& category)
{
    m_category = category;
    invalidateFilter();
}

bool CListFilter::filterAcceptsRow(int row, const QModelIndex&) const
{
    if (m_category.isEmpty())
        return true;
    const auto* model = static_cast<const CListModel*>(sourceModel());
    if (m_category == u"备注")
        return model->RowHasRemark(row);
    return model->RowHasCategory(row, m_category);
}

bool CListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const std::u16string a = left.data(Qt::DisplayRole).toString().toStdU16String();
    const std::u16string b = right.data(Qt::DisplayRole).toString().toStdU16String();
    const FieldReading ra = ReadFieldNumber(a), rb = ReadFieldNumber(b);
    const bool na = !a.empty() && ReadsWhole(a, ra), nb = !b.empty() && ReadsWhole(b, rb);
    if (na && nb)
        return ra.value < rb.value;
    if (na != nb)
        return na; // numbers before text
    return QString::localeAwareCompare(QString::fromStdU16String(a), QString::fromStdU16String(b))
           < 0;
}
