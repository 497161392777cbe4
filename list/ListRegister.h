#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include <vector>

#include "list/ListTable.h"

class QPagedPaintDevice;

// The register of an equipment list on paper: A4 landscape, a title line with the edition and
// the date, the table's header repeated on every page, "第 n / N 页" in the footer. Columns are
// as wide as their widest number or word, and the room left goes to the columns whose text is
// longer (备注, 判定依据); a row taller than a page goes on over the next pages, each part of a
// cell that goes on marked "（接下页）" and "（接上页）".
struct ListRegister
{
    QString title;   // "设备一览表 压力容器类别"
    QString edition; // "TSG 21-2016"
    QString date;    // "2026-12-25"
    ListCells header;
    std::vector<ListCells> rows;
};

void PaintRegisterPages(QPagedPaintDevice& device, const ListRegister& reg);
QByteArray RegisterPdf(const ListRegister& reg);

// The columns' widths on a page `width` wide (`mmUnit` device units a millimetre): each at least
// its widest run that must stay on one line (a number, a unit, a word), so that "1400" is never
// cut.
std::vector<qreal> RegisterColumnWidths(const ListRegister& reg, const QFont& body,
                                        const QFont& head, qreal width, qreal mmUnit);
