#pragma once

#include <QApplication>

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
