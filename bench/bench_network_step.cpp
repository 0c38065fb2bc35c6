// The network step alone: a small circuit (10 neurons, 20 connexions) and a
// large one (1,000 neurons, 10,000 spiking connexions) whose neurons all
// fire steadily under a constant current, with no recolouring.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "models/network/NetworkData.h"

namespace {

// n neurons, each driven to fire steadily, each with `fanOut` spiking
// connexions of type a to the next neurons, delays 0.5 to 5 ms.
void Build(CNetworkData& net, int n, int fanOut) {
    net.m_Connexions.RemoveAll();
    for (int i = 0; i < n; ++i) {
        CNetworkNeuron* neuron = net.AddNeuron(20 + 30 * (i % 40), 20 + 30 * (i / 40));
        neuron->m_dConstCurrent = 25.0 + (i % 7);
    }
    for (int i = 0; i < n; ++i)
        for (int k = 1; k <= fanOut; ++k) {
            net.SetDefaultConnexion(NET_SPIKING, 0, 0.5 * (1 + (i + k) % 10));
            net.AddConnexion(i, (i + k) % n);
        }
}

void RunSteps(benchmark::State& state, int n, int fanOut) {
    CNetworkData net;
    Build(net, n, fanOut);
    int64_t steps = 0, emitted = 0, inFlight = 0;
    for (auto _ : state) {
        net.InitialiseRun();
        for (int s = 0; s < 1000; ++s) {
            net.Step(nullptr);
            for (CNetworkNeuron* neuron : net.m_runNeurons)
                emitted += neuron->m_bSpike ? fanOut : 0;
        }
        steps += 1000;
        for (CNetworkConnexion* c : net.m_runCx)
            inFlight += c->m_SpikeQueue.GetCount();
        benchmark::DoNotOptimize(net.m_dTraceValue[0][0]);
        net.ResetQueues();
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    state.counters["releases_per_second"] =
        benchmark::Counter(double(emitted - inFlight), benchmark::Counter::kIsRate);
}

} // namespace

static void BM_NetworkStepSmall(benchmark::State& state) {
    RunSteps(state, 10, 2);
}
BENCHMARK(BM_NetworkStepSmall);

static void BM_NetworkStepLarge(benchmark::State& state) {
    RunSteps(state, 1000, 10);
}
BENCHMARK(BM_NetworkStepLarge)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
