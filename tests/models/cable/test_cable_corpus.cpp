// The seeds of the .cab fuzzer read as File > Open legacy file reads them
// (ok_* are read, bad_* refused and nothing changed), and the document seed
// of a new cable document loads with its block.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/ModelRegistration.h"
#include "models/cable/CableData.h"
#include "platform/ui/Dialogs.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Block(CCableData& d) {
    CArchive ar(CArchive::store, {});
    d.Serialize(ar);
    return ar.Buffer();
}

struct Seam {
    Seam() {
        seam.messageBox = [this](const QString&, const QString&, UINT) { return ++messages, IDOK; };
        seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
        previous = Dialogs::SetSeam(&seam);
    }
    ~Seam() { Dialogs::SetSeam(previous); }
    DialogSeam seam;
    DialogSeam* previous;
    int messages = 0;
};

TEST(CableCorpus, LegacySeedsAreReadOrRefusedCleanly) {
    Seam seam;
    const fs::path folder = fs::path(VOLTARIS_SOURCE_DIR) / "fuzz" / "corpus" / "legacy_cable";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 5u);
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        CVoltarisDoc doc;
        doc.m_bLegacyWarningOff = 1;
        CCableData data;
        data.m_pDoc = &doc;
        data.CalcDerived();
        const auto before = Block(data);
        seam.messages = 0;
        CArchive ar(CArchive::load, ReadAll(file), file.string());
        bool read = true;
        try {
            data.ReadLegacyFile(ar);
        } catch (const CArchiveException&) {
            read = false;
        }
        EXPECT_EQ(g_nLegacyModule, 0);
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(read);
            EXPECT_EQ(seam.messages, 0);
            EXPECT_EQ(data.m_dDiameter, 12.0);
            EXPECT_EQ(data.m_nStepsPerSweep, 700);
        } else if (name.rfind("bad_", 0) == 0) {
            // A refused banner says so itself; a damaged body throws for the
            // dispatcher to report.
            EXPECT_TRUE(!read || seam.messages > 0);
            EXPECT_EQ(Block(data), before);
        }
    }
}

TEST(CableCorpus, DefaultCableDocumentSeedLoads) {
    Seam seam;
    RegisterModels();
    CVoltarisDoc doc;
    doc.CreateModelData();
    const fs::path seed =
        fs::path(VOLTARIS_SOURCE_DIR) / "fuzz" / "corpus" / "document" / "ok_full_cable_default.vtx";
    ASSERT_TRUE(doc.LoadFromBytes(ReadAll(seed), seed.string()));
    EXPECT_EQ(seam.messages, 0);
    EXPECT_EQ(doc.m_nModel, MODEL_CABLE);
    auto* d = dynamic_cast<CCableData*>(doc.m_pData);
    ASSERT_NE(d, nullptr);
    CCableData fresh;
    fresh.CalcDerived();
    EXPECT_EQ(Block(*d), Block(fresh));
}

} // namespace
