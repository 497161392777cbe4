#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTest>

#include "platform/Text.h"

// What the tests of the core need: Qt Core and QtTest, no windows.

// Headless unless the caller chose a platform; a fixed locale so number texts never depend on
// the machine.
inline void PrepareTestEnvironment()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
}

#define VESCAT_CORE_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        PrepareTestEnvironment();                                                                  \
        QCoreApplication app(argc, argv);                                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        TestClass tc;                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
