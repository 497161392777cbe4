/*
 * Shows an equipment list with its classification results as an editable table, and lays a
 * filtering and sorting proxy over it. Edits and row changes go through commands on the undo
 * stack, whose redo and undo call back into the model; the model then has the vessels concerned
 * classified again and signals what to repaint. Long lists are classified by a worker that reads
 * the model's own list, so edits are refused while it runs or while a Hold is out, and a newly set
 * list waits. The proxy keeps its order as plain vectors of row numbers, turns insertions and
 * removals into layout changes, and sorts on a worker from a copied column.
 */
#include "list/ListModel.h"

#include <QBrush>
#include <QCollator>
#include <QColor>
#include <QUndoCommand>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <span>
#include <unordered_map>

#include "classify/NumberText.h"

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// One undo step for a batch of cells. The command writes through WriteCell, which returns without
// writing while the model is busy, so redo and undo have to run while it is idle.
class EditCellsCommand : public QUndoCommand
{
public:
    EditCellsCommand(CListModel* model, std::vector<std::tuple<int, int, QString>> cells,
                     const QString& what)
        : QUndoCommand(what), m_model(model), m_new(std::move(cells))
    {
        // The old texts are read here because QUndoStack::push calls redo at once: after the push
        // the list already holds the new ones.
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
        // Backwards, the mirror of redo: the cell written last is restored first, so that the
        // vessels pass through the same states in reverse.
        for (auto it = m_old.rbegin(); it != m_old.rend(); ++it)
            m_model->WriteCell(std::get<0>(*it), std::get<1>(*it), std::get<2>(*it));
    }

private:
    CListModel* m_model;
    std::vector<std::tuple<int, int, QString>> m_new, m_old;
};

// Rows put in at their indices, or taken out of them; the one command undoes the other.
class RowsCommand : public QUndoCommand
{
public:
    // The indices have to ascend without duplicates. They are the places the rows have while they
    // are in the list, so the same set serves both ways: rows put in at 1 and 3 are taken out
    // again at 1 and 3.
    RowsCommand(CListModel* model, std::vector<std::size_t> at, std::vector<TakenRow> rows,
                bool insert, const QString& what)
        : QUndoCommand(what), m_model(model), m_at(std::move(at)), m_rows(std::move(rows)),
          m_insert(insert)
    {}
    void redo() override { m_insert ? Put() : Take(); }
    void undo() override { m_insert ? Take() : Put(); }

private:
    // The rows have one owner at a time: the list while they are in it, this command while they
    // are out. Put therefore moves them away, and Take fills m_rows again for the next Put.
    void Put() { m_model->InsertListRows(m_at, std::move(m_rows)); }
    void Take() { m_rows = m_model->RemoveListRows(m_at); }

    CListModel* m_model;
    std::vector<std::size_t> m_at;
    std::vector<TakenRow> m_rows;
    bool m_insert;
};

// Below this many rows a list is classified again at once: it takes a few milliseconds, and the
// table never shows results of the edition before.
constexpr std::size_t kClassifyAtOnceRows = 2000;

// Rows put in or taken out that regroup more rows than this have the whole list classified in
// the background: their vessels read at once would keep the window waiting longer.
constexpr std::size_t kRegroupAtOnceRows = 1000;

} // namespace

// Frees a value away from the calling thread. A shared_ptr<void> keeps the deleter of the type it
// was made from, so one function serves different types; the caller must keep no other owner, or
// the value is not freed by the task.
void DisposeLater(std::shared_ptr<void> value)
{
    // The last owner is the task, which lets it go on its thread.
    (void)QtConcurrent::run([dead = std::move(value)]() mutable { dead.reset(); });
}

CListModel::CListModel(QUndoStack* undo, QObject* parent)
    : QAbstractTableModel(parent), m_undo(undo),
      m_classifying(new QFutureWatcher<ClassifiedList>(this))
{
    connect(m_classifying, &QFutureWatcherBase::finished, this, &CListModel::OnClassified);
}

CListModel::~CListModel()
{
    // The worker reads m_list through a plain pointer, so the list must stay in place until the
    // worker has ended.
    if (m_busy)
        m_classifying->waitForFinished();
    DisposeInBackground(std::move(m_list));
    DisposeInBackground(std::move(m_result));
}

bool CListModel::Classifying() const { return m_busy; }

bool CListModel::IsBusy() const { return m_busy || m_holds > 0; }

// Holds are counted, and each needs its Release. While one is out, edits are refused, SetList
// parks its list in m_arrived and StartClassifying only notes that it was asked for.
void CListModel::Hold()
{
    if (m_holds++ == 0 && !m_busy)
        emit BusyChanged(true);
}

void CListModel::Release()
{
    // A Release without a Hold is ignored, and of nested holds only the last one released goes on
    // to the work that was put off.
    if (m_holds == 0 || --m_holds > 0)
        return;
    if (m_arrived) {
        auto [list, classified] = std::move(*m_arrived);
        // Emptied before Install, which emits signals: a list that a receiver sets and that has to
        // wait would otherwise be thrown away by a later reset.
        m_arrived.reset();
        Install(std::move(list), std::move(classified));
    } else if (std::exchange(m_classifyWanted, false)) {
        StartClassifying();
    }
    // If the call above started a worker, StartClassifying has already reported busy, and the end
    // of that run reports idle.
    if (!IsBusy())
        emit BusyChanged(false);
}

