// The network's run: the preparation of a run, one time step, the neuron's
// integration and each connexion's transmission, facilitation, learning and
// forgetting. No window system: recolouring goes through CNetworkRecolour.

#include <cctype>
#include <cmath>

#include "models/network/NetworkData.h"
#include "platform/core/Random.h"

namespace {

// U in (0, 1]: a draw of 0 would make ln(U) infinite and stop a random
// input for good, so it is drawn again.
double UniformNonZero() {
    int r = Rand();
    while (r == 0)
        r = Rand();
    return double(r) / RAND_RANGE_MAX;
}

// The fraction of a quantity left after dt when it decays with time constant tau: dt 0.1 and tau
// 10 give exp(-0.01), about 0.99. It is exact for a fixed step, so the run computes most factors
// once and then only multiplies.
double ExpDecay(double dt, double tau) {
    return std::exp(-dt / tau);
}

// x' / x as a factor that leaves the facilitated conductance in step with
// the conductance, 1 when the conductance is 0.
double Ratio(double num, double den) {
    return den != 0.0 ? num / den : 1.0;
}

// A gate's time constant tau * sqrt(a) / (1 + a) with a = exp(-x), written
// as tau / (2 cosh(x / 2)) so that no allowed slope overflows.
double GateTau(double tau, double x) {
    // The result is largest, tau / 2, at x = 0 and falls equally on both sides.
    return tau / (2.0 * std::cosh(0.5 * x));
}

} // namespace

// Rises linearly from low to high as dV goes from thresh to sat: low 0, high 1, thresh 10, sat 20
// and dV 15 give 0.5. If sat is not above thresh, the two early returns take every dV, so the
// division is never by zero.
double ElectricalCoupling(double low, double high, double dV, double thresh, double sat) {
    if (high == low || dV <= thresh) return low;
    if (dV > sat) return high;
    return low + (high - low) * (dV - thresh) / (sat - thresh);
}

// Scales g by a factor running from 1 at thresh to maxRel at sat: maxRel 3, thresh -60, sat -40
// and V -50 double it. Below thresh g is unchanged. Testing sat first turns a sat at or below
// thresh into a plain step at sat.
void VoltageDependence(double* g, double V, double sat, double thresh, double maxRel) {
    if (V >= sat)
        *g *= maxRel;
    else if (thresh < V && V < sat)
        *g *= 1.0 + (maxRel - 1.0) * (V - thresh) / (sat - thresh);
}

// On entry g holds the maximum conductance, which is kept from sat upwards and scaled down below
// it: 2 becomes 1 halfway between thresh and sat.
void GradedRelease(double* g, double Vpre, double thresh, double sat) {
    if (Vpre <= thresh)
        *g = 0.0;
    else if (Vpre < sat)
        *g = *g * (Vpre - thresh) / (sat - thresh);
}

// ---- neuron ----

void CNetworkNeuron::ResetForRun(const CNetworkData& net) {
    const double dt = net.m_dt;
    for (int t = 0; t < kNetworkTypeCount; ++t) {
        const CNetworkSpikingSynapse& T = net.m_SpikingTypes[t];
        // Types without conductance keep old values here, which is harmless because Integrate and
        // DecayTypeConductances visit only m_activeTypes, chosen by the same test.
        if (T.m_dCond == 0.0) continue;
        m_dTypeCond[t] = 0.0;
        // A random wait is 1 plus an exponentially distributed time with the interval as its mean:
        // U = 0.5 and interval 10 give about 7.93. A regular input starts at 0 and so fires in the
        // first step.
        m_dTonicWait[t] =
            m_bTonicRandom[t] ? 1.0 - std::log(UniformNonZero()) * m_dTonicInterval[t] : 0.0;
        m_dTonicCond[t] = T.m_dCond;
        m_dTypeDecay[t] = ExpDecay(dt, T.m_dDecay);
        m_dTonicFacDecay[t] = ExpDecay(dt, T.m_dFacilDecay);
    }
    m_dAHP = 0.0;
    m_bSpike = 0;
    m_dAccomDecay = ExpDecay(dt, m_dTauAccom);
    m_dThreshold = m_dThreshold0;
    m_dRefractoryLeft = 0.0;
    m_dAHPDecay = ExpDecay(dt, m_dTauAHP);
    m_dVShown = m_dV = m_dRest;
    // A calcium neuron starts off its resting potential with its gates partly open. m_dVShown
    // stays at rest until the end of the first step.
    if (m_dCaCondMax > 0.0) {
        m_dCaAct = 0.0945;
        m_dCaInact = 0.0208;
        m_dV = m_dRest + 7.408;
    }
    m_dStim1Left = m_dStim2Left = 0.0;
    m_dElecCurrent = m_dElecCond = m_dGradedCurrent = m_dGradedCond = 0.0;
    // No colour has this value, so the first comparison in Integrate reports a change.
    m_crShown = 0xFFFFFFFF;
}

