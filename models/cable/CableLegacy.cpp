#include "models/cable/CableLegacy.h"

#include <QMdiArea>
#include <QString>
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/AddIn.h"
#include "app/Annotation.h"
#include "app/CheckedReader.h"
#include "app/RunState.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/Dib.h"
#include "models/cable/CableData.h"
#include "platform/archive/Archive.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MdiFrame.h"
#include "scope/DatumLine.h"
#include "scope/LegacyPicture.h"
#include "scope/ScopeView.h"

namespace {

constexpr const char* kBanner = "Voltaris for Windows: Cable parameter file version 3.0a";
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

// What the file holds beside the model values, kept until the whole file was read.
struct LegacyExtras {
    int notesReadOnly = 0;
    int colourCapture = 1, pictureHeight = 40, topMargin = 10, leftMargin = 10, setupAsText = 0;
    bool extras = false;
    std::unique_ptr<CAddInList> resultsAnnotations, setupAnnotations, vertLines, horzLines;
    CRect frame;
    std::vector<uint8_t> dibRecord;
};

// An annotation list in the old layout: the count, then per object a class
// tag (the file's first object also has a schema and the class name, which
// are skipped) and the annotation's old record.
std::unique_ptr<CAddInList> ReadAnnotations(CArchive& ar, bool* pFirst) {
    auto list = std::make_unique<CAddInList>();
    const uint32_t n = ar.ReadCount(2);
    for (uint32_t i = 0; i < n; ++i) {
        (void)ar.ReadWord(); // class tag
        if (*pFirst) {
            *pFirst = false;
            (void)ar.ReadWord(); // schema
            const uint16_t length = ar.ReadWord();
            if (length > ar.Remaining())
                throw CArchiveException(CArchiveException::endOfFile,
                                        "Unexpected end of file: a class name runs past the end");
            std::string name(length, '\0');
            if (length) ar.ReadBytes(name.data(), length);
        }
        auto a = std::make_unique<CAnnotation>();
        a->Serialize(ar);
        list->Add(a.release());
    }
    return list;
}

template <class Line> std::unique_ptr<CAddInList> ReadDatumLines(CArchive& ar, bool vertical) {
    auto list = std::make_unique<CAddInList>();
    const uint32_t n = ar.ReadCount(2);
    for (uint32_t i = 0; i < n; ++i) {
        const int v = ar.ReadWord();
        list->Add(vertical ? new Line(v, 0) : new Line(0, v));
    }
    return list;
}

std::vector<uint8_t> Slice(const CArchive& ar, size_t from) {
    const std::vector<uint8_t>& all = ar.Buffer();
    return std::vector<uint8_t>(all.begin() + std::ptrdiff_t(from),
                                all.begin() + std::ptrdiff_t(ar.Position()));
}

// Items 2 to 28 of the layout into `m` and `x`.
void ReadBody(CArchive& ar, CCableData& m, LegacyExtras& x) {
    using namespace CableLimits;
    CheckedReader in(ar, "the old file's ");
    const auto range = [&in](const char* field, CableRange r) {
        return in.Range(field, r.lo, r.hi);
    };
    x.notesReadOnly = in.Flag();
    x.extras = in.Word() != 0;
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
    for (int i = 0; i < 3; ++i)
        (void)in.DWord();
    // The two flags are stored inverted.
    x.colourCapture = in.Word() == 0 ? 1 : 0;
    x.pictureHeight = in.DWordRange("picture height", 0, 100);
    x.topMargin = in.DWordRange("top margin", 0, 100);
    x.leftMargin = in.DWordRange("left margin", 0, 100);
    x.setupAsText = in.Word() == 0 ? 1 : 0;
    if (!x.extras) return;

    bool first = true;
    x.resultsAnnotations = ReadAnnotations(ar, &first);
    x.setupAnnotations = ReadAnnotations(ar, &first);
    x.vertLines = ReadDatumLines<CVertDatumLine>(ar, true);
    x.horzLines = ReadDatumLines<CHorzDatumLine>(ar, false);
    in.Skip(8);
    const int16_t l = int16_t(in.Word()), t = int16_t(in.Word()), r = int16_t(in.Word()),
                  b = int16_t(in.Word());
    x.frame = CRect(l, t, r, b);
    const size_t from = ar.Position();
    CDib dib;
    dib.Serialize(ar);
    x.dibRecord = Slice(ar, from);
}

} // namespace

void ReadCableLegacyFile(CCableData& data, CArchive& ar) {
    CVoltarisDoc* doc = data.m_pDoc;
    if (doc) doc->ShowLegacyWarning();
    CCableData scratch;
    LegacyExtras extras;
    {
        LegacyModuleScope legacy(kLegacyCable);
        const std::string banner = ar.ReadString();
        if (banner != kBanner) {
            Dialogs::MessageBox(QString("Parameter file not recognized - version reports: %1.")
                                    .arg(FromAnsi(banner)),
                                MB_OK | MB_ICONSTOP);
            return;
        }
        CopyReachable(data, scratch);
        ReadBody(ar, scratch, extras);
    }

    // The whole file was read: now the model, the document and the views change.
    data.DeleteAddIns();
    CopyReachable(scratch, data);
    data.CalcDerived();
    if (extras.extras) {
        data.m_pResultsAnnotations = std::move(extras.resultsAnnotations);
        data.m_pAnnotations = std::move(extras.setupAnnotations);
        data.m_pVertDatumLines = std::move(extras.vertLines);
        data.m_pHorzDatumLines = std::move(extras.horzLines);
    }
    if (doc) {
        doc->m_bNotesReadOnly = extras.notesReadOnly;
        doc->m_nColourCapture = extras.colourCapture;
        doc->m_nPictureHeight = extras.pictureHeight;
        doc->m_nTopMargin = extras.topMargin;
        doc->m_nLeftMargin = extras.leftMargin;
        doc->m_nSetupAsText = extras.setupAsText;
        doc->SetModifiedFlag();
        doc->UpdateAllViews(nullptr, HINT_REFRESH);
    }
    // After the full refresh, so the Results view's own refresh keeps it.
    if (extras.extras)
        ShowLegacyResultsPicture(MODEL_CABLE, extras.frame, std::move(extras.dibRecord));
    data.CVoltarisData::ReadLegacyFile(ar);
}

namespace {
const bool kReaderSet = (
    DataUiOf(&CCableData::classInfo).readLegacyFile =
        [](CVoltarisData& d, CArchive& ar) {
            ReadCableLegacyFile(static_cast<CCableData&>(d), ar);
        },
    true);
} // namespace
