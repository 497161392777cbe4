/*
 * Prints through VescatPrintWithDialog, which the build either links in or puts in a separate
 * module to be looked up here.
 */
#include "record/PrintDialog.h"

#include <QString>

#include "platform/Modules.h"

PrintOutcome PrintWithDialog(QWidget* parent, const QPageLayout& layout, const QString& docName,
                             const QString& title,
                             const std::function<void(QPagedPaintDevice&)>& paint)
{
#ifdef VESCAT_PRINT_MODULE_FILE
    // Loaded by the first print and kept.
    static const auto print =
        VESCAT_MODULE_ENTRY("vescat_print", VESCAT_PRINT_MODULE_FILE, VescatPrintWithDialog);
    // A failed lookup is kept too, so later prints also end here.
    if (!print)
        return PrintOutcome::Unavailable;
#else
    const auto print = &VescatPrintWithDialog;
#endif
    return print(parent, layout, docName, title, paint);
}
