// Bytes read as a tutorial file: the reader must take any input to one of
// its outcomes, with pages and chapters that index each other soundly.
// A page exists unless its path holds "missing", as in the seed corpus.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/TutorialFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TutorialContents t = ParseTutorial(text, "Voltaris", "/fuzz", [](const std::string& p) {
        return p.find("missing") == std::string::npos;
    });
    const int pages = int(t.pages.size());
    if ((t.outcome == TutorialContents::Ok) != (pages > 0)) std::abort();
    int previous = 0;
    for (const TutorialChapter& c : t.chapters) {
        if (c.start < previous || c.start >= pages) std::abort();
        previous = c.start;
    }
    for (const std::string& page : t.pages)
        if (page.size() < 4 || page.compare(page.size() - 4, 4, ".vtx") != 0) std::abort();
    return 0;
}
