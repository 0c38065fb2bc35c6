/*
 * Reads the records of old sweep parameter files and applies them at the end. The readers consume
 * the archive in sequence, so each must be called exactly where its record starts; several leave
 * their result in a LegacySweepExtras instead of applying it. FinishLegacySweepRead then gives the
 * lists to the model data, the notes and print settings to the document, and the picture to the
 * Results view. Picture and trace labels are kept as raw bytes and parsed again from archives of
 * their own.
 */
#include "scope/LegacySweepFile.h"

#include <QMdiArea>
#include <QString>
#include <algorithm>

#include "app/AddIn.h"
#include "app/Annotation.h"
#include "app/CheckedReader.h"
#include "app/Rtf.h"
#include "app/RunState.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/Dib.h"
#include "platform/archive/Archive.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MdiFrame.h"
#include "scope/DatumLine.h"
#include "scope/ScopeData.h"
#include "scope/ScopeView.h"

LegacySweepExtras::LegacySweepExtras() = default;
LegacySweepExtras::~LegacySweepExtras() = default;

void WarnOfLegacyFile(CScopeData& data) {
    if (data.m_pDoc) data.m_pDoc->ShowLegacyWarning();
}

// Returns the index of the banner that equals the whole string read, or -1 after the message. The
// string is consumed in both cases.
int ReadLegacyBanner(CArchive& ar, std::span<const char* const> banners, LegacyBannerShown shown) {
    const std::string banner = ar.ReadString();
    const auto found = std::find(banners.begin(), banners.end(), banner);
    if (found != banners.end()) return int(found - banners.begin());
    const std::string named =
        shown == LegacyBannerShown::AsVersion ? ReadableVersion(banner) : banner;
    Dialogs::MessageBox(
        QString("Parameter file not recognized - version reports: %1.").arg(FromAnsi(named)),
        MB_OK | MB_ICONSTOP);
    return -1;
}

// Copies the bytes between an earlier position and the current one: from 100 with the archive now
// at 140 gives 40 bytes. The caller notes Position() before reading; from must not lie past the
// current position.
std::vector<uint8_t> LegacySlice(const CArchive& ar, size_t from) {
    const std::vector<uint8_t>& all = ar.Buffer();
    return std::vector<uint8_t>(all.begin() + std::ptrdiff_t(from),
                                all.begin() + std::ptrdiff_t(ar.Position()));
}

// The file holds one word per line, its position across the plot. The other coordinate is set to
// 0, since drawing takes the line's extent from the display rectangle.
std::unique_ptr<CAddInList> ReadLegacyDatumLines(CArchive& ar, bool vertical) {
    auto list = std::make_unique<CAddInList>(vertical ? &CVertDatumLine::classInfo
                                                      : &CHorzDatumLine::classInfo);
    const uint32_t n = ar.ReadCount(2);
    for (uint32_t i = 0; i < n; ++i) {
        const int v = ar.ReadWord();
        if (vertical)
            list->Add(new CVertDatumLine(v, 0));
        else
            list->Add(new CHorzDatumLine(0, v));
    }
    return list;
}

// A null object is passed over, so the list can be shorter than the stored count. The cast is
// unchecked, so element must name a class derived from CAddIn.
std::unique_ptr<CAddInList> ReadLegacyObjects(CArchive& ar, const ClassInfo* element) {
    auto list = std::make_unique<CAddInList>(element);
    const uint32_t n = ar.ReadCount(2);
    for (uint32_t i = 0; i < n; ++i)
        if (std::unique_ptr<Serializable> p = ar.ReadObject(element))
            list->Add(static_cast<CAddIn*>(p.release()));
    return list;
}

std::unique_ptr<CAddInList> ReadLegacyAnnotations(CArchive& ar) {
    return ReadLegacyObjects(ar, &CAnnotation::classInfo);
}

std::unique_ptr<CAddInList> ReadLegacyAnnotationRecords(CArchive& ar,
                                                        const std::function<void()>& frame) {
    auto list = std::make_unique<CAddInList>(&CAnnotation::classInfo);
    const uint32_t n = ar.ReadCount(2);
    for (uint32_t i = 0; i < n; ++i) {
        // The caller's function consumes whatever precedes each record, so that Serialize starts
        // on the annotation's own first byte.
        frame();
        auto a = std::make_unique<CAnnotation>();
        a->Serialize(ar);
        list->Add(a.release());
    }
    return list;
}

namespace {

// n bytes, checked against what is left before anything is kept; `what`
// says in the message what runs past the end.
std::string ReadCheckedBytes(CArchive& ar, uint32_t n, const char* what) {
    // Testing before the allocation means that a damaged length of 4000000000 in a short file
    // throws instead of asking for that much memory.
    if (n > ar.Remaining())
        throw CArchiveException(CArchiveException::endOfFile,
                                std::string("Unexpected end of file: ") + what + " past the end");
    std::string bytes(n, '\0');
    if (n) ar.ReadBytes(bytes.data(), n);
    return bytes;
}

} // namespace

// Only the first tag of a series is followed by a schema and a name. With a name of 11 bytes the
// first call takes 2 + 2 + 2 + 11 = 17 bytes and later ones 2. The caller sets *pFirst to true
// before the series, and it is cleared here.
void SkipLegacyClassTag(CArchive& ar, bool* pFirst) {
    (void)ar.ReadWord(); // class tag
    if (!*pFirst) return;
    *pFirst = false;
    (void)ar.ReadWord(); // schema
    (void)ReadCheckedBytes(ar, ar.ReadWord(), "a class name runs");
}

std::string ReadLegacyNotes(CArchive& ar) {
    return ReadCheckedBytes(ar, ar.ReadDWord(), "the notes run");
}

