// The slow-down loop's cost per factor unit and the error function alone.
#include <benchmark/benchmark.h>

#include "app/NumericalHelpers.h"
#include "app/VoltarisDoc.h"

static void BM_Erf(benchmark::State& state) {
    double x = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Erf(x));
        x += 1e-9;
    }
}
BENCHMARK(BM_Erf);

static void BM_SlowDownFactor1(benchmark::State& state) {
    for (auto _ : state)
        CVoltarisDoc::SlowDown(1);
}
BENCHMARK(BM_SlowDownFactor1);

BENCHMARK_MAIN();
