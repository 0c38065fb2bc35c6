// The results files: the binary sweep file's header byte by byte, its rows
// and the sample count filled in at the end; the text file's title line and
// rows, with columns that never run together. Per-row writing allocates
// nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/VoltarisDoc.h"
#include "scope/ResultsFile.h"

// Counts allocations while a test asks for it.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};
} // namespace

// Every plain form is replaced, so whatever one of them allocates, its
// partner frees (libraries use the nothrow and array forms too).
void* operator new(std::size_t n) {
    if (g_countAllocations) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_countAllocations) ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8)
        b.push_back(uint8_t(v >> s));
}
void Put64(Bytes& b, uint64_t v) {
    for (int s = 0; s < 64; s += 8)
        b.push_back(uint8_t(v >> s));
}

class ResultsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("voltaris-results-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "out").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::unique_ptr<CResultsFile> Open(CResultsFile::Kind kind) {
        std::FILE* f = std::fopen(m_path.c_str(), kind == CResultsFile::binary ? "wb" : "w");
        return std::make_unique<CResultsFile>(std::make_unique<COutputFile>(f, m_path), kind);
    }
    Bytes Contents() const {
        std::ifstream in(m_path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::string Text() const {
        const Bytes b = Contents();
        return std::string(b.begin(), b.end());
    }

    std::filesystem::path m_dir;
    std::string m_path;
};

// Two traces, time step 0.5, title "AB": every byte of the header from the
// file's layout, two rows, and the count of 2 patched in at offset 17.
TEST_F(ResultsFileTest, BinaryHeaderRowsAndSampleCountAreLaidOutByteForByte) {
    auto file = Open(CResultsFile::binary);
    const SweepTraceRecord records[2] = {{1, 100.0, -100.0, 0}, {0, 50.0, -50.0, 14}};
    ASSERT_TRUE(file->WriteBinaryHeader("AB", 0.5, records, 2));
    EXPECT_EQ(file->SampleCountPosition(), 17);
    const double row1[2] = {1.5, -2.0};
    const double row2[2] = {0.0, 1e300}; // beyond the float range: infinity
    ASSERT_TRUE(file->WriteBinaryRow(row1, 2));
    ASSERT_TRUE(file->WriteBinaryRow(row2, 2));
    EXPECT_EQ(file->RowCount(), 2u);
    ASSERT_TRUE(file->Close());
    EXPECT_FALSE(file->IsOpen());

    Bytes want = {0, 0, 2, 'A', 'B'};
    Put64(want, 0x3FE0000000000000); // 0.5
    Put32(want, 2);                  // traces
    Put32(want, 2);                  // samples, patched
    Put32(want, 0);
    Put64(want, 0);
    auto record = [&](uint32_t flag, uint64_t top, uint64_t bottom, uint32_t code) {
        Put32(want, flag), Put64(want, top), Put64(want, bottom), Put32(want, code);
    };
    record(1, 0x4059000000000000, 0xC059000000000000, 0);  // 100, -100
    record(0, 0x4049000000000000, 0xC049000000000000, 14); // 50, -50
    want.resize(want.size() + 14 * 24, 0);
    Put32(want, 0x3FC00000), Put32(want, 0xC0000000);
    Put32(want, 0x00000000), Put32(want, 0x7F800000);
    EXPECT_EQ(Contents(), want);
}

// A run ended without a step: 30 fixed bytes, the title with its length
// byte and 384 bytes of records; the count stays 0 at 2 + 1 + length + 12.
TEST_F(ResultsFileTest, HeaderSizeAndCountOffsetFollowTheTitleLength) {
    struct Case {
        std::string title;
        size_t stored; // characters kept
    } const cases[] = {
        {"", 0},
        {"Voltaris: HH module file", 24},
        {"Voltaris: Nerve-cell/Synapse module file", 40},
        {std::string(254, 'x'), 254},
        {std::string(300, 'y'), 254}, // one length byte holds no more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.size());
        {
            auto file = Open(CResultsFile::binary);
            ASSERT_TRUE(file->WriteBinaryHeader(c.title, 0.01, nullptr, 0));
            EXPECT_EQ(file->SampleCountPosition(), long(15 + c.stored));
        } // the destructor closes and patches
        const Bytes b = Contents();
        ASSERT_EQ(b.size(), 30 + 1 + c.stored + 384);
        EXPECT_EQ(b[2], c.stored);
        EXPECT_EQ(std::string(b.begin() + 3, b.begin() + 3 + long(c.stored)),
                  c.title.substr(0, c.stored));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(b[15 + c.stored + i], 0);
    }
}

TEST_F(ResultsFileTest, BinaryFileRefusesWhatWouldCorruptIt) {
    std::vector<SweepTraceRecord> records(17);
    for (int i = 0; i < 17; ++i)
        records[size_t(i)].code = i + 1;
    {
        auto file = Open(CResultsFile::binary);
        const double row[16] = {};
        EXPECT_FALSE(file->WriteBinaryRow(row, 16)) << "a row before the header";
        EXPECT_FALSE(file->WriteBinaryHeader("T", 1.0, records.data(), 17));
        EXPECT_FALSE(file->WriteBinaryHeader("T", 1.0, records.data(), -1));
        EXPECT_FALSE(file->WriteTextRow(0.0, row, 1)) << "text into a binary file";
        ASSERT_TRUE(file->WriteBinaryHeader("T", 1.0, records.data(), 16));
        EXPECT_FALSE(file->WriteBinaryHeader("T", 1.0, records.data(), 16)) << "a second header";
        EXPECT_FALSE(file->WriteBinaryRow(row, 15));
        ASSERT_TRUE(file->WriteBinaryRow(row, 16));
        file->Close();
        EXPECT_FALSE(file->WriteBinaryRow(row, 16)) << "after closing";
        EXPECT_TRUE(file->Close()) << "closing twice is harmless";
    }
    const Bytes b = Contents();
    ASSERT_EQ(b.size(), 30 + 2 + 384 + 16 * 4);
    EXPECT_EQ(b[16], 1) << "one sample";
    EXPECT_EQ(b[32 + 15 * 24 + 20], 16) << "the sixteenth record's code";
}

TEST_F(ResultsFileTest, CancelledDialogGivesAFileThatWritesNothing) {
    CResultsFile file(nullptr, CResultsFile::binary);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.WriteBinaryHeader("T", 1.0, nullptr, 0));
    EXPECT_TRUE(file.Close());
    CResultsFile text(std::make_unique<COutputFile>(nullptr, ""), CResultsFile::text);
    EXPECT_FALSE(text.IsOpen());
    EXPECT_FALSE(text.WriteTextRow(0.0, nullptr, 0));
}

