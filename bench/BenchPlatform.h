#pragma once

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/RegulationSetting.h"
#include "platform/Startup.h"

// Offscreen unless the caller chose a platform, then the program's own choice; call before the
// application object exists, and SetUpApplication once it does, so that text measures as it
// does in the tool. The settings come from an empty folder of the run's own: every run starts
// on the first-start edition, whatever the user keeps.
inline void PrepareBenchPlatform()
{
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       settings.path() + QStringLiteral("/user"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       settings.path() + QStringLiteral("/system"));
    CRegulationSetting::SetConfigFolder(settings.path() + QStringLiteral("/user"));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ChooseWindowSystem();
}
