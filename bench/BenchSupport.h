/*
 * Runs the registered benchmarks from a program's main, returning 1 before any runs when an
 * argument is not recognized.
 */
#pragma once

#include <QApplication>
#include <QFont>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchPlatform.h"

inline int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
