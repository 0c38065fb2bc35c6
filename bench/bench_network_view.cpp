// The network through its real views on the offscreen platform: a default
// sweep at 0.001 ms (300,000 steps) through the Results view, drawing
// included, and a repaint of the circuit editor holding 300 neurons and
// 1,000 connexions.
#include <QRandomGenerator>

#include "app/MainFrame.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "bench/SweepBench.h"
#include "models/network/ResultsNetwork.h"
#include "models/network/SetupNetwork.h"

namespace {
bool StartNetwork(CVoltarisApp& app, benchmark::State& state) {
    if (!app.InitInstance({"/5"})) {
        state.SkipWithError("start-up failed");
        return false;
    }
    return true;
}
} // namespace

static void BM_NetworkSweepWithDrawing(benchmark::State& state) {
    CVoltarisApp app;
    if (!StartNetwork(app, state)) return;
    auto* view = dynamic_cast<CResultsNetwork*>(app.Document()->ResultsFrame()->GetActiveView());
    if (!view || !view->NetData()) {
        state.SkipWithError("no network Results view");
        return;
    }
    view->NetData()->m_dTimeStep = 0.001;
    RunSweeps(state, view, [view] { return int64_t(view->NetData()->m_dRunTime / 0.001 + 0.5); });
    app.MainFrame()->hide();
}
BENCHMARK(BM_NetworkSweepWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_NetworkEditorRepaint(benchmark::State& state) {
    CVoltarisApp app;
    if (!StartNetwork(app, state)) return;
    auto* editor = dynamic_cast<CSetupNetwork*>(app.Document()->SetupFrame()->GetActiveView());
    if (!editor || !editor->NetData()) {
        state.SkipWithError("no circuit editor");
        return;
    }
    CNetworkData& net = *editor->NetData();
    editor->resize(1200, 900);
    net.m_Connexions.RemoveAll();
    net.m_Neurons.RemoveAll();
    const CPoint o = editor->GridOrigin();
    for (int i = 0; i < 300; ++i)
        net.AddNeuron(o.x + 25 + 50 * (i % 20), o.y + 25 + 55 * (i / 20));
    QRandomGenerator rng(7);
    const int kinds[3] = {NET_SPIKING, NET_NONSPIKING, NET_ELECTRICAL};
    for (int i = 0; i < 1000; ++i) {
        net.SetDefaultConnexion(kinds[i % 3], i % 3, 1.0);
        net.AddConnexion(int(rng.bounded(300)), int(rng.bounded(300)));
    }
    QImage target(editor->size(), QImage::Format_RGB32);
    int64_t repaints = 0;
    for (auto _ : state) {
        editor->render(&target);
        ++repaints;
    }
    state.counters["repaints_per_second"] =
        benchmark::Counter(double(repaints), benchmark::Counter::kIsRate);
    app.MainFrame()->hide();
}
BENCHMARK(BM_NetworkEditorRepaint)->Unit(benchmark::kMillisecond);

VOLTARIS_SWEEP_BENCH_MAIN()