// Advances the neuron by one step from the inputs Step has gathered. Potentials are handled
// relative to rest and conductances relative to the leak, which counts as 1. m_bSpike still
// describes the previous step until it is replaced near the end.
void CNetworkNeuron::Integrate(CNetworkData& net, CNetworkRecolour* pRecolour, int nIndex) {
    if (m_bZapped) return;
    const double dt = net.m_dt;
    const NetworkSharedValues& shared = NetworkShared();
    double I = m_dConstCurrent;
    if (m_dStim1Left > 0.0) m_dStim1Left -= dt, I += net.m_dStim1Amp;
    if (m_dStim2Left > 0.0) m_dStim2Left -= dt, I += net.m_dStim2Amp;

    double Gsyn = 0.0, Isyn = 0.0, gCa = 0.0, ICa = 0.0;
    // Cadmium removes tonic input, spiking synapses and the calcium current; electrical input
    // still acts.
    if (!net.m_bCadmium) {
        for (int t : net.m_activeTypes) {
            const CNetworkSpikingSynapse& T = net.m_SpikingTypes[t];
            const double g = T.m_dCond;
            if (net.m_bBlocked[NET_SPIKING][t] || !(m_dTonicInterval[t] > 0.0)) continue;
            if (T.m_dFacil != 1.0)
                m_dTonicCond[t] = (m_dTonicCond[t] - g) * m_dTonicFacDecay[t] + g;
            // The pulse uses the present facilitated conductance, and only then is that raised for
            // the next one: with g 1 and facilitation 1.5 the first pulse is 1, and the value then
            // decays from 1.5 back towards 1. A factor below 1 can drive it negative, hence the
            // test. Regular intervals round up to whole steps: 1.2 with dt 0.5 fires every third
            // step.
            if (m_dTonicWait[t] <= 0.0) {
                if (m_dTonicCond[t] > 0.0) m_dTypeCond[t] += m_dTonicCond[t];
                m_dTonicCond[t] += (T.m_dFacil - 1.0) * g;
                m_dTonicWait[t] = m_bTonicRandom[t]
                                      ? 1.0 - std::log(UniformNonZero()) * m_dTonicInterval[t]
                                      : m_dTonicInterval[t];
            }
            m_dTonicWait[t] -= dt;
        }
        const double vEff = EffectivePotential();
        for (int t : net.m_activeTypes) {
            const CNetworkSpikingSynapse& T = net.m_SpikingTypes[t];
            // A copy, so that voltage dependence does not alter the stored conductance, which
            // decays on its own.
            double c = m_dTypeCond[t];
            if (T.m_bVoltageDep)
                VoltageDependence(&c, vEff, T.m_dSatPSP, T.m_dThreshPSP, T.m_dMaxRelCond);
            Gsyn += c;
            Isyn += (T.m_dEquil - m_dRest) * c;
        }
        if (m_dCaCondMax > 0.0) {
            // The current uses the gates as they stood before this step; they are then moved
            // towards their steady values. At the activation midpoint mInf is 0.5, while at the
            // inactivation midpoint the added ln 2 makes hInf 2/3.
            gCa = m_dCaAct * m_dCaInact * m_dCaCondMax;
            ICa = (shared.dCaEquil - m_dRest) * gCa;
            const double x = (m_dV - m_dActMid) * m_dActSlope;
            const double mInf = 1.0 / (1.0 + std::exp(-x));
            const double tauM = GateTau(m_dActTau, x);
            // b = 0.5 exp(-y) = exp(-(y + ln 2)).
            const double z = (m_dV - m_dInactMid) * m_dInactSlope + 0.69314718055994531;
            const double hInf = 1.0 / (1.0 + std::exp(-z));
            const double tauH = GateTau(m_dInactTau, z);
            m_dCaAct += (mInf - m_dCaAct) * (1.0 - std::exp(-dt / tauM));
            m_dCaInact += (hInf - m_dCaInact) * (1.0 - std::exp(-dt / tauH));
        }
    }
    // A spike in the previous step adds its full afterhyperpolarisation here, after the older part
    // has decayed.
    m_dAHP = m_dAHP * m_dAHPDecay + (m_bSpike ? m_dAHPCond : 0.0);
    const double G = m_dAHP + m_dGradedCond + m_dElecCond + gCa + Gsyn + 1.0;
    m_dTotalCond = G;
    const double k = std::exp(-G * dt / m_dTauM);
    const double graded = m_dGradedCurrent, elec = m_dElecCurrent;
    // Step adds to these sums afresh for each connexion, so they must be cleared once copied, or
    // inputs would pile up from step to step.
    m_dGradedCurrent = m_dGradedCond = m_dElecCurrent = m_dElecCond = 0.0;
    // The exact solution over dt with inputs held constant: the old deviation fades by k while the
    // rest moves to the steady value. With only an AHP of 1 at -70 and rest at -60, G is 2 and V
    // heads for -60 - 10 / 2 = -65. More conductance also makes k smaller, so the approach is
    // faster.
    const double u =
        (m_dV - m_dRest) * k +
        (1.0 - k) *
            ((shared.dAHPEquil - m_dRest) * m_dAHP + graded + elec + ICa + Isyn + I / m_dSize) / G;
    // The threshold drifts towards its base plus a share of the depolarisation: base -40,
    // accommodation 0.3 and u 10 lead to -37. It follows u before noise is added.
    m_dThreshold = (m_dThreshold - m_dThreshold0) * m_dAccomDecay +
                   (1.0 - m_dAccomDecay) * m_dAccommodation * u + m_dThreshold0;
    m_dV = u + m_dRest;
    if (m_dNoise != 0.0) m_dV += (double(Rand()) / RAND_RANGE_MAX - 0.5) * m_dNoise;
    BOOL fired = 0;
    // With a refractory time of 2 and dt 0.5, the four steps after a spike only count down and the
    // fifth may fire. V is not reset by a spike; the flag stands for it.
    if (m_dRefractoryLeft <= 0.0) {
        fired = !net.m_bTTX && m_dThreshold < m_dV;
    } else {
        m_dRefractoryLeft -= dt;
    }
    if (fired) m_dRefractoryLeft = shared.dRefractory;
    m_bSpike = fired;
    if (pRecolour && !net.m_bNeuronColourFromID) {
        const COLORREF c = net.PotentialColour(EffectivePotential());
        if (c != m_crShown) {
            m_crShown = c;
            pRecolour->NeuronRecoloured(nIndex);
        }
    }
}

