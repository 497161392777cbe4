#pragma once

#include <QByteArray>
#include <QString>

#include "list/ListTable.h"

class QPagedPaintDevice;

// The register of an equipment list on paper: A4 landscape, a title line with the edition and
// the date, the table's header repeated on every page, a page number in the footer.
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
