#pragma once

#include <QApplication>
#include <QStringList>

#include <functional>

class CSessionKeeper;
class CVescatDlg;

// The application object: set up as every run of the windows is (platform/Startup.h), runs the
// main window modally and ends with it. Only the program, not the tests, speaks the toolkit in
// Chinese.
class CVescatApp : public QApplication
{
    Q_OBJECT
public:
    CVescatApp(int& argc, char** argv);

    // Runs the main window; returns the process exit code. `started`, for tests, is given the
    // window and its session before the window is shown.
    int InitInstance(const std::function<void(CVescatDlg&, CSessionKeeper&)>& started = {});
};

// The case named by the first argument after the program's own (a double-click on a .vescat
// file: `vescat 案例.vescat`), read into `dlg` once `session` has put the kept form in or found
// none, so that a kept form that comes late cannot replace it. Called before session.Restore.
// Each start is a window of its own: a second start with a file opens a second window.
void OpenCaseFromArguments(CVescatDlg& dlg, CSessionKeeper& session, const QStringList& arguments);
