/*
 * Models one ion channel with two gates, m and h, whose steady values and time constants come from
 * Boltzmann curves, fixed rate equations or user formulas, as m_nEquationKind selects. A run
 * starts with SetSteadyState, which may first build lookup tables, checks the values and sets the
 * gates; Step then advances the gates at each potential, and CalcCurrent turns them into
 * conductance and current. New parameters arrive through Assign, from an edit or a stored record,
 * and afterwards the formulas must be compiled and any built tables marked stale. The table switch
 * and the outside calcium are globals shared by all channels.
 */
#include "channels/Channel.h"

#include <cmath>

#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "channels/ChannelMessages.h"
#include "platform/archive/Archive.h"

// BuildLookupTable clears this when a build fails or is cancelled, so one channel's trouble stops
// SetSteadyState building tables for every channel.
BOOL g_bUseLookupTables = FALSE;
// Read by CalcCurrent for a variable equilibrium potential; while it is 0 that potential keeps its
// last value.
double g_dCaOut = 0.0;

DEFINE_SERIAL(CChannel, Serializable, 1)

namespace {
// Closes each stored record. Loading compares it after the last formula, so a reader that has
// drifted from the layout is caught; a different value here would make existing files be refused.
constexpr uint32_t kMarker = 1234;

// Entry i becomes the text of m_formula[i], so the order has to follow the FORMULA_ indices. In
// the formulas x stands for the membrane potential passed to Evaluate.
const char* const kDefaultFormulas[kChannelFormulaCount] = {"0.2*(x--40)/(1-exp((-40-x)/1))",
                                                            "0.06*(-49-x)/(1-exp((x--49)/20))",
                                                            "0.08*(-40-x)/(1-exp((x--40)/1))",
                                                            "0.4/(1+exp((-36-x)/2))",
                                                            "1",
                                                            "1",
                                                            "1",
                                                            "1"};

// The Boltzmann steady state and its bell-shaped time constant, written so
// that an exponential overflowing gives 0 rather than inf/inf; the peak, at
// V = Vm, is T/2.
double BoltzmannInf(double V, double Vm, double k) {
    // The sign of k sets the direction: with Vm = -40 and V = -35, k = 5 gives 1 / (1 + exp(-1)) =
    // 0.73, while k = -5 gives 0.27.
    return 1.0 / (1.0 + std::exp((Vm - V) / k));
}
double BoltzmannTau(double V, double Vm, double k, double T) {
    // A T of 0 means a gate that follows its steady state at once, which Relax honours. Returning
    // early also avoids 0/0 when k is 0 and V equals Vm. The sum below is the same for k and -k,
    // so falling curves need no special case.
    if (T == 0.0) return 0.0;
    return T / (std::exp((V - Vm) / (2.0 * k)) + std::exp((Vm - V) / (2.0 * k)));
}

// One gate's exponential Euler step towards inf with time constant tau.
double Relax(double gate, double inf, double tau, double dt) {
    // The division below needs a tau other than 0; here the gate jumps straight to its target.
    if (tau == 0.0) return inf;
    // With positive tau and dt the gate covers a fraction of the remaining distance and cannot
    // overshoot: from 0 towards 1 with dt equal to tau it reaches 0.63.
    return gate + (inf - gate) * (1.0 - std::exp(-dt / tau));
}

// The exact step of dg/dt = alpha (1 - g) - beta g at fixed rates; a sum of
// 0, or one that is not a number, leaves the gate.
double RateStep(double gate, double alpha, double beta, double dt) {
    // The gate decays towards alpha / s with time constant 1 / s, so alpha = 1 and beta = 3 lead
    // to 0.25 at a time constant of 0.25. This equals Relax with that inf and tau.
    const double s = alpha + beta;
    if (s == 0.0 || !std::isfinite(s)) return gate;
    const double e = std::exp(-s * dt);
    return e * gate + (1.0 - e) * alpha / s;
}

bool Probability(double v) {
    return v >= 0.0 && v <= 1.0;
} // false for NaN too
// Zero is allowed, as it stands for an instantaneous gate; infinity and NaN are refused.
bool TimeConstant(double v) {
    return v >= 0.0 && std::isfinite(v);
}
} // namespace

CChannel::CChannel() {
    for (int i = 0; i < kChannelFormulaCount; ++i)
        m_formula[i].m_strText = kDefaultFormulas[i];
}