// The texts of one row over the list's own columns and the appended result columns. The row must
// exist. In a result column this gives our result alone, also for a remark column of the list,
// where data() joins the user's text with ours.
ListCells CListModel::RowTexts(int row) const
{
    ListCells cells;
    const int columns = columnCount();
    cells.reserve(static_cast<std::size_t>(columns));
    const auto r = static_cast<std::size_t>(row);
    for (int c = 0; c < columns; ++c) {
        const ColumnMeaning result = ResultOf(c);
        if (result != ColumnMeaning::None)
            cells.push_back(r < m_result.rows.size() ? ResultText(m_result.rows[r], result)
                                                     : std::u16string());
        else
            cells.push_back(Cell(row, c));
    }
    return cells;
}

void CListModel::WaitForResults()
{
    // A loop, because OnClassified may find the results outdated or a new list waiting and start
    // another run. The finished signal that is still queued does no harm later: OnClassified
    // returns when nothing is running or the run has not ended.
    while (Classifying()) {
        m_classifying->waitForFinished();
        // The finished signal is queued: take the results now.
        OnClassified();
    }
}

void CListModel::SetList(EquipmentList list, Regulation regulation)
{
    m_regulation = regulation;
    // An empty result has no rows, so Install finds it out of step with a list that has some and
    // classifies that list itself.
    ClassifiedList none;
    none.regulation = regulation;
    SetList(std::move(list), std::move(none));
}

void CListModel::SetList(EquipmentList list, ClassifiedList classified)
{
    if (IsBusy()) {
        // The list is read by a worker: the new one waits for it.
        m_arrived.emplace(std::move(list), std::move(classified));
        return;
    }
    Install(std::move(list), std::move(classified));
}

// Replaces list and results within one model reset. Results that fit are kept as given; otherwise
// a short list is classified inside the reset, and a long one is shown without results until the
// worker delivers them.
void CListModel::Install(EquipmentList list, ClassifiedList classified)
{
    // The results are those of the list as it came unless the edition or the own media have
    // changed since it was read.
    const bool mediaAsRead = !m_ownMediaGiven || list.ownMedia == *m_ownMedia;
    beginResetModel();
    DisposeInBackground(std::exchange(m_list, std::move(list)));
    DisposeInBackground(std::exchange(m_result, std::move(classified)));
    // The widest row counts, not just the header: with 8 header keys and a row of 10 cells the
    // table is 10 columns wide. Shorter rows are padded to that width, which is what lets Cell()
    // index without a check.
    m_width = m_list.header.keys.size();
    for (const ListCells& row : m_list.rows)
        m_width = std::max(m_width, row.size());
    for (ListCells& row : m_list.rows)
        if (row.size() < m_width)
            row.resize(m_width);
    // Result columns the list's header lacks are shown after its own, so m_appended belongs to
    // this header and is built anew with each list.
    m_appended.clear();
    for (ColumnMeaning m : ResultColumns())
        if (!m_list.header.Column(m))
            m_appended.push_back(m);
    // Until SetOwnMedia is called, the media that came with the list are the ones in force, and
    // the comparisons with m_ownMedia then find no change.
    if (!m_ownMediaGiven)
        m_ownMedia = std::make_shared<const std::vector<OwnMedium>>(m_list.ownMedia.Media());
    // Three things must agree for given results to be used: the own media, the edition and the
    // number of rows. The row count matters beyond freshness, as data() takes the verdict by row
    // number.
    const bool current = mediaAsRead && m_result.regulation == m_regulation
                         && m_result.rows.size() == m_list.rows.size();
    const bool small = m_list.rows.size() < kClassifyAtOnceRows;
    if (!current && small) {
        // Compared first so that an unchanged set is not assigned again, which would build its
        // index anew.
        if (!(m_list.ownMedia == *m_ownMedia))
            m_list.ownMedia = *m_ownMedia;
        m_result = ClassifyList(m_list, m_regulation);
    }
    if (!current && !small) {
        // Shown without results until they come.
        m_result = ClassifiedList{};
        m_result.regulation = m_regulation;
        // One blank verdict per row, because data() and RowMatches index m_result.rows by row
        // without a check. There are no vessel rows yet, which EmitVessels and WriteCell allow
        // for.
        m_result.rows.assign(m_list.rows.size(), RowVerdict{});
        m_result.unclassified = m_list.rows.size();
    }
    endResetModel();
    emit Reclassified();
    // Only after the reset has ended: it emits BusyChanged, whose receivers should find a complete
    // model, and the worker must not read the list while it is being replaced.
    if (!current && !small)
        StartClassifying();
}

void CListModel::SetRegulation(Regulation regulation)
{
    if (regulation == m_regulation)
        return;
    // Set before the start: if a run is under way, StartClassifying does nothing and OnClassified
    // sees from this value that the results belong to another edition.
    m_regulation = regulation;
    StartClassifying();
}

void CListModel::SetOwnMedia(std::vector<OwnMedium> media)
{
    // On the first call, equal media are not enough to return early: the list must hold the same
    // media too, as from now on m_ownMedia rules instead of what the list brought.
    const bool first = !m_ownMediaGiven;
    m_ownMediaGiven = true;
    if (media == *m_ownMedia && (!first || m_list.ownMedia == media))
        return;
    // A new shared set replaces the old one instead of changing it, so a worker that still holds
    // the former set reads it to the end undisturbed.
    m_ownMedia = std::make_shared<const std::vector<OwnMedium>>(std::move(media));
    StartClassifying();
}

