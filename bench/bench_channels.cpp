// Channels and their formulas alone: one evaluation of each default formula
// against the same expression written in C++; one channel's lookup-table
// build against 2000 direct steady states; one Step of the default channel
// from its tables, and from its equations of each kind.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "channels/Channel.h"
#include "channels/ChannelMessages.h"

namespace {

const char* const kDefaults[4] = {"0.2*(x--40)/(1-exp((-40-x)/1))",
                                  "0.06*(-49-x)/(1-exp((x--49)/20))",
                                  "0.08*(-40-x)/(1-exp((x--40)/1))", "0.4/(1+exp((-36-x)/2))"};

double Native(int i, double x) {
    switch (i) {
    case 0:
        return 0.2 * (x - -40) / (1 - std::exp((-40 - x) / 1));
    case 1:
        return 0.06 * (-49 - x) / (1 - std::exp((x - -49) / 20));
    case 2:
        return 0.08 * (-40 - x) / (1 - std::exp((x - -40) / 1));
    default:
        return 0.4 / (1 + std::exp((-36 - x) / 2));
    }
}

// Potentials that walk the range so that no two evaluations are alike.
struct Sweep {
    double x = -100.0;
    double Next() {
        x += 0.37;
        if (x > 60.0) x -= 160.0;
        return x;
    }
};

void Rate(benchmark::State& state, const char* counter) {
    state.counters[counter] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Messages have no one to go to here.
struct Quiet {
    Quiet() {
        ChannelHooksOf() = {[](const std::string&, UINT) {}, nullptr};
    }
};
const Quiet quiet;

} // namespace

static void BM_FormulaEvaluate(benchmark::State& state) {
    CFormula f(kDefaults[state.range(0)]);
    f.Compile();
    Sweep v;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Evaluate(v.Next()));
    Rate(state, "evaluations_per_second");
}
BENCHMARK(BM_FormulaEvaluate)->DenseRange(0, 3);

static void BM_FormulaNative(benchmark::State& state) {
    const int i = int(state.range(0));
    Sweep v;
    for (auto _ : state)
        benchmark::DoNotOptimize(Native(i, v.Next()));
    Rate(state, "evaluations_per_second");
}
BENCHMARK(BM_FormulaNative)->DenseRange(0, 3);

// Arguments: the equation kind (1 the default channel, 3 its default
// formulas), then 0 for the table build, 1 for 2000 direct steady states
// over the same grid.
static void BM_ChannelTableBuild(benchmark::State& state) {
    auto ch = std::make_unique<CChannel>();
    ch->m_nEquationKind = int(state.range(0));
    ch->CompileFormulas();
    const bool direct = state.range(1) != 0;
    for (auto _ : state) {
        if (direct) {
            double V = -130.0;
            for (int i = 0; i < CChannel::kTableSize; ++i, V += 0.1)
                benchmark::DoNotOptimize(ch->SetSteadyState(V));
        } else {
            g_bUseLookupTables = TRUE;
            ch->m_bTablesBuilt = FALSE;
            benchmark::DoNotOptimize(ch->SetSteadyState(-65.0));
        }
    }
    g_bUseLookupTables = FALSE;
    Rate(state, "builds_per_second");
}
BENCHMARK(BM_ChannelTableBuild)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Unit(benchmark::kMicrosecond);

static void StepLoop(benchmark::State& state, CChannel& ch) {
    Sweep v;
    double g = 0, i = 0;
    for (auto _ : state) {
        const double V = v.Next();
        ch.Step(V, 0.01);
        benchmark::DoNotOptimize(ch.CalcCurrent(V, &g, &i, 100.0));
    }
    Rate(state, "steps_per_second");
}

static void BM_ChannelStepTables(benchmark::State& state) {
    auto ch = std::make_unique<CChannel>();
    g_bUseLookupTables = TRUE;
    ch->SetSteadyState(-65.0);
    StepLoop(state, *ch);
    g_bUseLookupTables = FALSE;
}
BENCHMARK(BM_ChannelStepTables);

static void BM_ChannelStepFormulas(benchmark::State& state) {
    auto ch = std::make_unique<CChannel>();
    ch->m_nEquationKind = int(state.range(0));
    ch->CompileFormulas();
    g_bUseLookupTables = FALSE;
    ch->SetSteadyState(-65.0);
    StepLoop(state, *ch);
}
BENCHMARK(BM_ChannelStepFormulas)->DenseRange(0, 3);

BENCHMARK_MAIN();
