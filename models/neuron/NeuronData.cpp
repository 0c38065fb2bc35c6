/*
 * Holds the settings of a simulated nerve cell: its channels, synapses, drugs, axes, clamp pulses
 * and the rules for which traces are visible. A new object starts with two channels and a table of
 * default synapses; Serialize saves the whole state or replaces it from an archive, checking
 * values as they are read. Traces are known by one running number, which GetTraceAxis and
 * IsTraceShown split into fixed, synapse and channel traces in the same way. Many settings exist
 * once for each clamp mode and are indexed by Mode(). The calcium release settings are globals
 * shared beyond the object, and both construction and loading write them.
 */
#include "models/neuron/NeuronData.h"

#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "platform/archive/Archive.h"

DEFINE_SERIAL(CNeuronData, CScopeData, 1)

namespace {
// The axis of each stored range: potential, current and conductance.
constexpr int kRangeAxis[3] = {NEURON_AXIS_VOLTAGE, NEURON_AXIS_CURRENT, NEURON_AXIS_CONDUCTANCE};

// The ranges the forms and dialogs allow, which the engine relies on.
constexpr double kMinTimeStep = 0.0001, kMaxTimeStep = 50.0;
constexpr double kMinDuration = 0.001, kMaxDuration = 1e6;
constexpr int kMaxSlowDown = 10000000;
constexpr int kMaxAxisSize = 10;
} // namespace

// Returns a complete channel that the caller owns. m_nQ is 0, so the kinetics graph draws no
// inactivation curve for it, yet its m_dInactTauMax of 1.0 still counts towards that graph's y
// maximum.
std::unique_ptr<CChannel> MakeDelayedRectifierChannel() {
    auto ch = std::make_unique<CChannel>();
    ch->m_strName = "Delayed rectifier K";
    ch->m_strMnemonic = "DK";
    ch->m_nEquationKind = 1;
    ch->m_dE = -82.0;
    ch->m_dGMax = 36.0;
    ch->m_nP = 4;
    ch->m_nQ = 0;
    ch->m_alphaM = {3, -0.01, 60.0, -10.0};
    ch->m_betaM = {2, 0.125, 70.0, -80.0};
    ch->m_alphaH = {1, 1.0, 1.0, 1.0};
    ch->m_betaH = {1, 1.0, 1.0, 1.0};
    ch->m_dActVMid = -57.0;
    ch->m_dActSlope = 18.0;
    ch->m_dActTauMax = 4.0;
    ch->m_dInactVMid = 1.0;
    ch->m_dInactSlope = -1.0;
    ch->m_dInactTauMax = 1.0;
    ch->m_colour = RGB(0, 128, 0);
    ch->m_bVarTauOK = FALSE;
    ch->m_bUserVarTauOK = FALSE;
    ch->m_bAlphaBetaOK = TRUE;
    ch->m_bUserAlphaBetaOK = FALSE;
    // In these texts x--31 subtracts a negative number, so it means x + 31. At x = -30 the first
    // one gives 0.02 * 1 / (1 - exp(-1.25)), about 0.028.
    ch->m_formula[FORMULA_ALPHA_M].m_strText = "0.02*(x--31)/(1-exp((-31-x)/0.8))";
    ch->m_formula[FORMULA_BETA_M].m_strText = "0.005*(-28-x)/(1-exp((x--28)/0.4))";
    return ch;
}

// The order of the two channels fixes their numbers: the plain CChannel is channel 1 and the
// delayed rectifier channel 2, in labels and in drug block lists.
CNeuronData::CNeuronData() : m_pExtraAddIns(std::make_unique<CAddInList>()) {
    m_dDuration = 30.0;
    m_dTimeStep = 0.04;
    m_channels.push_back(std::make_unique<CChannel>());
    m_channels.push_back(MakeDelayedRectifierChannel());
    SetDefaultSynapses();
}

CNeuronData::~CNeuronData() = default;

