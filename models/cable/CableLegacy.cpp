/*
 * Loads an old cable parameter file in two stages. OpenLegacySweepFile runs a callback that seeds
 * a scratch model from the live one and lets ReadBody fill it field by field, with the remaining
 * file contents going into a LegacySweepExtras record. Once that call reports success, the same
 * member list copies the scratch back, the derived values are recomputed and FinishLegacySweepRead
 * receives the extras. The fields carry no names in the file, so the order of the reads is the
 * format.
 */
#include "models/cable/CableLegacy.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/cable/CableData.h"
#include "platform/archive/Archive.h"
#include "scope/LegacySweepFile.h"

namespace {

const char* const kBanners[] = {"Voltaris for Windows: Cable parameter file version 3.0a"};
constexpr int kLegacyCable = 2;

// Everything of the model data the old layout reaches.
void CopyReachable(const CCableData& s, CCableData& d) {
    using T = CCableData;
    // This one list serves both directions, live to scratch and back again. A member that ReadBody
    // sets but that is absent here would be read and then lost.
    CopyMembers(s, d, &T::m_nSlowDown, &T::m_dDiameter, &T::m_dRi, &T::m_dCm, &T::m_dRm,
                &T::m_dAmplitude, &T::m_dDelay, &T::m_dPulseDuration, &T::m_dDisplayLength,
                &T::m_dElectrode, &T::m_dDuration, &T::m_nStepsPerSweep, &T::m_nDisplayMode,
                &T::m_bMarkPeak, &T::m_bAxisShown, &T::m_nAxisSize, &T::m_dAxisTop,
                &T::m_dAxisBottom, &T::m_bTraceShown, &T::m_traceColour, &T::m_palette,
                &T::m_bTraceLabelsAllowed, &T::m_bShow, &T::m_bAnnotationsAllowed,
                &T::m_bDatumLinesAllowed);
}

// Items 2 to 28 of the layout into `m` and `x`.
void ReadBody(CArchive& ar, CCableData& m, LegacySweepExtras& x) {
    using namespace CableLimits;
    CheckedReader in(ar, "the old file's ");
    const auto range = [&in](const char* field, CableRange r) {
        return in.Range(field, r.lo, r.hi);
    };
    x.notesReadOnly = in.Flag();
    x.picture = in.Word() != 0;
    // The skipped item still has to be consumed, or the fields after it would be read from the
    // wrong position.
    in.Skip(1);
    m.m_nSlowDown = in.WordRange("slow-down factor", 0, kMaxSlowDown);
    m.m_dDiameter = range("diameter", kDiameter);
    m.m_dRi = range("axoplasmic resistivity", kRi);
    m.m_dCm = range("membrane capacitance", kCm);
    m.m_dRm = range("membrane resistance", kRm);
    m.m_dAmplitude[0] = range("1st stimulus amplitude", kAmplitude);
    m.m_dAmplitude[1] = range("2nd stimulus amplitude", kAmplitude);
    m.m_dDelay[0] = range("1st stimulus delay", kDelay);
    m.m_dDelay[1] = range("2nd stimulus delay", kDelay);
    m.m_dPulseDuration[0] = range("1st stimulus duration", kDuration);
    m.m_dPulseDuration[1] = range("2nd stimulus duration", kDuration);
    m.m_dDisplayLength = range("display length", kDisplayLength);
    for (double& d : m.m_dElectrode)
        d = range("electrode distance", kElectrode);
    m.m_dDuration = range("sweep duration", kSweep);
    m.m_nStepsPerSweep = in.WordRange("display resolution", kMinSteps, kMaxSteps);
    m.m_nDisplayMode = in.WordRange("display mode", CABLE_MODE_TIME, CABLE_MODE_DISTANCE);
    m.m_bMarkPeak = in.Flag();
    // The file holds each axis as a complete group, and the top and bottom have limits of their
    // own for each axis.
    for (int a = 0; a < kCableAxisCount; ++a) {
        m.m_bAxisShown[a] = in.Flag();
        m.m_dAxisTop[a] = range("axis top", kAxisTop[a]);
        m.m_dAxisBottom[a] = range("axis bottom", kAxisBottom[a]);
        m.m_nAxisSize[a] = in.WordRange("axis size", 1, kMaxAxisSize);
    }
    for (int t = 0; t < kCableTraceCount; ++t) {
        m.m_bTraceShown[t] = in.Flag();
        m.m_traceColour[t] = in.Colour();
    }
    for (COLORREF& c : m.m_palette)
        c = in.Colour();
    m.m_bTraceLabelsAllowed = in.Flag();
    // The visibility flags come in two runs with the annotation and datum line flags between them,
    // so the loops cannot be merged. An entry outside both runs keeps the value seeded from the
    // live model.
    for (int f = CABLE_SHOW_CM; f <= CABLE_SHOW_DISPLAY_MODES; ++f)
        m.m_bShow[f] = in.Flag();
    m.m_bAnnotationsAllowed = in.Flag();
    m.m_bDatumLinesAllowed = in.Flag();
    for (int f = CABLE_GROUP_DIAMETER; f <= CABLE_GROUP_DERIVED; ++f)
        m.m_bShow[f] = in.Flag();
    ReadLegacyPrintSettings(in, x);
    // The lists and the picture are there only with the picture flag.
    if (!x.picture) return;

    bool first = true;
    // Both annotation lists share the one flag through this reference, so the second list carries
    // on from the state the first one left.
    const auto frame = [&ar, &first] { SkipLegacyClassTag(ar, &first); };
    x.resultsAnnotations = ReadLegacyAnnotationRecords(ar, frame);
    x.setupAnnotations = ReadLegacyAnnotationRecords(ar, frame);
    x.vertLines = ReadLegacyDatumLines(ar, true);
    x.horzLines = ReadLegacyDatumLines(ar, false);
    ReadLegacyPicture(ar, x);
}

} // namespace

void ReadCableLegacyFile(CCableData& data, CArchive& ar) {
    CCableData scratch;
    LegacySweepExtras extras;
    if (!OpenLegacySweepFile(data, ar, kLegacyCable, kBanners, LegacyBannerShown::AsStored,
                             [&](int) {
                                 // Seeding comes before reading, so that whatever the file does
                                 // not set returns unchanged in the copy back.
                                 CopyReachable(data, scratch);
                                 ReadBody(ar, scratch, extras);
                                 return true;
                             }))
        return;

    // The whole file was read: now the model, the document and the views change.
    data.DeleteAddIns();
    CopyReachable(scratch, data);
    // The derived values depend on the parameters just copied, so this follows the copy and
    // precedes the finishing call.
    data.CalcDerived();
    FinishLegacySweepRead(data, ar, MODEL_CABLE, extras);
}
