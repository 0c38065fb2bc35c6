#include "models/hh/HHLegacy.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/hh/HHData.h"
#include "platform/archive/Archive.h"
#include "scope/LegacySweepFile.h"

namespace {

const char* const kBanners[] = {"Voltaris for Windows: HH parameter file version 1.1",
                                "Voltaris for Windows: HH parameter file version 2.0a",
                                "Voltaris for Windows: HH parameter file version 3.0a"};
enum Version { V11 = 0, V20a = 1, V30a = 2 };

// Everything of the model data the old layout can reach, copied between the
// open model and the scratch copy that is read into.
void CopyReachable(const CHHData& s, CHHData& d) {
    d.m_dStimAmp1 = s.m_dStimAmp1, d.m_dStimAmp2 = s.m_dStimAmp2;
    d.m_dStimDelay1 = s.m_dStimDelay1, d.m_dStimDelay2 = s.m_dStimDelay2;
    d.m_dStimDur1 = s.m_dStimDur1, d.m_dStimDur2 = s.m_dStimDur2;
    d.m_dStimRamp1 = s.m_dStimRamp1, d.m_dStimRamp2 = s.m_dStimRamp2;
    d.m_bScorpion = s.m_bScorpion, d.m_bTEA = s.m_bTEA, d.m_bTTX = s.m_bTTX;
    d.m_dKOut = s.m_dKOut, d.m_dNaOut = s.m_dNaOut, d.m_dKIn = s.m_dKIn, d.m_dNaIn = s.m_dNaIn;
    d.m_dCapacitance = s.m_dCapacitance, d.m_dLeakCond = s.m_dLeakCond;
    d.m_dMaxKCond = s.m_dMaxKCond, d.m_dMaxNaCond = s.m_dMaxNaCond;
    d.m_nPatchChannels = s.m_nPatchChannels, d.m_dTemperature = s.m_dTemperature;
    d.m_dClampDur1 = s.m_dClampDur1, d.m_dClampDur2 = s.m_dClampDur2;
    d.m_dClampPot1 = s.m_dClampPot1, d.m_dClampPot2 = s.m_dClampPot2;
    d.m_dHoldDur = s.m_dHoldDur, d.m_dHoldPot = s.m_dHoldPot,
    d.m_dClampInterval = s.m_dClampInterval;
    d.m_dClampRamp1 = s.m_dClampRamp1, d.m_dClampRamp2 = s.m_dClampRamp2;
    auto copy = [](const auto& from, auto& to) {
        std::copy(std::begin(from), std::end(from), std::begin(to));
    };
    copy(s.m_bShowParam, d.m_bShowParam);
    copy(s.m_nSetupConfig, d.m_nSetupConfig);
    copy(s.m_bTraceAvailable, d.m_bTraceAvailable);
    copy(s.m_bVCAxisShown, d.m_bVCAxisShown);
    copy(s.m_bCCAxisShown, d.m_bCCAxisShown);
    copy(s.m_nVCAxisSize, d.m_nVCAxisSize);
    copy(s.m_nCCAxisSize, d.m_nCCAxisSize);
    copy(s.m_bVCTraceShown, d.m_bVCTraceShown);
    copy(s.m_bCCTraceShown, d.m_bCCTraceShown);
    copy(s.m_traceColour, d.m_traceColour);
    copy(s.m_dAxisTop, d.m_dAxisTop);
    copy(s.m_dAxisBottom, d.m_dAxisBottom);
    copy(s.m_dStoredRange, d.m_dStoredRange);
    copy(s.m_palette, d.m_palette);
    d.m_nClampMode = s.m_nClampMode;
    d.m_fVCIncStep = s.m_fVCIncStep, d.m_fCCIncStep = s.m_fCCIncStep;
    d.m_nCCIncParam = s.m_nCCIncParam, d.m_nVCIncParam = s.m_nVCIncParam;
    d.m_bShowIncrement = s.m_bShowIncrement;
    d.m_dDuration = s.m_dDuration, d.m_dTimeStep = s.m_dTimeStep;
    d.m_bAnnotationsAllowed = s.m_bAnnotationsAllowed;
    d.m_bDatumLinesAllowed = s.m_bDatumLinesAllowed;
}

// Rows 2 to 38 of the layout into `m` and `x`.
void ReadBody(CArchive& ar, int version, CHHData& m, LegacySweepExtras& x) {
    CheckedReader in(ar, "the old file's ");
    m.m_nClampMode = in.WordRange("clamp mode", HH_CURRENT_CLAMP, HH_VOLTAGE_CLAMP);
    // Stored ranges, file order: per axis (voltage, current, conductance)
    // the current-clamp pair, then the voltage-clamp pair.
    for (int axis : {HH_AXIS_VOLTAGE, HH_AXIS_CURRENT, HH_AXIS_CONDUCTANCE})
        for (int mode : {HH_CURRENT_CLAMP, HH_VOLTAGE_CLAMP}) {
            const int i = CHHData::StoredRangeIndex(mode, axis);
            m.m_dStoredRange[i] = in.Finite("stored axis top");
            m.m_dStoredRange[i + 1] = in.Finite("stored axis bottom");
        }
    in.Skip(1);
    for (int a = 0; a < kHHAxisCount; ++a) {
        m.m_dAxisTop[a] = in.Finite("axis top");
        m.m_dAxisBottom[a] = in.Finite("axis bottom");
        m.m_bVCAxisShown[a] = m.m_bCCAxisShown[a] = in.Flag();
        if (version == V30a)
            m.m_nVCAxisSize[a] = m.m_nCCAxisSize[a] = in.WordRange("axis size", 1, kHHMaxAxisSize);
    }
    auto trace = [&](int t) {
        m.m_bTraceAvailable[t] = in.Flag();
        m.m_bVCTraceShown[t] = m.m_bCCTraceShown[t] = in.Flag();
        m.m_traceColour[t] = in.DWord();
    };
    trace(HH_TRACE_V);
    for (int t = HH_TRACE_STIM; t < kHHTraceCount; ++t)
        trace(t);
    // The equilibrium potentials are not in the file: hidden in both modes.
    for (int t : {HH_TRACE_E_NA, HH_TRACE_E_K})
        m.m_bVCTraceShown[t] = m.m_bCCTraceShown[t] = 0;
    for (COLORREF& c : m.m_palette)
        c = in.DWord();
    m.LoadClampRanges();

    m.m_dDuration = in.Range("sweep duration", kHHMinDuration, kHHMaxDuration);
    m.m_dStimAmp1 = in.Range("1st stimulus amplitude", -1000, 1000);
    m.m_dStimAmp2 = in.Range("2nd stimulus amplitude", -1000, 1000);
    m.m_dStimDur1 = in.Range("1st stimulus duration", 0, 10000);
    m.m_dStimDur2 = in.Range("2nd stimulus duration", 0, 10000);
    m.m_dStimDelay2 = in.Range("2nd stimulus delay", 0, 1000);
    m.m_dHoldPot = in.Range("holding potential", -200, 200);
    m.m_dClampPot1 = in.Range("1st clamp potential", -200, 200);
    m.m_dClampDur1 = in.Range("1st clamp duration", 0, 10000);
    if (version == V30a) {
        const double step = in.Finite("increment step");
        if (std::fabs(step) > 3.0e38) in.Fail("increment step", "is too large");
        m.m_fVCIncStep = m.m_fCCIncStep = float(step);
        m.m_nCCIncParam =
            in.WordRange("current-clamp increment parameter", 0, kHHCurrentClampIncParams - 1);
        m.m_nVCIncParam =
            in.WordRange("voltage-clamp increment parameter", 0, kHHVoltageClampIncParams - 1);
        m.m_bShowIncrement = in.Flag();
    }
    m.m_dNaOut = in.Range("external Na concentration", 0.01, 1000);
    m.m_dNaIn = in.Range("internal Na concentration", 0.01, 1000);
    m.m_dKOut = in.Range("external K concentration", 0.01, 1000);
    m.m_dKIn = in.Range("internal K concentration", 0.01, 1000);
    m.m_bTTX = in.Flag();
    m.m_bTEA = in.Flag();
    m.m_bScorpion = in.Flag();
    m.m_dTemperature = in.Range("temperature", 0, 30);
    m.m_dMaxNaCond = in.Range("maximum Na conductance", 0, 1000);
    m.m_dMaxKCond = in.Range("maximum K conductance", 0, 1000);
    m.m_dLeakCond = in.Range("leakage conductance", 0, 10);
    m.m_dCapacitance = in.Range("membrane capacitance", 0.01, 100);
    m.m_dTimeStep = in.Range("time step", kHHMinTimeStep, kHHMaxTimeStep);
    m.m_nPatchChannels = in.WordRange("patch channel count", 0, kHHMaxPatchChannels);
    in.Skip(11);
    // Show flags in the file's order, which is the model's (drugs apart).
    for (int f = HH_SHOW_PATCH_COUNT; f <= HH_SHOW_MAX_K; ++f)
        m.m_bShowParam[f] = in.Flag();
    const int ttx = in.Flag(), tea = in.Flag(), scorpion = in.Flag();
    m.m_bShowParam[HH_SHOW_DRUGS] = ttx && tea && scorpion ? 1 : 0;
    m.m_nSetupConfig[HH_CONFIG_STIMULUS_DISPLAY] = in.Word() == 0 ? 1 : 0;
    for (int c : {HH_CONFIG_TEMPERATURE, HH_CONFIG_DRUGS, HH_CONFIG_IONS, HH_CONFIG_MEMBRANE,
                  HH_CONFIG_PATCH_COUNT})
        m.m_nSetupConfig[c] = in.Flag();
    x.notesReadOnly = in.Flag();
    x.picture = in.Word() != 0;

    if (version >= V20a) {
        in.Skip(5);
        m.m_dStimDelay1 = in.Range("1st stimulus delay", 0, 10000);
        m.m_dClampPot2 = in.Range("2nd clamp potential", -200, 200);
        m.m_dClampDur2 = in.Range("2nd clamp duration", 0, 10000);
        m.m_dClampInterval = in.Range("interval between clamps", 0, 10000);
        m.m_dHoldDur = in.Range("holding duration", 0, 10000);
        in.Skip(4);
        m.m_dStimRamp1 = in.Range("1st stimulus ramp duration", 0, 10000);
        m.m_dStimRamp2 = in.Range("2nd stimulus ramp duration", 0, 1000);
        m.m_dClampRamp1 = in.Range("1st clamp ramp duration", 0, 10000);
        m.m_dClampRamp2 = in.Range("2nd clamp ramp duration", 0, 10000);
    }
    if (version == V30a) {
        m.m_bAnnotationsAllowed = in.Flag();
        m.m_bDatumLinesAllowed = in.Flag();
        ReadLegacyPrintSettings(in, x);
    }

    x.notes = ReadLegacyNotes(ar);
    x.setupAnnotations = ReadLegacyAnnotations(ar);

    if (!x.picture) return;
    x.vertLines = ReadLegacyDatumLines(ar, true);
    x.horzLines = ReadLegacyDatumLines(ar, false);
    x.resultsAnnotations = ReadLegacyAnnotations(ar);
    // Trace labels: label 0 and labels 3 to 14.
    ReadLegacyTraceLabels(ar, 1 + kHHTraceCount - 3, x);
    ReadLegacyPicture(ar, x);
}

} // namespace

void ReadHHLegacyFile(CHHData& data, CArchive& ar) {
    if (data.m_pDoc) data.m_pDoc->ShowLegacyWarning();
    CHHData scratch;
    LegacySweepExtras extras;
    {
        LegacyModuleScope legacy(1);
        const std::string banner = ar.ReadString();
        const int version = FindLegacyBanner(banner, kBanners, ReadableVersion(banner));
        if (version < 0) return;
        CopyReachable(data, scratch);
        ReadBody(ar, version, scratch, extras);
    }

    // The whole file was read: now the model, the document and the views change.
    CopyReachable(scratch, data);
    data.DeleteAddIns();
    FinishLegacySweepRead(data, ar, MODEL_HH, extras, 1);
}

namespace {
const bool kReaderSet = (
    DataUiOf(&CHHData::classInfo).readLegacyFile =
        [](CVoltarisData& d, CArchive& ar) { ReadHHLegacyFile(static_cast<CHHData&>(d), ar); },
    true);
} // namespace