// Builds a working copy from edited values. Being temporary, it makes SetSteadyState skip the
// table build and compute directly, and it carries neither name nor mnemonic.
CChannel::CChannel(const ChannelEdit& values) : CChannel() {
    m_bTemporary = true;
    Assign(values, FALSE);
    m_strName.clear();
    m_strMnemonic.clear();
    CompileFormulas();
}

CChannel::~CChannel() = default;

// B shifts the curve with its sign reversed, so B = 40 puts u = 0 at V = -40. There type 1 gives A
// / 2 and type 2 gives A. The remaining form would be 0/0 at that point, hence its separate test.
double CChannel::CalcRate(double V, double A, double B, double C, int nType) {
    const double u = (V + B) / C;
    switch (nType) {
    case 1:
        return A / (std::exp(u) + 1.0);
    case 2:
        return A * std::exp(u);
    default:
        if (V == -B) return 0.0000001;
        return A * (V + B) / (std::exp(u) - 1.0);
    }
}

// Maps a potential to the table entry at or just below it, in steps of 0.1 from -130: -60 gives
// 700, and -59.95 gives 700.5, cut to 700. Potentials off either end use the end entry. There is
// no interpolation.
int CChannel::TableIndex(double V) {
    const double x = (V + 130.0) * 10.0;
    // Written as a negated comparison so that NaN takes this exit too; converting NaN to int would
    // be undefined.
    if (!(x > 0.0)) return 0; // below the grid, or not a number
    if (x >= kTableSize - 1) return kTableSize - 1;
    return int(x);
}

// Computes inf, tau and, where it can, the rates at V without touching the gates themselves.
// Nothing is guarded against rates summing to 0 here, because SetSteadyState passes the results to
// CheckSteady before using them.
void CChannel::ComputeSteady(double V) {
    switch (m_nEquationKind) {
    case 0:
        m_dMInf = m_nP == 0 ? 1.0 : BoltzmannInf(V, m_dActVMid, m_dActSlope);
        m_dTauM = BoltzmannTau(V, m_dActVMid, m_dActSlope, m_dActTauMax);
        // Recovers the rates from inf and tau: inf = 0.25 with tau = 2 gives alpha = 0.125 and
        // beta = 0.375, whose sum is 1 / tau. With a tau of 0 no finite rates exist, and the
        // earlier ones stay.
        if (m_dTauM > 0.0) {
            m_dAlphaM = m_dMInf / m_dTauM;
            m_dBetaM = (1.0 - m_dAlphaM * m_dTauM) / m_dTauM;
        }
        m_dHInf = m_nQ == 0 ? 1.0 : BoltzmannInf(V, m_dInactVMid, m_dInactSlope);
        m_dTauH = BoltzmannTau(V, m_dInactVMid, m_dInactSlope, m_dInactTauMax);
        if (m_dTauH > 0.0) {
            m_dAlphaH = m_dHInf / m_dTauH;
            m_dBetaH = (1.0 - m_dAlphaH * m_dTauH) / m_dTauH;
        }
        break;
    case 1:
        // A gate without an exponent does not enter the conductance, so its steady value is fixed
        // at 1 and its rates and tau keep what they held.
        if (m_nP == 0) {
            m_dMInf = 1.0;
        } else {
            m_dAlphaM = CalcRate(V, m_alphaM);
            m_dBetaM = CalcRate(V, m_betaM);
            m_dMInf = m_dAlphaM / (m_dAlphaM + m_dBetaM);
            m_dTauM = 1.0 / (m_dAlphaM + m_dBetaM);
        }
        if (m_nQ == 0) {
            m_dHInf = 1.0;
        } else {
            m_dAlphaH = CalcRate(V, m_alphaH);
            m_dBetaH = CalcRate(V, m_betaH);
            m_dHInf = m_dAlphaH / (m_dAlphaH + m_dBetaH);
            m_dTauH = 1.0 / (m_dAlphaH + m_dBetaH);
        }
        break;
    case 2:
        m_dMInf = m_nP == 0 ? 1.0 : m_formula[FORMULA_M_INF].Evaluate(V);
        m_dTauM = m_formula[FORMULA_TAU_M].Evaluate(V);
        if (m_dTauM > 0.0) {
            m_dAlphaM = m_dMInf / m_dTauM;
            m_dBetaM = (1.0 - m_dAlphaM * m_dTauM) / m_dTauM;
        }
        m_dHInf = m_nQ == 0 ? 1.0 : m_formula[FORMULA_H_INF].Evaluate(V);
        m_dTauH = m_formula[FORMULA_TAU_H].Evaluate(V);
        if (m_dTauH > 0.0) {
            m_dAlphaH = m_dHInf / m_dTauH;
            m_dBetaH = (1.0 - m_dAlphaH * m_dTauH) / m_dTauH;
        }
        break;
    default:
        // Both gates' formulas are evaluated whatever the exponents, so the rates of a gate that
        // is not used must still give an acceptable tau to pass CheckSteady.
        m_dAlphaM = m_formula[FORMULA_ALPHA_M].Evaluate(V);
        m_dBetaM = m_formula[FORMULA_BETA_M].Evaluate(V);
        m_dAlphaH = m_formula[FORMULA_ALPHA_H].Evaluate(V);
        m_dBetaH = m_formula[FORMULA_BETA_H].Evaluate(V);
        m_dMInf = m_nP == 0 ? 1.0 : m_dAlphaM / (m_dAlphaM + m_dBetaM);
        m_dTauM = 1.0 / (m_dAlphaM + m_dBetaM);
        m_dHInf = m_nQ == 0 ? 1.0 : m_dAlphaH / (m_dAlphaH + m_dBetaH);
        m_dTauH = 1.0 / (m_dAlphaH + m_dBetaH);
        break;
    }
}

