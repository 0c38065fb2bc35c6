// The network through its real views on the offscreen platform: a default
// sweep at 0.001 ms (300,000 steps) through the Results view, drawing
// included; a repaint of the circuit editor holding 300 neurons and 1,000
// connexions; a default-length sweep of a circuit of 1,000 firing neurons
// and 10,000 connexions with the editor beside the Results view, its
// neurons in their ID colours or coloured by potential; and one mouse move
// of a neuron dragged in that circuit.
#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTimer>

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

namespace {
// The editor and the Results view side by side, the editor holding 1,000
// neurons (40 to a row, 30 pixels apart, each firing steadily under its own
// constant current) and 10,000 connexions of the three kinds between random
// pairs.
struct LargeCircuit {
    CSetupNetwork* editor = nullptr;
    CResultsNetwork* results = nullptr;
};

bool BuildLargeCircuit(CVoltarisApp& app, benchmark::State& state, LargeCircuit& out) {
    if (!StartNetwork(app, state)) return false;
    CVoltarisDoc* doc = app.Document();
    out.editor = dynamic_cast<CSetupNetwork*>(doc->SetupFrame()->GetActiveView());
    out.results = dynamic_cast<CResultsNetwork*>(doc->ResultsFrame()->GetActiveView());
    if (!out.editor || !out.results || !out.editor->NetData()) {
        state.SkipWithError("no network views");
        return false;
    }
    MdiFrameWindow* main = app.MainFrame();
    main->resize(2700, 1150);
    main->show();
    doc->SetupFrame()->MoveWindow(QRect(0, 0, 1550, 1000));
    doc->ResultsFrame()->MoveWindow(QRect(1550, 0, 1100, 800));
    QApplication::processEvents();
    CNetworkData& net = *out.editor->NetData();
    net.m_Connexions.RemoveAll();
    net.m_Neurons.RemoveAll();
    net.m_nGridSpacing = 30;
    const CPoint o = out.editor->GridOrigin();
    for (int i = 0; i < 1000; ++i) {
        CNetworkNeuron* n = net.AddNeuron(o.x + 30 + 30 * (i % 40), o.y + 30 + 30 * (i / 40));
        n->m_dConstCurrent = 25.0 + (i % 7);
    }
    QRandomGenerator rng(7);
    const int kinds[3] = {NET_SPIKING, NET_NONSPIKING, NET_ELECTRICAL};
    for (int i = 0; i < 10000; ++i) {
        net.SetDefaultConnexion(kinds[i % 3], i % 3, 0.5 * (1 + i % 10));
        net.AddConnexion(int(rng.bounded(1000)), int(rng.bounded(1000)));
    }
    out.editor->update();
    out.results->update();
    QApplication::processEvents();
    return true;
}

void RunLargeSweeps(benchmark::State& state, BOOL neuronColourFromID) {
    CVoltarisApp app;
    LargeCircuit c;
    if (!BuildLargeCircuit(app, state, c)) return;
    CNetworkData& net = *c.editor->NetData();
    net.m_bNeuronColourFromID = neuronColourFromID;
    RunSweeps(state, c.results, [&net] { return int64_t(net.m_dRunTime / net.m_dTimeStep + 0.5); });
    app.MainFrame()->hide();
}
} // namespace

static void BM_NetworkSweepLarge(benchmark::State& state) {
    RunLargeSweeps(state, TRUE);
}
BENCHMARK(BM_NetworkSweepLarge)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_NetworkSweepLargeColoured(benchmark::State& state) {
    RunLargeSweeps(state, FALSE);
}
BENCHMARK(BM_NetworkSweepLargeColoured)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {
struct PaintCounter : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        n += e->type() == QEvent::Paint;
        return false;
    }
};
} // namespace

// A drag of neuron 500 through the editor's own mouse loop; each iteration
// is one mouse move to the other of two points and the repaint it causes.
static void BM_NetworkEditorDrag(benchmark::State& state) {
    CVoltarisApp app;
    LargeCircuit c;
    if (!BuildLargeCircuit(app, state, c)) return;
    CSetupNetwork* editor = c.editor;
    CPoint centre;
    editor->NetData()->Neuron(500)->GetCentre(&centre);
    const QPoint grab(centre.x, centre.y);
    auto send = [editor](QEvent::Type type, QPoint at, Qt::MouseButton button,
                         Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, editor->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(editor, &e);
    };
    int64_t moves = 0;
    PaintCounter paints;
    editor->installEventFilter(&paints);
    QTimer::singleShot(0, [&] {
        for (auto _ : state) {
            const QPoint at = grab + (moves % 2 ? QPoint(-45, 20) : QPoint(60, -35));
            send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            QApplication::processEvents(); // the repaint
            ++moves;
        }
        send(QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
    });
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton); // returns after the drop
    // Each move is painted before the next (the first paint is the press's).
    state.counters["paints_per_move"] = moves ? double(paints.n - 1) / double(moves) : 0.0;
    state.counters["moves_per_second"] =
        benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
    app.MainFrame()->hide();
}
BENCHMARK(BM_NetworkEditorDrag)->Unit(benchmark::kMillisecond);

VOLTARIS_SWEEP_BENCH_MAIN()
