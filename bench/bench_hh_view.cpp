// Steps per second of the default Hodgkin-Huxley sweep through the real
// Results view on the offscreen platform, drawing included, at a time step
// of 0.001 ms (10,000 steps a sweep): each step integrates the membrane,
// plots every shown trace into the trace image, and the window repaints at
// the display's pace.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/MainFrame.h"
#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/EmptyViews.h"
#include "models/hh/ResultsHH.h"
#include "resources/ShellResources.h"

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
    int64_t steps = 0;
    for (auto _ : state) {
        view->OnStart();
        while (g_nRunState == RUN_RUNNING) {
            // One idle slice's worth of steps, then input and painting, as the
            // idle driver does.
            for (int i = 0; i < 400 && g_nRunState == RUN_RUNNING; ++i) view->IdleStep();
            QApplication::processEvents(); // the idle driver may step here too
        }
        steps += view->Engine().StepCount();
        view->ClearDisplay();
    }
    state.counters["steps_per_second"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    app.MainFrame()->hide();
}
BENCHMARK(BM_HHSweepWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    RegisterShellResources();
    RegisterModels();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