// Runs at the end of Step, so a release acts at full size in the step it arrives. Blocked types
// are held, not decayed.
void CNetworkNeuron::DecayTypeConductances(const CNetworkData& net) {
    if (m_bZapped || net.m_bCadmium) return;
    for (int t : net.m_activeTypes)
        if (!net.m_bBlocked[NET_SPIKING][t]) m_dTypeCond[t] *= m_dTypeDecay[t];
}

// ---- connexion ----

void CNetworkConnexion::AdvanceQueues(double dt, BOOL bLearningOff) {
    // Each entry is the time left before a spike arrives.
    m_SpikeQueue.SubtractAll(dt);
    if (!m_bHebbian || bLearningOff) return;
    if (m_LearnQueue.SubtractAll(dt)) m_LearnQueue.RemoveHead();
    if (m_dSinceLearn < m_dForgetWindow) m_dSinceLearn += dt;
}

// Fades the learned part linearly over W, which consolidation lengthens in proportion to what was
// learned. With base 1, present 2, maximum 3, consolidation 3 and window 100, W is 200, and 50
// after learning the result is 1.75. The early return also covers W = 0.
double CNetworkConnexion::ForgottenCond() const {
    double W = m_dForgetWindow;
    if (m_dConsolidation != 1.0 && m_dCondMaxAug != m_dCond0)
        W *= (m_dCond - m_dCond0) * (m_dConsolidation - 1.0) / (m_dCondMaxAug - m_dCond0) + 1.0;
    if (W <= m_dSinceLearn) return m_dCond0;
    return m_dCond - (m_dCond - m_dCond0) * m_dSinceLearn / W;
}