void ReadLegacyTraceLabels(CArchive& ar, int nLabels, LegacySweepExtras& x) {
    const size_t from = ar.Position();
    // The words are read only to find the end of the record: one, then two per label, so 4 labels
    // take 9 words or 18 bytes.
    for (int i = 0; i < 1 + 2 * nLabels; ++i)
        (void)ar.ReadWord();
    x.traceLabels = LegacySlice(ar, from);
}

void ReadLegacyPicture(CArchive& ar, LegacySweepExtras& x) {
    for (int i = 0; i < 8; ++i)
        (void)ar.ReadWord();
    // The casts restore the sign, as a frame may begin left of or above the MDI area: 0xFFFC
    // becomes -4. Each initialiser is complete before the next one starts, which keeps the reads
    // in file order.
    const int16_t l = int16_t(ar.ReadWord()), t = int16_t(ar.ReadWord()),
                  r = int16_t(ar.ReadWord()), b = int16_t(ar.ReadWord());
    x.frame = CRect(l, t, r, b);
    const size_t from = ar.Position();
    // The bitmap is parsed only to move the archive past it; the object is dropped and its bytes
    // are kept for the view.
    CDib dib;
    dib.Serialize(ar);
    x.dibRecord = LegacySlice(ar, from);
}

void ReadLegacyPrintSettings(CheckedReader& in, LegacySweepExtras& x) {
    for (int i = 0; i < 3; ++i)
        (void)in.DWord();
    x.printSettings = true;
    // The stored flag has the opposite sense: 0 becomes 1 and any other word becomes 0. The text
    // setting below is turned round in the same way.
    x.colourCapture = in.Word() == 0 ? 1 : 0;
    x.pictureHeight = in.DWordRange("picture height", 0, 100);
    x.topMargin = in.DWordRange("top margin", 0, 100);
    x.leftMargin = in.DWordRange("left margin", 0, 100);
    x.setupAsText = in.Word() == 0 ? 1 : 0;
}

// A list that was not read leaves the data's present one in place. Moved lists are null in x
// afterwards, so a second call would change nothing.
void GiveLegacyAddIns(CScopeData& data, LegacySweepExtras& x) {
    const auto give = [](std::unique_ptr<CAddInList>& from, std::unique_ptr<CAddInList>& to) {
        if (from) to = std::move(from);
    };
    give(x.setupAnnotations, data.m_pAnnotations);
    give(x.resultsAnnotations, data.m_pResultsAnnotations);
    give(x.vertLines, data.m_pVertDatumLines);
    give(x.horzLines, data.m_pHorzDatumLines);
}

namespace {

void ShowLegacyResultsPicture(int nModel, const CRect& frame, std::vector<uint8_t> dibRecord,
                              std::vector<uint8_t> traceLabels, int nLegacyModule) {
    CVoltarisApp* app = VoltarisApp();
    auto* view = app ? dynamic_cast<CScopeView*>(app->ResultsView(nModel)) : nullptr;
    // A run under way closes its results files before the picture replaces its traces.
    if (view && (g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED)) view->EndRun();
    // Set even when the model has no Results view to show the picture.
    g_nRunState = RUN_ENDED;
    if (!view) return;
    if (FrameWnd* f = view->GetParentFrame()) {
        if (QMdiArea* mdi = f->mdiArea()) {
            const QRect a = mdi->viewport()->rect();
            const CRect r =
                ClampPlacement(frame, CRect(a.left(), a.top(), a.right() + 1, a.bottom() + 1));
            // Back to normal size first, so that the stored rectangle is applied to an ordinary
            // frame and not to a maximized or minimized one.
            if (f->isMaximized() || f->isMinimized()) f->showNormal();
            f->MoveWindow(QRect(r.left, r.top, r.Width(), r.Height()));
        }
        // Must be set before show(), or showing the frame could activate it.
        f->setAttribute(Qt::WA_ShowWithoutActivating);
        f->show();
    }
    if (!traceLabels.empty()) {
        LegacyModuleScope legacy(nLegacyModule);
        CArchive labels(CArchive::load, std::move(traceLabels));
        view->SerializeLegacy(labels);
    }
    view->LayoutDisplay();
    CArchive picture(CArchive::load, std::move(dibRecord));
    view->LoadScreenImage(picture);
    view->UpdateRunButtons();
    view->update();
}

} // namespace

// Call this once, after the readers: it moves the lists and the picture's bytes out of x. Without
// a document the notes and print settings are dropped, but the add-ins and the picture are still
// delivered.
void FinishLegacySweepRead(CScopeData& data, CArchive& ar, int nModel, LegacySweepExtras& x,
                           int nLegacyModule) {
    GiveLegacyAddIns(data, x);
    if (CVoltarisDoc* doc = data.m_pDoc) {
        doc->m_bNotesReadOnly = x.notesReadOnly;
        // A file without print settings leaves the document's own values alone.
        if (x.printSettings) {
            if (x.colourCapture) doc->m_nColourCapture = *x.colourCapture;
            doc->m_nPictureHeight = x.pictureHeight;
            doc->m_nTopMargin = x.topMargin;
            doc->m_nLeftMargin = x.leftMargin;
            doc->m_nSetupAsText = x.setupAsText;
        }
        // Presence is tested, not length, so notes that were read but are empty still replace the
        // document's text.
        if (x.notes) doc->SetNotesRtf(Rtf::FromPlainText(*x.notes));
        doc->SetModifiedFlag();
        doc->UpdateAllViews(nullptr, HINT_REFRESH);
    }
    // After the full refresh, so the Results view's own refresh keeps it.
    if (x.picture)
        ShowLegacyResultsPicture(nModel, x.frame, std::move(x.dibRecord), std::move(x.traceLabels),
                                 nLegacyModule);
    data.TakeLegacyFileName(ar);
}