// Brings the results in step with the present edition and own media. A short list has its new
// results on return; a long one keeps showing the former results until OnClassified exchanges
// them.
void CListModel::StartClassifying()
{
    if (Classifying())
        return; // taken up again when the running one ends
    if (m_holds > 0) {
        // Release looks at this flag. Several requests during one hold end in a single
        // classification, made with the edition and media valid then.
        m_classifyWanted = true;
        return;
    }
    const bool mediaChanged = !(m_list.ownMedia == *m_ownMedia);
    if (m_list.rows.size() < kClassifyAtOnceRows) {
        if (mediaChanged)
            m_list.ownMedia = *m_ownMedia;
        DisposeInBackground(std::exchange(m_result, ClassifyList(m_list, m_regulation)));
        EmitAll();
        emit Reclassified();
        return;
    }
    // The worker reads the list while the model changes nothing of it (IsBusy).
    // Nothing on this thread reads the list's own media while it is busy: the worker makes their
    // index there (for 20,000 media it takes longer than a frame).
    EquipmentList* list = &m_list;
    const Regulation regulation = m_regulation;
    std::shared_ptr<const std::vector<OwnMedium>> media;
    // Left null when the list already has these media, which tells the worker to leave the list's
    // set and its index alone.
    if (mediaChanged)
        media = m_ownMedia;
    m_busy = true;
    // The edition and the media are captured by value, so changes to the members do not reach a
    // running worker. The list is captured as a pointer: m_list must neither move nor change until
    // the run has ended.
    m_classifying->setFuture(QtConcurrent::run([list, regulation, media] {
        if (media)
            list->ownMedia = OwnMediaSet(*media);
        ClassifiedList c = ClassifyList(*list, regulation);
        ReserveRows(*list, c);
        return c;
    }));
    emit BusyChanged(true);
}

void CListModel::OnClassified()
{
    // Called by the finished signal and directly by WaitForResults, so the same run may be
    // reported twice. The second call finds m_busy cleared, or a newer run unfinished, and
    // returns.
    if (!m_busy || !m_classifying->isFinished())
        return;
    std::optional<ClassifiedList> taken = TakeResult(*m_classifying);
    if (!taken)
        return;
    // Cleared before the calls below: with it set, StartClassifying would take the run for still
    // going and return without starting one.
    m_busy = false;
    ClassifiedList result = std::move(*taken);
    // A waiting list comes first, since the results just taken describe the list it replaces.
    if (m_arrived) {
        DisposeInBackground(std::move(result));
        auto [list, classified] = std::move(*m_arrived);
        m_arrived.reset();
        Install(std::move(list), std::move(classified));
        if (!Classifying())
            emit BusyChanged(false);
        return;
    }
    // The edition or the media may have been changed during the run. If the user went from one
    // edition to another and back again, the results fit after all and are kept.
    if (result.regulation != m_regulation || !(m_list.ownMedia == *m_ownMedia)) {
        // Asked for otherwise meanwhile: once more.
        DisposeInBackground(std::move(result));
        StartClassifying();
        // StartClassifying may have finished at once or put the work off. If it started a worker,
        // it has reported busy itself and idle must not follow.
        if (!m_busy)
            emit BusyChanged(false);
        return;
    }
    DisposeInBackground(std::exchange(m_result, std::move(result)));
    EmitAll();
    emit Reclassified();
    emit BusyChanged(false);
}

void CListModel::EmitAll()
{
    // Without rows there is no first or last cell to name, and the signal would carry invalid
    // indices.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int CListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_list.rows.size());
}

int CListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_width + m_appended.size());
}

// Tells result columns from the user's. With a width of 10 and three appended results, column 11
// is m_appended[1]; below 10 the meaning in the header decides. Columns beyond the header's keys,
// which exist when a row is wider than the header, count as input.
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

// No bounds check: the row must exist and the column lie below m_width. Appended result columns
// have no cell in the list.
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
    // Relies on m_result.rows having an entry for each list row, as Install sets up.
    const RowVerdict& verdict = m_result.rows[static_cast<std::size_t>(row)];
    const ColumnMeaning result = ResultOf(column);
    const CellMark* mark = nullptr;
    // If several marks name the column, the last one wins; WriteCell's markOf picks the same one,
    // so that repainting follows what is shown here.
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
        // Reached only by columns that are no result, and those lie within m_width, so the cell
        // exists.
        return Q(Cell(row, column));
    case Qt::EditRole:
        // The edit text is the plain cell. Result columns give none, in line with flags(), which
        // does not make them editable.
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
        // Rows that carry no source row number, such as blank ones added here, are headed 新.
        return r < m_list.sourceRows.size() && m_list.sourceRows[r] > 0
                   ? QVariant(static_cast<qulonglong>(m_list.sourceRows[r]))
                   : QVariant(QStringLiteral("新"));
    }
    const auto c = static_cast<std::size_t>(section);
    // The section must be a column of the table: the lookup in m_appended is not checked.
    if (c >= m_width)
        return Q(std::u16string(MeaningInfo(m_appended[c - m_width]).header));
    if (c < m_list.header.texts.size())
        return Q(m_list.header.texts[c]);
    return {};
}

Qt::ItemFlags CListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editability depends on the moment: while the model is busy the cells are read-only, and
    // IsBusy is asked on each call.
    if (IsInputColumn(index.column()) && !IsBusy())
        f |= Qt::ItemIsEditable;
    return f;
}

bool CListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !IsInputColumn(index.column()) || IsBusy())
        return false;
    const QString text = value.toString();
    // Unchanged text is reported as not set, so that opening and closing an editor leaves no empty
    // step on the undo stack.
    if (text == CellText(index.row(), index.column()))
        return false;
    // The change is made through the undo stack: pushing the command runs its redo, and WriteCell
    // there emits dataChanged. Nothing is left to signal here.
    EditCells({{index.row(), index.column(), text}},
              QStringLiteral("编辑 %1").arg(
                  headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString()));
    return true;
}

// Repaints whole rows of the given vessels. A number without an entry in vesselRows is skipped;
// that table is empty while a long list waits for its first results.
void CListModel::EmitVessels(const std::vector<std::size_t>& vessels)
{
    for (std::size_t vessel : vessels) {
        if (vessel >= m_result.vesselRows.size())
            continue;
        for (std::size_t r : m_result.vesselRows[vessel])
            emit dataChanged(index(static_cast<int>(r), 0),
                             index(static_cast<int>(r), columnCount() - 1));
    }
}

