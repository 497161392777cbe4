#include "platform/Startup.h"

#include <QApplication>
#include <QFont>

#include "VescatVersion.h"
#include "platform/Fonts.h"

void ChooseWindowSystem()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void SetUpApplication(QApplication& app)
{
    app.setApplicationName(QStringLiteral("Vescat"));
    app.setApplicationVersion(QStringLiteral(VESCAT_VERSION));
    app.setDesktopFileName(QStringLiteral("org.orvane.Vescat"));
    InstallFontSubstitutions();
    app.setFont(QFont(QStringLiteral("MS Shell Dlg"), 9));
}
