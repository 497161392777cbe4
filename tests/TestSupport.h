#pragma once

#include <QApplication>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "CoreTestSupport.h"
#include "app/RegulationSetting.h"
#include "platform/Startup.h"
#include "platform/Text.h"

// PrepareTestEnvironment (CoreTestSupport.h) first; the program's own start-up follows
// (ChooseWindowSystem, SetUpApplication).

// Qt's test mode keeps the data locations apart from the user's own: under "~/.qttest" on Unix,
// where a HOME of the test's own moves them into a temporary folder, and under the user's local
// application data ("…/AppData/Local/qttest") on Windows, whatever HOME says.
#ifdef Q_OS_WIN
inline constexpr bool kHomeMovesDataLocations = false;
inline QString TestModeDataFolder() { return QStringLiteral("/qttest"); }
#else
inline constexpr bool kHomeMovesDataLocations = true;
inline QString TestModeDataFolder() { return QStringLiteral("/.qttest/"); }
#endif

// Windows moves a window in a loop of its own once a drag starts (startSystemMove), following the
// real pointer: mouse events sent by a test start that loop but cannot move the window.
#ifdef Q_OS_WIN
inline constexpr bool kSystemMoveFollowsOnlyTheRealPointer = true;
#else
inline constexpr bool kSystemMoveFollowsOnlyTheRealPointer = false;
#endif

// Windows' own file chooser is a window of the system that a test cannot fill in; a test that
// answers the chooser sets this attribute there and answers Qt's, which returns the same choice.
inline void UseFileChooserTestsCanFill()
{
#ifdef Q_OS_WIN
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
#endif
}

// The program's settings file moved into a temporary folder of this process for its whole run,
// so that no test reads the user's kept edition or writes over it.
inline void KeepSettingsApart()
{
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       folder.path() + QStringLiteral("/user"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       folder.path() + QStringLiteral("/system"));
    CRegulationSetting::SetConfigFolder(folder.path() + QStringLiteral("/user"));
}

// The title as the window's frame shows it: Qt puts the mark of a changed document where the
// title holds "[*]".
inline QString ShownTitle(const QWidget& w)
{
    QString title = w.windowTitle();
    return title.replace(QStringLiteral("[*]"),
                         w.isWindowModified() ? QStringLiteral("*") : QString());
}

// Focus arriving as from a mouse click, without needing the window to be active.
inline void SendFocusIn(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

#define VESCAT_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        PrepareTestEnvironment();                                                                  \
        KeepSettingsApart();                                                                       \
        ChooseWindowSystem();                                                                      \
        QApplication app(argc, argv);                                                              \
        SetUpApplication(app);                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        TestClass tc;                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
