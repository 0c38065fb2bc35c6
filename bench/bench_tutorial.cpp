// A tutorial page change as the navigator's Next and Prev make it: the
// page's document read, its model data and notes (2 MiB: a 1.5 MiB picture
// and 5,000 formatted runs) taken in, every view refreshed, the events that
// follow handled (the notes pane reads the notes anew). Meant to stay
// within 200 ms a page.
#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppRegistration.h"
#include "app/MainFrame.h"
#include "app/NotesView.h"
#include "app/TutorialDlg.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "bench/QuietStart.h"
#include "bench/RtfNotes.h"
#include "models/ModelRegistration.h"
#include "resources/ShellResources.h"

namespace {
QuietStart* g_quiet = nullptr;

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return f.good();
}
} // namespace

static void BM_TutorialPageChange(benchmark::State& state) {
    CVoltarisApp app;
    if (!app.InitInstance({})) {
        state.SkipWithError("start-up failed");
        return;
    }
    CVoltarisDoc* doc = app.Document();
    // Two Hodgkin-Huxley pages as the program saves them, with the long notes
    // in place of the empty ones (the notes end the file).
    const std::string folder = g_quiet->Folder().toStdString();
    const std::string first = folder + "/first.vtx", second = folder + "/second.vtx";
    if (!doc->OnSaveDocument(first)) {
        state.SkipWithError("the page could not be saved");
        return;
    }
    std::ifstream in(first, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    const std::vector<uint8_t>& empty = doc->NotesRtf();
    if (bytes.size() < empty.size()) {
        state.SkipWithError("unexpected document layout");
        return;
    }
    bytes.resize(bytes.size() - empty.size());
    const std::vector<uint8_t> notes = MakeBenchNotes();
    bytes.insert(bytes.end(), notes.begin(), notes.end());
    const std::string tutorial = folder + "/course.tut";
    const std::string course = "Voltaris\nBenchmark\nfirst.vtx\nsecond.vtx\n";
    if (!WriteBytes(first, bytes) || !WriteBytes(second, bytes) ||
        !WriteBytes(tutorial, std::vector<uint8_t>(course.begin(), course.end()))) {
        state.SkipWithError("the pages could not be written");
        return;
    }
    CTutorialDlg* nav = doc->TutorialDlg();
    if (!nav->LoadTutorialFile(tutorial) || doc->NotesRtf().size() != notes.size()) {
        state.SkipWithError("the tutorial did not load its first page");
        return;
    }
    QCoreApplication::processEvents();
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            nav->OnNext();
        else
            nav->OnPrev();
        forward = !forward;
        QCoreApplication::processEvents();
    }
    if (doc->NotesRtf().size() != notes.size()) state.SkipWithError("a page lost its notes");
    // The notes pane shows the page's notes: 5,000 runs of text.
    if (!app.m_pNotesView || app.m_pNotesView->Edit()->document()->characterCount() < 300000)
        state.SkipWithError("the notes pane does not show the notes");
    state.counters["pages_per_second"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    nav->OnClose();
    app.MainFrame()->hide();
}
BENCHMARK(BM_TutorialPageChange)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietStart quiet;
    g_quiet = &quiet;
    QApplication qapp(argc, argv);
    RegisterShellResources();
    RegisterApplication();
    RegisterModels();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
