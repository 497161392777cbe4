#pragma once

#include <QtGlobal>

#include <functional>

class QPageLayout;
class QPagedPaintDevice;
class QString;
class QWidget;

#ifdef VESCAT_PRINT_BUILDING_MODULE
#define VESCAT_PRINT_EXPORT Q_DECL_EXPORT
#else
#define VESCAT_PRINT_EXPORT
#endif

// Printed: the pages went to the chosen printer; Cancelled: the user closed the dialog; NoPrinter:
// the system has no printer, so its print dialog cannot open (Windows); Unavailable: the print
// module is missing.
enum class PrintOutcome { Printed, Cancelled, NoPrinter, Unavailable };

// The system's print dialog over `parent`, for a document of pages in `layout`; when the user
// accepts, `paint(printer)` draws the pages on the chosen printer. The one user of Qt's print
// support: where the build makes it a module of its own, the program loads it on the first
// print, so that the print library is not loaded at every start; otherwise it is linked in.
// Unmangled, so that the module can be asked for it by name. The module is built with the
// program by the same compiler, and refused unless it answers this program's version, so the
// painter passes as the C++ object it is.
extern "C" VESCAT_PRINT_EXPORT PrintOutcome
VescatPrintWithDialog(QWidget* parent, const QPageLayout& layout, const QString& docName,
                      const QString& title, const std::function<void(QPagedPaintDevice&)>& paint);

// VescatPrintWithDialog from wherever the build put it; Unavailable when its module is missing.
PrintOutcome PrintWithDialog(QWidget* parent, const QPageLayout& layout, const QString& docName,
                             const QString& title,
                             const std::function<void(QPagedPaintDevice&)>& paint);
