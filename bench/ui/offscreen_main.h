#pragma once

// The main of every window benchmark: measured without a display, so the
// same on every machine.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>

namespace korpel::bench {

inline int RunOffscreenBenchmarks(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace korpel::bench
