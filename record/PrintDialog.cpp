#include "record/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

PrintOutcome VescatPrintWithDialog(QWidget* parent, const QPageLayout& layout,
                                   const QString& docName, const QString& title,
                                   const std::function<void(QPagedPaintDevice&)>& paint)
{
#ifdef Q_OS_WIN
    // Windows' print dialog does not open without a printer, and its refusal would read as the
    // user's cancel. Qt's own dialog elsewhere still offers printing to a file.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return PrintOutcome::NoPrinter;
#endif
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    printer.setDocName(docName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::Cancelled;
    paint(printer);
    return PrintOutcome::Printed;
}
