#pragma once

#include <QApplication>
#include <QFont>

#include <benchmark/benchmark.h>

#include "platform/Fonts.h"

// Offscreen unless the caller chose a platform; call before the application object exists.
inline void PrepareBenchPlatform()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The program's faces, so that text measures as it does in the tool.
inline void UseProgramFonts(QApplication& app)
{
    InstallFontSubstitutions();
    app.setFont(QFont(QStringLiteral("MS Shell Dlg"), 9));
}

inline int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
