// Old cable parameter files, built byte by byte from their layout, opened
// with File > Open legacy file: with and without the extras, a refused
// banner, files cut short or out of range, and the picture of the last run.
#include <QMdiArea>
#include <cstring>

#include "app/Annotation.h"
#include "app/SerializeHelpers.h"
#include "models/cable/ResultsCable.h"
#include "platform/ui/Dialog.h"
#include "scope/DatumLine.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

// Low byte first, so 0x4142 is written as 42 41.
void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// The bits are copied into an integer and shifted out low byte first, which gives the same file on
// any host. For example, 1.0 becomes six zero bytes, then F0 3F.
void PutDouble(Bytes& b, double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int s = 0; s < 64; s += 8)
        b.push_back(uint8_t(u >> s));
}

// One annotation in the old layout, after its class tag (the file's first
// object also names its class).
Bytes OldAnnotation(const std::string& text, bool first) {
    // Only the first object spells out its class: after the two FF bytes come a word 1, the name's
    // length 11 and the 11 letters. Later objects carry the FF bytes alone, so passing the wrong
    // value for first shifts everything behind it.
    Bytes b = {0xFF, 0xFF};
    if (first) {
        Put16(b, 1);
        Put16(b, 11);
        b.insert(b.end(), {'C', 'A', 'n', 'n', 'o', 't', 'a', 't', 'i', 'o', 'n'});
    }
    for (uint16_t w : {10, 20, 5, 6})
        Put16(b, w);
    PutShortString(b, text);
    Put32(b, RGB(0, 0, 255));
    for (uint16_t w : {40, 12, 0, 0, 0, 0, 400})
        Put16(b, w);
    b.insert(b.end(), 40, 0); // font bytes and face name
    return b;
}

// A 2 x 1 picture record: a red and a blue pixel.
Bytes PictureRecord() {
    // A complete bitmap file in memory: 14 bytes of file header, 40 of info header and 8 of
    // pixels, 62 in all, with the pixels starting at byte 54.
    Bytes bmp = {'B', 'M'};
    Put32(bmp, 14 + 40 + 8);
    Put32(bmp, 0);
    Put32(bmp, 14 + 40);
    Put32(bmp, 40);
    Put32(bmp, 2);
    Put32(bmp, 1);
    Put16(bmp, 1);
    Put16(bmp, 24);
    // Six zero DWORDs fill the info header up to its 40 bytes; zero compression means plain
    // pixels.
    for (int i = 0; i < 6; ++i)
        Put32(bmp, 0);
    // Pixels are stored blue, green, red, so 0 0 255 is red and 255 0 0 is blue. The two zeros at
    // the end pad the 6-byte row to a multiple of four.
    bmp.insert(bmp.end(), {0, 0, 255, 255, 0, 0, 0, 0});
    Bytes rec;
    // The record puts a marker word and the bitmap's length, 62, before the bitmap itself.
    Put16(rec, 0x4142);
    Put32(rec, uint32_t(bmp.size()));
    rec.insert(rec.end(), bmp.begin(), bmp.end());
    return rec;
}

// The defaults describe a file that is read successfully. A test changes one member and then calls
// Build, so the result differs from a good file in that one respect.
struct CabFile {
    std::string banner = "Voltaris for Windows: Cable parameter file version 3.0a";
    uint16_t extras = 1;
    double diameter = 12.0;
    uint16_t colourCapture = 0; // stored inverted: 0 means on
    // These are edges and not sizes: left -50 and right 400 make the width of 450 that the test
    // expects after the frame has been moved.
    int16_t frame[4] = {-50, 10, 400, 300};

