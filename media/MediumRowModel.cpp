/*
 * Serves the medium rows to a Qt view as a flat, read-only table. SetRows swaps in a whole new
 * result, and data() then builds each cell's text or tooltip on request from the stored row and
 * the own media list that came with it.
 */
#include "media/MediumRowModel.h"

#include "platform/Text.h"

void CMediumRowModel::SetRows(std::vector<MediumRow> rows,
                              std::shared_ptr<const std::vector<OwnMedium>> own)
{
    // Rows refer to own media by index, so both members change within one reset; a view asking in
    // between could pair a row with the wrong list.
    beginResetModel();
    m_rows = std::move(rows);
    m_own = std::move(own);
    endResetModel();
}

const MediumRow* CMediumRowModel::Row(int row) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    return &m_rows[static_cast<std::size_t>(row)];
}

int CMediumRowModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CMediumRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CMediumRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    const MediumRow& r = m_rows[static_cast<std::size_t>(index.row())];
    if (role == Qt::ToolTipRole) {
        // Without an own list the empty span makes OwnRowNote fall back to the row's stored note.
        const std::u16string note =
            m_own ? OwnRowNote(r, *m_own) : OwnRowNote(r, std::span<const OwnMedium>());
        return note.empty() ? QVariant() : QVariant(Q(note));
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return Q(r.number);
    case 1:
        return Q(ShownName(r));
    case 2:
        return Q(r.attribute);
    default:
        return {};
    }
}

QVariant CMediumRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("序号");
    case 1:
        return QStringLiteral("介质名称");
    case 2:
        return QStringLiteral("介质属性");
    default:
        return {};
    }
}
