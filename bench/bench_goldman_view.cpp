// One change as the user makes it: a spin step of [K] out on the real
// Goldman views on the offscreen platform, the value stored, the model
// recalculated, hint 0 to both views and both views painted.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/AppRegistration.h"
#include "app/MainFrame.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "bench/QuietStart.h"
#include "models/ModelRegistration.h"
#include "models/goldman/ResultsGoldman.h"
#include "models/goldman/SetupGoldman.h"
#include "models/goldman/SpinButton.h"
#include "platform/ui/Fonts.h"
#include "resources/ShellResources.h"

static void BM_GoldmanSpinStep(benchmark::State& state) {
    CVoltarisApp app;
    if (!app.InitInstance({"/2"})) {
        state.SkipWithError("start-up failed");
        return;
    }
    CVoltarisDoc* doc = app.Document();
    auto* setup = qobject_cast<CSetupGoldman*>(doc->SetupFrame()->GetActiveView());
    auto* results = qobject_cast<CResultsGoldman*>(doc->ResultsFrame()->GetActiveView());
    CSpinButton* spin = setup ? setup->Spin(IDC_GS_SPIN_K_OUT) : nullptr;
    if (!results || !spin) {
        state.SkipWithError("no Goldman views");
        return;
    }
    app.MainFrame()->show();
    QApplication::processEvents();
    int64_t changes = 0;
    for (auto _ : state) {
        // Up and back down, so that [K] out stays near its default.
        spin->Step(changes % 2 == 0 ? 1 : -1);
        setup->repaint();
        results->repaint();
        ++changes;
    }
    state.counters["changes_per_second"] =
        benchmark::Counter(double(changes), benchmark::Counter::kIsRate);
    app.MainFrame()->hide();
}
BENCHMARK(BM_GoldmanSpinStep)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietStart quiet;
    QApplication qapp(argc, argv);
    UseDialogFont();
    RegisterShellResources();
    RegisterApplication();
    RegisterModels();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