// Validates what ComputeSteady left in the members and tells the user about the first problem
// only. The time constant message also covers infinite and NaN values, not just negative ones.
BOOL CChannel::CheckSteady() const {
    // Every kind is checked: a pre-defined equation with a slope or C of 0,
    // or rates summing to 0, gives values that are not numbers.
    const bool user = m_nEquationKind == 2 || m_nEquationKind == 3;
    if (!Probability(m_dMInf) || !Probability(m_dHInf)) {
        ChannelMessages::Message(
            user ? "WARNING: The user defined equation gives an activation or inactivation "
                   "variable < 0 or > 1"
                 : "WARNING: The pre-defined equation gives an activation or inactivation "
                   "variable < 0 or > 1",
            MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (!TimeConstant(m_dTauM) || !TimeConstant(m_dTauH)) {
        ChannelMessages::Message(
            user ? "WARNING: The user defined equation gives an activation or inactivation "
                   "time constant  < 0."
                 : "WARNING: The pre-defined equation gives an activation or inactivation "
                   "time constant  < 0.",
            MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

// Puts both gates at their steady state for V. On a FALSE return inf and tau may already hold the
// rejected values, so the run should not go on from them.
BOOL CChannel::SetSteadyState(double V) {
    if (g_bUseLookupTables && !m_bTablesBuilt && !m_bTemporary) {
        // Set first, so that the build's own calls compute directly.
        m_bTablesBuilt = TRUE;
        // A cancelled build returns TRUE and carries on without tables; only a potential whose
        // values fail the check stops here.
        if (!BuildLookupTable()) return FALSE;
    }
    // Needed even after a build, which leaves the members at the last grid potential it reached.
    // The values at V are computed exactly, not taken from the table.
    ComputeSteady(V);
    if (!CheckSteady()) return FALSE;
    m_dM = m_dMInf;
    m_dH = m_dHInf;
    return TRUE;
}

// Refreshes inf and tau at V without advancing time. The gates move only where no time course
// applies: a gate without an exponent is set to 1, and a Boltzmann gate with a peak time constant
// of 0 goes straight to inf.
void CChannel::CalcInfAndTau(double V) {
    // The tables hold only inf and tau, so on this path alpha and beta keep their earlier values.
    if (UsingTables()) {
        const int i = TableIndex(V);
        m_dMInf = m_mInfTable[i];
        m_dTauM = m_tauMTable[i];
        m_dHInf = m_hInfTable[i];
        m_dTauH = m_tauHTable[i];
        return;
    }
    // The steady-state computation without its checks; a gate without an
    // exponent is held at 1, and rates summing to 0 leave inf and tau.
    auto rates = [](double alpha, double beta, double* inf, double* tau) {
        const double s = alpha + beta;
        // Skipping the division keeps the last usable inf and tau, where infinity or NaN would
        // otherwise spread into the gates.
        if (s == 0.0 || !std::isfinite(s)) return;
        *inf = alpha / s;
        *tau = 1.0 / s;
    };
    switch (m_nEquationKind) {
    case 0:
        m_dTauM = BoltzmannTau(V, m_dActVMid, m_dActSlope, m_dActTauMax);
        if (m_nP == 0) {
            m_dM = m_dMInf = 1.0;
        } else {
            m_dMInf = BoltzmannInf(V, m_dActVMid, m_dActSlope);
            if (m_dActTauMax == 0.0) m_dM = m_dMInf;
        }
        if (m_dTauM > 0.0) {
            m_dAlphaM = m_dMInf / m_dTauM;
            m_dBetaM = (1.0 - m_dAlphaM * m_dTauM) / m_dTauM;
        }
        m_dTauH = BoltzmannTau(V, m_dInactVMid, m_dInactSlope, m_dInactTauMax);
        if (m_nQ == 0) {
            m_dH = m_dHInf = 1.0;
        } else {
            m_dHInf = BoltzmannInf(V, m_dInactVMid, m_dInactSlope);
            if (m_dInactTauMax == 0.0) m_dH = m_dHInf;
        }
        if (m_dTauH > 0.0) {
            m_dAlphaH = m_dHInf / m_dTauH;
            m_dBetaH = (1.0 - m_dAlphaH * m_dTauH) / m_dTauH;
        }
        break;
    case 1:
        if (m_nP == 0) {
            m_dM = m_dMInf = 1.0;
        } else {
            m_dAlphaM = CalcRate(V, m_alphaM);
            m_dBetaM = CalcRate(V, m_betaM);
            rates(m_dAlphaM, m_dBetaM, &m_dMInf, &m_dTauM);
        }
        if (m_nQ == 0) {
            m_dH = m_dHInf = 1.0;
        } else {
            m_dAlphaH = CalcRate(V, m_alphaH);
            m_dBetaH = CalcRate(V, m_betaH);
            rates(m_dAlphaH, m_dBetaH, &m_dHInf, &m_dTauH);
        }
        break;
    case 2:
        m_dTauM = m_formula[FORMULA_TAU_M].Evaluate(V);
        if (m_nP == 0)
            m_dM = m_dMInf = 1.0;
        else
            m_dMInf = m_formula[FORMULA_M_INF].Evaluate(V);
        m_dTauH = m_formula[FORMULA_TAU_H].Evaluate(V);
        if (m_nQ == 0)
            m_dH = m_dHInf = 1.0;
        else
            m_dHInf = m_formula[FORMULA_H_INF].Evaluate(V);
        break;
    default: {
        m_dAlphaM = m_formula[FORMULA_ALPHA_M].Evaluate(V);
        m_dBetaM = m_formula[FORMULA_BETA_M].Evaluate(V);
        m_dAlphaH = m_formula[FORMULA_ALPHA_H].Evaluate(V);
        m_dBetaH = m_formula[FORMULA_BETA_H].Evaluate(V);
        rates(m_dAlphaM, m_dBetaM, &m_dMInf, &m_dTauM);
        // Has to follow the call above, which would otherwise replace the fixed 1 with alpha / s.
        if (m_nP == 0) m_dM = m_dMInf = 1.0;
        rates(m_dAlphaH, m_dBetaH, &m_dHInf, &m_dTauH);
        if (m_nQ == 0) m_dH = m_dHInf = 1.0;
        break;
    }
    }
}

// Advances both gates by dt with V held constant over the step. It does not look at whether the
// channel is active or blocked, so the gates keep following V even while CalcCurrent reports no
// current.
void CChannel::Step(double V, double dt) {
    if (UsingTables()) {
        const int i = TableIndex(V);
        m_dMInf = m_mInfTable[i];
        m_dTauM = m_tauMTable[i];
        m_dHInf = m_hInfTable[i];
        m_dTauH = m_tauHTable[i];
        // No test for a missing exponent is needed here: the table then holds an inf of 1, and a
        // gate that SetSteadyState started at 1 stays there.
        m_dM = Relax(m_dM, m_dMInf, m_dTauM, dt);
        m_dH = Relax(m_dH, m_dHInf, m_dTauH, dt);
        return;
    }
    switch (m_nEquationKind) {
    case 0:
        if (m_nP == 0) {
            m_dM = m_dMInf = 1.0;
        } else {
            m_dMInf = BoltzmannInf(V, m_dActVMid, m_dActSlope);
            m_dTauM = BoltzmannTau(V, m_dActVMid, m_dActSlope, m_dActTauMax);
            m_dM = Relax(m_dM, m_dMInf, m_dTauM, dt);
        }
        if (m_nQ == 0) {
            m_dH = m_dHInf = 1.0;
        } else {
            m_dHInf = BoltzmannInf(V, m_dInactVMid, m_dInactSlope);
            m_dTauH = BoltzmannTau(V, m_dInactVMid, m_dInactSlope, m_dInactTauMax);
            m_dH = Relax(m_dH, m_dHInf, m_dTauH, dt);
        }
        break;
    case 2:
        if (m_nP == 0) {
            m_dM = m_dMInf = 1.0;
        } else {
            m_dMInf = m_formula[FORMULA_M_INF].Evaluate(V);
            m_dTauM = m_formula[FORMULA_TAU_M].Evaluate(V);
            m_dM = Relax(m_dM, m_dMInf, m_dTauM, dt);
        }
        if (m_nQ == 0) {
            m_dH = m_dHInf = 1.0;
        } else {
            m_dHInf = m_formula[FORMULA_H_INF].Evaluate(V);
            m_dTauH = m_formula[FORMULA_TAU_H].Evaluate(V);
            m_dH = Relax(m_dH, m_dHInf, m_dTauH, dt);
        }
        break;
    default: {
        // Kinds 1 and 3 differ only in where the rates come from. RateStep works from the rates
        // directly, so for a gate with an exponent m_dMInf and m_dTauM, or their h counterparts,
        // are not updated on this path.
        const bool user = m_nEquationKind == 3;
        if (m_nP == 0) {
            m_dM = m_dMInf = 1.0;
        } else {
            m_dAlphaM = user ? m_formula[FORMULA_ALPHA_M].Evaluate(V) : CalcRate(V, m_alphaM);
            m_dBetaM = user ? m_formula[FORMULA_BETA_M].Evaluate(V) : CalcRate(V, m_betaM);
            m_dM = RateStep(m_dM, m_dAlphaM, m_dBetaM, dt);
        }
        if (m_nQ == 0) {
            m_dH = m_dHInf = 1.0;
        } else {
            m_dAlphaH = user ? m_formula[FORMULA_ALPHA_H].Evaluate(V) : CalcRate(V, m_alphaH);
            m_dBetaH = user ? m_formula[FORMULA_BETA_H].Evaluate(V) : CalcRate(V, m_betaH);
            m_dH = RateStep(m_dH, m_dAlphaH, m_dBetaH, dt);
        }
        break;
    }
    }
}

// Gives the conductance in pG and the current in pI, and returns conductance times equilibrium
// potential. The gates must already be at the wanted time, since this only reads them.
double CChannel::CalcCurrent(double V, double* pG, double* pI, double CaIn) {
    if (!m_bActive || m_bDrugBlocked) {
        *pG = 0.0;
        *pI = 0.0;
        return 0.0;
    }
    double g = m_dGMax;
    // Repeated multiplication raises the gates to their exponents: a maximum of 120 with m = 0.5
    // cubed and h = 0.6 once gives 120 * 0.125 * 0.6 = 9. An exponent of 0 leaves the factor out.
    for (int i = 0; i < m_nP; ++i)
        g *= m_dM;
    for (int i = 0; i < m_nQ; ++i)
        g *= m_dH;
    // Dependence 1 grows linearly with calcium and is full from K upwards; dependence 2 falls
    // linearly and is 0 from K upwards. At a quarter of K they leave 0.25 and 0.75 of g. The CaIn
    // < K tests also keep a K of 0 from being divided by when CaIn is 0 or more.
    const double K = m_dCaSaturation;
    if (m_nCaDependence == 1) {
        if (CaIn < K) g = g * CaIn / K;
    } else if (m_nCaDependence == 2) {
        g = CaIn < K ? g * (K - CaIn) / K : 0.0;
    }
    *pG = g;
    // Without calcium on both sides the equilibrium potential keeps its value.
    if (m_nVariableE == 1 && CaIn > 0.0 && g_dCaOut > 0.0)
        m_dE = 29.0 * std::log10(g_dCaOut / CaIn);
    *pI = (V - m_dE) * g;
    // The part of the current that does not depend on V, as I = g * V - g * E. With g = 9, E = 50
    // and V = -20 this is 450, and pI holds -630 = -180 - 450.
    return g * m_dE;
}

// Fills the four tables by running the checked steady-state computation at every grid potential.
// The caller must have set m_bTablesBuilt first, or SetSteadyState would start another build from
// inside this one. The gates, inf and tau are overwritten on the way.
BOOL CChannel::BuildLookupTable() {
    std::unique_ptr<TableProgress> progress = ChannelMessages::BeginProgress(m_strName);
    BOOL result = TRUE;
    double V = -130.0;
    for (int i = 0; i < kTableSize; ++i) {
        if (!SetSteadyState(V)) {
            result = FALSE;
            break;
        }
        m_mInfTable[i] = m_dMInf;
        m_tauMTable[i] = m_dTauM;
        m_hInfTable[i] = m_dHInf;
        m_tauHTable[i] = m_dTauH;
        // Entry i belongs to -130 + i / 10, so this step and the starting potential must stay in
        // line with TableIndex.
        V += 0.1;
        // Progress is reported every 80 entries to keep its cost down, and the build also works
        // when there is no progress object.
        if (i % 80 == 0 && progress && !progress->Update(i * 100 / kTableSize)) {
            // Cancelled: the run goes on without tables.
            g_bUseLookupTables = FALSE;
            // Result stays TRUE here: cancelling is not an error, but the tables are only partly
            // filled and must not count as built.
            m_bTablesBuilt = FALSE;
            break;
        }
    }
    progress.reset();
    // CheckSteady has already told the user why. Clearing both flags keeps the incomplete tables
    // from being taken as built.
    if (!result) {
        g_bUseLookupTables = FALSE;
        m_bTablesBuilt = FALSE;
    }
    return result;
}

// Compiles only the four formulas that the current kind evaluates, and relies on each group of
// four having consecutive indices. The pre-defined kinds have nothing to compile and succeed.
BOOL CChannel::CompileFormulas() {
    int first = -1;
    if (m_nEquationKind == 3)
        first = FORMULA_ALPHA_M;
    else if (m_nEquationKind == 2)
        first = FORMULA_M_INF;
    if (first < 0) return TRUE;
    BOOL ok = TRUE;
    // Carries on after a failure so that each of the four gets compiled, not just those before the
    // first bad one.
    for (int i = first; i < first + 4; ++i)
        if (!m_formula[i].Compile()) ok = FALSE;
    return ok;
}

// Copies the editable parameters. The active, drug-block and display flags are left out, so a
// round trip through StoreEdit does not change them.
ChannelEdit CChannel::GetEdit() const {
    ChannelEdit v;
    v.nEquationKind = m_nEquationKind;
    v.bVarTauOK = m_bVarTauOK;
    v.bUserVarTauOK = m_bUserVarTauOK;
    v.bAlphaBetaOK = m_bAlphaBetaOK;
    v.bUserAlphaBetaOK = m_bUserAlphaBetaOK;
    v.strName = m_strName;
    v.strMnemonic = m_strMnemonic;
    v.nVariableE = m_nVariableE;
    v.bCarriesCalcium = m_bCarriesCalcium;
    // With a variable equilibrium potential this is the value CalcCurrent last worked out, because
    // it overwrites m_dE.
    v.dE = m_dE;
    v.dGMax = m_dGMax;
    v.nCaDependence = m_nCaDependence;
    v.dCaSaturation = m_dCaSaturation;
    v.dActVMid = m_dActVMid;
    v.dActSlope = m_dActSlope;
    v.dActTauMax = m_dActTauMax;
    v.dInactVMid = m_dInactVMid;
    v.dInactSlope = m_dInactSlope;
    v.dInactTauMax = m_dInactTauMax;
    // The order alpha m, beta m, alpha h, beta h is shared with Assign and with the stored record.
    v.rates[0] = m_alphaM;
    v.rates[1] = m_betaM;
    v.rates[2] = m_alphaH;
    v.rates[3] = m_betaH;
    for (int i = 0; i < kChannelFormulaCount; ++i)
        v.formulas[i] = m_formula[i].m_strText;
    v.nP = m_nP;
    v.nQ = m_nQ;
    v.colour = m_colour;
    return v;
}

// Copies the parameters only. The formulas are replaced by uncompiled ones and existing tables are
// not invalidated, so the callers have to see to both. With bIdentity FALSE the name and mnemonic
// are kept.
void CChannel::Assign(const ChannelEdit& v, BOOL bIdentity) {
    m_nEquationKind = v.nEquationKind;
    m_bVarTauOK = v.bVarTauOK;
    m_bUserVarTauOK = v.bUserVarTauOK;
    m_bAlphaBetaOK = v.bAlphaBetaOK;
    m_bUserAlphaBetaOK = v.bUserAlphaBetaOK;
    if (bIdentity) {
        m_strName = v.strName;
        m_strMnemonic = v.strMnemonic;
    }
    m_nVariableE = v.nVariableE;
    m_bCarriesCalcium = v.bCarriesCalcium;
    m_dE = v.dE;
    m_dGMax = v.dGMax;
    m_nCaDependence = v.nCaDependence;
    m_dCaSaturation = v.dCaSaturation;
    m_dActVMid = v.dActVMid;
    m_dActSlope = v.dActSlope;
    m_dActTauMax = v.dActTauMax;
    m_dInactVMid = v.dInactVMid;
    m_dInactSlope = v.dInactSlope;
    m_dInactTauMax = v.dInactTauMax;
    m_alphaM = v.rates[0];
    m_betaM = v.rates[1];
    m_alphaH = v.rates[2];
    m_betaH = v.rates[3];
    for (int i = 0; i < kChannelFormulaCount; ++i)
        m_formula[i] = CFormula(v.formulas[i]);
    m_nP = v.nP;
    m_nQ = v.nQ;
    m_colour = v.colour;
}

void CChannel::StoreEdit(const ChannelEdit& values, BOOL bIdentity) {
    Assign(values, bIdentity);
    CompileFormulas();
    // The tables describe the previous equations; the next SetSteadyState builds new ones if
    // tables are in use.
    m_bTablesBuilt = FALSE;
}

namespace {
// The stored fields of a record, read whole before any of them is kept.
struct StoredChannel {
    ChannelEdit v;
    int nActive = 1;
    // Indexed by quantity first and clamp mode second, with mode 1 for voltage clamp.
    BOOL show[3][2] = {}; // current, conductance, activation by clamp mode
};

// Reads the fields that both layouts share, in exactly the order Serialize writes them; any change
// must be made in both places. The range checks hold the selectors to the values the calculations
// distinguish.
void ReadCommon(CheckedReader& r, StoredChannel& s, bool legacy) {
    CArchive& ar = r.Archive();
    s.v.strName = ar.ReadString();
    s.v.strMnemonic = ar.ReadString();
    s.nActive = r.Word();
    s.v.nVariableE = r.WordRange("variable equilibrium potential", 0, 1);
    s.v.dE = r.Finite("equilibrium potential");
    s.v.dGMax = r.Finite("maximum conductance");
    s.v.nCaDependence = r.WordRange("calcium dependence", 0, 2);
    s.v.dCaSaturation = r.Finite("[Ca]i saturation");
    s.v.dActVMid = r.Finite("activation V mid");
    s.v.dActSlope = r.Finite("activation slope");
    s.v.dActTauMax = r.Finite("activation tau max");
    s.v.nP = r.Word();
    s.v.dInactVMid = r.Finite("inactivation V mid");
    s.v.dInactSlope = r.Finite("inactivation slope");
    s.v.dInactTauMax = r.Finite("inactivation tau max");
    s.v.nQ = r.Word();
    s.v.colour = r.Colour();
    // The old layout has one word per quantity, which is applied to both clamp modes; the present
    // one has six double words.
    if (legacy) {
        for (int f = 0; f < 3; ++f)
            s.show[f][0] = s.show[f][1] = r.Word();
    } else {
        // Voltage clamp's three first, then current clamp's.
        for (int mode : {1, 0})
            for (int f = 0; f < 3; ++f)
                s.show[f][mode] = BOOL(r.DWord());
    }
    s.v.nEquationKind = r.WordRange("equation kind", 0, 3);
    s.v.bVarTauOK = r.Word();
    s.v.bUserVarTauOK = r.Word();
    s.v.bAlphaBetaOK = r.Word();
    s.v.bUserAlphaBetaOK = r.Word();
    s.v.bCarriesCalcium = r.Word();
    static const char* const names[4][3] = {{"alpha m A", "alpha m B", "alpha m C"},
                                            {"beta m A", "beta m B", "beta m C"},
                                            {"alpha h A", "alpha h B", "alpha h C"},
                                            {"beta h A", "beta h B", "beta h C"}};
    for (int k = 0; k < 4; ++k) {
        s.v.rates[k].nType = r.Word();
        s.v.rates[k].dA = r.Finite(names[k][0]);
        s.v.rates[k].dB = r.Finite(names[k][1]);
        s.v.rates[k].dC = r.Finite(names[k][2]);
    }
    // No count is stored, so the number of formulas is itself part of the layout.
    for (std::string& f : s.v.formulas)
        f = ar.ReadString();
}
} // namespace

void CChannel::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        SerializeTagString(ar, kTag);
        ar.WriteString(m_strName);
        ar.WriteString(m_strMnemonic);
        ar.WriteWord(uint16_t(m_bActive));
        ar.WriteWord(uint16_t(m_nVariableE));
        ar.WriteDouble(m_dE);
        ar.WriteDouble(m_dGMax);
        ar.WriteWord(uint16_t(m_nCaDependence));
        ar.WriteDouble(m_dCaSaturation);
        ar.WriteDouble(m_dActVMid);
        ar.WriteDouble(m_dActSlope);
        ar.WriteDouble(m_dActTauMax);
        ar.WriteWord(uint16_t(m_nP));
        ar.WriteDouble(m_dInactVMid);
        ar.WriteDouble(m_dInactSlope);
        ar.WriteDouble(m_dInactTauMax);
        ar.WriteWord(uint16_t(m_nQ));
        ar.WriteDWord(m_colour);
        // Voltage clamp goes first, matching the order in which ReadCommon takes the flags back.
        for (int mode : {1, 0}) {
            ar.WriteDWord(uint32_t(m_bShowCurrent[mode]));
            ar.WriteDWord(uint32_t(m_bShowConductance[mode]));
            ar.WriteDWord(uint32_t(m_bShowActivation[mode]));
        }
        ar.WriteWord(uint16_t(m_nEquationKind));
        ar.WriteWord(uint16_t(m_bVarTauOK));
        ar.WriteWord(uint16_t(m_bUserVarTauOK));
        ar.WriteWord(uint16_t(m_bAlphaBetaOK));
        ar.WriteWord(uint16_t(m_bUserAlphaBetaOK));
        ar.WriteWord(uint16_t(m_bCarriesCalcium));
        for (const RateSet* r : {&m_alphaM, &m_betaM, &m_alphaH, &m_betaH}) {
            ar.WriteWord(uint16_t(r->nType));
            ar.WriteDouble(r->dA);
            ar.WriteDouble(r->dB);
            ar.WriteDouble(r->dC);
        }
        for (const CFormula& f : m_formula)
            ar.WriteString(f.m_strText);
        SerializeReserved(ar, kMarker);
        return;
    }

    // The old layout begins with a banner instead of the tag, so the choice must be made before
    // anything is read from the archive.
    if (g_nLegacyModule == 5) {
        if (!ReadLegacy(ar)) ar.ThrowFormat("the channel description file is not recognised");
        return;
    }

    CheckedReader r(ar, "the channel's ");
    if (ar.ReadString() != kTag) r.Fail("tag", "is not \"Neuron Model Channel\"");
    StoredChannel s;
    ReadCommon(r, s, false);
    if (ar.ReadDWord() != kMarker) r.Fail("record", "does not end with its marker");

    // The channel is first changed here, after the tag, all fields and the marker have been read,
    // so a record that raises an exception earlier leaves it as it was.
    Assign(s.v, TRUE);
    m_bActive = s.nActive;
    for (int mode = 0; mode < 2; ++mode) {
        m_bShowCurrent[mode] = s.show[0][mode];
        m_bShowConductance[mode] = s.show[1][mode];
        m_bShowActivation[mode] = s.show[2][mode];
    }
    // New equations: tables built for the old ones are not reused.
    m_bTablesBuilt = FALSE;
    CompileFormulas();
}

// Reads the old layout, which has no end marker to check. A wrong banner is explained to the user
// and answered with FALSE, which Serialize turns into a format error; the channel is then
// unchanged.
BOOL CChannel::ReadLegacy(CArchive& ar) {
    const std::string banner = ar.ReadString();
    if (banner != kLegacyBanner) {
        if (banner.empty())
            ChannelMessages::Message(
                "Attempted to load unrecognized channel description file. Do not run this.",
                MB_OK | MB_ICONSTOP);
        else
            ChannelMessages::Message("Attempted to load incorrect channel description file (for '" +
                                         banner + "'). Do not run this.",
                                     MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    CheckedReader r(ar, "the old channel's ");
    StoredChannel s;
    ReadCommon(r, s, true);
    Assign(s.v, TRUE);
    m_bActive = s.nActive;
    for (int mode = 0; mode < 2; ++mode) {
        m_bShowCurrent[mode] = s.show[0][mode];
        m_bShowConductance[mode] = s.show[1][mode];
        m_bShowActivation[mode] = s.show[2][mode];
    }
    m_bTablesBuilt = FALSE;
    CompileFormulas();
    return TRUE;
}

// The file holds a bare channel record, and g_nLegacyModule decides which layout is expected. The
// caller owns the result; if reading throws, the half-made channel is freed.
std::unique_ptr<CChannel> CChannel::ReadFile(const std::string& path) {
    CArchive ar(CArchive::load, ReadWholeFile(path), path);
    auto channel = std::make_unique<CChannel>();
    channel->Serialize(ar);
    return channel;
}

// The record is built in memory first, so an exception while serializing comes before the file is
// touched.
void CChannel::WriteFile(const std::string& path) {
    CArchive ar(CArchive::store, {}, path);
    Serialize(ar);
    WriteWholeFile(path, ar.Buffer());
}
