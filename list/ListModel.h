#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include "list/EquipmentList.h"

class QUndoStack;

// The equipment list as a table model: the user's columns, then the result columns the list does
// not have. An edit of an input cell reclassifies its row's vessel at once; every change goes
// through the undo stack.
class CListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CListModel(QUndoStack* undo, QObject* parent = nullptr);

    void SetList(EquipmentList list, Regulation regulation);
    // The same with its rows already classified (off the user-interface thread).
    void SetList(EquipmentList list, ClassifiedList classified);
    void SetRegulation(Regulation regulation);
    // The user's own media for the names the built-in table lacks; the rows are classified again
    // when they differ from those the list holds.
    void SetOwnMedia(std::vector<OwnMedium> media);
    Regulation CurrentRegulation() const { return m_result.regulation; }
    const EquipmentList& List() const { return m_list; }
    const ClassifiedList& Result() const { return m_result; }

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

    // The cell as it is, and changed without undo (the undo commands call these).
    QString CellText(int row, int column) const;
    void WriteCell(int row, int column, const QString& text);
    void InsertListRows(int row, const std::vector<ListCells>& rows);
    std::vector<ListCells> RemoveListRows(int row, int count);

    // Undoable: a cell's text, several cells at once (a paste), new rows, rows removed.
    void EditCells(const std::vector<std::tuple<int, int, QString>>& cells, const QString& what);
    void AddRows(int row, int count);
    void DeleteRows(std::vector<int> rows);

    // The category text of a row for the filter: its 类别 and 整台类别, "未分类" for a row
    // without one.
    bool RowHasCategory(int row, const QString& category) const;
    bool RowHasRemark(int row) const;

signals:
    void Reclassified();

private:
    void EmitVessel(std::size_t vessel);
    void EmitChangedCells(int row, const QList<int>& columns);
    const std::u16string& Cell(int row, int column) const;

    QUndoStack* m_undo;
    EquipmentList m_list;
    ClassifiedList m_result;
    std::size_t m_width = 0;               // the list's own columns
    std::vector<ColumnMeaning> m_appended; // results after them
};

// The rows shown: all, or those of one category, unclassified, or with a remark; sorted by any
// column, numbers by their value.
class CListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // "" all, "Ⅰ" "Ⅱ" "Ⅲ" "类外" "未分类", or "备注" for rows with a remark.
    void SetCategory(const QString& category);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString m_category;
};
