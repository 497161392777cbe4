#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "record/DesignRecord.h"

class QPagedPaintDevice;
class QWidget;

// The design record's three actions, 复制, 导出PDF… and 打印…, for the record a window gives at
// the moment of the action. Dialogs and messages open over that window.
class CRecordActions : public QObject
{
    Q_OBJECT
public:
    CRecordActions(QWidget* window, std::function<DesignRecord()> record);

    // The record as text, HTML and the chart's picture on the clipboard.
    void Copy() const;
    // Writes the PDF to `path` whole or not at all and says whether it did; shows nothing and
    // blocks until the file is written.
    bool ExportPdf(const QString& path) const;
    // The record on the printer's pages, as the PDF has them.
    void Print(QPagedPaintDevice& printer) const;
    // Asks for the file (starting at `proposed`.pdf, in the folder of the last export of this
    // run that succeeded), then exports it (ExportInBackground).
    void AskAndExportPdf(const QString& proposed);
    // Composes and writes the PDF on a worker, so that neither a large record nor a slow disk
    // holds up the window; says so in a note, with the pages as they are done for a large record,
    // and tells of a failure in a message. A target that is not a regular file is refused first.
    void ExportInBackground(const QString& path);
    bool IsExporting() const { return !m_running.isEmpty(); }
    // Called as the window closes: waits for an export under way, with a "正在保存…" note, for
    // a bounded time, so that its failure is still told over the window.
    void FinishBeforeClose();
    // The system's print dialog, then the record on the chosen printer.
    void AskAndPrint();

    // Where the file chooser starts: the folder of the last export that succeeded, else the
    // documents folder, else home; never a folder of a pseudo file system (/proc, /sys, /dev).
    QString StartFolder() const;
    // Why `path` is no place for a PDF (a pseudo file system, or something other than a regular
    // file in its place); empty when it may be written.
    static QString TargetRefusal(const QString& path);
    static bool IsPseudoFileSystem(const QString& folder);

    // Waited for by FinishBeforeClose.
    static constexpr int kCloseWaitMs = 10000;
    // A record of more rows than this is composed with a note of its pages.
    static constexpr int kLargeRecordRows = 300;

signals:
    // A short note for the window's strip: the export's progress and its end.
    void exportNote(const QString& note);

private:
    void ShowExportFailure(const QString& path, const QString& reason);

    QWidget* m_pWindow;
    std::function<DesignRecord()> m_record;
    QString m_strRecordFolder;
    QList<QObject*> m_running; // the watchers of exports under way
};