// Delivers the spike at the head of the queue, which the caller must have found non-empty.
// Forgetting is written back first, keeping the facilitation in proportion; the facilitation step
// comes after the output is taken, so it affects later spikes only.
double CNetworkConnexion::Release(BOOL bLearningOff) {
    if (Forgets(bLearningOff)) {
        const double g = ForgottenCond();
        m_dFacilCond = g * Ratio(m_dFacilCond, m_dCond);
        m_dCond = g;
    }
    const double out = m_dFacilCond < 0.0 ? 0.0 : m_dFacilCond;
    m_dFacilCond += (m_dFacil - 1.0) * m_dCond;
    m_SpikeQueue.RemoveHead();
    if (m_bHebbian) m_LearnQueue.AddTail(m_dLearnWindow);
    return out;
}

void CNetworkConnexion::Potentiate() {
    // A window of 0 leaves nothing to learn from (and would divide by it).
    if (!m_bHebbian || m_dLearnWindow == 0.0) return;
    // An entry is the time left in the learning window, so recent arrivals count most: half a
    // window left, conductance 1, maximum 3 and increment 50 give 1.5. Each entry builds on the
    // last, and none is removed, so a further postsynaptic spike can learn from it again.
    for (int i = 0; i < m_LearnQueue.GetCount(); ++i) {
        const double e = m_LearnQueue.At(i);
        m_dSinceLearn = 0.0;
        // The increment is typed as a percentage.
        const double g =
            (e / m_dLearnWindow) * (m_dCondMaxAug - m_dCond) * (m_dLearnIncrement / 100.0) +
            m_dCond;
        m_dFacilCond = g * Ratio(m_dFacilCond, m_dCond);
        m_dCond = g;
    }
}

// Gives what Release would deliver now, without changing any state.
double CNetworkConnexion::GetDisplayCond(BOOL bLearningOff) const {
    const double d =
        Forgets(bLearningOff) ? ForgottenCond() * Ratio(m_dFacilCond, m_dCond) : m_dFacilCond;
    return d < 0.0 ? 0.0 : d;
}

// ---- the network ----

void CNetworkData::ResetQueues() {
    for (int i = 0; i < ConnexionCount(); ++i) {
        Connexion(i)->m_SpikeQueue.RemoveAll();
        Connexion(i)->m_LearnQueue.RemoveAll();
    }
}

