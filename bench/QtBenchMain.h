#pragma once

// The main of a bench that draws through Qt.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/UserReporter.h"

namespace bench {

// Runs the benchmarks under a QApplication on the offscreen platform, unless
// the caller's environment names another; `reporter`, when given, answers
// the program's messages.
inline int RunQtBenchmarks(int argc, char** argv, UserReporter* reporter = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (reporter)
        SetReporter(reporter);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