// Overwrites every synapse in place, mixing the columns of the table with values common to all. It
// also changes the shared release settings, so it affects more than this object.
void CNeuronData::SetDefaultSynapses() {
    struct Defaults {
        BOOL active, repeat;
        const char* description;
        double E, amplitude, facilitationRate, facilitationTau;
        BOOL carriesCa;
        double caProportion;
        BOOL increase, show, voltageDependent;
        COLORREF colour;
    };
    // The row position is the synapse's identity elsewhere: row 0 is letter A in the drug block
    // lists and owns traces 5 and 6, row 4 is letter E. Reordering rows would change what saved
    // block lists refer to. If kNeuronSynapseCount grew without a new row, the missing row would
    // be zero-filled, with a null description.
    static const Defaults kDefaults[kNeuronSynapseCount] = {
        {1, 1, "Nicotinic ACh", 0, 0.1, 1.3, 20, 0, 0, 1, 1, 0, RGB(128, 0, 0)},
        {0, 0, "glycine", -70, 1, 1, 1, 0, 0, 1, 0, 0, RGB(0, 128, 0)},
        {0, 0, "GABA", -50, 1, 1, 1, 0, 0, 1, 0, 0, RGB(0, 0, 128)},
        {0, 0, "Muscarinic ACh", -80, 1, 1.3, 20, 0, 0, 0, 0, 0, RGB(128, 128, 0)},
        {0, 0, "NMDA", 0, 0.1, 1.3, 20, 1, 0.5, 1, 0, 1, RGB(0, 128, 128)},
    };
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        const Defaults& d = kDefaults[k];
        CSynapse& s = m_synapses[k];
        s.m_bActive = d.active;
        s.m_dLatency = 10.0;
        s.m_bRepeat = d.repeat;
        s.m_dRepeatInterval = 20.0;
        s.m_strDescription = d.description;
        s.m_dE = d.E;
        s.m_dDuration = 2.0;
        s.m_dAmplitude = d.amplitude;
        s.m_dFacilitationRate = d.facilitationRate;
        s.m_dFacilitationTau = d.facilitationTau;
        s.m_bCarriesCalcium = d.carriesCa;
        s.m_dCaProportion = d.caProportion;
        s.m_bConductanceIncrease = d.increase;
        // Index 0 and 1 are the two clamp modes, which start out alike.
        s.m_bShowConductance[0] = s.m_bShowConductance[1] = d.show;
        s.m_bShowCurrent[0] = s.m_bShowCurrent[1] = d.show;
        s.m_bVoltageDependent = d.voltageDependent;
        s.m_dBlockA = 0.01008;
        s.m_dBlockC = -17.0;
        s.m_dUnblockA = 0.7;
        s.m_dUnblockC = 17.0;
        s.m_bQuantal = FALSE;
        s.m_dMeanQuantalContent = 5.0;
        s.m_nReleasablePool = 50;
        s.m_bSquareWaveform = TRUE;
        s.m_colour = d.colour;
    }
    // The present external calcium becomes the reference, so m_dCaOut must have its value before
    // this runs.
    g_dCaOutReference = m_dCaOut;
    g_bCaDependentRelease = TRUE;
}

// Maps a trace number to the axis it is plotted on. Numbers 0 to 4 are the fixed traces, then come
// pairs of current and conductance for the synapses, then a block of kNeuronTracesPerChannel for
// each channel. The number is not checked here; IsTraceShown tests the range before it calls.
int CNeuronData::GetTraceAxis(int nTrace) {
    switch (nTrace) {
    case 0:
        return NEURON_AXIS_VOLTAGE;
    case 1:
        return NEURON_AXIS_STIMULUS;
    case 2:
    case 3:
        return NEURON_AXIS_CURRENT;
    case 4:
        return NEURON_AXIS_CALCIUM;
    default:
        break;
    }
    // Synapse traces start at 5, so trace 5 gives remainder 0, a current, and trace 6 gives
    // remainder 1, a conductance. The literal 5 has to agree with kNeuronFixedTraces.
    if (nTrace < kNeuronFirstChannelTrace)
        return (nTrace - 5) % 2 == 0 ? NEURON_AXIS_CURRENT : NEURON_AXIS_CONDUCTANCE;
    switch ((nTrace - kNeuronFirstChannelTrace) % kNeuronTracesPerChannel) {
    case 0:
        return NEURON_AXIS_CURRENT;
    case 1:
        return NEURON_AXIS_CONDUCTANCE;
    default:
        return NEURON_AXIS_ACTIVATION;
    }
}

