// Steps per second of a fifteen-trace sweep through the real sweep Results
// view on the offscreen platform, drawing included: each step plots every
// trace into the trace image; the window repaints at the display's pace.
#include "bench/SweepBench.h"

#include "app/MainFrame.h"
#include "app/ModelRegistry.h"
#include "app/VoltarisApp.h"
#include "tests/scope/SyntheticView.h"

static void BM_SweepWithDrawing(benchmark::State& state) {
    RegisterSyntheticModel();
    CVoltarisApp app;
    if (!app.InitInstance({})) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* view = dynamic_cast<CSyntheticView*>(app.Document()->ResultsFrame()->GetActiveView());
    auto* data = view->Synth();
    data->m_dDuration = 1000.0; // 100,000 steps a sweep
    data->m_dTimeStep = 0.01;
    view->LayoutDisplay();
    RunSweeps(state, view, [view] { return int64_t(view->m_nStep); });
    app.MainFrame()->hide();
}
BENCHMARK(BM_SweepWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);

VOLTARIS_SWEEP_BENCH_MAIN()
