/*
 * Holds the Hodgkin-Huxley parameters and display settings, lists them as text and moves them to
 * and from a document archive. Many display settings exist once for each clamp mode, and
 * m_nClampMode selects the set in use. The voltage, current and conductance ranges are instead
 * copied between the working axis arrays and m_dStoredRange by SaveClampRanges and
 * LoadClampRanges. Loading and storing are two separate sequences in one method and must agree
 * field by field, since the archive holds values without names.
 */
#include "models/hh/HHData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>

#include "app/AppServices.h"
#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "platform/archive/Archive.h"

// The class schema stays at 1; the one difference in layout handled here, the trace-available
// flags, goes by the document format number instead.
DEFINE_SERIAL(CHHData, CScopeData, 1)

const COLORREF CHHData::kDefaultTraceColour[kHHTraceCount] = {
    RGB(255, 0, 0), RGB(255, 0, 255), RGB(0, 0, 255),   RGB(0, 128, 0),   RGB(255, 0, 255),
    RGB(0, 0, 255), RGB(128, 0, 0),   RGB(128, 128, 0), RGB(255, 0, 255), RGB(0, 0, 255),
    RGB(255, 0, 0), RGB(0, 128, 128), RGB(0, 0, 128),   RGB(255, 0, 255), RGB(0, 0, 255)};

namespace {

void AppendLine(std::vector<std::string>* pLines, const char* format, double value) {
    // Large enough for any double: %lf writes at most 317 characters for the largest negative
    // value, and the labels used here add fewer than 40. The format must take exactly one double.
    char buf[400];
    std::snprintf(buf, sizeof buf, format, value);
    pLines->push_back(buf);
}

} // namespace

CHHData::CHHData() {
    // Duration and time step are inherited members. These defaults give 10.0 / 0.04 = 250 steps.
    m_dDuration = 10.0;
    m_dTimeStep = 0.04;
    // The arrays filled from here on have no initialiser in the class, so without these lines
    // their contents would be indeterminate.
    std::fill(std::begin(m_bShowParam), std::end(m_bShowParam), 1);
    // A format 1 document carries no such flags, so a new object loaded from one keeps these ones
    // and has all its traces available.
    std::fill(std::begin(m_bTraceAvailable), std::end(m_bTraceAvailable), 1);
    std::fill(std::begin(m_nVCAxisSize), std::end(m_nVCAxisSize), 1);
    std::fill(std::begin(m_nCCAxisSize), std::end(m_nCCAxisSize), 1);
    std::copy(std::begin(kDefaultTraceColour), std::end(kDefaultTraceColour), m_traceColour);
}

CHHData::~CHHData() = default;

// Returns the slot of the top value; the bottom is in the next one. Axes that have one range for
// both modes give -1, which callers must test before indexing.
int CHHData::StoredRangeIndex(int nClampMode, int nAxis) {
    const bool vc = nClampMode == HH_VOLTAGE_CLAMP;
    switch (nAxis) {
    case HH_AXIS_VOLTAGE:
        return vc ? 2 : 0;
    case HH_AXIS_CURRENT:
        return vc ? 6 : 4;
    case HH_AXIS_CONDUCTANCE:
        // The order is reversed for conductance: voltage clamp comes first here, whereas current
        // clamp comes first for voltage and current. The index therefore cannot be computed from
        // the mode by one common rule.
        return vc ? 8 : 10;
    default:
        return -1;
    }
}

// Overwrites the working ranges, so on a change of mode SaveClampRanges has to run before
// m_nClampMode changes and this method after it. With the default values, loading for voltage
// clamp sets the voltage axis to 20 and -100 from slots 2 and 3.
void CHHData::LoadClampRanges() {
    for (int a = 0; a < kHHAxisCount; ++a) {
        const int i = StoredRangeIndex(m_nClampMode, a);
        // Stimulus, activation and patch axes keep their working range in both modes.
        if (i < 0) continue;
        m_dAxisTop[a] = m_dStoredRange[i];
        m_dAxisBottom[a] = m_dStoredRange[i + 1];
    }
}

void CHHData::SaveClampRanges() {
    for (int a = 0; a < kHHAxisCount; ++a) {
        const int i = StoredRangeIndex(m_nClampMode, a);
        if (i < 0) continue;
        m_dStoredRange[i] = m_dAxisTop[a];
        m_dStoredRange[i + 1] = m_dAxisBottom[a];
    }
}

