#pragma once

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
    // Asks for the file (starting at 压力容器类别判定_YYYYMMDD.pdf, in the folder of the last
    // export of this run), then writes it off the window's thread and tells of a failure.
    void AskAndExportPdf();
    // The system's print dialog, then the record on the chosen printer.
    void AskAndPrint();

private:
    void ShowExportFailure(const QString& path, const QString& reason);

    QWidget* m_pWindow;
    std::function<DesignRecord()> m_record;
    QString m_strRecordFolder;
};
