#pragma once
// What the sweep benchmarks share: a sweep driven as the idle driver drives
// it (a slice of steps, then input and painting), and a main that makes the
// application's resources on the offscreen platform.

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

#include "app/AppRegistration.h"
#include "app/RunState.h"
#include "bench/QuietStart.h"
#include "models/ModelRegistration.h"
#include "platform/ui/Fonts.h"
#include "resources/ShellResources.h"
#include "scope/ScopeView.h"

// Runs one sweep per iteration of `state` and reports steps per second;
// `stepsDone` tells how many steps the sweep just made.
inline void RunSweeps(benchmark::State& state, CScopeView* view,
                      const std::function<int64_t()>& stepsDone) {
    int64_t steps = 0;
    for (auto _ : state) {
        view->OnStart();
        while (g_nRunState == RUN_RUNNING) {
            for (int i = 0; i < 400 && g_nRunState == RUN_RUNNING; ++i)
                view->IdleStep();
            QApplication::processEvents(); // the idle driver may step here too
        }
        steps += stepsDone();
        view->ClearDisplay();
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}

#define VOLTARIS_SWEEP_BENCH_MAIN()                                                                \
    int main(int argc, char** argv) {                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QuietStart quiet;                                                                          \
        QApplication qapp(argc, argv);                                                             \
        UseDialogFont();                                                                           \
        RegisterShellResources();                                                                  \
        RegisterApplication();                                                                     \
        RegisterModels();                                                                          \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
