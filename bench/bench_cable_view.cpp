// Steps per second of the default cable sweep (500 steps, five electrodes,
// both pulses) through the real Results view on the offscreen platform,
// from BeginRun to EndRun with the drawing and the repaints it causes:
// argument 0 the time display (a segment per trace per step), 1 the distance
// display (a bar per electrode per step, the elapsed time shown, the peaks
// crossed at the end). Clearing the display between sweeps is not counted.
#include "bench/SweepBench.h"

#include "app/MainFrame.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/cable/ResultsCable.h"

static void BM_CableSweepWithDrawing(benchmark::State& state) {
    CVoltarisApp app;
    if (!app.InitInstance({"/4"})) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* view = dynamic_cast<CResultsCable*>(app.Document()->ResultsFrame()->GetActiveView());
    if (!view || !view->CableData()) {
        state.SkipWithError("no cable Results view");
        return;
    }
    view->SetDisplayMode(int(state.range(0)));
    int64_t steps = 0;
    for (auto _ : state) {
        view->OnStart();
        while (g_nRunState == RUN_RUNNING) {
            for (int i = 0; i < 400 && g_nRunState == RUN_RUNNING; ++i)
                view->IdleStep();
            QApplication::processEvents(); // the idle driver may step here too
        }
        steps += view->Engine().StepCount();
        state.PauseTiming();
        view->ClearDisplay();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    app.MainFrame()->hide();
}
BENCHMARK(BM_CableSweepWithDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

VOLTARIS_SWEEP_BENCH_MAIN()
