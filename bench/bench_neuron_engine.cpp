// The nerve-cell engine alone on the default cell (sodium and delayed-
// rectifier channels, synapse A repeating): whole 30 ms sweeps at the
// default 0.04 ms step, one argument per method (0 adaptive, 1 fixed,
// 2 Runge-Kutta).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "models/neuron/NeuronEngine.h"

static void BM_NeuronEngine(benchmark::State& state) {
    CNeuronData data;
    data.m_nMethod = int(state.range(0));
    CNeuronEngine engine;
    int64_t steps = 0;
    for (auto _ : state) {
        engine.BeginRun(data);
        while (engine.RunTime() < data.m_dDuration) {
            if (!engine.Step()) {
                state.SkipWithError("a step failed");
                return;
            }
            engine.AdvanceRunTime();
            ++steps;
        }
        benchmark::DoNotOptimize(engine.Value(0));
        engine.EndRun();
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NeuronEngine)->Arg(NEURON_ADAPTIVE)->Arg(NEURON_FIXED)->Arg(NEURON_RUNGE_KUTTA);

BENCHMARK_MAIN();