namespace {

// Whether the indices form one run, first to first + size - 1.
bool OneRun(const std::vector<std::size_t>& at)
{
    // For ascending indices without duplicates: {4, 5, 6} gives 6 - 4 + 1 = 3, the size, while {4,
    // 6, 7} gives 4 for a size of 3. Out of order or with duplicates the test means nothing.
    return !at.empty() && at.back() - at.front() + 1 == at.size();
}

} // namespace

// Puts rows in at the indices they have afterwards, ascending, with one row for each index.
// Nothing happens while the model is busy or when the two sizes differ.
void CListModel::InsertListRows(const std::vector<std::size_t>& at, std::vector<TakenRow> rows)
{
    if (at.empty() || at.size() != rows.size() || IsBusy())
        return;
    const std::size_t before = m_list.rows.size();
    // Rows that come in short, such as the blank ones of AddRows, which have no cells, are widened
    // as Install does, for Cell() indexes them unchecked.
    for (TakenRow& row : rows)
        if (row.cells.size() < m_width)
            row.cells.resize(m_width);
    std::vector<std::size_t> touched;
    bool whole = false;
    if (OneRun(at) && at.front() <= before) {
        const int first = static_cast<int>(at.front());
        beginInsertRows({}, first, first + static_cast<int>(at.size()) - 1);
        touched =
            InsertClassifiedRows(m_list, m_result, at, std::move(rows), kRegroupAtOnceRows, &whole);
        endInsertRows();
    } else {
        // At several places: one change of layout, each old row told where it went.
        emit layoutAboutToBeChanged();
        m_rowMap.assign(before, 0);
        std::size_t k = 0;
        for (std::size_t i = 0; i < before; ++i) {
            // Counts the new rows that end up above old row i. With new rows at 1 and 3 and three
            // old ones, old row 0 stays 0, row 1 becomes 2 and row 2 becomes 4.
            while (k < at.size() && at[k] <= i + k)
                ++k;
            m_rowMap[i] = static_cast<int>(i + k);
        }
        touched =
            InsertClassifiedRows(m_list, m_result, at, std::move(rows), kRegroupAtOnceRows, &whole);
        // After the insertion, because index() gives an invalid index for rows the list does not
        // have yet.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex& i : from)
            to.push_back(index(m_rowMap[static_cast<std::size_t>(i.row())], i.column()));
        changePersistentIndexList(from, to);
        emit layoutChanged();
        // Cleared only after layoutChanged: the filter reads the map through RowMap() during that
        // signal, and takes an empty map to mean that the rows kept their numbers.
        m_rowMap.clear();
    }
    // Too many rows were regrouped to do it here, so the whole list is classified; that path sends
    // its own signals when the results are there.
    if (whole) {
        StartClassifying();
        return;
    }
    EmitVessels(touched);
    emit Reclassified();
}

// Takes the rows out and returns them so that they can be put in again. The indices must ascend
// without duplicates: only the last is checked against the list. An empty return means nothing was
// removed.
std::vector<TakenRow> CListModel::RemoveListRows(const std::vector<std::size_t>& at)
{
    if (at.empty() || at.back() >= m_list.rows.size() || IsBusy())
        return {};
    std::vector<TakenRow> taken;
    std::vector<std::size_t> touched;
    std::vector<RowVerdict> gone;
    bool whole = false;
    if (OneRun(at)) {
        const int first = static_cast<int>(at.front());
        beginRemoveRows({}, first, first + static_cast<int>(at.size()) - 1);
        taken =
            RemoveClassifiedRows(m_list, m_result, at, &touched, kRegroupAtOnceRows, &whole, &gone);
        endRemoveRows();
    } else {
        emit layoutAboutToBeChanged();
        m_rowMap.assign(m_list.rows.size(), 0);
        std::size_t k = 0;
        for (std::size_t i = 0; i < m_rowMap.size(); ++i) {
            // k is the number of rows removed above row i. Taking 1 and 3 out of five rows maps 0,
            // 2 and 4 to 0, 1 and 2, and the removed ones to -1.
            if (k < at.size() && at[k] == i) {
                ++k;
                m_rowMap[i] = -1;
            } else {
                m_rowMap[i] = static_cast<int>(i - k);
            }
        }
        taken =
            RemoveClassifiedRows(m_list, m_result, at, &touched, kRegroupAtOnceRows, &whole, &gone);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex& i : from) {
            const int r = m_rowMap[static_cast<std::size_t>(i.row())];
            // Selections and other persistent indices on a removed row become invalid; the others
            // follow their row.
            to.push_back(r < 0 ? QModelIndex() : index(r, i.column()));
        }
        changePersistentIndexList(from, to);
        emit layoutChanged();
        m_rowMap.clear();
    }
    DisposeInBackground(std::move(gone));
    if (whole)
        StartClassifying();
    else {
        EmitVessels(touched);
        emit Reclassified();
    }
    return taken;
}

void CListModel::AddRows(int row, int count)
{
    if (count <= 0 || IsBusy())
        return;
    // A row past the end appends and a negative one inserts at the top.
    row = std::clamp(row, 0, rowCount());
    std::vector<std::size_t> at(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < at.size(); ++i)
        at[i] = static_cast<std::size_t>(row) + i;
    // The rows start without cells; InsertListRows, reached through the push, gives them the width
    // of the table.
    std::vector<TakenRow> blank(at.size());
    m_undo->push(new RowsCommand(this, std::move(at), std::move(blank), true,
                                 QStringLiteral("添加 %1 行").arg(count)));
}

