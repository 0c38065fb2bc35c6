// Bytes read as a document file, as File > Open would read them: every fault
// must end in a refused load that leaves the document whole, never in a crash
// or a sanitizer report; a taken file saves to one that opens again and
// saves the same. No application object exists, so the document opens
// no views; every message box is answered at once.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/VoltarisData.h"
#include "app/VoltarisDoc.h"
#include "models/ModelRegistration.h"
#include "platform/archive/Archive.h"
#include "platform/ui/Dialogs.h"

namespace {
DialogSeam g_seam;
} // namespace

// Qt keeps what the system font matcher gives it for every family it is
// asked about, and annotations name any family a file holds: that cache
// grows with the inputs but is not a leak of the reader.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps argc and argv; the fuzzer's own stay untouched.
    static int argc = 1;
    static char name[] = "fuzz_document";
    static char* argv[] = {name, nullptr};
    // Annotations measure their text with fonts; the application lives to the
    // end, as in LegacyFuzz.h.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    RegisterModels();
    g_seam.messageBox = [](const QString&, const QString&, UINT) { return IDOK; };
    g_seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
    Dialogs::SetSeam(&g_seam);
    return 0;
}

namespace {
std::vector<uint8_t> Saved(CVoltarisDoc& doc) {
    CArchive ar(CArchive::store, {}, "/fuzz/input.vtx");
    doc.Serialize(ar);
    return ar.Buffer();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVoltarisDoc doc;
    doc.CreateModelData();
    const bool loaded =
        doc.LoadFromBytes(std::vector<uint8_t>(data, data + size), "/fuzz/input.vtx");
    // Loaded or not, the document still holds a model and its data.
    if (doc.m_nModel < 0 || doc.m_nModel >= kModelCount || !doc.m_pData) std::abort();
    if (!loaded) return 0;
    // What was taken saves to a file that opens again and saves the same: a
    // save loses nothing that was read. (The first save need not give the
    // bytes read: a file may spell a value in a longer form than the writer.)
    const std::vector<uint8_t> once = Saved(doc);
    CVoltarisDoc again;
    again.CreateModelData();
    if (!again.LoadFromBytes(once, "/fuzz/input.vtx")) std::abort();
    if (Saved(again) != once) std::abort();
    return 0;
}