    // The layout has no field names or offsets, so the order of the writes is the format. One
    // value too many or too few makes the reader misplace everything after it.
    Bytes Build() const {
        Bytes b;
        PutShortString(b, banner);
        Put16(b, 1); // notes read-only
        Put16(b, extras);
        Put16(b, 0);
        Put16(b, 3); // slow-down
        // In order: diameter, Ri, Cm, Rm, two amplitudes, two delays, two pulse durations, the
        // display length, five electrode distances and the sweep duration. Cm 2 and Rm 7 give the
        // time constant of 14 ms that the test checks.
        for (double v : {diameter, 0.2, 2.0, 7.0, 2.0, -1.0, 1.0, 10.0, 4.0, 6.0, 8.0, 0.0, 0.5,
                         1.5, 2.5, 6.0, 40.0})
            PutDouble(b, v);
        Put16(b, 700); // steps
        Put16(b, 1);   // distance display
        Put16(b, 0);   // no peak marks
        // Each axis is written as flag, top, bottom, size, while the document block has the size
        // directly after the flag.
        Put16(b, 1);
        PutDouble(b, 20.0);
        PutDouble(b, -5.0);
        Put16(b, 4);
        Put16(b, 0);
        PutDouble(b, 3.0);
        PutDouble(b, -1.0);
        Put16(b, 2);
        // Odd traces are shown and even ones hidden, and each colour depends on the index, so
        // swapped or shifted entries are noticed.
        for (int t = 0; t < 6; ++t) {
            Put16(b, uint16_t(t % 2));
            Put32(b, RGB(t, 2 * t, 3 * t));
        }
        for (int i = 0; i < 14; ++i)
            Put32(b, RGB(i, i, i));
        Put16(b, 0); // trace labels not allowed
        for (int f = 0; f < 8; ++f)
            Put16(b, f != 1); // Rm hidden
        Put16(b, 0);          // annotations not allowed
        Put16(b, 1);
        for (uint16_t f : {1, 0, 1})
            Put16(b, f); // the specific group hidden
        for (int i = 0; i < 3; ++i)
            Put32(b, 0);
        Put16(b, colourCapture);
        for (uint32_t v : {55u, 5u, 6u})
            Put32(b, v);
        Put16(b, 1); // Setup prints as text: off
        // The extras word near the start tells the reader whether anything follows here. Without
        // it the file ends at the print settings.
        if (!extras) return b;
        // The Results annotations come before the Setup ones, each list behind its count. The
        // class is named once for the whole file, so only this first annotation passes true.
        Put16(b, 1);
        Bytes a = OldAnnotation("Results note", true);
        b.insert(b.end(), a.begin(), a.end());
        Put16(b, 2);
        for (const char* t : {"Setup note", "Another"}) {
            a = OldAnnotation(t, false);
            b.insert(b.end(), a.begin(), a.end());
        }
        // Two vertical datum lines at x 30 and 60, then one horizontal line at y 45, again with
        // the count in front.
        Put16(b, 2);
        Put16(b, 30);
        Put16(b, 60);
        Put16(b, 1);
        Put16(b, 45);
        for (int i = 0; i < 8; ++i)
            Put16(b, 0);
        // The cast keeps the two's complement bits, so -50 is stored as FFCE and must be read back
        // as a signed value.
        for (int16_t v : frame)
            Put16(b, uint16_t(v));
        // The picture has to stay last: the damaged-file test removes the final four bytes and
        // relies on them belonging to it.
        const Bytes pic = PictureRecord();
        b.insert(b.end(), pic.begin(), pic.end());
        return b;
    }
};

class CableLegacyTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start({"/4"});
        Doc()->m_bLegacyWarningOff = 1;
        // Data() gives null if the document holds another model. A fatal failure in SetUp keeps
        // the test body from running, so the tests can use the pointer unchecked.
        ASSERT_NE(Data(), nullptr);
    }
    CCableData* Data() const { return dynamic_cast<CCableData*>(Doc()->m_pData); }
    CResultsCable* Results() const {
        return dynamic_cast<CResultsCable*>(Doc()->ResultsFrame()->GetActiveView());
    }
    // The path is queued before the menu command because the file dialog is answered from that
    // queue while the command runs. The legacy module number must be back at 0 afterwards, whether
    // the file was read or refused.
    void Open(const Bytes& file, const char* name = "old.cab") {
        WriteFile(Path(name), file);
        dialogs.files.push_back(Dir() + "/" + name);
        Menu(ID_FILE_OPEN_LEGACY);
        EXPECT_EQ(g_nLegacyModule, 0);
    }
    // A Setup annotation that a refused file must leave alone.
    void AddSetupAnnotation() {
        // The list receives the raw pointer and nothing here deletes it.
        auto* a = new CAnnotation;
        a->Set("Mine", LogFont(), RGB(0, 0, 0), nullptr);
        Data()->m_pAnnotations->Add(a);
    }
};

