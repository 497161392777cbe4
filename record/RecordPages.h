#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

#include "record/DesignRecord.h"

class QPagedPaintDevice;

// The design record on paper: one renderer for the PDF file and for the printer.

// A4 portrait with the margins of a design document.
QPageLayout RecordPageLayout();

// Lays the record out on the pages of `device` (the PDF writer's A4, the printer's paper) and
// paints it: the title, the notice of marked values, the sections as two-column tables (a marked
// value with its flag under it in red; a heading never without its first rows), then the charts of
// the record, drawn by the chart's own painter as lines and text; a footer with the page number on
// every page. Texts stay text, so a PDF can be searched and copied. `progress(page, pages)`, when
// given, is told after each page is painted.
using PageProgress = std::function<void(int page, int pages)>;
void PaintRecordPages(QPagedPaintDevice& device, const DesignRecord& record,
                      const PageProgress& progress = {});

// What each page holds as laid out for `device`: the title, the notice, the headings (a heading
// run on carries "（续）"), the row labels and the chart titles, in order.
QList<QStringList> RecordPageItems(const QPagedPaintDevice& device, const DesignRecord& record);

// The PDF's XMP metadata: its title (the record's with the vessel's tag and name), its subject
// (the vessel's identity and the edition) and the program that made it.
QByteArray RecordXmp(const DesignRecord& record);

// The whole PDF of the record, in memory; its metadata name the vessel.
// Plain data in, bytes out: it may run on any thread.
QByteArray RecordPdf(const DesignRecord& record, const PageProgress& progress = {});

// The charts of the record as one picture, one under the other, each as the chart window shows
// it at its first size.
QImage RecordChartImage(const DesignRecord& record);

// Writes `bytes` to `path` in a folder the user chose, whole or not at all (WriteWhole), so a
// failure leaves an earlier file as it was and a device or a link in its place is refused.
// Returns the reason on failure, empty text on success.
QString SaveWhole(const QString& path, const QByteArray& bytes);
