/*
 * Keeps the sweep part of a model's data and moves it to and from the document file. Serialize
 * handles both directions in one fixed order: the base block, the scalars and palette, the three
 * add-in lists, then a placement and picture if the stored flag is set. The class has no window
 * system of its own, so two process-wide hooks stand in for it: a picture class that makes, frees
 * and stores pictures, and a capture function lent by the current view. A load only fills the
 * object; the run state changes later, in OnLoadedIntoDocument.
 */
#include "scope/ScopeData.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "app/RunState.h"
#include "app/SerializeHelpers.h"

const ClassInfo CScopeData::classInfo = {"CScopeData", 1, nullptr, &CVoltarisData::classInfo};

// The colours a new object starts with; a load overwrites them. The palette goes to the file
// without a count, so changing the number of entries changes the layout of everything after it.
const COLORREF CScopeData::kDefaultPalette[kPaletteSize] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(0, 0, 128),  RGB(128, 128, 0),
    RGB(0, 128, 128), RGB(128, 0, 128), RGB(128, 128, 128), RGB(255, 0, 0),  RGB(0, 255, 0),
    RGB(0, 0, 255),   RGB(255, 255, 0), RGB(0, 255, 255),   RGB(255, 0, 255)};

namespace {
// Its three pointers are null until SetPictureClass runs. The deleter calls destroy without
// testing it, so a class that supplies create must supply destroy too.
CScopeData::PictureClass g_pictureClass;

// The capture a save takes the picture from, and who set it.
struct CaptureSlot {
    CScopeData::PictureCapture capture;
    const void* pOwner = nullptr;
};
// A function-local static is made on first use, so the slot does not depend on the order in which
// the statics of other source files are initialised.
CaptureSlot& Slot() {
    static CaptureSlot slot;
    return slot;
}

CScopeData::PictureCapture& Capture() {
    return Slot().capture;
}

// Keeps [lo, lo + len) inside [areaLo, areaHi); 64-bit so that any stored
// pair of 32-bit edges is safe.
void ClampSpan(int64_t lo, int64_t hi, int64_t areaLo, int64_t areaHi, int* pLo, int* pHi) {
    const int64_t areaLen = std::max<int64_t>(areaHi - areaLo, 0);
    int64_t len = hi - lo;
    // The length is settled first: once it is at most the area's, moving the span back from the
    // high edge cannot push it below the low one. In an area of 0 to 800, a span of 700 to 1000
    // keeps its length of 300 and becomes 500 to 800.
    if (len <= 0 || len > areaLen) len = areaLen;
    if (lo < areaLo) lo = areaLo;
    if (lo + len > areaHi) lo = areaHi - len;
    *pLo = int(lo);
    *pHi = int(lo + len);
}

// The length goes out twice, as the prefix ReadPlacement checks and again as the first of the
// record's eleven fields (11 x 4 = 44), so 48 bytes are written in all. The field order must match
// ReadPlacement.
void WritePlacement(CArchive& ar, const ResultsPlacement& p) {
    ar.WriteDWord(ResultsPlacement::kLength);
    ar.WriteLong(int32_t(ResultsPlacement::kLength));
    ar.WriteLong(p.flags);
    ar.WriteLong(p.showCmd);
    ar.WriteLong(p.ptMinPosition.x);
    ar.WriteLong(p.ptMinPosition.y);
    ar.WriteLong(p.ptMaxPosition.x);
    ar.WriteLong(p.ptMaxPosition.y);
    ar.WriteLong(p.rcNormalPosition.left);
    ar.WriteLong(p.rcNormalPosition.top);
    ar.WriteLong(p.rcNormalPosition.right);
    ar.WriteLong(p.rcNormalPosition.bottom);
}

ResultsPlacement ReadPlacement(CArchive& ar) {
    // Files written by the system always hold 44; anything else is damage,
    // and skipping an unknown length would read the picture from the wrong place.
    const uint32_t length = ar.ReadDWord();
    if (length != ResultsPlacement::kLength)
        ar.ThrowFormat("the Results window placement has length " + std::to_string(length) +
                       ", not 44");
    ResultsPlacement p;
    // Only the prefix is checked; this second length is kept as it was read.
    p.length = ar.ReadLong();
    p.flags = ar.ReadLong();
    p.showCmd = ar.ReadLong();
    p.ptMinPosition.x = ar.ReadLong();
    p.ptMinPosition.y = ar.ReadLong();
    p.ptMaxPosition.x = ar.ReadLong();
    p.ptMaxPosition.y = ar.ReadLong();
    p.rcNormalPosition.left = ar.ReadLong();
    p.rcNormalPosition.top = ar.ReadLong();
    p.rcNormalPosition.right = ar.ReadLong();
    p.rcNormalPosition.bottom = ar.ReadLong();
    return p;
}
} // namespace

// The two directions are fitted separately: a rectangle too wide for the area takes the area's
// width but keeps its own height.
CRect ClampPlacement(const CRect& stored, const CRect& area) {
    CRect r;
    ClampSpan(stored.left, stored.right, area.left, area.right, &r.left, &r.right);
    ClampSpan(stored.top, stored.bottom, area.top, area.bottom, &r.top, &r.bottom);
    return r;
}

CScopeData::CScopeData()
    : m_pResultsAnnotations(std::make_unique<CAddInList>(AddInClassNamed("CAnnotation"))),
      m_pVertDatumLines(std::make_unique<CAddInList>(AddInClassNamed("CVertDatumLine"))),
      m_pHorzDatumLines(std::make_unique<CAddInList>(AddInClassNamed("CHorzDatumLine"))) {
    std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), m_palette);
}