TEST_F(CableLegacyTest, FileWithExtrasFillsModelDocumentListsAndPicture) {
    // With one annotation already present, the count of two further down proves replacement;
    // appending would give three.
    AddSetupAnnotation();
    Open(CabFile().Build());
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].toStdString();
    CCableData* d = Data();
    EXPECT_EQ(d->m_dDiameter, 12.0);
    EXPECT_EQ(d->m_dRm, 7.0);
    EXPECT_EQ(d->m_dAmplitude[1], -1.0);
    EXPECT_EQ(d->m_dPulseDuration[1], 6.0);
    EXPECT_EQ(d->m_dDisplayLength, 8.0);
    EXPECT_EQ(d->m_dElectrode[4], 6.0);
    EXPECT_EQ(d->m_dDuration, 40.0);
    EXPECT_EQ(d->m_nStepsPerSweep, 700);
    EXPECT_EQ(d->m_nDisplayMode, CABLE_MODE_DISTANCE);
    EXPECT_EQ(d->m_bMarkPeak, 0);
    EXPECT_EQ(d->m_dAxisTop[0], 20.0);
    EXPECT_EQ(d->m_nAxisSize[0], 4);
    EXPECT_EQ(d->m_bAxisShown[1], 0);
    EXPECT_EQ(d->m_traceColour[5], RGB(5, 10, 15));
    EXPECT_EQ(d->m_bTraceShown[2], 0);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(d->m_palette[i], RGB(i, i, i));
    EXPECT_EQ(d->m_nSlowDown, 3);
    EXPECT_EQ(d->m_bTraceLabelsAllowed, 0);
    EXPECT_EQ(d->m_bShow[CABLE_SHOW_RM], 0);
    EXPECT_EQ(d->m_bShow[CABLE_GROUP_SPECIFIC], 0);
    EXPECT_EQ(d->m_bAnnotationsAllowed, 0);
    // The derived constants follow the file's parameters.
    EXPECT_NEAR(d->m_dTimeConstant, 14.0, 1e-9);
    // The print settings, their two flags inverted.
    EXPECT_EQ(Doc()->m_nColourCapture, 1);
    EXPECT_EQ(Doc()->m_nSetupAsText, 0);
    EXPECT_EQ(Doc()->m_nPictureHeight, 55);
    EXPECT_EQ(Doc()->m_bNotesReadOnly, 1);
    // The lists: the file's annotations in place of the old ones.
    ASSERT_EQ(d->m_pResultsAnnotations->GetSize(), 1);
    EXPECT_EQ(static_cast<CAnnotation*>(d->m_pResultsAnnotations->GetAt(0))->Text(),
              "Results note");
    ASSERT_EQ(d->m_pAnnotations->GetSize(), 2);
    EXPECT_EQ(static_cast<CAnnotation*>(d->m_pAnnotations->GetAt(1))->Text(), "Another");
    ASSERT_EQ(d->m_pVertDatumLines->GetSize(), 2);
    EXPECT_EQ(d->m_pVertDatumLines->GetAt(1)->X(), 60);
    ASSERT_EQ(d->m_pHorzDatumLines->GetSize(), 1);
    EXPECT_EQ(d->m_pHorzDatumLines->GetAt(0)->Y(), 45);
    // The run ended, its picture in the trace image, the frame inside the MDI area.
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    // The mask drops the alpha byte, so only red, green and blue are compared whatever the image's
    // format.
    EXPECT_EQ(Results()->TraceImage().pixel(0, 0) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(Results()->TraceImage().pixel(1, 0) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
    const QRect g = Doc()->ResultsFrame()->geometry();
    EXPECT_EQ(g.left(), 0) << "a frame stored left of the area is moved into it";
    EXPECT_EQ(g.top(), 10);
    EXPECT_EQ(g.width(), 450);
    EXPECT_EQ(Doc()->GetTitle(), "old.cab");
    // The title follows the display mode in the file, where 1 selects distance.
    EXPECT_EQ(Doc()->ResultsFrame()->windowTitle(), "Results: Voltage v Distance");
}

// With no picture there is no finished run to show, so the state stays idle. The parameters are
// still taken over and the lists are emptied.
TEST_F(CableLegacyTest, FileWithoutExtrasEndsAfterThePrintSettings) {
    AddSetupAnnotation();
    CabFile f;
    f.extras = 0;
    Open(f.Build());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Data()->m_dDiameter, 12.0);
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    EXPECT_EQ(Data()->m_pAnnotations->GetSize(), 0) << "the old annotations go";
    EXPECT_EQ(Data()->m_pVertDatumLines->GetSize(), 0);
}

