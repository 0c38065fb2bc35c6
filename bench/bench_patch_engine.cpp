// The patch engine alone: whole runs of 2500 openings (Begin, then Event
// until the run is complete) of each scheme with its default rates; the
// argument is the scheme (0 Simple, 1 Agonist, 2 Antagonist, 3 General).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "models/patch/PatchEngine.h"

static void BM_PatchEngine(benchmark::State& state) {
    CPatchData data;
    data.m_nScheme = int(state.range(0));
    CPatchEngine engine;
    int64_t events = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        engine.Begin(data, seed++);
        while (!engine.Done())
            engine.Event();
        engine.End();
        benchmark::DoNotOptimize(engine.MeanOpenTime());
        events += engine.EventCount();
    }
    state.counters["events_per_second"] =
        benchmark::Counter(double(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PatchEngine)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
