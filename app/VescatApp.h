#pragma once

#include <QApplication>

// The application object: set up as every run of the windows is (platform/Startup.h), runs the
// main window modally and ends with it. Only the program, not the tests, speaks the toolkit in
// Chinese.
class CVescatApp : public QApplication
{
    Q_OBJECT
public:
    CVescatApp(int& argc, char** argv);

    // Runs the main window; returns the process exit code.
    int InitInstance();
};
