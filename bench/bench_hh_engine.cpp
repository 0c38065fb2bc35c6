// The Hodgkin-Huxley engine alone: whole default sweeps (Begin, then Step
// until the sweep is over), in current clamp, where the rates change every
// step, and in voltage clamp, where they change only at the command edges.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "models/hh/HHEngine.h"

static void RunSweeps(benchmark::State& state, const CHHData& data) {
    CHHEngine engine;
    int64_t steps = 0;
    for (auto _ : state) {
        engine.Begin(data);
        while (engine.Step())
            ++steps;
        benchmark::DoNotOptimize(engine.Values()[HH_TRACE_V]);
        engine.End();
    }
    state.counters["steps"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}

static void BM_HHCurrentClampDefault(benchmark::State& state) {
    CHHData data;
    RunSweeps(state, data);
}
BENCHMARK(BM_HHCurrentClampDefault);

static void BM_HHVoltageClampDefault(benchmark::State& state) {
    CHHData data;
    data.m_nClampMode = HH_VOLTAGE_CLAMP;
    RunSweeps(state, data);
}
BENCHMARK(BM_HHVoltageClampDefault);

// Voltage clamp with ramped commands: the rates change on every ramp step.
static void BM_HHVoltageClampRamps(benchmark::State& state) {
    CHHData data;
    data.m_nClampMode = HH_VOLTAGE_CLAMP;
    data.m_dClampRamp1 = 2.0;
    data.m_dClampRamp2 = 2.0;
    RunSweeps(state, data);
}
BENCHMARK(BM_HHVoltageClampRamps);

// Both patches shown with the default channel count of the range's top.
static void BM_HHCurrentClampPatches1000(benchmark::State& state) {
    CHHData data;
    data.m_nPatchChannels = 1000;
    data.m_bCCAxisShown[HH_AXIS_NA_PATCH] = data.m_bCCAxisShown[HH_AXIS_K_PATCH] = 1;
    data.m_bCCTraceShown[HH_TRACE_NA_PATCH] = data.m_bCCTraceShown[HH_TRACE_K_PATCH] = 1;
    RunSweeps(state, data);
}
BENCHMARK(BM_HHCurrentClampPatches1000);

BENCHMARK_MAIN();
