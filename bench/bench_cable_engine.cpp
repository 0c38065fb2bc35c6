// The cable response engine alone: whole default sweeps (five electrodes
// shown, both pulses), Begin, then Step until the sweep is over.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "models/cable/CableEngine.h"

static void BM_CableEngineDefault(benchmark::State& state) {
    CCableData data;
    data.CalcDerived();
    CCableEngine engine;
    int64_t steps = 0;
    for (auto _ : state) {
        engine.Begin(data);
        while (engine.Step(data))
            ++steps;
        benchmark::DoNotOptimize(engine.Values()[1]);
        engine.End();
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CableEngineDefault);

BENCHMARK_MAIN();