void CListModel::DeleteRows(std::vector<int> rows)
{
    // A selection may come in any order and with repeats, while the command needs ascending,
    // unique indices.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::size_t> at;
    for (int r : rows)
        if (r >= 0 && r < rowCount())
            at.push_back(static_cast<std::size_t>(r));
    if (at.empty() || IsBusy())
        return;
    // Made before the push: the indices are moved away in the constructor's argument list, where
    // the order of evaluation is not fixed and the count could already be 0.
    const QString what = QStringLiteral("删除 %1 行").arg(at.size());
    // Starts without rows, since redo runs within the push and fills the command with the rows
    // taken out.
    m_undo->push(new RowsCommand(this, std::move(at), {}, false, what));
}

// Two categories are special words: one picks rows without a classification, the other rows with a
// remark of ours. Otherwise the whole category or one part of the row's category must be equal.
bool CListModel::RowMatches(int row, std::u16string_view category) const
{
    const RowVerdict& v = m_result.rows[static_cast<std::size_t>(row)];
    if (category == u"未分类")
        return !v.classified;
    if (category == u"备注")
        return !v.remark.empty();
    if (v.whole == category)
        return true;
    const std::u16string_view text = v.category;
    // Compares the parts between slashes as wholes. For "A/BC", the first pass takes "A" up to the
    // slash at 1, the next starts at 2 and takes "BC" up to the end at 4; "B" matches neither.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t slash = std::min(text.find(u'/', start), text.size());
        if (text.substr(start, slash - start) == category)
            return true;
        start = slash + 1;
    }
    return false;
}

// The texts lie end to end in one string, with the end of each noted. For "ab", "" and "c" the
// ends are 2, 2 and 3, so row 1 is empty and row 2 starts at 2. The view is valid while this
// object lives and stays unchanged.
std::u16string_view ColumnText::operator[](std::size_t row) const
{
    const std::size_t begin = row > 0 ? m_ends[row - 1] : 0;
    return std::u16string_view(m_chars).substr(begin, m_ends[row] - begin);
}

// A copy of one column, which lets a worker sort while the model goes on changing. A column
// outside the table gives an empty text for each row, so the size still equals the number of rows.
ColumnText CListModel::ColumnTexts(int column) const
{
    const std::size_t rows = m_list.rows.size();
    const ColumnMeaning result = ResultOf(column);
    const bool input =
        result == ColumnMeaning::None && column >= 0 && static_cast<std::size_t>(column) < m_width;
    const auto textOf = [&](std::size_t r) -> std::u16string_view {
        if (result != ColumnMeaning::None)
            return r < m_result.rows.size() ? ResultText(m_result.rows[r], result)
                                            : std::u16string_view();
        return input ? m_list.rows[r][static_cast<std::size_t>(column)] : std::u16string_view();
    };
    ColumnText texts;
    // One pass over the rows: a cell is seldom longer than this.
    texts.m_chars.reserve(rows * 12);
    texts.m_ends.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        texts.m_chars += textOf(r);
        texts.m_ends.push_back(texts.m_chars.size());
    }
    return texts;
}

QList<int> CListModel::ResultColumnsShown() const
{
    QList<int> columns;
    for (int c = 0; c < columnCount(); ++c)
        if (ResultOf(c) != ColumnMeaning::None)
            columns.push_back(c);
    return columns;
}

void CListModel::EmitChangedCells(int row, const QList<int>& columns)
{
    // Runs of neighbouring columns, so that the view repaints the cells that changed and no
    // more of the row.
    for (qsizetype i = 0; i < columns.size();) {
        // The columns must ascend. For {2, 3, 4, 7} this emits one signal for 2 to 4 and another
        // for 7.
        qsizetype j = i;
        while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1)
            ++j;
        emit dataChanged(index(row, columns[i]), index(row, columns[j]));
        i = j + 1;
    }
}

// Writes one cell and classifies again what depends on it. Undo does not know of a direct call;
// EditCells is the way in for edits that can be undone.
void CListModel::WriteCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || !IsInputColumn(column) || IsBusy())
        return;
    const auto r = static_cast<std::size_t>(row);
    m_list.rows[r][static_cast<std::size_t>(column)] = text.toStdU16String();
    const std::size_t before = m_result.rows[r].vessel;
    // What the vessel's rows showed, to repaint only the cells that change: an edit's cost is
    // then that of its cells, not of whole rows.
    struct Shown
    {
        // Copies, not references: the classification below changes the verdicts in place, and the
        // old state is needed afterwards.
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
    // Collected before the classification, for the rows of the vessel the row belonged to until
    // now.
    std::vector<Shown> was;
    if (before < m_result.vesselRows.size())
        for (std::size_t vr : m_result.vesselRows[before])
            was.push_back(shownOf(vr));
    // The row's vessel, and where rows of blank 位号 are about the vessels they may join or
    // leave, are classified again.
    const std::vector<std::size_t> touched = ReclassifyEditedRow(m_list, m_result, r);
    const std::size_t after = m_result.rows[r].vessel;
    // Comparing cell by cell works only if the same rows still form the vessel: the edited row
    // stayed, no other vessel was touched and the number of rows is the same.
    const bool sameRows = after == before && touched.size() == 1
                          && after < m_result.vesselRows.size()
                          && m_result.vesselRows[after].size() == was.size();
    // The edited cell is signalled by itself, as the vessels repainted next need not include its
    // row.
    if (!sameRows) {
        // Rows went to other vessels (a 位号 changed, or a blank one's vessel): their rows whole.
        emit dataChanged(index(row, column), index(row, column));
        EmitVessels(touched);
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
            // The edited cell counts as changed whatever its results say, since its own text is
            // new.
            bool differs = old.row == r && c == column;
            if (const ColumnMeaning meaning = ResultOf(c);
                !differs && meaning != ColumnMeaning::None) {
                const auto k = static_cast<std::size_t>(
                    std::find(results.begin(), results.end(), meaning) - results.begin());
                // A meaning that is not among the result columns gives k equal to the size, and
                // the test before the comparison keeps it from reading past the end.
                differs = k < results.size() && old.results[k] != now.results[k];
            }
            if (!differs) {
                const std::u16string* a = markOf(old.marks, c);
                const std::u16string* b = markOf(now.marks, c);
                // A mark that came, went or has another reason changes the cell's background or
                // tooltip, even if its text is the same.
                differs = (a == nullptr) != (b == nullptr) || (a && *a != *b);
            }
            if (differs)
                changed.push_back(c);
        }
        EmitChangedCells(static_cast<int>(old.row), changed);
    }
    emit Reclassified();
}

