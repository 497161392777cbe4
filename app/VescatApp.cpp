#include "app/VescatApp.h"

#include "app/Translations.h"
#include "app/VescatDlg.h"
#include "platform/Startup.h"

CVescatApp::CVescatApp(int& argc, char** argv) : QApplication(argc, argv)
{
    SetUpApplication(*this);
    InstallToolkitTranslations(*this);
}

int CVescatApp::InitInstance()
{
    CVescatDlg dlg;
    dlg.exec();
    return 0;
}
