// The lists an old sweep-model file's reader builds take only their own
// element class, as a document's lists do: a later record that puts another
// class in one is refused and leaves the list as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/AddIn.h"
#include "app/Annotation.h"
#include "platform/archive/Archive.h"
#include "scope/DatumLine.h"
#include "scope/LegacySweepFile.h"

namespace {

// A list record holding `item`, as an untyped list stores it.
std::vector<uint8_t> ListHolding(CAddIn* item) {
    CAddInList any;
    any.Add(item);
    CArchive out(CArchive::store);
    any.Serialize(out);
    return out.Buffer();
}

CAddIn* NewAnnotation() {
    return new CAnnotation(nullptr, "note", DefaultAnnotationFont(), 0);
}

TEST(LegacySweepFile, ListsTakeOnlyTheirOwnClass) {
    using Build = std::function<std::unique_ptr<CAddInList>(CArchive&)>;
    const auto records = [](CArchive& ar) {
        return ReadLegacyAnnotationRecords(ar, [&ar] { (void)ar.ReadWord(); });
    };
    struct Case {
        const char* name;
        Build build;
        std::vector<uint8_t> record; // one element in the old layout
        std::function<CAddIn*()> own, foreign;
    };
    const std::vector<uint8_t> oneLine = {1, 0, 42, 0};
    const Case cases[] = {
        {"vertical datum lines", [](CArchive& ar) { return ReadLegacyDatumLines(ar, true); },
         oneLine, [] { return new CVertDatumLine(5, 0); }, [] { return new CHorzDatumLine(0, 5); }},
        {"horizontal datum lines", [](CArchive& ar) { return ReadLegacyDatumLines(ar, false); },
         oneLine, [] { return new CHorzDatumLine(0, 5); }, NewAnnotation},
        {"annotation objects",
         ReadLegacyAnnotations,
         {0, 0},
         NewAnnotation,
         [] { return new CVertDatumLine(5, 0); }},
        {"annotation records",
         records,
         {0, 0},
         NewAnnotation,
         [] { return new CHorzDatumLine(0, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive old(CArchive::load, c.record);
        std::unique_ptr<CAddInList> list = c.build(old);
        const int n = list->GetSize();
        CArchive foreign(CArchive::load, ListHolding(c.foreign()));
        EXPECT_THROW(list->Serialize(foreign), CArchiveException);
        EXPECT_EQ(list->GetSize(), n);
        CArchive own(CArchive::load, ListHolding(c.own()));
        list->Serialize(own);
        EXPECT_EQ(list->GetSize(), 1);
    }
}

} // namespace