void CListModel::EditCells(const std::vector<std::tuple<int, int, QString>>& cells,
                           const QString& what)
{
    if (IsBusy())
        return;
    std::vector<std::tuple<int, int, QString>> kept;
    // Cells outside the table and in result columns are dropped first, so that the command holds
    // just what WriteCell will write; if none is left, no undo step is made.
    for (const auto& cell : cells)
        if (IsInputColumn(std::get<1>(cell)) && std::get<0>(cell) >= 0
            && std::get<0>(cell) < rowCount())
            kept.push_back(cell);
    if (!kept.empty())
        m_undo->push(new EditCellsCommand(this, std::move(kept), what));
}

namespace {

// The order of rows by one column's texts: numbers by their value before text, text as the
// user's language sorts it; rows of equal texts stay in list order.
std::vector<int> SortedRows(const ColumnText& texts, Qt::SortOrder order)
{
    struct Key
    {
        bool number = false;
        double value = 0.0;
        // At first the number of the text in order of first appearance, later its place in the
        // sorted order.
        std::uint32_t rank = 0; // of the text among all texts
    };
    std::vector<Key> keys(texts.size());
    // Texts are ranked once each through their collation keys: comparing those is a byte
    // comparison, the collator itself is slow.
    std::unordered_map<std::u16string_view, std::uint32_t> distinct;
    std::vector<std::u16string_view> words;
    for (std::size_t r = 0; r < texts.size(); ++r) {
        const std::u16string_view t = texts[r];
        if (!t.empty()) {
            const FieldReading reading = ReadFieldNumber(t);
            // The text must read as a number to its end to be sorted by value. An empty text is
            // ranked among the texts and so comes after the numbers when ascending.
            if (ReadsWhole(t, reading)) {
                keys[r].number = true;
                keys[r].value = reading.value;
                continue;
            }
        }
        // The size is taken before the insertion, so a new text gets the next number, which is
        // also its index in words.
        const auto [it, added] = distinct.emplace(t, static_cast<std::uint32_t>(distinct.size()));
        if (added)
            words.push_back(t);
        keys[r].rank = it->second;
    }
    {
        QCollator collator;
        std::vector<std::pair<QCollatorSortKey, std::uint32_t>> sortKeys;
        sortKeys.reserve(words.size());
        // fromRawData copies nothing: the characters belong to the column's texts, which outlive
        // this loop.
        for (std::size_t i = 0; i < words.size(); ++i)
            sortKeys.emplace_back(collator.sortKey(QString::fromRawData(
                                      reinterpret_cast<const QChar*>(words[i].data()),
                                      static_cast<qsizetype>(words[i].size()))),
                                  static_cast<std::uint32_t>(i));
        std::stable_sort(sortKeys.begin(), sortKeys.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        std::vector<std::uint32_t> rankOf(words.size());
        std::uint32_t rank = 0;
        for (std::size_t i = 0; i < sortKeys.size(); ++i) {
            // Texts the collator holds equal share a rank and so keep their list order. For b, a,
            // c in order of appearance the sorted order is a, b, c, and rankOf becomes {1, 0, 2}.
            if (i > 0 && sortKeys[i - 1].first.compare(sortKeys[i].first) != 0)
                ++rank;
            rankOf[sortKeys[i].second] = rank;
        }
        for (Key& k : keys)
            if (!k.number)
                k.rank = rankOf[k.rank];
    }
    const auto less = [](const Key& a, const Key& b) {
        if (a.number != b.number)
            return a.number; // numbers before text
        return a.number ? a.value < b.value : a.rank < b.rank;
    };
    std::vector<int> rows(texts.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = static_cast<int>(r);
    // Descending swaps the operands instead of reversing the result, so equal rows stay in list
    // order in both directions; text then comes before numbers.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const Key& ka = keys[static_cast<std::size_t>(a)];
        const Key& kb = keys[static_cast<std::size_t>(b)];
        return order == Qt::AscendingOrder ? less(ka, kb) : less(kb, ka);
    });
    return rows;
}

} // namespace

CListFilter::CListFilter(QObject* parent)
    : QAbstractProxyModel(parent), m_sorting(new QFutureWatcher<std::vector<int>>(this))
{
    connect(m_sorting, &QFutureWatcherBase::finished, this, &CListFilter::OnSorted);
}

CListFilter::~CListFilter()
{
    // No sorting goes on past the life of the filter that asked for it.
    if (m_sortRunning)
        m_sorting->waitForFinished();
}