void CNetworkData::InitialiseRun() {
    m_dRunTime = 0.0;
    m_dt = m_dTimeStep;
    // Connexions find their neurons by index in these lists, so the order must match the
    // document's. They hold plain pointers and need rebuilding after neurons or connexions are
    // added or deleted.
    m_runNeurons.clear();
    m_runCx.clear();
    for (int i = 0; i < NeuronCount(); ++i)
        m_runNeurons.push_back(Neuron(i));
    for (int i = 0; i < ConnexionCount(); ++i)
        m_runCx.push_back(Connexion(i));
    m_activeTypes.clear();
    for (int t = 0; t < kNetworkTypeCount; ++t)
        if (m_SpikingTypes[t].m_dCond != 0.0) m_activeTypes.push_back(t);

    for (CNetworkNeuron* n : m_runNeurons)
        n->ResetForRun(*this);
    for (CNetworkConnexion* c : m_runCx) {
        c->m_crShown = 0xFFFFFFFF;
        if (c->m_nKind != NET_SPIKING) continue;
        const CNetworkSpikingSynapse& T = m_SpikingTypes[c->m_nType];
        c->m_dFacilDecay = ExpDecay(m_dt, T.m_dFacilDecay);
        c->m_dFacil = T.m_dFacil;
        c->m_bVoltageDep = T.m_bVoltageDep;
        c->m_bHebbian = T.m_bHebbian;
        // Learned strengths survive if just randomised, or if retained from an earlier run. Both
        // flags are cleared only after the loop, since every connexion consults them.
        const bool keep =
            c->m_bHebbian && (m_bMemoryRandomised || (m_bRetainMemory && !m_bMemoryUninitialised));
        if (!keep) c->m_dCond = c->m_dFacilCond = T.m_dCond;
        c->m_dLearnIncrement = T.m_dLearnIncrement;
        c->m_dLearnWindow = T.m_dLearnWindow;
        c->m_dCondMaxAug = T.m_dMaxAugCond;
        c->m_bForgetting = T.m_bForgetting;
        c->m_dForgetWindow = T.m_dForgetWindow;
        c->m_dConsolidation = T.m_dConsolidation;
        c->m_dCond0 = T.m_dCond;
        c->m_dMaxRelCond = T.m_dMaxRelCond;
        if (c->m_bHebbian) c->m_dSinceLearn = 0.0;
    }
    m_bMemoryUninitialised = 0;
    m_bMemoryRandomised = 0;
    const int n = NeuronCount();
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        const int t = m_nTraceNeuron[i];
        m_dTraceValue[i][0] = t >= 0 && t < n ? m_runNeurons[size_t(t)]->EffectivePotential() : 0.0;
        m_dTraceValue[i][1] = t >= 0 && t < n ? m_runNeurons[size_t(t)]->m_dThreshold : 0.0;
    }
    // Step advances the time before it tests for a start, so its first test is at dt and would
    // miss a stimulus starting at 0. It has to follow ResetForRun, which clears the time left.
    // Stimulus neurons are numbered from 1, trace neurons from 0.
    if (m_dStim1Start == 0.0 && m_dStim1Amp != 0.0 && m_nStim1Neuron >= 1 && m_nStim1Neuron <= n)
        m_runNeurons[size_t(m_nStim1Neuron - 1)]->m_dStim1Left = m_dStim1Dur;
    if (m_dStim2Start == 0.0 && m_dStim2Amp != 0.0 && m_nStim2Neuron >= 1 && m_nStim2Neuron <= n)
        m_runNeurons[size_t(m_nStim2Neuron - 1)]->m_dStim2Left = m_dStim2Dur;
    for (auto& kind : m_bBlocked)
        for (BOOL& b : kind)
            b = 0;
    for (int d = 0; d < kNetworkDrugCount; ++d) {
        if (!m_bDrugApplied[d]) continue;
        for (int k = 0; k < NET_KIND_COUNT; ++k)
            for (char ch : m_strDrug[d][k + 1]) {
                // Letters select types in either case: "aC" blocks types 0 and 2. Other characters
                // are ignored.
                const int c = std::tolower(static_cast<unsigned char>(ch));
                if (c >= 'a' && c <= 'z') m_bBlocked[k][c - 'a'] = 1;
            }
    }
}

