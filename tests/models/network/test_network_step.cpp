// The network's time step against values worked out by hand for two-neuron
// circuits: rest, spike arrival after the delay, the PSP it makes,
// electrical coupling, tonic input timing, the AHP and refractory period,
// the drugs, zapped neurons, the critical period and a potentiation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NetworkBuilder.h"

namespace {

constexpr double dt = 0.5;

// Neuron 1 fires in the first step: a 1000 nA pulse for one step.
void FireFirstNeuronAtStart(CNetworkData& net) {
    net.m_nStim1Neuron = 1;
    net.m_dStim1Amp = 1000.0;
    net.m_dStim1Start = 0.0;
    net.m_dStim1Dur = dt;
}

CNetworkConnexion* Join(CNetworkData& net, int from, int to, int kind, int type, double delay) {
    net.SetDefaultConnexion(kind, type, delay);
    net.AddConnexion(from, to);
    return net.Connexion(net.ConnexionCount() - 1);
}

TEST(NetworkStep, ANeuronAtRestStaysAtRestWithItsThreshold) {
    auto net = MakeNetwork(2);
    net->InitialiseRun();
    for (int i = 0; i < 200; ++i)
        net->Step(nullptr);
    for (int n = 0; n < 2; ++n) {
        EXPECT_DOUBLE_EQ(net->Neuron(n)->m_dV, -60.0);
        EXPECT_DOUBLE_EQ(net->Neuron(n)->m_dThreshold, -40.0);
        EXPECT_FALSE(net->Neuron(n)->m_bSpike);
    }
    EXPECT_DOUBLE_EQ(net->m_dRunTime, 100.0);
}

// A spike in step 1 through a connexion of delay D arrives in step
// 1 + floor(D / dt) + 1, and the target's conductance of the type is then
// the type's conductance, decayed once at the end of that step.
TEST(NetworkStep, ASpikeArrivesAfterItsDelay) {
    struct Case {
        double delay;
        int arrivalStep;
    };
    for (Case c : {Case{3.0, 8}, Case{0.0, 2}, Case{1.2, 4}}) {
        SCOPED_TRACE(c.delay);
        auto net = MakeNetwork(2);
        FireFirstNeuronAtStart(*net);
        Join(*net, 0, 1, NET_SPIKING, 0, c.delay);
        net->InitialiseRun();
        CNetworkNeuron* target = net->Neuron(1);
        for (int step = 1; step <= c.arrivalStep; ++step) {
            net->Step(nullptr);
            if (step == 1) {
                EXPECT_TRUE(net->Neuron(0)->m_bSpike);
            }
            if (step < c.arrivalStep) {
                EXPECT_EQ(target->m_dTypeCond[0], 0.0) << "step " << step;
            }
        }
        EXPECT_NEAR(target->m_dTypeCond[0], 0.5 * std::exp(-dt / 3.0), 1e-12);
    }
}

TEST(NetworkStep, TheArrivingSpikeMakesThePSPOfTheExactRelaxation) {
    auto net = MakeNetwork(2);
    FireFirstNeuronAtStart(*net);
    Join(*net, 0, 1, NET_SPIKING, 0, 0.0);
    net->InitialiseRun();
    net->Step(nullptr);
    net->Step(nullptr);
    // Step 2: conductance 0.5 at reversal -10 against rest -60, leak 1.
    const double G = 1.5, k = std::exp(-G * dt / 5.0);
    const double u = (1.0 - k) * (50.0 * 0.5) / G;
    EXPECT_NEAR(net->Neuron(1)->m_dV, -60.0 + u, 1e-12);
    // The threshold accommodates by 0.3 of u with factor exp(-dt / 10).
    const double a = std::exp(-dt / 10.0);
    EXPECT_NEAR(net->Neuron(1)->m_dThreshold, (1.0 - a) * 0.3 * u - 40.0, 1e-12);
}

TEST(NetworkStep, AnElectricalSynapseCouplesBothNeuronsBothWays) {
    auto net = MakeNetwork(2);
    net->Neuron(0)->m_dRest = -50.0;
    for (int n = 0; n < 2; ++n)
        net->Neuron(n)->m_dThreshold0 = 100.0;
    Join(*net, 0, 1, NET_ELECTRICAL, 0, 0.0);
    net->InitialiseRun();
    net->Step(nullptr);
    // g = 0.2, dV = 10 mV: each side gets conductance 0.2 and current +-2.
    const double G = 1.2, k = std::exp(-G * dt / 5.0);
    EXPECT_NEAR(net->Neuron(1)->m_dV, -60.0 + (1.0 - k) * 2.0 / G, 1e-12);
    EXPECT_NEAR(net->Neuron(0)->m_dV, -50.0 - (1.0 - k) * 2.0 / G, 1e-12);
}

TEST(NetworkStep, ElectricalCouplingRectifiesBetweenThresholdAndSaturation) {
    struct Case {
        double dV, g;
    };
    // Type b: low 0.1, high 0.3, on at 10 mV, saturated at 30 mV.
    for (Case c : {Case{5, 0.1}, Case{10, 0.1}, Case{20, 0.2}, Case{30, 0.3}, Case{31, 0.3}})
        EXPECT_NEAR(ElectricalCoupling(0.1, 0.3, c.dV, 10, 30), c.g, 1e-12) << c.dV;
    EXPECT_EQ(ElectricalCoupling(0.2, 0.2, 50, 0, 0), 0.2);
}

TEST(NetworkStep, RegularTonicInputComesAtTheFirstStepThenEveryIntervalOfSteps) {
    auto net = MakeNetwork(1);
    CNetworkNeuron* n = net->Neuron(0);
    n->m_dThreshold0 = 1000.0;
    n->m_dTonicInterval[2] = 10.0; // type c: no facilitation
    net->InitialiseRun();
    std::vector<int> events;
    double before = 0.0;
    for (int step = 1; step <= 60; ++step) {
        net->Step(nullptr);
        if (n->m_dTypeCond[2] > before) events.push_back(step);
        before = n->m_dTypeCond[2];
    }
    EXPECT_EQ(events, (std::vector<int>{1, 21, 41}));
    // Type f has no conductance and so takes no part.
    n->m_dTonicInterval[5] = 10.0;
    net->InitialiseRun();
    net->Step(nullptr);
    EXPECT_EQ(n->m_dTypeCond[5], 0.0);
}

TEST(NetworkStep, AFiringNeuronShowsThePeakGainsItsAHPAndIsRefractory) {
    auto net = MakeNetwork(1);
    CNetworkNeuron* n = net->Neuron(0);
    n->m_dConstCurrent = 1000.0;
    net->InitialiseRun();
    std::vector<int> spikes;
    for (int step = 1; step <= 16; ++step) {
        net->Step(nullptr);
        if (n->m_bSpike) spikes.push_back(step);
        if (step == 1) {
            EXPECT_EQ(n->m_dVShown, 0.0); // the spike peak
            EXPECT_EQ(n->m_dAHP, 0.0);
        }
        if (step == 2) {
            EXPECT_DOUBLE_EQ(n->m_dAHP, 1.0);
            EXPECT_GT(n->m_dV, n->m_dThreshold); // above threshold, yet refractory
        }
    }
    // 2 ms refractory at 0.5 ms: four steps without firing after each spike.
    EXPECT_EQ(spikes, (std::vector<int>{1, 6, 11, 16}));
}

TEST(NetworkStep, TTXStopsFiringButNotIntegration) {
    auto net = MakeNetwork(1);
    net->Neuron(0)->m_dConstCurrent = 1000.0;
    net->m_bTTX = 1;
    net->InitialiseRun();
    for (int i = 0; i < 20; ++i) {
        net->Step(nullptr);
        EXPECT_FALSE(net->Neuron(0)->m_bSpike);
    }
    EXPECT_GT(net->Neuron(0)->m_dV, 100.0);
}

TEST(NetworkStep, CadmiumStopsChemicalTransmissionAndKeepsSpikesInTransit) {
    auto net = MakeNetwork(3);
    FireFirstNeuronAtStart(*net);
    CNetworkConnexion* chem = Join(*net, 0, 1, NET_SPIKING, 0, 3.0);
    Join(*net, 0, 2, NET_ELECTRICAL, 0, 0.0);
    net->Neuron(0)->m_dCaCondMax = 1.0;
    net->InitialiseRun();
    net->m_bCadmium = 1;
    const double ca = net->Neuron(0)->m_dCaAct;
    for (int i = 0; i < 20; ++i)
        net->Step(nullptr);
    EXPECT_EQ(net->Neuron(1)->m_dTypeCond[0], 0.0);
    ASSERT_GE(chem->m_SpikeQueue.GetCount(), 1);
    EXPECT_EQ(chem->m_SpikeQueue.Head(), 3.0);
    EXPECT_EQ(net->Neuron(0)->m_dCaAct, ca);
    EXPECT_NE(net->Neuron(2)->m_dV, -60.0); // electrical coupling goes on
}

TEST(NetworkStep, AZappedNeuronKeepsItsPotentialAndItsConnexionsAreSkipped) {
    auto net = MakeNetwork(2);
    net->Neuron(1)->m_dConstCurrent = 5.0;
    Join(*net, 0, 1, NET_ELECTRICAL, 0, 0.0);
    net->Neuron(0)->m_bZapped = 1;
    net->m_nTraceNeuron[0] = 0;
    net->InitialiseRun();
    net->Neuron(0)->m_dV = -55.0;
    for (int i = 0; i < 10; ++i)
        net->Step(nullptr);
    EXPECT_EQ(net->Neuron(0)->m_dV, -55.0);
    EXPECT_EQ(net->Neuron(0)->EffectivePotential(), 0.0);
    EXPECT_EQ(net->m_dTraceValue[0][0], 0.0);
    // Neuron 2 relaxes toward rest + 5 nA alone, as if unconnected.
    EXPECT_NEAR(net->Neuron(1)->m_dV, -60.0 + 5.0 * (1.0 - std::exp(-10 * dt / 5.0)), 1e-9);
}

TEST(NetworkStep, ABlockedTypeNeitherTransmitsNorDecays) {
    auto net = MakeNetwork(2);
    FireFirstNeuronAtStart(*net);
    Join(*net, 0, 1, NET_SPIKING, 0, 0.0);
    net->m_bDrugApplied[0] = 1; // alpha BT blocks spiking a
    net->InitialiseRun();
    EXPECT_TRUE(net->IsBlocked(NET_SPIKING, 0));
    EXPECT_TRUE(net->IsBlocked(NET_NONSPIKING, 0));
    EXPECT_FALSE(net->IsBlocked(NET_SPIKING, 1));
    net->Neuron(1)->m_dTypeCond[0] = 0.25;
    for (int i = 0; i < 10; ++i)
        net->Step(nullptr);
    EXPECT_EQ(net->Neuron(1)->m_dTypeCond[0], 0.25);
    EXPECT_GE(net->Connexion(0)->m_SpikeQueue.GetCount(), 1);
}

TEST(NetworkStep, DrugLettersIgnoreCaseAndAnythingButLetters) {
    auto net = MakeNetwork(1);
    net->m_strDrug[3][1] = "Q9z";
    net->m_strDrug[3][3] = "B";
    net->m_bDrugApplied[3] = 1;
    net->InitialiseRun();
    EXPECT_TRUE(net->IsBlocked(NET_SPIKING, 'q' - 'a'));
    EXPECT_TRUE(net->IsBlocked(NET_SPIKING, 'z' - 'a'));
    EXPECT_TRUE(net->IsBlocked(NET_ELECTRICAL, 1));
    EXPECT_FALSE(net->IsBlocked(NET_NONSPIKING, 1));
}

TEST(NetworkStep, LearningHappensOnlyInsideTheCriticalPeriodBothEndsIncluded) {
    auto net = MakeNetwork(1);
    net->m_bUseCriticalPeriod = 1;
    net->m_dCritStart = 1.0;
    net->m_dCritEnd = 2.0;
    net->InitialiseRun();
    std::vector<int> off;
    for (int i = 0; i < 6; ++i) {
        net->Step(nullptr);
        off.push_back(net->m_bLearningOff);
    }
    EXPECT_EQ(off, (std::vector<int>{1, 0, 0, 0, 1, 1}));
    net->m_bUseCriticalPeriod = 0;
    net->m_bFreezeMemory = 1;
    net->Step(nullptr);
    EXPECT_TRUE(net->m_bLearningOff);
}

// A release at step 2 then the target firing in that step: the learning
// entry is the whole window, so g' = (max - g) x 10 % + g.
TEST(NetworkStep, APotentiationRaisesTheConductanceByTheIncrementInPercent) {
    auto net = MakeNetwork(2);
    FireFirstNeuronAtStart(*net);
    net->m_nStim2Neuron = 2;
    net->m_dStim2Amp = 1000.0;
    net->m_dStim2Start = 1.0;
    net->m_dStim2Dur = dt;
    CNetworkConnexion* c = Join(*net, 0, 1, NET_SPIKING, 4, 0.0); // e: Hebbian, 0.1, max 1.0
    EXPECT_EQ(net->CountHebbianConnexions(), 1);
    net->InitialiseRun();
    net->Step(nullptr);
    net->Step(nullptr);
    ASSERT_TRUE(net->Neuron(1)->m_bSpike);
    EXPECT_NEAR(c->m_dCond, 0.1 + 0.9 * 0.1, 1e-12);
    EXPECT_NEAR(c->m_dFacilCond, 0.19, 1e-12);
}

TEST(NetworkStep, LearningAndForgettingNeverDivideByZero) {
    CNetworkConnexion c(0, 1, NET_SPIKING, 4, 0.0);
    c.m_bHebbian = 1;
    c.m_dCond = c.m_dFacilCond = c.m_dCond0 = 0.0;
    c.m_dCondMaxAug = 1.0;
    c.m_dLearnIncrement = 10.0;
    c.m_dLearnWindow = 20.0;
    c.m_LearnQueue.AddTail(20.0);
    c.Potentiate();
    EXPECT_NEAR(c.m_dCond, 0.1, 1e-12);
    EXPECT_NEAR(c.m_dFacilCond, 0.1, 1e-12);
    // Maximum equal to the base: the consolidation term is 1.
    c.m_dCondMaxAug = c.m_dCond0 = 0.1;
    c.m_dConsolidation = 2.0;
    c.m_bForgetting = 1;
    c.m_dForgetWindow = 100.0;
    c.m_dSinceLearn = 50.0;
    c.m_dCond = c.m_dFacilCond = 0.3;
    EXPECT_NEAR(c.GetDisplayCond(FALSE), 0.2, 1e-12);
    c.m_SpikeQueue.AddTail(-0.1);
    EXPECT_NEAR(c.Release(FALSE), 0.2, 1e-12);
    // A window of 0 learns nothing.
    c.m_dLearnWindow = 0.0;
    const double before = c.m_dCond;
    c.Potentiate();
    EXPECT_EQ(c.m_dCond, before);
}

TEST(NetworkStep, CalciumGatesStayFiniteForSteepAllowedSlopes) {
    auto net = MakeNetwork(1);
    CNetworkNeuron* n = net->Neuron(0);
    n->m_dCaCondMax = 1.0;
    n->m_dActSlope = 100.0;
    n->m_dInactSlope = -100.0;
    net->InitialiseRun();
    for (int i = 0; i < 5; ++i)
        net->Step(nullptr);
    EXPECT_TRUE(std::isfinite(n->m_dV));
    EXPECT_TRUE(std::isfinite(n->m_dCaAct));
    EXPECT_TRUE(std::isfinite(n->m_dCaInact));
    // At V = mid-point the activation relaxes toward 1/2 with tau / 2.
    n->m_dActSlope = 0.1;
    n->m_dActMid = n->m_dV;
    const double m = n->m_dCaAct, V = n->m_dV;
    (void)V;
    net->m_bCadmium = 0;
    n->Integrate(*net, nullptr, 0);
    EXPECT_NEAR(n->m_dCaAct, m + (0.5 - m) * (1.0 - std::exp(-dt / 10.0)), 1e-12);
}

// The editor's recolouring is asked for only when a colour changes.
TEST(NetworkStep, RecolouringIsAskedForWhenAColourChanges) {
    struct Recorder : CNetworkRecolour {
        std::vector<int> neurons, symbols;
        void NeuronRecoloured(int n) override { neurons.push_back(n); }
        void SymbolRecoloured(int n) override { symbols.push_back(n); }
    } rec;
    auto net = MakeNetwork(2);
    Join(*net, 0, 1, NET_SPIKING, 0, 0.0);
    net->m_bNeuronColourFromID = 0;
    net->m_bSynapseColourFromID = 0;
    net->InitialiseRun();
    net->Step(&rec);
    EXPECT_EQ(rec.neurons, (std::vector<int>{0, 1}));
    EXPECT_EQ(rec.symbols, (std::vector<int>{0}));
    net->Step(&rec);
    EXPECT_EQ(rec.neurons.size(), 2u);
    EXPECT_EQ(net->Neuron(0)->m_crShown, net->PotentialColour(-60.0));
    EXPECT_EQ(net->Connexion(0)->m_crShown, net->ConductanceColour(0.5));
}

} // namespace