void CListFilter::setSourceModel(QAbstractItemModel* model)
{
    beginResetModel();
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    // The cast is unchecked: the source has to be a CListModel, and it is read at once by reset
    // below.
    m_model = static_cast<CListModel*>(model);
    QAbstractProxyModel::setSourceModel(model);
    // Goes back to list order and fills the vectors again. The order of the former list cannot
    // serve, as its row numbers mean other rows now.
    const auto reset = [this] {
        m_order.resize(static_cast<std::size_t>(m_model->rowCount()));
        for (std::size_t r = 0; r < m_order.size(); ++r)
            m_order[r] = static_cast<int>(r);
        Refilter();
    };
    reset();
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &CListFilter::beginResetModel);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this, reset] {
        reset();
        endResetModel();
        // The table appears in list order first and takes the chosen order when the worker is
        // done.
        if (m_sortColumn >= 0)
            StartSorting();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, &CListFilter::OnDataChanged);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
    // An insertion or removal in the source is passed on as a layout change: with sorting or a
    // category, neighbouring source rows may be far apart here or not shown, so one range of rows
    // would not describe it.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, &CListFilter::BeginLayout);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &CListFilter::BeginLayout);
    connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, this, &CListFilter::BeginLayout);
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                const int n = last - first + 1;
                // The list has already grown, so the map has the former number of rows. With 13
                // rows now and 3 put in at 2, rows 0 and 1 stay and row 2 becomes 5.
                std::vector<int> map(static_cast<std::size_t>(m_model->rowCount() - n));
                for (std::size_t i = 0; i < map.size(); ++i)
                    map[i] =
                        static_cast<int>(i) < first ? static_cast<int>(i) : static_cast<int>(i) + n;
                EndLayout(&map, m_model->rowCount());
            });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                const int n = last - first + 1;
                std::vector<int> map(static_cast<std::size_t>(m_model->rowCount() + n));
                for (std::size_t i = 0; i < map.size(); ++i) {
                    const int r = static_cast<int>(i);
                    // With rows 2 to 4 removed, row 1 stays, rows 2 to 4 become -1 and row 5
                    // becomes 2.
                    map[i] = r < first ? r : r <= last ? -1 : r - n;
                }
                EndLayout(&map, m_model->rowCount());
            });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] {
        const std::vector<int>& map = m_model->RowMap();
        EndLayout(map.empty() ? nullptr : &map, m_model->rowCount());
    });
    endResetModel();
}

QModelIndex CListFilter::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex CListFilter::parent(const QModelIndex&) const { return {}; }

int CListFilter::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int CListFilter::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_model ? 0 : m_model->columnCount();
}

QModelIndex CListFilter::mapToSource(const QModelIndex& proxy) const
{
    if (!proxy.isValid() || proxy.row() >= rowCount())
        return {};
    return m_model->index(m_shown[static_cast<std::size_t>(proxy.row())], proxy.column());
}

QModelIndex CListFilter::mapFromSource(const QModelIndex& source) const
{
    if (!source.isValid() || static_cast<std::size_t>(source.row()) >= m_proxyOf.size())
        return {};
    // A source row hidden by the category has -1 here and gets an invalid index.
    const int row = m_proxyOf[static_cast<std::size_t>(source.row())];
    return row < 0 ? QModelIndex() : createIndex(row, source.column());
}

// Rebuilds both directions from m_order: m_shown leads from a shown row to its source row,
// m_proxyOf back, with -1 for hidden rows. It signals nothing, so callers wrap it in a reset or in
// BeginLayout and EndLayout.
void CListFilter::Refilter()
{
    m_shown.clear();
    m_shown.reserve(m_order.size());
    m_proxyOf.assign(m_order.size(), -1);
    for (int r : m_order) {
        if (!m_category.empty() && !m_model->RowMatches(r, m_category))
            continue;
        m_proxyOf[static_cast<std::size_t>(r)] = static_cast<int>(m_shown.size());
        m_shown.push_back(r);
    }
}

void CListFilter::BeginLayout()
{
    // The signal comes before the indices are collected, as receivers may create persistent
    // indices in answer to it. The source rows must be noted now, while m_shown still describes
    // the old layout.
    emit layoutAboutToBeChanged();
    m_saved = persistentIndexList();
    m_savedSource.clear();
    for (const QModelIndex& i : m_saved)
        m_savedSource.emplace_back(
            i.row() < rowCount() ? m_shown[static_cast<std::size_t>(i.row())] : -1, i.column());
}

