// Replays the channel and formula fuzzers' corpora: ok_* seeds are read or
// compiled, bad_* are refused, old_* are old-generation channel records,
// and any other file (an input the fuzzer once crashed on) need only be
// handled cleanly. Regenerate the seeds with python3 fuzz/make_corpus.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/SerializeHelpers.h"
#include "channels/Channel.h"
#include "channels/Formula.h"
#include "fuzz/ChannelOracle.h"
#include "platform/archive/Archive.h"
#include "tests/channels/ChannelTestSeam.h"
#include "tests/support/CorpusReplay.h"

namespace {

namespace fs = std::filesystem;

using corpus::ReadAll;
using corpus::Seeds;
using corpus::Starts;

TEST(FuzzCorpus, ChannelRecords) {
    CapturedChannelMessages ui;
    const auto files = Seeds("channel");
    ASSERT_GE(files.size(), 8u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        CChannel ch;
        if (Starts(file, "old_")) {
            CArchive ar(CArchive::load, ReadAll(file));
            LegacyModuleScope legacy(5);
            EXPECT_TRUE(ch.ReadLegacy(ar));
            continue;
        }
        // What the fuzz target asks of every input holds for every seed.
        bool read = false;
        EXPECT_TRUE(channel_oracle::Holds(ReadAll(file), ch, &read));
        if (Starts(file, "ok_")) {
            EXPECT_TRUE(read);
        } else if (Starts(file, "bad_")) {
            EXPECT_FALSE(read);
        }
        if (read) ch.SetSteadyState(-65.0);
    }
}

TEST(FuzzCorpus, FormulaTexts) {
    CapturedChannelMessages ui;
    const auto files = Seeds("formula");
    ASSERT_GE(files.size(), 10u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::vector<uint8_t> bytes = ReadAll(file);
        CFormula f(std::string(bytes.begin(), bytes.end()));
        const bool ok = f.Compile();
        if (Starts(file, "ok_")) {
            EXPECT_TRUE(ok);
        } else if (Starts(file, "bad_")) {
            EXPECT_FALSE(ok);
        }
        if (ok) f.Evaluate(-65.0);
    }
}

} // namespace