// Runs in passes: connexions first, from the state the last step left, then all neurons, then new
// spikes and learning, then traces and decay. Keeping the passes apart means no neuron sees
// another's new potential early.
void CNetworkData::Step(CNetworkRecolour* pRecolour) {
    const double dt = m_dt;
    m_dRunTime += dt;
    const double t = m_dRunTime;
    const int n = int(m_runNeurons.size());
    // The interval is one step wide, so the stimulus is started once, at the first step not before
    // its start time.
    if (m_dStim1Amp != 0.0 && m_dStim1Start <= t && t < m_dStim1Start + dt && m_nStim1Neuron >= 1 &&
        m_nStim1Neuron <= n)
        m_runNeurons[size_t(m_nStim1Neuron - 1)]->m_dStim1Left = m_dStim1Dur;
    if (m_dStim2Amp != 0.0 && m_dStim2Start <= t && t < m_dStim2Start + dt && m_nStim2Neuron >= 1 &&
        m_nStim2Neuron <= n)
        m_runNeurons[size_t(m_nStim2Neuron - 1)]->m_dStim2Left = m_dStim2Dur;
    m_bLearningOff = m_bFreezeMemory;
    if (!m_bLearningOff && m_bUseCriticalPeriod)
        m_bLearningOff = t < m_dCritStart || t > m_dCritEnd;

    const NetworkSharedValues& shared = NetworkShared();
    const double peak = shared.dSpikePeak;
    const bool recolourSymbols = pRecolour && !m_bSynapseColourFromID;
    for (size_t i = 0; i < m_runCx.size(); ++i) {
        CNetworkConnexion* c = m_runCx[i];
        if (m_bBlocked[c->m_nKind][c->m_nType]) continue;
        CNetworkNeuron* S = m_runNeurons[size_t(c->m_nFrom)];
        CNetworkNeuron* P = m_runNeurons[size_t(c->m_nTo)];
        if (S->m_bZapped || P->m_bZapped) continue;
        const double Vpre = S->m_bSpike ? peak : S->m_dV;
        double shown = 0.0;
        switch (c->m_nKind) {
        case NET_SPIKING: {
            if (m_bCadmium) continue;
            const CNetworkSpikingSynapse& T = m_SpikingTypes[c->m_nType];
            c->AdvanceQueues(dt, m_bLearningOff);
            if (c->m_dFacil != 1.0)
                c->m_dFacilCond = (c->m_dFacilCond - c->m_dCond) * c->m_dFacilDecay + c->m_dCond;
            // The test is strict: a delay of 1 with dt 0.5 counts 0.5, 0, -0.5 and releases in the
            // third step after the spike.
            if (!c->m_SpikeQueue.IsEmpty() && c->m_SpikeQueue.Head() < 0.0)
                P->m_dTypeCond[c->m_nType] += c->Release(m_bLearningOff);
            if (!recolourSymbols) continue;
            shown = c->GetDisplayCond(m_bLearningOff);
            if (c->m_bVoltageDep)
                VoltageDependence(&shown, P->EffectivePotential(), T.m_dSatPSP, T.m_dThreshPSP,
                                  T.m_dMaxRelCond);
            break;
        }
        case NET_NONSPIKING: {
            if (m_bCadmium) continue;
            const CNetworkNonSpikingSynapse& N = m_NonSpikingTypes[c->m_nType];
            double g = N.m_dMaxCond;
            GradedRelease(&g, Vpre, N.m_dPreThresh, N.m_dPreSat);
            if (g != 0.0) {
                P->m_dGradedCond += g;
                P->m_dGradedCurrent += (N.m_dEquil - P->m_dRest) * g;
            }
            shown = g;
            break;
        }
        default: {
            const CNetworkElectricalSynapse& E = m_ElectricalTypes[c->m_nType];
            const double VP = P->m_bSpike ? peak : P->m_dV;
            const double g = ElectricalCoupling(E.m_dLowCoupling, E.m_dHighCoupling, Vpre - VP,
                                                E.m_dOnThresh, E.m_dOnSat);
            // Only the effect on the receiving neuron is scaled by the spike strength: rest -60,
            // peak 0 and strength 0.5 give -30. The coupling itself uses the full peak.
            const double VS =
                S->m_bSpike ? S->m_dRest + shared.dSpikeStrength * (peak - S->m_dRest) : S->m_dV;
            S->m_dElecCond += g / S->m_dSize;
            P->m_dElecCond += g / P->m_dSize;
            S->m_dElecCurrent += (VP - S->m_dRest) * g / S->m_dSize;
            P->m_dElecCurrent += (VS - P->m_dRest) * g / P->m_dSize;
            shown = g;
            break;
        }
        }
        if (recolourSymbols) {
            const COLORREF colour = ConductanceColour(shown);
            if (colour != c->m_crShown) {
                c->m_crShown = colour;
                pRecolour->SymbolRecoloured(int(i));
            }
        }
    }
    for (int i = 0; i < n; ++i)
        m_runNeurons[size_t(i)]->Integrate(*this, pRecolour, i);
    // Needs the spike flags Integrate has just set. A new spike first loses time in the next step.
    for (CNetworkConnexion* c : m_runCx) {
        CNetworkNeuron* S = m_runNeurons[size_t(c->m_nFrom)];
        CNetworkNeuron* P = m_runNeurons[size_t(c->m_nTo)];
        if (!S->m_bZapped && S->m_bSpike && c->m_nKind == NET_SPIKING)
            c->m_SpikeQueue.AddTail(c->m_dDelay);
        if (!P->m_bZapped && P->m_bSpike && !m_bLearningOff) c->Potentiate();
    }
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        if (!m_bTraceShown[i]) continue;
        const int k = m_nTraceNeuron[i];
        if (k < 0 || k >= n) continue;
        const CNetworkNeuron* nn = m_runNeurons[size_t(k)];
        m_dTraceValue[i][0] = nn->m_bZapped ? 0.0 : nn->EffectivePotential();
        m_dTraceValue[i][1] = nn->m_bZapped ? 0.0 : nn->m_dThreshold;
    }
    for (CNetworkNeuron* nn : m_runNeurons) {
        nn->m_dVShown = nn->m_bSpike ? peak : nn->m_dV;
        nn->DecayTypeConductances(*this);
    }
}
