#include "app/VescatApp.h"

#include "app/Session.h"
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
    // The form of the last run comes back once read, off the start's path.
    CSessionKeeper session(&dlg);
    session.Restore();
    dlg.exec();
    return 0;
}