// A trace is visible when its own flag, the flag of its group and the flag of its axis are all
// set; the own flag and the axis flag are looked up for the present mode. Numbers out of range
// give FALSE.
BOOL CNeuronData::IsTraceShown(int nTrace) {
    if (nTrace < 0 || nTrace >= TraceCount()) return FALSE;
    const int mode = Mode();
    const int axis = GetTraceAxis(nTrace);
    const bool axisShown = m_bAxisShown[mode][axis] != 0;
    bool shown;
    if (nTrace < kNeuronFixedTraces) {
        // The entry of m_bTraceGroup that governs each fixed trace. Traces 2 and 3 share group 2
        // with the synapse and channel currents; conductances use group 3 and activations group 4.
        static const int kGroup[kNeuronFixedTraces] = {0, 1, 2, 2, 5};
        if (nTrace == 1 && mode == NEURON_VOLTAGE_CLAMP) return FALSE;
        shown = m_bTraceShown[mode][nTrace] && m_bTraceGroup[kGroup[nTrace]];
    } else if (nTrace < kNeuronFirstChannelTrace) {
        const CSynapse& s = m_synapses[(nTrace - 5) / 2];
        shown = (nTrace - 5) % 2 == 0 ? s.m_bShowCurrent[mode] && m_bTraceGroup[2]
                                      : s.m_bShowConductance[mode] && m_bTraceGroup[3];
    } else {
        // This one permission hides all channel traces, whatever the channels' own flags say.
        if (!m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE]) return FALSE;
        // Trace kNeuronFirstChannelTrace + kNeuronTracesPerChannel + 1 gives c = 1 and remainder
        // 1, the conductance of the second channel. c is not checked again, so this relies on the
        // TraceCount() test at the top.
        const int c = (nTrace - kNeuronFirstChannelTrace) / kNeuronTracesPerChannel;
        const CChannel& ch = *m_channels[size_t(c)];
        switch ((nTrace - kNeuronFirstChannelTrace) % kNeuronTracesPerChannel) {
        case 0:
            shown = ch.m_bShowCurrent[mode] && m_bTraceGroup[2];
            break;
        case 1:
            shown = ch.m_bShowConductance[mode] && m_bTraceGroup[3];
            break;
        default:
            shown = ch.m_bShowActivation[mode] && m_bTraceGroup[4];
            break;
        }
    }
    return shown && axisShown ? TRUE : FALSE;
}

// Saves the top and bottom of the voltage, current and conductance axes in the slot of the present
// mode. As the slot comes from Mode(), a change of mode needs this call before the switch and
// RestoreAxisRanges after it. The other axes have no copy for each mode.
void CNeuronData::StoreAxisRanges() {
    for (int r = 0; r < 3; ++r) {
        m_dStoredRange[Mode()][r][0] = m_dAxisTop[kRangeAxis[r]];
        m_dStoredRange[Mode()][r][1] = m_dAxisBottom[kRangeAxis[r]];
    }
}

void CNeuronData::RestoreAxisRanges() {
    for (int r = 0; r < 3; ++r) {
        m_dAxisTop[kRangeAxis[r]] = m_dStoredRange[Mode()][r][0];
        m_dAxisBottom[kRangeAxis[r]] = m_dStoredRange[Mode()][r][1];
    }
}

// Empties the lists but keeps the m_pExtraAddIns object, which Serialize uses without a null test.
// The synapses are a fixed array and stay as they are.
void CNeuronData::DeleteAddIns() {
    CScopeData::DeleteAddIns();
    m_channels.clear();
    m_pExtraAddIns->RemoveAll();
}

// Searches only the drugs that are applied. With "2A" in the list of an applied drug, channel 2
// and the first synapse are both blocked.
BOOL CNeuronData::DrugListContains(char ch) const {
    for (int d = 0; d < kNeuronDrugCount; ++d)
        if (m_bDrugApplied[d] && m_strDrugBlocks[d].find(ch) != std::string::npos) return TRUE;
    return FALSE;
}

BOOL CNeuronData::DrugBlocksChannel(int c) const {
    // Block lists name channels by one digit, so only channels 1 to 9.
    if (c < 0 || c > 8) return FALSE;
    // Index 0 looks for '1' and index 8 for '9'; the next character after that is no longer a
    // digit.
    return DrugListContains(char('1' + c));
}

// Synapses are named by capital letters, index 0 being 'A', and the search tells capitals from
// small letters.
BOOL CNeuronData::DrugBlocksSynapse(int k) const {
    if (k < 0 || k >= kNeuronSynapseCount) return FALSE;
    return DrugListContains(char('A' + k));
}

// A channel without a mnemonic is labelled by its number counted from 1, so index 2 gives "3". The
// index must be valid.
std::string CNeuronData::ChannelLabel(int c) const {
    const std::string& m = m_channels[size_t(c)]->m_strMnemonic;
    return m.empty() ? std::to_string(c + 1) : m;
}