// A trace needs three things: it is available, it is switched on in the current clamp mode, and
// its axis is shown in that mode. By default HH_TRACE_E_K is not displayed although its voltage
// axis is shown, because its own flag is 0.
BOOL CHHData::IsTraceDisplayed(int nTrace) const {
    // The check comes first because the number indexes three arrays below.
    if (nTrace < 0 || nTrace >= kHHTraceCount) return FALSE;
    if (!m_bTraceAvailable[nTrace]) return FALSE;
    return TraceShown()[nTrace] && AxisShown()[kHHTraceAxis[nTrace]] ? TRUE : FALSE;
}

int CHHData::CountShownAxes() const {
    const int* shown = AxisShown();
    // Any nonzero flag counts as one axis. The defaults give 4 for current clamp and 3 for voltage
    // clamp.
    return int(std::count_if(shown, shown + kHHAxisCount, [](int f) { return f != 0; }));
}

// Adds to the list without clearing it, and does nothing for a null pointer. Each entry carries
// its own newline. Parameters hidden by m_bShowParam are left out, but their section headings
// remain.
void CHHData::GetParameterSummary(std::vector<std::string>* pLines) {
    if (!pLines) return;
    const auto line = [pLines](const char* text) { pLines->push_back(text); };
    const auto number = [pLines](const char* format, double v) { AppendLine(pLines, format, v); };
    const auto shown = [this](int flag) { return m_bShowParam[flag] != 0; };
    // Running out of memory keeps the lines made so far.
    try {
        if (shown(HH_SHOW_TEMPERATURE)) number("Temperature = %lf\n", m_dTemperature);
        line("\n");
        line("Stimulus conditions:\n");
        // This line names the active mode; the settings of both clamp modes follow whichever one
        // is active, and no show flag hides them.
        line(IsVoltageClamp() ? "Clamp status: Voltage clamp ON, current clamp OFF\n"
                              : "Clamp status: Current clamp ON, voltage clamp OFF\n");
        line("Current clamp conditions:\n");
        number("1st stimulus amplitude = %lf\n", m_dStimAmp1);
        number("2nd stimulus amplitude = %lf\n", m_dStimAmp2);
        number("1st stimulus duration = %lf\n", m_dStimDur1);
        number("2nd stimulus duration = %lf\n", m_dStimDur2);
        number("1st stimulus ramp duration = %lf\n", m_dStimRamp1);
        number("2nd stimulus ramp duration = %lf\n", m_dStimRamp2);
        number("1st stimulus delay = %lf\n", m_dStimDelay1);
        number("2nd stimulus delay = %lf\n", m_dStimDelay2);
        line("Voltage clamp conditions:\n");
        number("Holding potential = %lf\n", m_dHoldPot);
        number("Holding potential duration = %lf\n", m_dHoldDur);
        number("1st clamp potential = %lf\n", m_dClampPot1);
        number("1st clamp ramp duration = %lf\n", m_dClampRamp1);
        number("1st clamp duration = %lf\n", m_dClampDur1);
        number("2nd clamp potential = %lf\n", m_dClampPot2);
        number("2nd clamp ramp duration = %lf\n", m_dClampRamp2);
        number("2nd clamp duration = %lf\n", m_dClampDur2);
        number("Interval between clamps = %lf\n", m_dClampInterval);
        line("\n");
        if (shown(HH_SHOW_DRUGS)) {
            line("The following drugs are applied:\n");
            line(m_bTTX ? "TTX On\n" : "TTX Off\n");
            line(m_bTEA ? "TEA On\n" : "TEA Off\n");
            line(m_bScorpion ? "Scorpion toxin On\n" : "Scorpion toxin Off\n");
        }
        line("\n");
        line("Ionic concentrations:\n");
        if (shown(HH_SHOW_NA_OUT)) number("External Na = %lf\n", m_dNaOut);
        if (shown(HH_SHOW_K_OUT)) number("External K = %lf\n", m_dKOut);
        if (shown(HH_SHOW_NA_IN)) number("Internal Na = %lf\n", m_dNaIn);
        if (shown(HH_SHOW_K_IN)) number("Internal K = %lf\n", m_dKIn);
        line("\n");
        line("Axon characteristics:\n");
        if (shown(HH_SHOW_MAX_NA)) number("Maximum Na conductance = %lf\n", m_dMaxNaCond);
        if (shown(HH_SHOW_MAX_K)) number("Maximum K conductance = %lf\n", m_dMaxKCond);
        if (shown(HH_SHOW_LEAK)) number("Leakage conductance = %lf\n", m_dLeakCond);
        if (shown(HH_SHOW_CAPACITANCE)) number("Membrane capacitance = %lf\n", m_dCapacitance);
        if (shown(HH_SHOW_PATCH_COUNT)) {
            // The count is an integer, so it is formatted here instead of through AppendLine,
            // which takes a double.
            char buf[64];
            std::snprintf(buf, sizeof buf, "Patch channel number = %d\n", m_nPatchChannels);
            line(buf);
        }
        line("\n");
    } catch (const std::bad_alloc&) {
    }
}