// Column titles take 17 characters; those of 17 or more keep one blank, so
// "Na equil pot (mV)" no longer runs into "K equil pot (mV)".
TEST_F(ResultsFileTest, TextTitleLineAndRowsKeepColumnsApart) {
    EXPECT_EQ(CResultsFile::ColumnTitle("Voltage (mV)"), "Voltage (mV)     ");
    EXPECT_EQ(CResultsFile::ColumnTitle("N12"), "N12              "); // as "N%-16d"
    EXPECT_EQ(CResultsFile::ColumnTitle("Na equil pot (mV)"), "Na equil pot (mV) ");
    EXPECT_EQ(CResultsFile::ColumnTitle("A title longer than 17"), "A title longer than 17 ");

    auto file = Open(CResultsFile::text);
    ASSERT_TRUE(file->WriteTextTitles({CResultsFile::ColumnTitle("Na equil pot (mV)"),
                                       CResultsFile::ColumnTitle("K equil pot (mV)"),
                                       "Vm" + std::string(13, ' ')}));
    struct Row {
        double t;
        std::vector<double> v;
    } const rows[] = {
        {0.0, {-65.0, 1.5, 0.25}},
        {0.01, {-12345678.5, 1234567890.123456, 1e20}}, // 16, 17 and 28 characters
        {100.0, {}},
    };
    for (const Row& r : rows)
        ASSERT_TRUE(file->WriteTextRow(r.t, r.v.data(), int(r.v.size())));
    EXPECT_EQ(file->RowCount(), 3u);
    EXPECT_FALSE(file->WriteBinaryHeader("T", 1.0, nullptr, 0)) << "a header into a text file";
    ASSERT_TRUE(file->Close());

    EXPECT_EQ(Text(), "Time (ms)        Na equil pot (mV) K equil pot (mV) Vm             \n"
                      "0.000000         -65.000000       1.500000         0.250000         \n"
                      "0.010000         -12345678.500000 1234567890.123456 "
                      "100000000000000000000.000000 \n"
                      "100.000000       \n");
}