// The map leads from old source rows to new ones, with -1 for removed ones; null means the source
// rows kept their numbers. Needs a BeginLayout before it, whose saved indices it uses up.
void CListFilter::EndLayout(const std::vector<int>* map, int sourceRows)
{
    if (map) {
        // The rows kept in their order, each new one after the row above it in the list.
        std::vector<int> order;
        order.reserve(static_cast<std::size_t>(sourceRows));
        std::vector<char> kept(static_cast<std::size_t>(sourceRows), 0);
        for (int r : m_order)
            if (const int to = (*map)[static_cast<std::size_t>(r)]; to >= 0) {
                kept[static_cast<std::size_t>(to)] = 1;
                order.push_back(to);
            }
        // Traced for order {2, 0, 1} and a row put in at source row 1: the map {0, 2, 3} turns the
        // order into {3, 0, 2}, row 1 is noted as following row 0, and the merged order is {3, 0,
        // 1, 2}.
        if (order.size() != static_cast<std::size_t>(sourceRows)) {
            // Each new row with the kept row above it (-1 for none), in list order: few beside
            // the rows kept.
            std::vector<std::pair<int, int>> added;
            int above = -1;
            for (int r = 0; r < sourceRows; ++r) {
                if (kept[static_cast<std::size_t>(r)]) {
                    above = r;
                } else {
                    added.emplace_back(above, r);
                    if (above >= 0)
                        kept[static_cast<std::size_t>(above)] = 2; // rows follow it
                }
            }
            std::vector<int> merged;
            merged.reserve(static_cast<std::size_t>(sourceRows));
            const auto after = [&](int row) {
                const auto first =
                    std::lower_bound(added.begin(), added.end(), std::pair<int, int>(row, -1));
                for (auto a = first; a != added.end() && a->first == row; ++a)
                    merged.push_back(a->second);
            };
            after(-1);
            for (int r : order) {
                merged.push_back(r);
                if (kept[static_cast<std::size_t>(r)] == 2)
                    after(r);
            }
            order = std::move(merged);
        }
        // Only added rows call for sorting: after a removal the remaining ones are still in order.
        const bool added = m_order.size() < order.size();
        m_order = std::move(order);
        if (m_sortRunning) {
            // The running worker sorts the texts of the former rows; OnSorted drops that order and
            // starts again.
            m_sortStale = true;
        } else if (added && m_sortColumn >= 0 && !m_sortScheduled) {
            // The new rows to their places, from the next turn of the event loop: the column's
            // texts are copied for the worker apart from the change of rows.
            m_sortScheduled = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // If StartSorting has run in the meantime, it cleared the flag and there is
                    // nothing left to do. With the filter as context object, Qt drops the call
                    // should the filter be gone.
                    if (m_sortScheduled)
                        StartSorting();
                },
                Qt::QueuedConnection);
        }
    }
    Refilter();
    QModelIndexList to;
    for (const auto& [source, column] : m_savedSource) {
        // A saved index goes from old source row to new source row and then to the row shown, so
        // m_proxyOf must have been rebuilt before. A removed or hidden row ends as an invalid
        // index, which keeps both lists equally long.
        const int s = source < 0 ? -1 : map ? (*map)[static_cast<std::size_t>(source)] : source;
        const int row = s < 0 ? -1 : m_proxyOf[static_cast<std::size_t>(s)];
        to.push_back(row < 0 ? QModelIndex() : createIndex(row, column));
    }
    changePersistentIndexList(m_saved, to);
    m_saved.clear();
    m_savedSource.clear();
    emit layoutChanged();
}

void CListFilter::SetCategory(const QString& category)
{
    const std::u16string c = category.toStdU16String();
    if (c == m_category)
        return;
    BeginLayout();
    m_category = c;
    EndLayout(nullptr, m_model->rowCount());
}

void CListFilter::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles)
{
    const int first = topLeft.row(), last = bottomRight.row();
    bool moved = false;
    // One row whose match no longer agrees with its being shown is enough, as the rows shown are
    // then found anew for the whole list.
    if (!m_category.empty())
        for (int r = first; r <= last && !moved; ++r)
            moved =
                m_model->RowMatches(r, m_category) != (m_proxyOf[static_cast<std::size_t>(r)] >= 0);
    if (moved) {
        // A row now shown or hidden: the rows shown are found again.
        BeginLayout();
        EndLayout(nullptr, m_model->rowCount());
    }
    // For a long range the shown rows may lie anywhere, so one signal spans the table instead of
    // one for each row. Rows 0 to 64 still go singly, 0 to 65 do not.
    if (last - first > 64) {
        if (rowCount() > 0)
            emit dataChanged(index(0, topLeft.column()),
                             index(rowCount() - 1, bottomRight.column()), roles);
        // The order by a result follows the results.
        if (m_sortColumn >= 0 && !m_model->IsInputColumn(m_sortColumn))
            StartSorting();
        return;
    }
    // A few changed rows are repainted where they stand, without sorting again, so that an edited
    // row does not jump away.
    for (int r = first; r <= last; ++r)
        if (const int row = m_proxyOf[static_cast<std::size_t>(r)]; row >= 0)
            emit dataChanged(index(row, topLeft.column()), index(row, bottomRight.column()), roles);
}

void CListFilter::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    // A negative column means list order again. A worker still running is not waited for: OnSorted
    // sees the negative column and drops its result.
    if (column < 0) {
        BeginLayout();
        for (std::size_t r = 0; r < m_order.size(); ++r)
            m_order[r] = static_cast<int>(r);
        EndLayout(nullptr, m_model->rowCount());
        return;
    }
    StartSorting();
}

void CListFilter::StartSorting()
{
    // Whatever was scheduled is covered by this call; the queued one then finds the flag cleared.
    m_sortScheduled = false;
    if (m_sortRunning) {
        m_sortStale = true; // taken up again when the running one ends
        return;
    }
    if (m_sortColumn < 0)
        return;
    m_sortStale = false;
    m_sortRunning = true;
    m_sorting->setFuture(
        QtConcurrent::run([texts = m_model->ColumnTexts(m_sortColumn), order = m_sortOrder] {
            return SortedRows(texts, order);
        }));
}

bool CListFilter::IsSorting() const { return m_sortRunning || m_sortScheduled; }

void CListFilter::WaitForSorting()
{
    // A start still queued is made now, since this loop does not run the event loop that would
    // deliver it.
    if (m_sortScheduled)
        StartSorting();
    while (m_sortRunning) {
        m_sorting->waitForFinished();
        // May start another run if the order was outdated, which is why the loop asks again.
        OnSorted();
    }
}

void CListFilter::OnSorted()
{
    if (!m_sortRunning || !m_sorting->isFinished())
        return;
    std::optional<std::vector<int>> taken = TakeResult(*m_sorting);
    if (!taken)
        return;
    m_sortRunning = false;
    std::vector<int> order = std::move(*taken);
    if (m_sortColumn < 0)
        return;
    // The order is made of row numbers, so it fits only the rows it was made from. The flag
    // catches a row added and another removed, where the sizes agree.
    if (m_sortStale || order.size() != m_order.size()) {
        StartSorting();
        return;
    }
    BeginLayout();
    m_order = std::move(order);
    EndLayout(nullptr, m_model->rowCount());
    // Emitted only when a sorted order has been put in place, not on the return to list order.
    emit Sorted();
}
