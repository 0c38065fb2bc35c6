// Steps per second of the default nerve-cell sweep through the real Results
// view on the offscreen platform, drawing included, at a time step of
// 0.001 ms (30,000 steps a sweep): each step integrates the cell, plots
// every shown trace into the trace image, and the window repaints at the
// display's pace.
#include "bench/SweepBench.h"

#include "app/MainFrame.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/neuron/ResultsNeuron.h"

static void BM_NeuronSweepWithDrawing(benchmark::State& state) {
    CVoltarisApp app;
    if (!app.InitInstance({"/6"})) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* view = dynamic_cast<CResultsNeuron*>(app.Document()->ResultsFrame()->GetActiveView());
    if (!view || !view->NeuronData()) {
        state.SkipWithError("no nerve-cell Results view");
        return;
    }
    view->NeuronData()->m_dTimeStep = 0.001;
    RunSweeps(state, view, [view] { return view->StepCount(); });
    app.MainFrame()->hide();
}
BENCHMARK(BM_NeuronSweepWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(10);

VOLTARIS_SWEEP_BENCH_MAIN()
