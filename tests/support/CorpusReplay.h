#pragma once
// The fuzz targets' seed corpora (fuzz/corpus/<folder>) replayed by the
// tests: the seeds in name order and their bytes, the naming rule (ok_* are
// read, bad_* refused, any other file, an input a fuzzer once crashed on,
// need only be handled cleanly), and the whole replay of a model's old
// parameter files and of its new-document seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/ModelRegistration.h"
#include "platform/archive/Archive.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestFiles.h"

namespace corpus {

namespace fs = std::filesystem;

inline fs::path Folder(const std::string& name) {
    return fs::path(VOLTARIS_SOURCE_DIR) / "fuzz" / "corpus" / name;
}

// The regular files of a corpus folder, sorted by name.
inline std::vector<fs::path> Seeds(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(Folder(folder)))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

inline std::vector<uint8_t> ReadAll(const fs::path& p) {
    return apptest::ReadFile(p.string());
}

inline bool Starts(const fs::path& p, const char* prefix) {
    return p.filename().string().rfind(prefix, 0) == 0;
}

// A model data's document block as it would be stored.
template <class Data> std::vector<uint8_t> Block(Data& d) {
    CArchive ar(CArchive::store, {});
    d.Serialize(ar);
    return ar.Buffer();
}

// Counts the message boxes (answered OK) and cancels every file dialog.
struct MessageCounter {
    MessageCounter() {
        seam.messageBox = [this](const QString&, const QString&, UINT) { return ++messages, IDOK; };
        seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
        previous = Dialogs::SetSeam(&seam);
    }
    ~MessageCounter() { Dialogs::SetSeam(previous); }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    DialogSeam seam;
    DialogSeam* previous;
    int messages = 0;
};

// Every seed of an old-file corpus read into a new Data (made ready by
// `prepare`) as File > Open legacy file reads it: an ok_* seed is read
// without a message, then `checkRead` looks at the values; a bad_* seed is
// refused, by a message of its own or by an exception for the dispatcher to
// report, and leaves the block as it was.
template <class Data>
void ReplayLegacySeeds(const std::string& folder, const std::function<void(Data&)>& prepare,
                       const std::function<void(const Data&)>& checkRead) {
    MessageCounter seam;
    RegisterModels(); // the readers come with the models' records
    const std::vector<fs::path> files = Seeds(folder);
    ASSERT_GE(files.size(), 5u) << Folder(folder);
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        CVoltarisDoc doc;
        doc.m_bLegacyWarningOff = 1;
        Data data;
        data.m_pDoc = &doc;
        prepare(data);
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
        if (Starts(file, "ok_")) {
            EXPECT_TRUE(read);
            EXPECT_EQ(seam.messages, 0);
            checkRead(data);
        } else if (Starts(file, "bad_")) {
            EXPECT_TRUE(!read || seam.messages > 0);
            EXPECT_EQ(Block(data), before);
        }
    }
}

// The document seed of a new document of model nModel loads without a
// message, and its block is that of a new Data made ready by `prepare`.
template <class Data>
void ExpectNewDocumentSeedLoads(const std::string& seed, int nModel,
                                const std::function<void(Data&)>& prepare) {
    MessageCounter seam;
    RegisterModels();
    CVoltarisDoc doc;
    doc.CreateModelData();
    const fs::path file = Folder("document") / seed;
    ASSERT_TRUE(doc.LoadFromBytes(ReadAll(file), file.string()));
    EXPECT_EQ(seam.messages, 0);
    EXPECT_EQ(doc.m_nModel, nModel);
    auto* d = dynamic_cast<Data*>(doc.m_pData);
    ASSERT_NE(d, nullptr);
    Data fresh;
    prepare(fresh);
    EXPECT_EQ(Block(*d), Block(fresh));
}

} // namespace corpus
