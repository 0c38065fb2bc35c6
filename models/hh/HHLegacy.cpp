/*
 * Reads an old parameter file into a scratch model and an extras record, and changes the open
 * model only when the last section has been read. The scratch model starts as a copy of the open
 * one, so a field that an older version lacks keeps its present value. ReadBody takes the fields
 * strictly in file order; one read too many or too few would shift everything after it. A failed
 * check throws out of the callback and so never reaches the copy back at the end.
 */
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

// ReadBody compares its version with the Version values, which are positions in this list, so the
// two must keep the same order, oldest first for the test against V20a.
const char* const kBanners[] = {"Voltaris for Windows: HH parameter file version 1.1",
                                "Voltaris for Windows: HH parameter file version 2.0a",
                                "Voltaris for Windows: HH parameter file version 3.0a"};
enum Version { V11 = 0, V20a = 1, V30a = 2 };

// Everything of the model data the old layout can reach, copied between the
// open model and the scratch copy that is read into.
void CopyReachable(const CHHData& s, CHHData& d) {
    using T = CHHData;
    // The one list serves both directions. A member that ReadBody sets but that is absent here
    // would be read and then lost, because the copy back into the open model would pass over it.
    CopyMembers(s, d, &T::m_dStimAmp1, &T::m_dStimAmp2, &T::m_dStimDelay1, &T::m_dStimDelay2,
                &T::m_dStimDur1, &T::m_dStimDur2, &T::m_dStimRamp1, &T::m_dStimRamp2,
                &T::m_bScorpion, &T::m_bTEA, &T::m_bTTX, &T::m_dKOut, &T::m_dNaOut, &T::m_dKIn,
                &T::m_dNaIn, &T::m_dCapacitance, &T::m_dLeakCond, &T::m_dMaxKCond, &T::m_dMaxNaCond,
                &T::m_nPatchChannels, &T::m_dTemperature, &T::m_dClampDur1, &T::m_dClampDur2,
                &T::m_dClampPot1, &T::m_dClampPot2, &T::m_dHoldDur, &T::m_dHoldPot,
                &T::m_dClampInterval, &T::m_dClampRamp1, &T::m_dClampRamp2, &T::m_bShowParam,
                &T::m_nSetupConfig, &T::m_bTraceAvailable, &T::m_bVCAxisShown, &T::m_bCCAxisShown,
                &T::m_nVCAxisSize, &T::m_nCCAxisSize, &T::m_bVCTraceShown, &T::m_bCCTraceShown,
                &T::m_traceColour, &T::m_dAxisTop, &T::m_dAxisBottom, &T::m_dStoredRange,
                &T::m_palette, &T::m_nClampMode, &T::m_fVCIncStep, &T::m_fCCIncStep,
                &T::m_nCCIncParam, &T::m_nVCIncParam, &T::m_bShowIncrement, &T::m_dDuration,
                &T::m_dTimeStep, &T::m_bAnnotationsAllowed, &T::m_bDatumLinesAllowed);
}

// Rows 2 to 38 of the layout into `m` and `x`.
void ReadBody(CArchive& ar, int version, CHHData& m, LegacySweepExtras& x) {
    CheckedReader in(ar, "the old file's ");
    m.m_nClampMode = in.WordRange("clamp mode", HH_CURRENT_CLAMP, HH_VOLTAGE_CLAMP);
    // Stored ranges, file order: per axis (voltage, current, conductance)
    // the current-clamp pair, then the voltage-clamp pair.
    for (int axis : {HH_AXIS_VOLTAGE, HH_AXIS_CURRENT, HH_AXIS_CONDUCTANCE})
        for (int mode : {HH_CURRENT_CLAMP, HH_VOLTAGE_CLAMP}) {
            // The index is that of the top; the bottom lies right after it. Three axes in two
            // modes give 12 values in all.
            const int i = CHHData::StoredRangeIndex(mode, axis);
            m.m_dStoredRange[i] = in.Finite("stored axis top");
            m.m_dStoredRange[i + 1] = in.Finite("stored axis bottom");
        }
    in.Skip(1);
    for (int a = 0; a < kHHAxisCount; ++a) {
        m.m_dAxisTop[a] = in.Finite("axis top");
        m.m_dAxisBottom[a] = in.Finite("axis bottom");
        // The file has one flag for an axis where the model has one for each clamp mode, so both
        // modes get the same setting.
        m.m_bVCAxisShown[a] = m.m_bCCAxisShown[a] = in.Flag();
        if (version == V30a)
            m.m_nVCAxisSize[a] = m.m_nCCAxisSize[a] = in.WordRange("axis size", 1, kHHMaxAxisSize);
    }
    auto trace = [&](int t) {
        m.m_bTraceAvailable[t] = in.Flag();
        m.m_bVCTraceShown[t] = m.m_bCCTraceShown[t] = in.Flag();
        m.m_traceColour[t] = in.DWord();
    };
    // The voltage comes first and the loop resumes at the stimulus, past the two equilibrium
    // traces, whose availability and colour stay as copied from the open model.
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
    // This limit is 1000, not the 10000 of the first delay, and agrees with Delay 2 in the Results
    // view's increment table.
    m.m_dStimDelay2 = in.Range("2nd stimulus delay", 0, 1000);
    m.m_dHoldPot = in.Range("holding potential", -200, 200);
    m.m_dClampPot1 = in.Range("1st clamp potential", -200, 200);
    m.m_dClampDur1 = in.Range("1st clamp duration", 0, 10000);
    if (version == V30a) {
        const double step = in.Finite("increment step");
        // The step is narrowed to float below. The largest float is about 3.4e38, so 1e39 is
        // refused here while 2e38 still fits.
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
    // The file has a show flag for each drug, the model one for all three. Flags of 1, 1 and 0
    // give 0, so a drug that the file hides is not revealed by the others.
    m.m_bShowParam[HH_SHOW_DRUGS] = ttx && tea && scorpion ? 1 : 0;
    // The sense is reversed: a stored 0 becomes 1, and any other word becomes 0.
    m.m_nSetupConfig[HH_CONFIG_STIMULUS_DISPLAY] = in.Word() == 0 ? 1 : 0;
    for (int c : {HH_CONFIG_TEMPERATURE, HH_CONFIG_DRUGS, HH_CONFIG_IONS, HH_CONFIG_MEMBRANE,
                  HH_CONFIG_PATCH_COUNT})
        m.m_nSetupConfig[c] = in.Flag();
    x.notesReadOnly = in.Flag();
    x.picture = in.Word() != 0;

    // A 1.1 file lacks this block, so the first delay, the second clamp step and the ramps keep
    // the open model's values.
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

    // The datum lines, results annotations, trace labels and picture are read only when the
    // picture word was not 0; otherwise their extras stay as constructed.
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
    CHHData scratch;
    LegacySweepExtras extras;
    // On false the function leaves before the copy back. The callback itself can only return true,
    // as its failures throw.
    if (!OpenLegacySweepFile(data, ar, 1, kBanners, LegacyBannerShown::AsVersion, [&](int version) {
            CopyReachable(data, scratch);
            ReadBody(ar, version, scratch, extras);
            return true;
        }))
        return;

    // The whole file was read: now the model, the document and the views change.
    CopyReachable(scratch, data);
    data.DeleteAddIns();
    FinishLegacySweepRead(data, ar, MODEL_HH, extras, 1);
}
