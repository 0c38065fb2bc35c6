// Steps per second of a fifteen-trace sweep through the real sweep Results
// view on the offscreen platform, drawing included: each step plots every
// trace into the trace image; the window repaints at the display's pace.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/MainFrame.h"
#include "app/ModelRegistry.h"
#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "models/EmptyViews.h"
#include "resources/ShellResources.h"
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
    int64_t steps = 0;
    for (auto _ : state) {
        view->OnStart();
        while (g_nRunState == RUN_RUNNING) {
            // One idle slice's worth of steps, then input and painting, as the
            // idle driver does.
            for (int i = 0; i < 400 && g_nRunState == RUN_RUNNING; ++i) view->IdleStep();
            QApplication::processEvents(); // the idle driver may step here too
        }
        steps += view->m_nStep;
        view->ClearDisplay();
    }
    state.counters["steps_per_second"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    app.MainFrame()->hide();
}
BENCHMARK(BM_SweepWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);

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
