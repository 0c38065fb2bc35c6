// The Goldman calculation alone: the potentials of both chloride modes and
// the Results view's 42-point curve, as one change of an input needs them.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "models/goldman/GoldmanData.h"

static void BM_GoldmanCalculate(benchmark::State& state) {
    CGoldmanData data; // no document: no views to tell
    double x[kGoldmanCurveCapacity], y[kGoldmanCurveCapacity];
    int64_t done = 0;
    for (auto _ : state) {
        // Vary an input so that nothing is computed once for all.
        data.m_dKOut = 10.0 + double(done & 63);
        data.Calculate();
        benchmark::DoNotOptimize(data.m_dVm);
        benchmark::DoNotOptimize(data.ComputeCurve(GOLDMAN_K_OUT, x, y));
        benchmark::ClobberMemory();
        ++done;
    }
    state.counters["calculations_per_second"] =
        benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GoldmanCalculate);

BENCHMARK_MAIN();
