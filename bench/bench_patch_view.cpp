// Whole default runs of 2500 openings of the patch model through the real
// Results view on the offscreen platform, as the idle driver drives them:
// slices of idle passes (one event each) with input and painting between
// them. At Fast the histogram bars are drawn as they grow; at Fastest they
// only count until the end.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/AppRegistration.h"
#include "app/MainFrame.h"
#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "bench/QuietStart.h"
#include "models/ModelRegistration.h"
#include "models/patch/ResultsPatch.h"
#include "resources/ShellResources.h"

static void RunPatch(benchmark::State& state, int speed) {
    CVoltarisApp app;
    if (!app.InitInstance({"/3"})) {
        state.SkipWithError("start-up failed");
        return;
    }
    auto* view = dynamic_cast<CResultsPatch*>(app.Document()->ResultsFrame()->GetActiveView());
    if (!view) {
        state.SkipWithError("no patch Results view");
        return;
    }
    view->OnSpeed(speed);
    int64_t events = 0;
    for (auto _ : state) {
        view->OnStart();
        while (g_nRunState == RUN_RUNNING)
            QApplication::processEvents();
        events += view->Engine().EventCount();
        view->ClearDisplay();
    }
    state.counters["events_per_second"] =
        benchmark::Counter(double(events), benchmark::Counter::kIsRate);
    app.MainFrame()->hide();
}

static void BM_PatchRunFast(benchmark::State& state) {
    RunPatch(state, PATCH_FAST);
}
BENCHMARK(BM_PatchRunFast)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_PatchRunFastest(benchmark::State& state) {
    RunPatch(state, PATCH_FASTEST);
}
BENCHMARK(BM_PatchRunFastest)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietStart quiet;
    QApplication qapp(argc, argv);
    RegisterShellResources();
    RegisterApplication();
    RegisterModels();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
