// Replays the document fuzzer's corpus through the document reader: seeds
// named ok_* are complete documents and load; bad_* are damaged and are
// refused; any other file (an input the fuzzer once crashed on) need only
// load or fail cleanly. What loads saves to a file that opens again and
// saves the same. The sanitizers of the test build catch the faults.
// When a model's block grows, regenerate the seeds: python3 fuzz/make_corpus.py
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/ModelRegistry.h"
#include "app/TutorialFile.h"
#include "app/VoltarisData.h"
#include "app/VoltarisDoc.h"
#include "models/ModelRegistration.h"
#include "platform/archive/Archive.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/CorpusReplay.h"

namespace {

namespace fs = std::filesystem;

using corpus::ReadAll;

// Most seeds frame the model-data base block; those named *_full_* hold a
// model's own block and are read with the models' data classes.
void UseModelData(bool own) {
    RegisterModels();
    if (own) return;
    for (int m = 0; m < kModelCount; ++m) {
        ModelClasses c = GetModelClasses(m);
        c.createData = [] { return std::make_unique<CVoltarisData>(); };
        RegisterModelClasses(m, std::move(c));
    }
}

std::vector<uint8_t> Saved(CVoltarisDoc& doc) {
    CArchive ar(CArchive::store, {}, "/corpus/saved.vtx");
    doc.Serialize(ar);
    return ar.Buffer();
}

TEST(FuzzCorpus, EveryDocumentLoadsOrIsRefusedCleanly) {
    DialogSeam seam;
    int messages = 0;
    seam.messageBox = [&](const QString&, const QString&, UINT) { return ++messages, IDOK; };
    seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
    DialogSeam* previous = Dialogs::SetSeam(&seam);

    const std::vector<fs::path> files = corpus::Seeds("document");
    ASSERT_GE(files.size(), 10u) << corpus::Folder("document");

    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        UseModelData(name.find("_full_") != std::string::npos);
        CVoltarisDoc doc;
        doc.CreateModelData();
        const CVoltarisData* before = doc.m_pData;
        messages = 0;
        const bool loaded = doc.LoadFromBytes(ReadAll(file), "/corpus/" + name);
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(messages, 0);
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(loaded);
            EXPECT_GT(messages, 0) << "a refused file says why";
        }
        if (!loaded) {
            EXPECT_EQ(doc.m_pData, before) << "a refused file keeps the model data";
            EXPECT_EQ(doc.m_nModel, 0);
        } else {
            // Saved, it opens again and saves the same: the save lost nothing.
            const std::vector<uint8_t> once = Saved(doc);
            CVoltarisDoc again;
            again.CreateModelData();
            EXPECT_TRUE(again.LoadFromBytes(once, "/corpus/" + name));
            EXPECT_EQ(Saved(again), once);
        }
        ASSERT_NE(doc.m_pData, nullptr);
        EXPECT_GE(doc.m_nModel, 0);
        EXPECT_LT(doc.m_nModel, kModelCount);
    }
    Dialogs::SetSeam(previous);
    RegisterModels();
}

TEST(FuzzCorpus, EveryTutorialReadsToAnOutcome) {
    const std::vector<fs::path> files = corpus::Seeds("tutorial");
    ASSERT_GE(files.size(), 5u) << corpus::Folder("tutorial");
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadAll(file);
        // As the fuzz target takes it: a page exists unless its path says "missing".
        const TutorialContents t = ParseTutorial(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "Voltaris",
            "/fuzz", [](const std::string& p) { return p.find("missing") == std::string::npos; });
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_EQ(t.outcome, TutorialContents::Ok);
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_NE(t.outcome, TutorialContents::Ok);
        }
        for (const TutorialChapter& c : t.chapters)
            EXPECT_LT(c.start, int(t.pages.size()));
    }
}

} // namespace
