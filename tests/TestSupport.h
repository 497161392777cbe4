#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

#include <cstdlib>

#include "platform/Startup.h"
#include "platform/Text.h"

// Headless unless the caller chose a platform; a fixed locale so number texts never depend on
// the machine. The program's own start-up follows (ChooseWindowSystem, SetUpApplication).
inline void PrepareTestEnvironment()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
}

// Focus arriving as from a mouse click, without needing the window to be active.
inline void SendFocusIn(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

#define VESCAT_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv)                                                            \
    {                                                                                          \
        PrepareTestEnvironment();                                                              \
        ChooseWindowSystem();                                                                  \
        QApplication app(argc, argv);                                                          \
        SetUpApplication(app);                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                             \
        TestClass tc;                                                                          \
        return QTest::qExec(&tc, argc, argv);                                                  \
    }
