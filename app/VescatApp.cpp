#include "app/VescatApp.h"

#include <QTimer>

#include <algorithm>

#include "app/Session.h"
#include "app/Translations.h"
#include "app/VescatDlg.h"
#include "platform/EndSignals.h"
#include "platform/Startup.h"

CVescatApp::CVescatApp(int& argc, char** argv) : QApplication(argc, argv)
{
    SetUpApplication(*this);
    InstallToolkitTranslations(*this);
}

namespace {

// Far above a local disk's few milliseconds, far below what a user notices as a slow start.
constexpr int kSessionWait = 150;

} // namespace

void OpenCaseFromArguments(CVescatDlg& dlg, CSessionKeeper& session, const QStringList& arguments)
{
    const auto file =
        std::find_if(arguments.cbegin() + (arguments.isEmpty() ? 0 : 1), arguments.cend(),
                     [](const QString& a) { return !a.startsWith(u'-'); });
    if (file == arguments.cend())
        return;
    // Read from the running window, which shows why a file could not be read.
    const QString path = *file;
    QObject::connect(
        &session, &CSessionKeeper::restored, &dlg,
        [&dlg, path] {
            QTimer::singleShot(0, &dlg, [&dlg, path] { dlg.OpenCaseInBackground(path); });
        },
        Qt::SingleShotConnection);
}

int CVescatApp::InitInstance(const std::function<void(CVescatDlg&, CSessionKeeper&)>& started)
{
    // The form of the last run is read off the window's thread while the window is built; the
    // window waits for it a moment only, so that it is painted once, filled.
    QFuture<SessionRead> kept = CSessionKeeper::BeginRead();
    CVescatDlg dlg;
    CSessionKeeper session(&dlg);
    OpenCaseFromArguments(dlg, session, arguments());
    session.Restore(kept);
    session.AwaitRestore(kSessionWait);
    // Asked to end from outside, the program keeps the form and goes without a question: there
    // may be no one to answer it.
    OnEndSignals(&dlg, [&session] {
        session.Save();
        QCoreApplication::exit(0);
    });
    if (started)
        started(dlg, session);
    dlg.exec();
    return 0;
}
