/*
 * Builds one translator per call and hands it to the application; the one-argument overload only
 * supplies Qt's own translations folder.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallToolkitTranslations(QCoreApplication& app)
{
    return InstallToolkitTranslations(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool InstallToolkitTranslations(QCoreApplication& app, const QString& folder)
{
    // Installing takes no ownership, so the application as parent keeps the translator alive.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)
        || !app.installTranslator(translator)) {
        // Without this a failed attempt would stay with the application until exit.
        delete translator;
        return false;
    }
    return true;
}
