// The notes' RTF reader against the simplest pass over the same bytes, a
// loop that counts their braces: the reader is meant to stay within ten
// times that loop's time.
#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include "app/Rtf.h"
#include "bench/RtfNotes.h"

namespace {
const std::vector<uint8_t>& Notes() {
    static const std::vector<uint8_t> notes = MakeBenchNotes();
    return notes;
}
} // namespace

static void BM_RtfBraceCount(benchmark::State& state) {
    const std::vector<uint8_t>& notes = Notes();
    for (auto _ : state) {
        long depth = 0, groups = 0;
        for (uint8_t c : notes) {
            if (c == '{')
                ++depth, ++groups;
            else if (c == '}')
                --depth;
        }
        benchmark::DoNotOptimize(depth);
        benchmark::DoNotOptimize(groups);
    }
    state.counters["bytes_per_second"] =
        benchmark::Counter(double(notes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RtfBraceCount)->Unit(benchmark::kMillisecond);

static void BM_RtfRead(benchmark::State& state) {
    const std::vector<uint8_t>& notes = Notes();
    for (auto _ : state) {
        QTextDocument doc;
        benchmark::DoNotOptimize(Rtf::ReadRtf(notes, &doc));
    }
    state.counters["bytes_per_second"] =
        benchmark::Counter(double(notes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RtfRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
