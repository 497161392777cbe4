#include "app/VescatApp.h"

#include "app/Translations.h"
#include "app/VescatDlg.h"
#include "platform/Fonts.h"

CVescatApp::CVescatApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Vescat"));
    setApplicationVersion(QStringLiteral("4.1"));
    setDesktopFileName(QStringLiteral("org.orvane.Vescat"));
    InstallToolkitTranslations(*this);
    InstallFontSubstitutions();
    setFont(QFont(QStringLiteral("MS Shell Dlg"), 9));
}

int CVescatApp::InitInstance()
{
    CVescatDlg dlg;
    dlg.exec();
    return 0;
}

void CVescatApp::ChoosePlatform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}