TEST_F(CableLegacyTest, RefusedOrDamagedFilesChangeNothing) {
    CabFile wrong;
    wrong.banner = "Voltaris for Windows: Cable parameter file version 2.0a";
    CabFile zero;
    zero.diameter = 0.0;
    const Bytes whole = CabFile().Build();
    // The first cut, at 120 bytes, lies beyond the 55-character banner and inside the 136 bytes of
    // doubles. The second loses only the end of the pixels, after all parameters and lists were
    // readable, so it shows that nothing may be applied before the whole file has been read.
    const struct {
        const char* name;
        Bytes bytes;
        const char* message; // the start of the one message
    } cases[] = {
        {"wrong banner", wrong.Build(),
         "Parameter file not recognized - version reports: Voltaris for Windows: Cable parameter "
         "file version 2.0a."},
        {"diameter 0", zero.Build(), "Failed to read the file"},
        {"cut in the parameters", Bytes(whole.begin(), whole.begin() + 120),
         "Failed to read the file"},
        {"cut in the picture", Bytes(whole.begin(), whole.end() - 4), "Failed to read the file"},
    };
    // Added once, ahead of the loop, so finding exactly one after each case also shows that no
    // earlier case changed the list.
    AddSetupAnnotation();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the messages of earlier cases would add up and the count of one would fail.
        dialogs.Clear();
        Open(c.bytes);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].startsWith(c.message)) << dialogs.messages[0].toStdString();
        // 20 and 500 are the defaults; a partly applied file would leave 12 or 700 here.
        EXPECT_EQ(Data()->m_dDiameter, 20.0);
        EXPECT_EQ(Data()->m_nStepsPerSweep, 500);
        ASSERT_EQ(Data()->m_pAnnotations->GetSize(), 1) << "the annotations are kept";
        EXPECT_EQ(Doc()->GetTitle(), "default");
        EXPECT_EQ(Doc()->m_bNotesReadOnly, 0);
        EXPECT_EQ(g_nRunState, RUN_IDLE);
    }
}

// Ten steps leave the default run of 500 far from its end, so the engine is still running when the
// file is opened. Opening must end that run, or its next idle step would go on drawing over the
// loaded picture.
TEST_F(CableLegacyTest, ARunUnderWayEndsBeforeThePictureIsShown) {
    CResultsCable* v = Results();
    v->OnStart();
    for (int i = 0; i < 10; ++i)
        v->IdleStep();
    ASSERT_TRUE(v->Engine().IsRunning());
    Open(CabFile().Build());
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_FALSE(v->Engine().IsRunning()) << "the run's tables are freed";
    EXPECT_FALSE(v->IdleStep());
}

} // namespace
} // namespace apptest
