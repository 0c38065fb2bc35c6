// The patch model data: the document block of a new document byte for
// byte, values out of range refused, the old .ptc file with both banners,
// and the parameter summary.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/ModelRegistration.h"
#include "models/patch/PatchData.h"
#include "platform/archive/Archive.h"
#include "platform/ui/Dialogs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, so 1234 (0x04D2) goes out as D2 04. The shifts fix this order whatever the byte
// order of the host.
void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8)
        b.push_back(uint8_t(v >> s));
}
void PutDouble(Bytes& b, double d) {
    // The bit pattern is taken through memcpy, because shifts need an integer and reading a double
    // through an integer pointer would be undefined behaviour.
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int s = 0; s < 64; s += 8)
        b.push_back(uint8_t(bits >> s));
}
void PutString(Bytes& b, const std::string& s) {
    // The length is a single byte, so a string of 256 characters or more would be given a wrong
    // length. The banners used here are far shorter.
    b.push_back(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

Bytes Store(CPatchData& d) {
    // Serialize works in both directions and the archive's mode picks which, so d cannot be const
    // here although storing is all that is wanted.
    CArchive ar(CArchive::store, {});
    d.Serialize(ar);
    return ar.Buffer();
}

// The block as a new document writes it, built from the layout.
Bytes DefaultBlock() {
    Bytes b;
    // The marker 1234 opens the block and comes again after the allow flag, where the base block
    // begins.
    Put32(b, 1234);
    Put32(b, 0);
    Put32(b, 0);
    // Two values of the Simple scheme come first, then five of Agonist and five of Antagonist,
    // each of these two groups starting with its concentration of 1.0.
    for (double v :
         {1000.0, 250.0, 1.0, 2000.0, 2000.0, 100.0, 500.0, 1.0, 1000.0, 500.0, 500.0, 100.0})
        PutDouble(b, v);
    for (int i = 0; i < 20; ++i)
        PutDouble(b, 1000.0);
    // One DWORD for each state: the first four are shut and State 5 is open, as the summary of a
    // new document also says.
    for (uint32_t f : {0u, 0u, 0u, 0u, 1u})
        Put32(b, f);
    PutDouble(b, 4.0);
    PutDouble(b, 4.0);
    for (int i = 0; i < 9; ++i)
        Put32(b, 1);
    Put32(b, 1);
    Put32(b, 1234);
    // The base block: annotations allowed, slow-down 0, an empty list with
    // its marker, the base's marker.
    Put32(b, 1);
    Put32(b, 0);
    Put16(b, 0);
    Put32(b, 1234);
    Put32(b, 1234);
    return b;
}

// Byte offsets into DefaultBlock, each built on the one before: rates at 108, open flags at 268,
// timebases at 288, shown flags at 304, allow flag at 340. A field added to or moved in the block
// must be changed here too, or the damage cases hit the wrong field.
constexpr size_t kSchemeAt = 8;
constexpr size_t kValuesAt = 12;                 // 12 doubles
constexpr size_t kRatesAt = kValuesAt + 12 * 8;  // 20 doubles
constexpr size_t kOpenAt = kRatesAt + 20 * 8;    // 5 DWORDs
constexpr size_t kTimebasesAt = kOpenAt + 5 * 4; // 2 doubles
constexpr size_t kShownAt = kTimebasesAt + 16;   // 9 DWORDs
constexpr size_t kAllowAt = kShownAt + 36;

// The expected bytes are written out by hand, so a layout change made alike in storing and loading
// still fails here, while a round trip would not notice it.
TEST(PatchData, NewDocumentBlockByteForByte) {
    CPatchData d;
    EXPECT_EQ(Store(d), DefaultBlock());
}

TEST(PatchData, BlockRoundTripsEveryValue) {
    CPatchData d;
    d.m_nScheme = PATCH_ANTAGONIST;
    d.m_bAllowChangeModel = 0;
    // Every value is different, so two fields swapped on loading show up. Index 11 gets 21, which
    // is read back below as the antagonist K minus.
    for (int i = 0; i < kPatchSchemeValues; ++i)
        *PatchSchemeValue(d, i) = 10.0 + i;
    for (int s = 0; s < kPatchStates; ++s)
        for (int j = 0; j < kPatchExits; ++j)
            d.m_dGeneralRate[s][j] = 100.0 * s + j;
    d.m_nOpen[0] = 1;
    d.m_nOpen[4] = 0;
    d.m_bShown[PATCH_SHOW_CARTOON] = 0;
    d.m_dClosedTimebase = 12.5;
    d.m_dOpenTimebase = 2.0;
    d.m_nSlowDown = 7;
    CArchive in(CArchive::load, Store(d));
    CPatchData e;
    e.Serialize(in);
    // Storing again compares all written fields at once, but a field that is neither stored nor
    // loaded would pass. The named checks after it close that gap for a few fields, among them the
    // slow-down in the base block.
    EXPECT_EQ(Store(e), Store(d));
    EXPECT_EQ(e.m_dAntagonistKMinus, 21.0);
    EXPECT_EQ(e.m_dGeneralRate[4][3], 403.0);
    EXPECT_EQ(e.m_nSlowDown, 7);
}

TEST(PatchData, BlockWithAValueOutOfRangeOrCutShortIsRefused) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // The offset and value are captured by copy, as the returned function runs after this call has
    // ended. The memcpy uses the host's byte order, which agrees with the block on a little-endian
    // host.
    auto set32 = [](size_t at, uint32_t v) {
        return [at, v](Bytes& b) { std::memcpy(&b[at], &v, 4); };
    };
    auto setDouble = [](size_t at, double v) {
        return [at, v](Bytes& b) { std::memcpy(&b[at], &v, 8); };
    };
    // Each case damages one field of an otherwise valid block, so the exception can come only from
    // that field. The last one keeps 3 of the 4 bytes of the first shown flag, so the data end in
    // the middle of a DWORD.
    const Case cases[] = {
        {"scheme 4", set32(kSchemeAt, 4)},
        {"negative rate", setDouble(kValuesAt + 8, -1.0)},
        {"concentration 100000", setDouble(kValuesAt + 16, 100000.0)},
        {"general rate NaN", setDouble(kRatesAt, std::nan(""))},
        {"open flag 2", set32(kOpenAt + 8, 2)},
        {"timebase 0.5", setDouble(kTimebasesAt, 0.5)},
        {"timebase 10000", setDouble(kTimebasesAt + 8, 10000.0)},
        {"shown flag 2", set32(kShownAt, 2)},
        {"allow flag 7", set32(kAllowAt, 7)},
        {"cut short", [](Bytes& b) { b.resize(kShownAt + 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = DefaultBlock();
        c.damage(b);
        CArchive in(CArchive::load, b);
        CPatchData d;
        EXPECT_THROW(d.Serialize(in), CArchiveException);
    }
}

// ---- the old .ptc file ----

struct PtcFile {
    // The defaults describe a valid version 3 file whose values differ from those of a new
    // document. A test changes one member and builds, so that member alone decides the outcome.
    std::string banner = "Voltaris for Windows: PATCH parameter file version 3.0a";
    uint16_t scheme = 1;
    double firstValue = 1500.0;
    uint16_t openFlag0 = 1;
    double closedTimebase = 8.0;
    uint16_t colourWord = 1;

    Bytes Build(bool withPrint) const {
        Bytes b;
        PutString(b, banner);
        Put16(b, 1);  // notes read-only
        Put16(b, 99); // ignored
        Put16(b, 12); // slow-down
        Put16(b, scheme);
        PutDouble(b, firstValue);
        // Value i is 3i, so the last one, i = 11, is 33. The rates below run on from 50 row by
        // row: state index 4, exit index 3 is number 4 * 4 + 3 = 19, hence 69.
        for (int i = 1; i < 12; ++i)
            PutDouble(b, 3.0 * i);
        for (int i = 0; i < 20; ++i)
            PutDouble(b, 50.0 + i);
        // Flags are 16-bit words in the old file but DWORDs in the document block, so the offsets
        // above do not apply here.
        Put16(b, openFlag0);
        for (int i = 1; i < 5; ++i)
            Put16(b, 0);
        PutDouble(b, closedTimebase);
        PutDouble(b, 6.0);
        for (int i = 0; i < 9; ++i)
            Put16(b, i % 2);
        Put16(b, 0); // allow change model
        if (withPrint) {
            // The tests check none of these three DWORDs, but they must be present for the colour
            // word and the margins to be found at their places.
            for (int i = 0; i < 3; ++i)
                Put32(b, 77);
            Put16(b, colourWord);
            for (uint32_t v : {55u, 15u, 20u})
                Put32(b, v);
            Put16(b, 0); // Setup prints as text
        }
        return b;
    }
};

class PatchLegacyTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterModels(); // the old-file reader comes with the model's record
        // Messages are recorded and answered with OK instead of being shown, so a test can check
        // their text and type and does not wait for a user.
        m_seam.messageBox = [this](const QString& text, const QString&, UINT type) {
            messages.push_back(text);
            types.push_back(type);
            return IDOK;
        };
        m_previous = Dialogs::SetSeam(&m_seam);
        doc.m_bLegacyWarningOff = 1;
        // The reader also sets values of the document, such as the print settings, and reaches it
        // through this pointer. Since doc is declared before data, it is destroyed after it.
        data.m_pDoc = &doc;
    }
    // The seam is a member of the fixture, so the earlier one must be put back before the fixture
    // is gone, or later dialogs would use a dangling pointer.
    void TearDown() override { Dialogs::SetSeam(m_previous); }
    void Read(const Bytes& b) {
        // The title checked later, lesson.ptc, is the last part of this path.
        CArchive ar(CArchive::load, b, "/old/files/lesson.ptc");
        data.ReadLegacyFile(ar);
    }

    CVoltarisDoc doc;
    CPatchData data;
    std::vector<QString> messages;
    std::vector<UINT> types;

private:
    DialogSeam m_seam;
    DialogSeam* m_previous = nullptr;
};

TEST_F(PatchLegacyTest, Version3ReadsValuesAndPrintSettings) {
    Read(PtcFile().Build(true));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(g_nLegacyModule, 0);
    EXPECT_EQ(data.m_nScheme, PATCH_AGONIST);
    EXPECT_EQ(data.m_dSimpleAlpha, 1500.0);
    EXPECT_EQ(data.m_dAntagonistKMinus, 33.0);
    EXPECT_EQ(data.m_dGeneralRate[0][0], 50.0);
    EXPECT_EQ(data.m_dGeneralRate[4][3], 69.0);
    EXPECT_EQ(data.m_nOpen[0], 1);
    EXPECT_EQ(data.m_nOpen[4], 0);
    EXPECT_EQ(data.m_dClosedTimebase, 8.0);
    EXPECT_EQ(data.m_dOpenTimebase, 6.0);
    EXPECT_EQ(data.m_bShown[0], 0);
    EXPECT_EQ(data.m_bShown[1], 1);
    EXPECT_EQ(data.m_bAllowChangeModel, 0);
    EXPECT_EQ(data.m_nSlowDown, 12);
    EXPECT_EQ(doc.m_bNotesReadOnly, 1);
    // A stored WORD 1 for the colour flag gives 0; 0 for text gives 1.
    EXPECT_EQ(doc.m_nColourCapture, 0);
    EXPECT_EQ(doc.m_nPictureHeight, 55);
    EXPECT_EQ(doc.m_nTopMargin, 15);
    EXPECT_EQ(doc.m_nLeftMargin, 20);
    EXPECT_EQ(doc.m_nSetupAsText, 1);
    EXPECT_EQ(doc.GetTitle(), "lesson.ptc");
}

TEST_F(PatchLegacyTest, Version2ReadsNoPrintSettings) {
    PtcFile f;
    f.banner = "Voltaris for Windows: PATCH parameter file version 2.0a";
    Read(f.Build(false));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(data.m_nScheme, PATCH_AGONIST);
    // With no print part in the file, the colour flag and picture height keep the values of a new
    // document, 1 and 40.
    EXPECT_EQ(doc.m_nColourCapture, 1);
    EXPECT_EQ(doc.m_nPictureHeight, 40);
}

TEST_F(PatchLegacyTest, UnknownBannerReadsNothing) {
    PtcFile f;
    // Only the case of the last letter differs from the accepted banner, so the comparison must be
    // exact. An unknown banner gives a message and a normal return, whereas a damaged file throws.
    f.banner = "Voltaris for Windows: PATCH parameter file version 3.0A";
    Read(f.Build(true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].toStdString(), "Parameter file not recognized - version reports: "
                                         "Voltaris for Windows: PATCH parameter file version "
                                         "3.0A.");
    EXPECT_EQ(types[0], UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(g_nLegacyModule, 0);
    EXPECT_EQ(data.m_nScheme, PATCH_SIMPLE);
    EXPECT_EQ(data.m_dSimpleAlpha, 1000.0);
}

TEST_F(PatchLegacyTest, TruncatedOrOutOfRangeFileChangesNothing) {
    const CPatchData defaults;
    std::vector<Bytes> files;
    Bytes cut = PtcFile().Build(true);
    // The cut falls in the print part: 14 bytes follow the colour word and 4 remain, enough for
    // the picture height only. All model values have been read by then, so the reader must not
    // apply them until the whole file has proved good.
    cut.resize(cut.size() - 10);
    files.push_back(cut);
    PtcFile scheme;
    scheme.scheme = 4;
    files.push_back(scheme.Build(true));
    PtcFile rate;
    rate.firstValue = -5.0;
    files.push_back(rate.Build(true));
    PtcFile flag;
    flag.openFlag0 = 2;
    files.push_back(flag.Build(true));
    PtcFile timebase;
    timebase.closedTimebase = 0.0;
    files.push_back(timebase.Build(true));
    // All files go through the same data and doc, so anything one of them leaves behind also fails
    // the checks for the next. The fields checked are ones where the file differs from a new
    // document.
    for (const Bytes& b : files) {
        EXPECT_THROW(Read(b), CArchiveException);
        EXPECT_EQ(g_nLegacyModule, 0);
        EXPECT_EQ(data.m_nScheme, defaults.m_nScheme);
        EXPECT_EQ(data.m_dSimpleAlpha, defaults.m_dSimpleAlpha);
        EXPECT_EQ(data.m_nOpen[0], 0);
        EXPECT_EQ(doc.m_bNotesReadOnly, 0);
        EXPECT_EQ(doc.m_nColourCapture, 1);
    }
}

// ---- the summary ----

TEST(PatchData, SummaryOfANewDocument) {
    CPatchData d;
    std::vector<std::string> lines;
    d.GetParameterSummary(&lines);
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0], "\n");
    EXPECT_EQ(lines[1], "Current model: Simple\n");
    EXPECT_EQ(lines[3], "Simple model parameters: \n");
    EXPECT_EQ(lines[4], "Alpha = 1000.000000 /s, Beta = 250.000000 /s\n");
    EXPECT_EQ(lines[7], "Agonist concentration = 1.000000 uM\n");
    EXPECT_EQ(lines[9], "K Plus = 100.000000 /uM/s, K Minus = 500.000000 /s\n");
    // Three scheme parts of 5 lines; General: 3 lines of headings, 20 rates, 5 states.
    ASSERT_EQ(lines.size(), 43u);
    // Rates start at index 18, four for each state, and a state has no exit to itself. The first
    // exit of State 1 therefore goes to 2 and that of State 2, at 18 + 4 = 22, to 1.
    EXPECT_EQ(lines[17], "Transition rate constants:\n");
    EXPECT_EQ(lines[18], "\tfrom State 1 to 2 = 1000.000000\n");
    EXPECT_EQ(lines[22], "\tfrom State 2 to 1 = 1000.000000\n");
    EXPECT_EQ(lines[37], "\tfrom State 5 to 4 = 1000.000000\n");
    EXPECT_EQ(lines[lines.size() - 2], "State 4 = Shut\n");
    EXPECT_EQ(lines.back(), "State 5 = Open\n");
}

TEST(PatchData, SummaryWithEveryFlagHidden) {
    CPatchData d;
    // A scheme number outside the known ones is still named, as General.
    d.m_nScheme = 7;
    for (BOOL& f : d.m_bShown)
        f = 0;
    std::vector<std::string> lines;
    d.GetParameterSummary(&lines);
    // The shared text starts after the verb, because a single concentration takes "has" and the
    // other parameters take "have". Headings of the models stay, while the heading of the rate
    // constants disappears with its rates.
    const std::string h = " been hidden using Hide/Show parameters option of View menu\n";
    const std::vector<std::string> expected = {"\n",
                                               "Current model: General\n",
                                               "\n",
                                               "Simple model parameters: \n",
                                               "Simple model kinetic parameters have" + h,
                                               "\n",
                                               "Agonist model parameters: \n",
                                               "Agonist model concentration parameter has" + h,
                                               "Agonist model kinetic parameters have" + h,
                                               "\n",
                                               "Antagonist model parameters: \n",
                                               "Antagonist model concentration parameter has" + h,
                                               "Antagonist model kinetic parameters have" + h,
                                               "\n",
                                               "General model parameters: \n",
                                               "General model kinetic parameters have" + h,
                                               "General model state parameters have" + h};
    EXPECT_EQ(lines, expected);
}

} // namespace
