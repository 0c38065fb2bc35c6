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
    auto copy = [](const auto& from, auto& to) {
        std::copy(std::begin(from), std::end(from), std::begin(to));
    };
    d.m_nSlowDown = s.m_nSlowDown;
    d.m_dDiameter = s.m_dDiameter, d.m_dRi = s.m_dRi, d.m_dCm = s.m_dCm, d.m_dRm = s.m_dRm;
    copy(s.m_dAmplitude, d.m_dAmplitude);
    copy(s.m_dDelay, d.m_dDelay);
    copy(s.m_dPulseDuration, d.m_dPulseDuration);
    d.m_dDisplayLength = s.m_dDisplayLength;
    copy(s.m_dElectrode, d.m_dElectrode);
    d.m_dDuration = s.m_dDuration;
    d.m_nStepsPerSweep = s.m_nStepsPerSweep;
    d.m_nDisplayMode = s.m_nDisplayMode;
    d.m_bMarkPeak = s.m_bMarkPeak;
    copy(s.m_bAxisShown, d.m_bAxisShown);
    copy(s.m_nAxisSize, d.m_nAxisSize);
    copy(s.m_dAxisTop, d.m_dAxisTop);
    copy(s.m_dAxisBottom, d.m_dAxisBottom);
    copy(s.m_bTraceShown, d.m_bTraceShown);
    copy(s.m_traceColour, d.m_traceColour);
    copy(s.m_palette, d.m_palette);
    d.m_bTraceLabelsAllowed = s.m_bTraceLabelsAllowed;
    copy(s.m_bShow, d.m_bShow);
    d.m_bAnnotationsAllowed = s.m_bAnnotationsAllowed;
    d.m_bDatumLinesAllowed = s.m_bDatumLinesAllowed;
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
    const auto frame = [&ar, &first] { SkipLegacyClassTag(ar, &first); };
    x.resultsAnnotations = ReadLegacyAnnotationRecords(ar, frame);
    x.setupAnnotations = ReadLegacyAnnotationRecords(ar, frame);
    x.vertLines = ReadLegacyDatumLines(ar, true);
    x.horzLines = ReadLegacyDatumLines(ar, false);
    ReadLegacyPicture(ar, x);
}

} // namespace

void ReadCableLegacyFile(CCableData& data, CArchive& ar) {
    if (data.m_pDoc) data.m_pDoc->ShowLegacyWarning();
    CCableData scratch;
    LegacySweepExtras extras;
    {
        LegacyModuleScope legacy(kLegacyCable);
        const std::string banner = ar.ReadString();
        if (FindLegacyBanner(banner, kBanners, banner) < 0) return;
        CopyReachable(data, scratch);
        ReadBody(ar, scratch, extras);
    }

    // The whole file was read: now the model, the document and the views change.
    data.DeleteAddIns();
    CopyReachable(scratch, data);
    data.CalcDerived();
    FinishLegacySweepRead(data, ar, MODEL_CABLE, extras);
}

namespace {
const bool kReaderSet = (
    DataUiOf(&CCableData::classInfo).readLegacyFile =
        [](CVoltarisData& d, CArchive& ar) {
            ReadCableLegacyFile(static_cast<CCableData&>(d), ar);
        },
    true);
} // namespace
