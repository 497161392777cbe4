#include "record/PrintDialog.h"

#include <QString>

#include "platform/Modules.h"

PrintOutcome PrintWithDialog(QWidget* parent, const QPageLayout& layout, const QString& docName,
                             const QString& title,
                             const std::function<void(QPagedPaintDevice&)>& paint)
{
#ifdef VESCAT_PRINT_MODULE_FILE
    using Entry = decltype(&VescatPrintWithDialog);
    // Loaded by the first print and kept.
    static const Entry print = reinterpret_cast<Entry>(ResolveModuleFunction(
        "vescat_print", QStringLiteral(VESCAT_PRINT_MODULE_FILE), "VescatPrintWithDialog"));
    if (!print)
        return PrintOutcome::Unavailable;
#else
    const auto print = &VescatPrintWithDialog;
#endif
    const auto draw = [](const void* context, QPagedPaintDevice& printer) {
        (*static_cast<const std::function<void(QPagedPaintDevice&)>*>(context))(printer);
    };
    return print(parent, layout, docName, title, draw, &paint) ? PrintOutcome::Printed
                                                               : PrintOutcome::Cancelled;
}
