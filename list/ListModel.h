#pragma once

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QFutureWatcher>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/EquipmentList.h"
#include "list/ListRows.h"

class QUndoStack;

// A column's texts one after another in one buffer: a copy of a whole column for a worker costs
// one allocation rather than one a cell.
class ColumnText
{
public:
    std::size_t size() const { return m_ends.size(); }
    std::u16string_view operator[](std::size_t row) const;

private:
    friend class CListModel;
    std::u16string m_chars;
    std::vector<std::size_t> m_ends; // each row's end in m_chars
};

// The equipment list as a table model: the user's columns, then the result columns the list does
// not have. An edit of an input cell reclassifies its row's vessel at once, rows put in or taken
// out reclassify the vessels they touch; every change goes through the undo stack.
// A change that reads the whole list again (the edition, the user's own media) runs in the
// background; until its results replace the old ones the list is shown as it was and cannot be
// changed (IsBusy).
class CListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CListModel(QUndoStack* undo, QObject* parent = nullptr);
    ~CListModel() override;

    // A list read: classified in the background unless it is small.
    void SetList(EquipmentList list, Regulation regulation);
    // The same with its rows already classified (off the user-interface thread).
    void SetList(EquipmentList list, ClassifiedList classified);
    void SetRegulation(Regulation regulation);
    // The user's own media for the names the built-in table lacks; the rows are classified again
    // when they differ from those the list holds.
    void SetOwnMedia(std::vector<OwnMedium> media);
    // The edition asked for; Result() is under it once IsBusy() is false.
    Regulation CurrentRegulation() const { return m_regulation; }
    const EquipmentList& List() const { return m_list; }
    const ClassifiedList& Result() const { return m_result; }
    bool IsBusy() const;
    // Waits for the background classification (a close, a test).
    void WaitForResults();
    // The list is read on another thread (a file written, a register drawn): until Release
    // nothing changes it, and a list or results that come meanwhile wait.
    void Hold();
    void Release();
    // A row's texts as shown, safe to call from the thread that holds the list.
    ListCells RowTexts(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Whether the column holds what the user typed (not a result of ours).
    bool IsInputColumn(int column) const;
    // The meaning of a result column, None for an input column.
    ColumnMeaning ResultOf(int column) const;
    // The first column of each result, for a view that shows them beside the 位号.
    QList<int> ResultColumnsShown() const;

    // The cell as it is, and changed without undo (the undo commands call these).
    QString CellText(int row, int column) const;
    void WriteCell(int row, int column, const QString& text);
    // After the cells of one change are written: the whole list classified in the background
    // where a cell regrouped too many rows to read at once.
    void EndWrites();
    // Rows put in so that each ends at its index in `at` (ascending), and rows taken out.
    void InsertListRows(const std::vector<std::size_t>& at, std::vector<TakenRow> rows);
    std::vector<TakenRow> RemoveListRows(const std::vector<std::size_t>& at);

    // Undoable: a cell's text, several cells at once (a paste), new rows, rows removed.
    void EditCells(const std::vector<std::tuple<int, int, QString>>& cells, const QString& what);
    void AddRows(int row, int count);
    void DeleteRows(std::vector<int> rows);

    // Whether a row shows a category: its 类别 (either side of "Ⅱ/Ⅰ") or 整台类别; "未分类"
    // for a row without one, "备注" for a row with a remark.
    bool RowMatches(int row, std::u16string_view category) const;
    // Each row's text of a column, for sorting elsewhere.
    ColumnText ColumnTexts(int column) const;
    // During a layout change of rows put in or taken out at several places: each old row's new
    // index, -1 for a row taken out.
    const std::vector<int>& RowMap() const { return m_rowMap; }

signals:
    void Reclassified();
    void BusyChanged(bool busy);

private:
    void EmitVessels(const std::vector<std::size_t>& vessels);
    void EmitChangedCells(int row, const QList<int>& columns);
    void EmitAll();
    const std::u16string& Cell(int row, int column) const;
    void Install(EquipmentList list, ClassifiedList classified);
    void StartClassifying();
    void OnClassified();
    bool Classifying() const;

    QUndoStack* m_undo;
    EquipmentList m_list;
    ClassifiedList m_result;
    std::size_t m_width = 0;               // the list's own columns
    std::vector<ColumnMeaning> m_appended; // results after them
    Regulation m_regulation = Regulation::TSG21_2016;
    // As last given; the list's own once classified.
    std::shared_ptr<const std::vector<OwnMedium>> m_ownMedia =
        std::make_shared<const std::vector<OwnMedium>>();
    bool m_ownMediaGiven = false;
    QFutureWatcher<ClassifiedList>* m_classifying;
    bool m_busy = false; // a classification runs or its results wait to be taken
    int m_holds = 0;
    bool m_classifyWanted = false;   // asked for while the list was held
    bool m_wholeAfterWrites = false; // a cell written regrouped too many rows to read at once
    std::optional<std::pair<EquipmentList, ClassifiedList>> m_arrived; // read while held
    std::vector<int> m_rowMap;
};

// The rows shown: all, or those of one category, unclassified, or with a remark; sorted by any
// column, numbers by their value. The order is found in the background; a change of rows keeps
// the order the rows had, rows put in next to the row above them.
class CListFilter : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit CListFilter(QObject* parent = nullptr);
    ~CListFilter() override;
    void setSourceModel(QAbstractItemModel* model) override;
    // "" all, "Ⅰ" "Ⅱ" "Ⅲ" "类外" "未分类", or "备注" for rows with a remark.
    void SetCategory(const QString& category);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool IsSorting() const;
    void WaitForSorting();
    // Each row shown, as its row of the list.
    const std::vector<int>& ShownRows() const { return m_shown; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;

signals:
    void Sorted();

private:
    void BeginLayout();
    // `map`: each old source row's new row (-1 gone); none when the source rows stayed.
    void EndLayout(const std::vector<int>* map, int sourceRows);
    void Refilter();
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);
    void OnSorted();
    void StartSorting();

    CListModel* m_model = nullptr;
    std::u16string m_category;
    std::vector<int> m_order;   // every source row, in the order shown
    std::vector<int> m_shown;   // the rows shown: a proxy row's source row
    std::vector<int> m_proxyOf; // a source row's proxy row, -1 when hidden
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QFutureWatcher<std::vector<int>>* m_sorting;
    bool m_sortRunning = false;   // an order is being found or waits to be taken
    bool m_sortStale = false;     // rows came or went while it was being found
    bool m_sortScheduled = false; // to be found from the next turn of the event loop
    QModelIndexList m_saved;
    std::vector<std::pair<int, int>> m_savedSource; // (source row, column) of each saved index
};

// Frees a large value on a worker thread, so that the user-interface thread does not wait for
// its pieces one by one.
// A worker's result moved out of its future, none when it was taken already: a task run with a
// QPromise may say it finished a second time once its result is taken.
template <class T> std::optional<T> TakeResult(const QFutureWatcher<T>& watcher)
{
    QFuture<T> future = watcher.future();
    if (!future.isValid() || !future.isFinished() || future.resultCount() == 0)
        return std::nullopt;
    return future.takeResult();
}

void DisposeLater(std::shared_ptr<void> value);
template <class T> void DisposeInBackground(T&& value)
{
    DisposeLater(std::make_shared<std::decay_t<T>>(std::forward<T>(value)));
}
