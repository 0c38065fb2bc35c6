// The old 16-bit patch parameter file (.ptc), read by File > Open legacy file.
#include <QString>
#include <string>

#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/patch/PatchData.h"
#include "platform/archive/Archive.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialogs.h"

namespace {
const char* const kBanner30 = "Voltaris for Windows: PATCH parameter file version 3.0a";
const char* const kBanner20 = "Voltaris for Windows: PATCH parameter file version 2.0a";
} // namespace

// Parses the whole file into a scratch model and local variables first. An unrecognized banner
// returns before anything is copied, so the current model and the document's settings stay as they
// were.
void CPatchData::ReadLegacyParameters(CArchive& ar) {
    CVoltarisDoc* doc = m_pDoc;
    if (doc) doc->ShowLegacyWarning();
    CPatchData scratch;
    int notesReadOnly = 0, slowDown = 0;
    bool print = false;
    int colour = 1, height = 40, top = 10, left = 10, setupAsText = 0;
    {
        LegacyModuleScope legacy(3);
        const std::string banner = ar.ReadString();
        if (banner != kBanner30 && banner != kBanner20) {
            Dialogs::MessageBox(QString("Parameter file not recognized - version reports: %1.")
                                    .arg(FromAnsi(banner)),
                                MB_OK | MB_ICONSTOP);
            return;
        }
        CheckedReader in(ar, "the old file's ");
        // Reads follow the file's field order. The values thrown away here and below must still be
        // consumed, or every later field would be read from the wrong place.
        notesReadOnly = in.Flag();
        (void)in.Word();
        slowDown = in.Word();
        ReadPatchModelValues(in, scratch, true);
        // Only a 3.0a file carries the print settings. With 2.0a `print` stays false, and the
        // document keeps its own values.
        if (banner != kBanner20) {
            print = true;
            for (int i = 0; i < 3; ++i)
                (void)in.DWord();
            // The stored word is inverted: 0 gives 1, and any other value gives 0.
            colour = in.Word() == 0 ? 1 : 0;
            height = in.DWordRange("picture height", 0, 100);
            top = in.DWordRange("top margin", 0, 100);
            left = in.DWordRange("left margin", 0, 100);
            setupAsText = in.Word() == 0 ? 1 : 0;
        }
    }
    // The whole file was read: now the model and the document change.
    CopyModelValues(scratch);
    m_nSlowDown = slowDown;
    if (doc) {
        doc->m_bNotesReadOnly = notesReadOnly;
        if (print) {
            doc->m_nColourCapture = colour;
            doc->m_nPictureHeight = height;
            doc->m_nTopMargin = top;
            doc->m_nLeftMargin = left;
            doc->m_nSetupAsText = setupAsText;
        }
        // Sent after the model and the document fields are set, so views that refresh read the new
        // values.
        doc->UpdateAllViews(nullptr, HINT_REFRESH);
    }
    TakeLegacyFileName(ar);
}
