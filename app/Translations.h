#pragma once

#include <QString>

class QCoreApplication;

// Loads Qt's own Simplified Chinese texts (qtbase_zh_CN.qm) onto the application, so the
// toolkit's context menus, message boxes and file and print dialogs speak Chinese like the rest
// of the window, whatever the system's locale. Without the file the toolkit stays in English and
// nothing else changes. Returns whether the translations were installed.
bool InstallToolkitTranslations(QCoreApplication& app);
// The same from another folder than Qt's translations folder.
bool InstallToolkitTranslations(QCoreApplication& app, const QString& folder);
