/*
 * Shows the system's print dialog on a high-resolution printer and, once accepted, hands that
 * printer to the caller's painter.
 */
#include "record/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

bool VescatPrintWithDialog(QWidget* parent, const QPageLayout& layout, const QString& docName,
                           const QString& title,
                           const std::function<void(QPagedPaintDevice&)>& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    printer.setDocName(docName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog has already written the user's choices into `printer`.
    paint(printer);
    return true;
}
