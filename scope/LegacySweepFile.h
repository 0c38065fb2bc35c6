#pragma once
// What the old parameter files of the sweep models hold alike beside their
// model values: the datum lines, the annotations, the notes, the print
// settings and the last run's picture. Each reader reads them into
// LegacySweepExtras and, once the whole file was read, hands them over: the
// lists to the data, the rest to the document and the Results view.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "app/SerializeHelpers.h"
#include "platform/core/Geometry.h"

class CAddInList;
class CArchive;
class CheckedReader;
class CScopeData;
class CVoltarisDoc;
struct ClassInfo;

struct LegacySweepExtras {
    int notesReadOnly = 0;
    std::optional<std::string> notes; // plain text; the notes stay as they are without it

    // The print settings (percent of the page), applied only when the file
    // holds them; the network's files do not hold the colour capture.
    bool printSettings = false;
    std::optional<int> colourCapture;
    int pictureHeight = 40, topMargin = 10, leftMargin = 10, setupAsText = 0;

    // The lists the file holds; those it lacks stay as the data has them.
    std::unique_ptr<CAddInList> setupAnnotations, resultsAnnotations, vertLines, horzLines;

    // The last run's picture: the Results frame's place, the screen image's
    // record and the trace labels' old record (empty when the file has none).
    bool picture = false;
    CRect frame;
    std::vector<uint8_t> dibRecord, traceLabels;

    LegacySweepExtras();
    ~LegacySweepExtras();
};

// Copies the named members from one object to another, arrays element by
// element: what an old file's layout reaches of a model, between the open
// model and the scratch copy the file is read into.
template <class V> void CopyMember(const V& from, V& to) {
    if constexpr (std::is_array_v<V>)
        for (size_t i = 0; i < std::extent_v<V>; ++i)
            CopyMember(from[i], to[i]);
    else
        to = from;
}
template <class T, class... C, class... M>
void CopyMembers(const T& from, T& to, M C::*... members) {
    (CopyMember(from.*members, to.*members), ...);
}

// How a refused banner is named to the user: as the file holds it, or as
// the version it reports (ReadableVersion).
enum class LegacyBannerShown { AsStored, AsVersion };

// The opening every old sweep-model file shares: the warning that the file
// is old; then, while g_nLegacyModule is nModule, the banner read and looked
// up in `banners`, and `read` called with its index (true when it read the
// rest). False when the banner (the user told) or `read` refused the file.
void WarnOfLegacyFile(CScopeData& data);
// The index of the banner read among `banners`, or -1 once the user was told
// that the file is not recognised.
int ReadLegacyBanner(CArchive& ar, std::span<const char* const> banners, LegacyBannerShown shown);
template <class Read>
bool OpenLegacySweepFile(CScopeData& data, CArchive& ar, int nModule,
                         std::span<const char* const> banners, LegacyBannerShown shown, Read read) {
    WarnOfLegacyFile(data);
    LegacyModuleScope legacy(nModule);
    const int version = ReadLegacyBanner(ar, banners, shown);
    return version >= 0 && read(version);
}

// The bytes from `from` to where the archive stands: a record read through
// once to check it, kept for the reader that takes it as an archive.
std::vector<uint8_t> LegacySlice(const CArchive& ar, size_t from);

// A WORD array of datum-line positions, as vertical or horizontal lines.
std::unique_ptr<CAddInList> ReadLegacyDatumLines(CArchive& ar, bool vertical);

// An object array (the count, then class-tagged objects of `element` or a
// class derived from it; an empty entry is passed over).
std::unique_ptr<CAddInList> ReadLegacyObjects(CArchive& ar, const ClassInfo* element);
std::unique_ptr<CAddInList> ReadLegacyAnnotations(CArchive& ar);

// An annotation list in an older framing: the count, then per object what
// `frame` reads before it and the annotation's old record.
std::unique_ptr<CAddInList> ReadLegacyAnnotationRecords(CArchive& ar,
                                                        const std::function<void()>& frame);

// The class tag before an object of the oldest framing; the file's first
// object also has a schema and the class name, which are passed over.
void SkipLegacyClassTag(CArchive& ar, bool* pFirst);

// The notes: a DWORD length, then the plain text; the length is checked
// against what is left before anything is kept.
std::string ReadLegacyNotes(CArchive& ar);

// The show flag, then nLabels labels as (y, x): kept for the Results view.
void ReadLegacyTraceLabels(CArchive& ar, int nLabels, LegacySweepExtras& x);

// The Results frame's placement (16 bytes passed over, then the left, top,
// right and bottom of its normal place) and the stored screen image.
void ReadLegacyPicture(CArchive& ar, LegacySweepExtras& x);

// Three DWORDs not used, then the colour capture, the picture height, the
// margins and Setup-prints-as-text; the two flags are stored inverted.
void ReadLegacyPrintSettings(CheckedReader& in, LegacySweepExtras& x);

// The lists the file held replace the data's (once: a list given is the
// data's, and a second call leaves it).
void GiveLegacyAddIns(CScopeData& data, LegacySweepExtras& x);

// Once the whole file was read and the model values are the data's: the
// lists go to the data; the notes and print settings to its document, which
// is marked changed and refreshed; the picture, if the file has one, to the
// Results view of nModel (the trace labels read while g_nLegacyModule is
// nLegacyModule); last the document takes the file's name, as after every
// model's old file.
void FinishLegacySweepRead(CScopeData& data, CArchive& ar, int nModel, LegacySweepExtras& x,
                           int nLegacyModule = 0);