// The storing branch returns at its end, and everything after it is reading. Values have no names
// in the archive, so both branches must handle the same fields in the same order and width,
// including the four reserved blocks. The array sizes are part of the layout too: a different
// axis, drug or synapse count would shift everything that follows.
void CNeuronData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Before the present ranges are written, so the stored copy of this
        // mode agrees with them.
        StoreAxisRanges();
        SerializeReserved(ar, 1234);
        ar.WriteDWord(uint32_t(m_nMethod));
        for (double v :
             {m_dMaxTimeStep, m_dMaxDeltaActiv, m_dMinDeltaActiv, m_dMaxDeltaMV, m_dMinDeltaMV})
            ar.WriteDouble(v);
        ar.WriteDWord(uint32_t(m_bUseLookupTable));
        // Here, as in the other paired settings below, mode 1 is written before mode 0.
        for (int a = 0; a < kNeuronAxisCount; ++a) {
            ar.WriteDWord(uint32_t(m_bAxisShown[1][a]));
            ar.WriteDWord(uint32_t(m_bAxisShown[0][a]));
            ar.WriteDouble(m_dAxisTop[a]);
            ar.WriteDouble(m_dAxisBottom[a]);
        }
        for (int t = 0; t < kNeuronFixedTraces; ++t) {
            ar.WriteDWord(uint32_t(m_bTraceShown[1][t]));
            ar.WriteDWord(uint32_t(m_bTraceShown[0][t]));
            ar.WriteDWord(m_traceColour[t]);
        }
        // The indices are mode, range, then top or bottom. The order is uneven: for potential and
        // current mode 0 comes first, for conductance mode 1. The list in the reading branch
        // repeats this exactly.
        const auto& r = m_dStoredRange;
        for (double v : {r[0][0][0], r[0][0][1], r[1][0][0], r[1][0][1], r[0][1][0], r[0][1][1],
                         r[1][1][0], r[1][1][1], r[1][2][0], r[1][2][1], r[0][2][0], r[0][2][1]})
            ar.WriteDouble(v);
        ar.WriteDWord(uint32_t(m_nClampMode));
        for (double v :
             {m_dPulse1Amp, m_dPulse2Amp, m_dPulse1Dur, m_dPulse2Dur, m_dPulse1Ramp, m_dPulse2Ramp,
              m_dPulse1Delay, m_dPulse2Delay, m_dClamp1Dur, m_dClamp1Pot, m_dHoldPot, m_dInterval,
              m_dClamp2Pot, m_dClamp2Dur, m_dHoldDur, m_dClamp1Ramp, m_dClamp2Ramp})
            ar.WriteDouble(v);
        for (double v : {m_dLeakG, m_dLeakE, m_dCm, m_dNoise, m_dRestV, m_dCaOut, m_dCaInInitial,
                         m_dCaInflow, m_dCaInMin, m_dCaTau})
            ar.WriteDouble(v);
        ar.WriteDWord(uint32_t(m_nSweepMode));
        ar.WriteDWord(uint32_t(m_nTriggerMode));
        ar.WriteDouble(m_dTriggerLevel);
        ar.WriteDouble(m_dTriggerDelay);
        ar.WriteDWord(uint32_t(m_bCadmium));
        for (int d = 0; d < kNeuronDrugCount; ++d) {
            ar.WriteDWord(uint32_t(m_bDrugApplied[d]));
            ar.WriteString(m_strDrugName[d]);
            ar.WriteString(m_strDrugBlocks[d]);
        }
        ar.WriteDWord(uint32_t(m_nStimulusDisplay));
        // m_bSetupShow has one more entry than this loop writes; the last follows on its own after
        // m_bShowDetails.
        for (int i = 0; i < NEURON_SETUP_SIZE; ++i)
            ar.WriteDWord(uint32_t(m_bSetupShow[i]));
        ar.WriteDWord(uint32_t(m_nActiveChannelDisplay));
        for (BOOL f : m_bShow)
            ar.WriteDWord(uint32_t(f));
        ar.WriteDWord(uint32_t(g_bCaDependentRelease));
        ar.WriteDouble(g_dCaOutReference);
        ar.WriteDouble(g_dReleaseFactor);
        for (int a = 0; a < kNeuronAxisCount; ++a) {
            ar.WriteLong(m_nAxisSize[1][a]);
            ar.WriteLong(m_nAxisSize[0][a]);
        }
        ar.WriteDouble(m_dDiameter);
        // The steps go voltage clamp first, the parameters after them current clamp first; the
        // reading branch does the same.
        ar.WriteFloat(m_fVCIncStep);
        ar.WriteFloat(m_fCCIncStep);
        ar.WriteLong(m_nCCIncParam);
        ar.WriteLong(m_nVCIncParam);
        ar.WriteDWord(uint32_t(m_bShowDetails));
        ar.WriteDWord(uint32_t(m_bSetupShow[NEURON_SETUP_SIZE]));
        SerializeReserved(ar, 1234);
        ar.WriteCount(uint32_t(m_channels.size()));
        for (const auto& ch : m_channels)
            ar.WriteObject(ch.get());
        for (CSynapse& s : m_synapses)
            s.Serialize(ar);
        m_pExtraAddIns->Serialize(ar);
        SerializeReserved(ar, 1234);
        CScopeData::Serialize(ar);
        SerializeReserved(ar, 1234);
        return;
    }

    // Read into this object, which the document swaps in only when the
    // whole file was read; the shared release settings are set last.
    DeleteAddIns();
    CheckedReader in(ar, "the nerve-cell ");
    SerializeReserved(ar, 1234);
    m_nMethod = in.Int("integration method", NEURON_ADAPTIVE, NEURON_RUNGE_KUTTA);
    m_dMaxTimeStep = in.Range("maximum time step", 0.001, 100.0);
    m_dMaxDeltaActiv = in.Range("maximum activation change", 0.00001, 0.05);
    m_dMinDeltaActiv = in.Range("minimum activation change", 0.00000001, 0.01);
    m_dMaxDeltaMV = in.Range("maximum potential change", 0.0001, 100.0);
    m_dMinDeltaMV = in.Range("minimum potential change", 0.00001, 100.0);
    m_bUseLookupTable = in.Bool();
    for (int a = 0; a < kNeuronAxisCount; ++a) {
        m_bAxisShown[1][a] = in.Bool();
        m_bAxisShown[0][a] = in.Bool();
        m_dAxisTop[a] = in.Finite("axis top");
        m_dAxisBottom[a] = in.Finite("axis bottom");
    }
    for (int t = 0; t < kNeuronFixedTraces; ++t) {
        m_bTraceShown[1][t] = in.Bool();
        m_bTraceShown[0][t] = in.Bool();
        m_traceColour[t] = in.Colour();
    }
    auto& r = m_dStoredRange;
    for (double* v : {&r[0][0][0], &r[0][0][1], &r[1][0][0], &r[1][0][1], &r[0][1][0], &r[0][1][1],
                      &r[1][1][0], &r[1][1][1], &r[1][2][0], &r[1][2][1], &r[0][2][0], &r[0][2][1]})
        *v = in.Finite("stored axis range");
    m_nClampMode = in.Int("clamp mode", NEURON_CURRENT_CLAMP, NEURON_VOLTAGE_CLAMP);
    m_dPulse1Amp = in.Range("pulse 1 amplitude", -1.0, 1.0);
    m_dPulse2Amp = in.Range("pulse 2 amplitude", -1.0, 1.0);
    m_dPulse1Dur = in.Range("pulse 1 duration", 0.0, 10000.0);
    m_dPulse2Dur = in.Range("pulse 2 duration", 0.0, 1000.0);
    m_dPulse1Ramp = in.Range("pulse 1 ramp", 0.0, 10000.0);
    m_dPulse2Ramp = in.Range("pulse 2 ramp", 0.0, 10000.0);
    m_dPulse1Delay = in.Range("pulse 1 delay", 0.0, 10000.0);
    m_dPulse2Delay = in.Range("pulse 2 delay", 0.0, 10000.0);
    m_dClamp1Dur = in.Range("clamp 1 duration", 0.0, 10000.0);
    m_dClamp1Pot = in.Range("clamp 1 potential", -200.0, 200.0);
    m_dHoldPot = in.Range("holding potential", -200.0, 200.0);
    m_dInterval = in.Range("interval", 0.0, 10000.0);
    m_dClamp2Pot = in.Range("clamp 2 potential", -200.0, 200.0);
    m_dClamp2Dur = in.Range("clamp 2 duration", 0.0, 10000.0);
    m_dHoldDur = in.Range("holding duration", 0.0, 10000.0);
    m_dClamp1Ramp = in.Range("clamp 1 ramp", 0.0, 10000.0);
    m_dClamp2Ramp = in.Range("clamp 2 ramp", 0.0, 10000.0);
    m_dLeakG = in.Range("leakage conductance", 0.0001, 1000.0);
    m_dLeakE = in.Range("leakage equilibrium potential", -200.0, 200.0);
    m_dCm = in.Range("membrane capacitance", 0.0001, 1000.0);
    m_dNoise = in.Range("noise", 0.0, 1000.0);
    m_dRestV = in.Range("initial resting potential", -200.0, 200.0);
    m_dCaOut = in.Range("external calcium", 1000.0, 1e9);
    m_dCaInInitial = in.Range("initial internal calcium", 0.00001, 5000.0);
    m_dCaInflow = in.Range("calcium inflow factor", 1e-7, 1.0);
    m_dCaInMin = in.Range("minimum internal calcium", 0.0001, 10000.0);
    m_dCaTau = in.Range("calcium time constant", 0.0001, 10000.0);
    m_nSweepMode = in.Int("sweep mode", 0, 3);
    m_nTriggerMode = in.Int("trigger mode", 0, 1);
    m_dTriggerLevel = in.Finite("trigger level");
    m_dTriggerDelay = in.Range("trigger delay", 0.0, 1000000.0);
    m_bCadmium = in.Bool();
    for (int d = 0; d < kNeuronDrugCount; ++d) {
        m_bDrugApplied[d] = in.Bool();
        m_strDrugName[d] = ar.ReadString();
        m_strDrugBlocks[d] = ar.ReadString();
    }
    m_nStimulusDisplay = in.Int("stimulus display", 0, 1);
    for (int i = 0; i < NEURON_SETUP_SIZE; ++i)
        m_bSetupShow[i] = in.Bool();
    m_nActiveChannelDisplay = in.Int("active-channel display", 0, 3);
    for (BOOL& f : m_bShow)
        f = in.Bool();
    // The three release settings wait in locals, because writing the globals here would affect the
    // shared state even if a later field turned out to be bad.
    const BOOL bCaDependentRelease = in.Bool();
    // The lower limit rules out zero and negative references.
    const double dCaOutReference = in.Range("calcium reference", 1e-300, 1e300);
    const double dReleaseFactor = in.Finite("release factor");
    for (int a = 0; a < kNeuronAxisCount; ++a) {
        m_nAxisSize[1][a] = in.Int("axis size", 1, kMaxAxisSize);
        m_nAxisSize[0][a] = in.Int("axis size", 1, kMaxAxisSize);
    }
    m_dDiameter = in.Range("diameter", 0.1, 1000.0);
    m_fVCIncStep = in.FiniteFloat("voltage-clamp increment step");
    m_fCCIncStep = in.FiniteFloat("current-clamp increment step");
    // Accepts -1 as well as the indices 0 to count - 1.
    m_nCCIncParam =
        in.Int("current-clamp increment parameter", -1, kNeuronCurrentClampIncParams - 1);
    m_nVCIncParam =
        in.Int("voltage-clamp increment parameter", -1, kNeuronVoltageClampIncParams - 1);
    m_bShowDetails = in.Bool();
    m_bSetupShow[NEURON_SETUP_SIZE] = in.Bool();
    SerializeReserved(ar, 1234);
    // A channel record is at least its tag's class reference and a few fields.
    const uint32_t nChannels = ar.ReadCount(2);
    // The channels are collected aside and moved in once all are read and none is null. Other
    // methods, such as IsTraceShown and ChannelLabel, use the entries of m_channels without a null
    // test.
    std::vector<std::unique_ptr<CChannel>> channels;
    for (uint32_t c = 0; c < nChannels; ++c) {
        channels.push_back(ar.ReadObjectAs<CChannel>());
        if (!channels.back())
            ar.ThrowFormat("the file is damaged: the channel list holds an empty entry");
    }
    m_channels = std::move(channels);
    // No count is stored for the synapses; the array size alone decides how many records are read.
    for (CSynapse& s : m_synapses)
        s.Serialize(ar);
    m_pExtraAddIns->Serialize(ar);
    SerializeReserved(ar, 1234);
    CScopeData::Serialize(ar);
    // The base class reads these three fields itself, so their limits can be checked only after
    // its Serialize has run.
    in.Within("sweep duration", m_dDuration, kMinDuration, kMaxDuration);
    in.Within("time step", m_dTimeStep, kMinTimeStep, kMaxTimeStep);
    in.Within("slow-down factor", m_nSlowDown, 0, kMaxSlowDown);
    SerializeReserved(ar, 1234);
    // Replaces the values that the constructor put into the shared settings, now that every field
    // has been read.
    g_bCaDependentRelease = bCaDependentRelease;
    g_dCaOutReference = dCaOutReference;
    g_dReleaseFactor = dReleaseFactor;
}