// Sums that cancel leave values like -1e-17 (the cable's far rows): they
// print as zero without a sign; small values that do show keep theirs.
TEST(ResultsFileCell, PrintedZeroHasNoSign) {
    struct Case {
        double value;
        const char* text;
    } const cases[] = {
        {-1e-17, "0.000000         "},
        {-0.0, "0.000000         "},
        {-4e-7, "0.000000         "},
        {-1e-300, "0.000000         "},
        {-1e-6, "-0.000001        "},
        {-2.5, "-2.500000        "},
        {-123456789012.0, "-123456789012.000000 "},
    };
    for (const Case& c : cases) {
        char buf[CResultsFile::kCellBuffer];
        const size_t n = CResultsFile::FormatCell(buf, c.value);
        EXPECT_EQ(std::string(buf, n), c.text) << c.value;
    }
}

TEST_F(ResultsFileTest, WideTextRowsAndOwnTitleLinesComeOutWhole) {
    const std::vector<double> wide(100, 1e20);
    auto file = Open(CResultsFile::text);
    ASSERT_TRUE(file->WriteTextLine("Time (ms)             Neuron"));
    ASSERT_TRUE(file->WriteTextRow(2.5, wide.data(), int(wide.size())));
    ASSERT_TRUE(file->Close());
    std::string want = "Time (ms)             Neuron\n2.500000         ";
    for (int i = 0; i < 100; ++i)
        want += "100000000000000000000.000000 ";
    EXPECT_EQ(Text(), want + "\n");
}

// The end of a run patches the count only into a binary file: a text file
// keeps exactly what was written.
TEST_F(ResultsFileTest, ClosingATextFileLeavesItsBytesAlone) {
    {
        auto file = Open(CResultsFile::text);
        const double v[1] = {1.0};
        ASSERT_TRUE(file->WriteTextRow(0.0, v, 1));
    }
    EXPECT_EQ(Text(), "0.000000         1.000000         \n");
}

TEST_F(ResultsFileTest, RowsAllocateNothing) {
    const double values[16] = {-65.0, 1e20, 0.5};
    {
        auto file = Open(CResultsFile::text);
        g_allocations = 0;
        g_countAllocations = true;
        for (int i = 0; i < 100; ++i)
            file->WriteTextRow(i * 0.01, values, 16);
        g_countAllocations = false;
        EXPECT_EQ(g_allocations, 0);
    }
    {
        auto file = Open(CResultsFile::binary);
        const SweepTraceRecord records[16] = {};
        ASSERT_TRUE(file->WriteBinaryHeader("T", 1.0, records, 16));
        g_allocations = 0;
        g_countAllocations = true;
        for (int i = 0; i < 100; ++i)
            file->WriteBinaryRow(values, 16);
        g_countAllocations = false;
        EXPECT_EQ(g_allocations, 0);
    }
}

} // namespace