CScopeData::~CScopeData() = default;

// The last caller wins: an earlier capture is dropped together with its owner.
void CScopeData::SetPictureCapture(PictureCapture capture, const void* pOwner) {
    Slot() = {std::move(capture), pOwner};
}

void CScopeData::ReleasePictureCapture(const void* pOwner) {
    // The owner is only compared, never dereferenced, so a view may pass itself from its
    // destructor.
    if (pOwner == Slot().pOwner) Slot() = {};
}

void CScopeData::SetPictureClass(const PictureClass& pictureClass) {
    g_pictureClass = pictureClass;
}

void CScopeData::PictureDeleter::operator()(CDib* pPicture) const {
    if (pPicture) g_pictureClass.destroy(pPicture);
}

CScopeData::PicturePtr CScopeData::NewPicture() {
    return PicturePtr(g_pictureClass.create ? g_pictureClass.create() : nullptr);
}

void CScopeData::SerializePicture(CDib& picture, CArchive& ar, const char* what) {
    // Thrown outside the try block, so this message is not reworded whatever `what` says.
    if (!g_pictureClass.serialize)
        ar.ThrowFormat("the stored picture cannot be read without the window system");
    try {
        g_pictureClass.serialize(picture, ar);
    } catch (const CArchiveException& e) {
        static const std::string kHead = "the stored picture";
        std::string message = e.what();
        // Only a message that starts with the standard head is reworded; any other passes on as
        // the same exception. The reworded one keeps its cause.
        if (!what || message.rfind(kHead, 0) != 0) throw;
        message.replace(0, kHead.size(), what);
        throw CArchiveException(e.GetCause(), message);
    }
}

void CScopeData::Serialize(CArchive& ar) {
    CVoltarisData::Serialize(ar);
    SerializeReserved(ar, 1234);
    if (ar.IsStoring()) {
        // The picture goes with the file only when a run had ended; it is
        // taken from the view now, so it shows what the view shows.
        m_bPictureStored = g_nRunState == RUN_ENDED ? 1 : 0;
        if (m_bPictureStored) {
            // Captured into locals, so a capture that fails leaves the earlier placement and
            // picture together as a pair.
            ResultsPlacement placement;
            auto picture = NewPicture();
            if (picture && Capture() && Capture()(&placement, picture.get())) {
                m_placement = placement;
                m_pPicture = std::move(picture);
            } else if (!m_pPicture) {
                // With neither a new nor an old picture the flag is cleared before it is written.
                // From here on a set flag means m_pPicture is not null, which the write after the
                // lists relies on.
                m_bPictureStored = 0;
            }
        }
        ar.WriteDWord(uint32_t(m_bDatumLinesAllowed));
        ar.WriteDouble(m_dDuration);
        ar.WriteDouble(m_dTimeStep);
        ar.WriteDWord(0);
        ar.WriteDWord(uint32_t(m_bPictureStored));
        ar.WriteDWord(uint32_t(m_bTraceLabelsAllowed));
        for (COLORREF c : m_palette)
            ar.WriteDWord(c);
    } else {
        m_bDatumLinesAllowed = ar.ReadDWord() ? 1 : 0;
        // Both are read into locals, so the members never hold a refused value. The finite test
        // comes before the range test because NaN <= 0 is false and would pass.
        const double duration = ar.ReadDouble();
        const double step = ar.ReadDouble();
        // The view divides by the duration and the engines step by the time
        // step: a value that is no number, or out of range, is a damaged file.
        if (!std::isfinite(duration)) ar.ThrowFormat("the sweep duration is not a number");
        if (duration <= 0.0) ar.ThrowFormat("the sweep duration is not above 0");
        if (!std::isfinite(step)) ar.ThrowFormat("the time step is not a number");
        if (step < 0.0) ar.ThrowFormat("the time step is below 0");
        m_dDuration = duration;
        m_dTimeStep = step;
        (void)ar.ReadDWord(); // reserved
        m_bPictureStored = ar.ReadDWord() ? 1 : 0;
        m_bTraceLabelsAllowed = ar.ReadDWord() ? 1 : 0;
        for (COLORREF& c : m_palette)
            c = ar.ReadDWord();
    }
    m_pResultsAnnotations->Serialize(ar);
    m_pVertDatumLines->Serialize(ar);
    m_pHorzDatumLines->Serialize(ar);
    if (ar.IsStoring()) {
        if (m_bPictureStored) {
            WritePlacement(ar, m_placement);
            SerializePicture(*m_pPicture, ar);
        }
    } else if (m_bPictureStored) {
        m_placement = ReadPlacement(ar);
        auto picture = NewPicture();
        if (!picture) ar.ThrowFormat("the stored picture cannot be read without the window system");
        SerializePicture(*picture, ar);
        m_pPicture = std::move(picture);
    } else {
        // A block without a picture drops the one held before, so StoredPicture cannot return that
        // of an earlier read.
        m_placement = ResultsPlacement();
        m_pPicture.reset();
    }
    SerializeReserved(ar, 1234);
}

bool CScopeData::OnLoadedIntoDocument() {
    if (!m_bPictureStored || !m_pPicture) return false;
    g_nRunState = RUN_ENDED;
    // The view takes this flag once, at its next refresh, so the picture is not drawn again by
    // later updates.
    m_bPictureToShow = true;
    return true;
}

void CScopeData::DeleteAddIns() {
    CVoltarisData::DeleteAddIns();
    m_pHorzDatumLines->RemoveAll();
    m_pVertDatumLines->RemoveAll();
    m_pResultsAnnotations->RemoveAll();
}
