#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <vector>

#include "media/MediumSearch.h"

// The medium list's rows in three columns: 序号, 介质名称, 介质属性. The rows are replaced as a
// whole; the view keeps its columns and their widths.
class CMediumRowModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // `own`: the own media list the rows were found in, for their tooltips.
    void SetRows(std::vector<MediumRow> rows,
                 std::shared_ptr<const std::vector<OwnMedium>> own = nullptr);
    const std::vector<MediumRow>& Rows() const { return m_rows; }
    // Row `row`; null for no row (-1, or past the last row).
    const MediumRow* Row(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<MediumRow> m_rows;
    std::shared_ptr<const std::vector<OwnMedium>> m_own;
};
