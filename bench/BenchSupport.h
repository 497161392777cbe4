#pragma once

#include <QApplication>
#include <QFont>

#include <benchmark/benchmark.h>

#include "platform/Startup.h"

// Offscreen unless the caller chose a platform, then the program's own choice; call before the
// application object exists, and SetUpApplication once it does, so that text measures as it
// does in the tool.
inline void PrepareBenchPlatform()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ChooseWindowSystem();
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
