#pragma once

#include <QApplication>

// The application object: prepares the fonts and the toolkit's Chinese texts, runs the main
// window modally, and ends with it.
class CVescatApp : public QApplication
{
    Q_OBJECT
public:
    CVescatApp(int& argc, char** argv);

    // Runs the main window; returns the process exit code.
    int InitInstance();

    // Chooses the window system before the application object exists: under Wayland, where a
    // client cannot place its windows, X11 (XWayland) is preferred when an X server is there,
    // so that the medium panel can dock. An explicit QT_QPA_PLATFORM is left alone.
    static void ChoosePlatform();
};
