// Steps per second of the default Hodgkin-Huxley sweep through the real
// Results view on the offscreen platform, drawing included, at a time step
// of 0.001 ms (10,000 steps a sweep): each step integrates the membrane,
// plots every shown trace into the trace image, and the window repaints at
// the display's pace.
#include "bench/SweepBench.h"

#include "app/MainFrame.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/hh/ResultsHH.h"

static void BM_HHSweepWithDrawing(benchmark::State& state) {
    CVoltarisApp app;
    if (!app.InitInstance({})) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* view = dynamic_cast<CResultsHH*>(app.Document()->ResultsFrame()->GetActiveView());
    if (!view || !view->HHData()) {
        state.SkipWithError("no Hodgkin-Huxley Results view");
        return;
    }
    view->HHData()->m_dTimeStep = 0.001;
    RunSweeps(state, view, [view] { return int64_t(view->Engine().StepCount()); });
    app.MainFrame()->hide();
}
BENCHMARK(BM_HHSweepWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(10);

VOLTARIS_SWEEP_BENCH_MAIN()