void CHHData::Serialize(CArchive& ar) {
    SerializeFormat(ar, AppDocumentFormat());
}

// The format number matters for loading only; storing writes the trace-available flags whatever
// number is given. A field added or moved in one branch needs the same change in the other, or
// every later value is read from the wrong place.
void CHHData::SerializeFormat(CArchive& ar, int nDocFormat) {
    // Both branches have this call at the same three places: at the start, before the base class
    // data and at the end.
    SerializeReserved(ar, 1234);
    if (ar.IsStoring()) {
        // The order in these lists is the file layout. Delays come before durations, and further
        // down K comes before Na.
        for (double v : {m_dStimAmp1, m_dStimAmp2, m_dStimDelay1, m_dStimDelay2, m_dStimDur1,
                         m_dStimDur2, m_dStimRamp1, m_dStimRamp2})
            ar.WriteDouble(v);
        for (BOOL b : {m_bScorpion, m_bTEA, m_bTTX})
            ar.WriteDWord(uint32_t(b));
        for (double v : {m_dKOut, m_dNaOut, m_dKIn, m_dNaIn, m_dCapacitance, m_dLeakCond,
                         m_dMaxKCond, m_dMaxNaCond})
            ar.WriteDouble(v);
        ar.WriteLong(m_nPatchChannels);
        for (double v : {m_dTemperature, m_dClampDur1, m_dClampDur2, m_dClampPot1, m_dClampPot2,
                         m_dHoldDur, m_dHoldPot, m_dClampInterval, m_dClampRamp1, m_dClampRamp2})
            ar.WriteDouble(v);
        for (int f : m_bShowParam)
            ar.WriteDWord(uint32_t(f));
        for (int f : m_bTraceAvailable)
            ar.WriteDWord(uint32_t(f));
        for (int c : m_nSetupConfig)
            ar.WriteDWord(uint32_t(c));
        // Brings the stored pairs of the current mode up to date before they are written below.
        // Without it, range changes made since the last save would be missing from m_dStoredRange
        // in the file. Storing therefore modifies the object.
        SaveClampRanges();
        ar.WriteDWord(uint32_t(m_nClampMode));
        // Values are interleaved by axis, with the voltage-clamp value ahead of the current-clamp
        // one, and are not written as whole arrays.
        for (int a = 0; a < kHHAxisCount; ++a) {
            ar.WriteDWord(uint32_t(m_bVCAxisShown[a]));
            ar.WriteDWord(uint32_t(m_bCCAxisShown[a]));
            ar.WriteLong(m_nVCAxisSize[a]);
            ar.WriteLong(m_nCCAxisSize[a]);
            ar.WriteDouble(m_dAxisTop[a]);
            ar.WriteDouble(m_dAxisBottom[a]);
        }
        for (int t = 0; t < kHHTraceCount; ++t) {
            ar.WriteDWord(uint32_t(m_bVCTraceShown[t]));
            ar.WriteDWord(uint32_t(m_bCCTraceShown[t]));
            ar.WriteDWord(m_traceColour[t]);
        }
        for (double v : m_dStoredRange)
            ar.WriteDouble(v);
        // The order of the modes switches within this group: the parameter numbers go current
        // clamp first, the steps below voltage clamp first.
        ar.WriteLong(m_nCCIncParam);
        ar.WriteLong(m_nVCIncParam);
        ar.WriteDWord(uint32_t(m_bShowIncrement));
        ar.WriteFloat(m_fVCIncStep);
        ar.WriteFloat(m_fCCIncStep);
        SerializeReserved(ar, 1234);
        CScopeData::Serialize(ar);
        SerializeReserved(ar, 1234);
        return;
    }

    // Values go straight into the members as they are read, so a block refused part of the way
    // through leaves the earlier fields already replaced.
    CheckedReader in(ar, "the Hodgkin-Huxley ");
    m_dStimAmp1 = in.Finite("1st stimulus amplitude");
    m_dStimAmp2 = in.Finite("2nd stimulus amplitude");
    m_dStimDelay1 = in.Finite("1st stimulus delay");
    m_dStimDelay2 = in.Finite("2nd stimulus delay");
    m_dStimDur1 = in.Finite("1st stimulus duration");
    m_dStimDur2 = in.Finite("2nd stimulus duration");
    m_dStimRamp1 = in.Finite("1st stimulus ramp duration");
    m_dStimRamp2 = in.Finite("2nd stimulus ramp duration");
    m_bScorpion = in.Bool();
    m_bTEA = in.Bool();
    m_bTTX = in.Bool();
    // The engine takes logarithms of the concentrations and divides by the
    // capacitance: these must lie in their ranges, not merely be numbers.
    m_dKOut = in.Range("external K concentration", 0.01, 1000.0);
    m_dNaOut = in.Range("external Na concentration", 0.01, 1000.0);
    m_dKIn = in.Range("internal K concentration", 0.01, 1000.0);
    m_dNaIn = in.Range("internal Na concentration", 0.01, 1000.0);
    m_dCapacitance = in.Range("membrane capacitance", 0.01, 100.0);
    m_dLeakCond = in.Finite("leakage conductance");
    m_dMaxKCond = in.Finite("maximum K conductance");
    m_dMaxNaCond = in.Finite("maximum Na conductance");
    // Zero channels are accepted; the upper limit is 1000.
    m_nPatchChannels = in.Int("patch channel count", 0, kHHMaxPatchChannels);
    m_dTemperature = in.Finite("temperature");
    m_dClampDur1 = in.Finite("1st clamp duration");
    m_dClampDur2 = in.Finite("2nd clamp duration");
    m_dClampPot1 = in.Finite("1st clamp potential");
    m_dClampPot2 = in.Finite("2nd clamp potential");
    m_dHoldDur = in.Finite("holding duration");
    m_dHoldPot = in.Finite("holding potential");
    m_dClampInterval = in.Finite("interval between clamps");
    m_dClampRamp1 = in.Finite("1st clamp ramp duration");
    m_dClampRamp2 = in.Finite("2nd clamp ramp duration");
    for (int& f : m_bShowParam)
        f = in.Bool();
    // Files of format 1 have no trace-available flags.
    if (nDocFormat > 1)
        for (int& f : m_bTraceAvailable)
            f = in.Bool();
    // Each configuration value is read as a flag, which suits HH_CONFIG_STIMULUS_DISPLAY too, as
    // its two choices are 0 and 1.
    for (int& c : m_nSetupConfig)
        c = in.Bool();
    // The mode is limited to 0 or 1, the two values that the mode-dependent accessors distinguish.
    m_nClampMode = in.Int("clamp mode", HH_CURRENT_CLAMP, HH_VOLTAGE_CLAMP);
    // The working ranges are read directly here, so no LoadClampRanges call follows; storing made
    // them equal to the stored pairs of the same mode.
    for (int a = 0; a < kHHAxisCount; ++a) {
        m_bVCAxisShown[a] = in.Bool();
        m_bCCAxisShown[a] = in.Bool();
        m_nVCAxisSize[a] = in.Int("voltage-clamp axis size", 1, kHHMaxAxisSize);
        m_nCCAxisSize[a] = in.Int("current-clamp axis size", 1, kHHMaxAxisSize);
        m_dAxisTop[a] = in.Finite("axis top");
        m_dAxisBottom[a] = in.Finite("axis bottom");
    }
    for (int t = 0; t < kHHTraceCount; ++t) {
        m_bVCTraceShown[t] = in.Bool();
        m_bCCTraceShown[t] = in.Bool();
        m_traceColour[t] = in.Colour();
    }
    for (double& v : m_dStoredRange)
        v = in.Finite("stored axis range");
    // These are zero-based positions in lists of 8 and 9 entries, so the highest accepted values
    // are 7 and 8.
    m_nCCIncParam = in.Int("current-clamp increment parameter", 0, kHHCurrentClampIncParams - 1);
    m_nVCIncParam = in.Int("voltage-clamp increment parameter", 0, kHHVoltageClampIncParams - 1);
    m_bShowIncrement = in.Bool();
    m_fVCIncStep = in.FiniteFloat("voltage-clamp increment step");
    m_fCCIncStep = in.FiniteFloat("current-clamp increment step");
    SerializeReserved(ar, 1234);
    CScopeData::Serialize(ar);
    // These three members are inherited and get their values from the base class call above, so
    // the limits of this model can be applied only after it.
    in.Within("sweep duration", m_dDuration, kHHMinDuration, kHHMaxDuration);
    in.Within("time step", m_dTimeStep, kHHMinTimeStep, kHHMaxTimeStep);
    in.Within("slow-down factor", m_nSlowDown, 0, kHHMaxSlowDown);
    SerializeReserved(ar, 1234);
}
