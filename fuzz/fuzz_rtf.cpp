// Bytes read as the notes' rich text: the reader must take any stream as far
// as it goes without a fault; what it read must write out as a whole stream
// that reads back to the same text; every kept picture must decode or fail
// cleanly.
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

#include "app/Rtf.h"
#include "app/VoltarisCntrItem.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char* argv[] = {name, nullptr};
    // The application lives to the end, as in LegacyFuzz.h.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTextDocument doc;
    Rtf::ReadRtf(data, size, &doc);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.objectType() == Rtf::kObjectType)
                (void)CVoltarisCntrItem(f.property(Rtf::kGroupBytes).toByteArray()).Picture();
        }
    const std::vector<uint8_t> written = Rtf::WriteRtf(doc);
    QTextDocument back;
    if (!Rtf::ReadRtf(written, &back)) std::abort();
    if (back.toPlainText() != doc.toPlainText()) std::abort();
    return 0;
}
