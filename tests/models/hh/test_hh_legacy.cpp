// Old Hodgkin-Huxley parameter files, built byte by byte from their layout:
// the three versions, a refused banner, files cut short, values out of range,
// and the picture of the last run.
#include <algorithm>
#include <filesystem>

#include <QImage>
#include <QMdiArea>

#include "app/Annotation.h"
#include "app/ModelRegistry.h"
#include "app/SerializeHelpers.h"
#include "framework/Dib.h"
#include "models/hh/HHData.h"
#include "models/hh/HHLegacy.h"
#include "models/hh/SetupHH.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "scope/DatumLine.h"
#include "scope/ScopeView.h"
#include "tests/support/AppFixture.h"
#include "tests/support/CorpusReplay.h"

namespace apptest {
namespace {

// Writes the low byte first: 0x1234 becomes 34 12.
void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Copies the bit pattern and writes it from the lowest byte up by shifting, so the bytes come out
// the same whatever the host's byte order. 1.0 becomes six zero bytes, then F0 3F.
void PutDouble(Bytes& b, double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int s = 0; s < 64; s += 8)
        b.push_back(uint8_t(u >> s));
}

// One old annotation object: its class tag and the 16-bit layout.
Bytes OldAnnotation(const std::string& text) {
    // The tag of an MFC archive for a class seen for the first time: FFFF, the schema number 1,
    // then the name length 0x0B, which is the 11 letters of "CAnnotation" that follow.
    Bytes b = {0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00};
    b.insert(b.end(), {'C', 'A', 'n', 'n', 'o', 't', 'a', 't', 'i', 'o', 'n'});
    for (uint16_t w : {10, 20, 5, 6})
        Put16(b, w); // rectangle parts
    PutShortString(b, text);
    Put32(b, RGB(0, 0, 255));
    for (uint16_t w : {40, 12, 0, 0, 0, 0, 400})
        Put16(b, w);          // extents, font
    b.insert(b.end(), 8, 0);  // font bytes
    b.insert(b.end(), 32, 0); // face name
    return b;
}

// Every field of an old file; the values are the ones a test checks.
struct OldFile {
    // The banner and `version` are independent: the banner is what the reader sees, while
    // `version` only chooses the blocks `Build` writes. A test for another version has to set both
    // to match.
    std::string banner = "Voltaris for Windows: HH parameter file version 3.0a";
    int version = 3; // 1, 2 or 3 for 1.1, 2.0a, 3.0a
    uint16_t clampMode = 0;
    double temperature = 12.5;
    uint16_t patchCount = 7;
    uint16_t drugShown[3] = {1, 1, 1};
    uint16_t stimulusDisplay = 1; // 0 means "Selected only"
    uint16_t picture = 0;
    std::string notes = "Old notes";
    int annotations = 1;
    // Starts left of zero and is 5000 in one part, far beyond a usual window area, so the picture
    // test can tell whether the reader brought the frame inside.
    int16_t frame[4] = {-50, 10, 5000, 300};
    Bytes dib;

    // Writes the fields in file order. Plain values carry no tag or name, so one put added,
    // dropped or resized shifts everything after it. With the default members the result must also
    // equal the seed file ok_v30a.hh byte for byte, so a change here needs the same change there.
    Bytes Build() const {
        Bytes b;
        PutShortString(b, banner);
        Put16(b, clampMode);
        // The ranges run from 100 to 111, all different, so a value that lands in the wrong slot
        // shows up by its number.
        for (int i = 0; i < 12; ++i)
            PutDouble(b, 100.0 + i); // stored ranges
        Put16(b, 0);
        // Axis `a` gets the limits 10 + a and -10 - a and a flag that is 1 for even `a`. Version 3
        // adds a size cycling through 1, 2, 3; axis 1 therefore has the limit 11 and the size 2,
        // as the version test expects.
        for (int a = 0; a < 7; ++a) {
            PutDouble(b, 10.0 + a);
            PutDouble(b, -10.0 - a);
            Put16(b, a % 2 == 0);
            if (version == 3) Put16(b, uint16_t(a % 3 + 1));
        }
        // Traces 1 and 2 have no entry in the file. The index `t` counts entries, not traces:
        // entry 1 is trace 3, the stimulus, which is why its colour is expected to be RGB(1, 2,
        // 3).
        for (int t = 0; t < 13; ++t) { // traces 0 and 3 to 14
            Put16(b, 1);
            Put16(b, t < 3);
            Put32(b, RGB(t, 2 * t, 3 * t));
        }
        for (int i = 0; i < 14; ++i)
            Put32(b, RGB(i, i, i));
        for (double v : {20.0, 11.0, 12.0, 1.5, 2.5, 8.5, -60.0, 10.0, 3.0})
            PutDouble(b, v);
        // Only version 3 has the increment settings: the step 5.0, then the parameter words.
        // Earlier files go straight on to the concentrations.
        if (version == 3) {
            PutDouble(b, 5.0);
            for (uint16_t w : {3, 4, 0})
                Put16(b, w);
        }
        for (double v : {400.0, 50.0, 20.0, 300.0})
            PutDouble(b, v); // Na out, Na in, K out, K in
        for (uint16_t w : {1, 0, 1})
            Put16(b, w); // TTX, TEA, scorpion
        for (double v : {temperature, 110.0, 30.0, 0.4, 1.2, 0.02})
            PutDouble(b, v);
        Put16(b, patchCount);
        for (int i = 0; i < 11; ++i)
            Put16(b, 0);
        // Ten display flags, all 1 except the second, so that one hidden parameter can be told
        // from its shown neighbours.
        for (int i = 0; i < 10; ++i)
            Put16(b, i != 1); // temperature hidden
        for (uint16_t w : drugShown)
            Put16(b, w);
        Put16(b, stimulusDisplay);
        for (uint16_t w : {1, 1, 1, 1, 1})
            Put16(b, w);
        Put16(b, 1); // notes read-only
        Put16(b, picture);
        // The block that version 2 added: among its values are the first stimulus delay 1.25, the
        // second clamp potential 30 and the second stimulus ramp 0.2. A version 1 file leaves
        // these to the open model.
        if (version >= 2) {
            for (int i = 0; i < 5; ++i)
                Put16(b, 0);
            for (double v : {1.25, 30.0, 4.0, 2.0, 0.75})
                PutDouble(b, v);
            for (int i = 0; i < 4; ++i)
                Put16(b, 0);
            for (double v : {0.1, 0.2, 0.3, 0.4})
                PutDouble(b, v);
        }
        if (version == 3) {
            Put16(b, 0); // annotations not allowed
            Put16(b, 0); // datum lines not allowed
            for (int i = 0; i < 3; ++i)
                Put32(b, 0);
            // This flag and the one for Setup as text are stored in the opposite sense to the
            // document's fields: 1 here is expected to read as colour capture 0, and 0 below as
            // Setup as text 1.
            Put16(b, 1); // colour capture 0
            for (uint32_t v : {55u, 5u, 6u})
                Put32(b, v); // print settings
            Put16(b, 0);     // Setup prints as text
        }
        // A 32-bit byte count directly before the text. The test of overlong notes finds the text
        // and steps back four bytes to change this count.
        Put32(b, uint32_t(notes.size()));
        b.insert(b.end(), notes.begin(), notes.end());
        Put16(b, uint16_t(annotations));
        for (int i = 0; i < annotations; ++i) {
            const Bytes a = OldAnnotation("Old " + std::to_string(i));
            b.insert(b.end(), a.begin(), a.end());
        }
        // Everything from here on is present only when the picture word written earlier is not 0.
        if (picture) {
            // Each kind of datum line is a count followed by that many positions: 2, 30, 60, then
            // 1, 45.
            Put16(b, 2);
            Put16(b, 30);
            Put16(b, 60); // vertical datum lines
            Put16(b, 1);
            Put16(b, 45); // a horizontal one
            Put16(b, 0);  // no Results annotations
            Put16(b, 1);  // trace labels shown
            // One label position for each of the 13 traces in the file, y before x.
            for (int i = 0; i < 13; ++i) {
                Put16(b, uint16_t(100 + i)); // y
                Put16(b, uint16_t(200 + i)); // x
            }
            for (int i = 0; i < 8; ++i)
                Put16(b, 0);
            // The cast keeps the bits of a negative part: -50 is written as 0xFFCE.
            for (int16_t v : frame)
                Put16(b, uint16_t(v));
            // The image comes last, so cutting even one byte off the file damages the picture
            // alone.
            b.insert(b.end(), dib.begin(), dib.end());
        }
        return b;
    }
};

class HHLegacyTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
        Doc()->m_bCheckBeforeClose = 0;
        // A field of the document, so the tests that make a fresh model from the menu set it again
        // afterwards.
        Doc()->m_bLegacyWarningOff = 1;
    }
    CHHData* HH() const { return dynamic_cast<CHHData*>(Doc()->m_pData); }
    // Calls the reader directly, so its exceptions reach the test. The archive's path supplies the
    // title "old.hh" that a successful read gives the document.
    void Read(const Bytes& bytes) {
        CArchive ar(CArchive::load, bytes, Path("old.hh"));
        ReadHHLegacyFile(*HH(), ar);
    }
    // A marker the open model holds, that a failed read must keep.
    void MarkModel() {
        // These values differ from those `OldFile` holds (12.5 and 1.25), so a read that stores
        // even part of the file before failing is noticed.
        HH()->m_dTemperature = 3.5;
        HH()->m_dStimDelay1 = 4.25;
        HH()->m_pAnnotations->RemoveAll();
        HH()->m_pAnnotations->Add(new CAnnotation(nullptr, "Mine", DefaultAnnotationFont(), 0));
        HH()->m_pHorzDatumLines->RemoveAll();
        HH()->m_pHorzDatumLines->Add(new CHorzDatumLine(0, 9));
        // Comes after the edits, so the document counts as unmodified when the read begins.
        Doc()->SetModifiedFlag(false);
        Doc()->SetTitle("mine.vtx");
    }
    void ExpectModelKept() {
        EXPECT_EQ(HH()->m_dTemperature, 3.5);
        EXPECT_EQ(HH()->m_dStimDelay1, 4.25);
        // Not set by `MarkModel`: 1 channel and no TTX are what the fresh model holds, while the
        // old file has 7 and 1.
        EXPECT_EQ(HH()->m_nPatchChannels, 1);
        EXPECT_EQ(HH()->m_bTTX, 0);
        ASSERT_EQ(HH()->m_pAnnotations->GetSize(), 1);
        EXPECT_EQ(dynamic_cast<CAnnotation*>(HH()->m_pAnnotations->GetAt(0))->Text(), "Mine");
        EXPECT_EQ(HH()->m_pHorzDatumLines->GetSize(), 1);
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_EQ(Doc()->GetTitle(), "mine.vtx");
        // This global must be back at 0 after a failed read as well, since documents read later
        // would otherwise have their annotations taken in the old layout.
        EXPECT_EQ(g_nLegacyModule, 0);
    }
};

TEST_F(HHLegacyTest, EachVersionReadsWhatItHoldsAndKeepsTheRest) {
    struct Case {
        int version;
        const char* banner;
    } cases[] = {{1, "Voltaris for Windows: HH parameter file version 1.1"},
                 {2, "Voltaris for Windows: HH parameter file version 2.0a"},
                 {3, "Voltaris for Windows: HH parameter file version 3.0a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        Menu(ID_MODEL_HH); // a fresh model each time
        FlushDeferredDeletes();
        Doc()->m_bLegacyWarningOff = 1;
        CHHData* d = HH();
        // Three values that version 1 files lack. They must survive a version 1 read and be
        // replaced by 1.25, 30 and 0.2 in the later versions.
        d->m_dStimDelay1 = 4.25;
        d->m_dClampPot2 = -33.0;
        d->m_dStimRamp2 = 9.0;
        OldFile f;
        f.version = c.version;
        f.banner = c.banner;
        Read(f.Build());
        // Fetched again, so the checks look at the data the document holds after the read.
        d = HH();
        // Every version.
        EXPECT_EQ(d->m_dTemperature, 12.5);
        EXPECT_EQ(d->m_nPatchChannels, 7);
        EXPECT_EQ(d->m_dDuration, 20.0);
        EXPECT_EQ(d->m_dStimAmp1, 11.0);
        EXPECT_EQ(d->m_dNaOut, 400.0);
        EXPECT_EQ(d->m_dKIn, 300.0);
        EXPECT_EQ(d->m_dCapacitance, 1.2);
        EXPECT_EQ(d->m_dTimeStep, 0.02);
        EXPECT_EQ(d->m_bTTX, 1);
        EXPECT_EQ(d->m_bTEA, 0);
        EXPECT_EQ(d->m_bShowParam[HH_SHOW_TEMPERATURE], 0);
        EXPECT_EQ(d->m_bShowParam[HH_SHOW_PATCH_COUNT], 1);
        // The stored ranges in the model's order: the conductance pairs swap.
        EXPECT_EQ(
            d->m_dStoredRange[CHHData::StoredRangeIndex(HH_CURRENT_CLAMP, HH_AXIS_CONDUCTANCE)],
            108.0);
        // The file's ninth range, 108, belongs to current clamp and its eleventh, 110, to voltage
        // clamp.
        EXPECT_EQ(
            d->m_dStoredRange[CHHData::StoredRangeIndex(HH_VOLTAGE_CLAMP, HH_AXIS_CONDUCTANCE)],
            110.0);
        // The top of 100 is a stored range, not one of the axis block's limits, which run from 10
        // to 16. The stimulus axis keeps its 11 from that block.
        EXPECT_EQ(d->m_dAxisTop[HH_AXIS_VOLTAGE], 100.0); // loaded for current clamp
        EXPECT_EQ(d->m_dAxisTop[HH_AXIS_STIMULUS], 11.0);
        EXPECT_EQ(d->m_bCCTraceShown[HH_TRACE_E_NA], 0);
        EXPECT_EQ(d->m_bVCTraceShown[HH_TRACE_E_K], 0);
        EXPECT_EQ(d->m_traceColour[HH_TRACE_STIM], RGB(1, 2, 3));
        EXPECT_EQ(Doc()->m_bNotesReadOnly, 1);
        // The file holds plain text and the document RTF, so the text is searched for within the
        // markup and not compared whole.
        const std::string rtf(Doc()->NotesRtf().begin(), Doc()->NotesRtf().end());
        EXPECT_NE(rtf.find("Old notes"), std::string::npos);
        ASSERT_EQ(d->m_pAnnotations->GetSize(), 1);
        EXPECT_EQ(dynamic_cast<CAnnotation*>(d->m_pAnnotations->GetAt(0))->Text(), "Old 0");
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Doc()->GetTitle(), "old.hh");
        EXPECT_EQ(g_nLegacyModule, 0);
        EXPECT_EQ(g_nRunState, RUN_IDLE); // no picture
        if (c.version == 1) {
            EXPECT_EQ(d->m_dStimDelay1, 4.25);
            EXPECT_EQ(d->m_dClampPot2, -33.0);
            EXPECT_EQ(d->m_dStimRamp2, 9.0);
        } else {
            EXPECT_EQ(d->m_dStimDelay1, 1.25);
            EXPECT_EQ(d->m_dClampPot2, 30.0);
            EXPECT_EQ(d->m_dStimRamp2, 0.2);
        }
        // Versions 1 and 2 have no block for these, so the values of the fresh model are expected
        // to stay.
        if (c.version < 3) {
            EXPECT_EQ(d->m_nCCAxisSize[1], 1);
            EXPECT_EQ(d->m_nVCIncParam, 2);
            EXPECT_EQ(d->m_bAnnotationsAllowed, 1);
            EXPECT_EQ(Doc()->m_nPictureHeight, 40);
            EXPECT_EQ(Doc()->m_nSetupAsText, 0);
        } else {
            EXPECT_EQ(d->m_nCCAxisSize[1], 2);
            EXPECT_EQ(d->m_nVCIncParam, 4);
            EXPECT_EQ(d->m_fCCIncStep, 5.0f);
            EXPECT_EQ(d->m_bAnnotationsAllowed, 0);
            EXPECT_EQ(d->m_bDatumLinesAllowed, 0);
            EXPECT_EQ(Doc()->m_nColourCapture, 0);
            EXPECT_EQ(Doc()->m_nPictureHeight, 55);
            EXPECT_EQ(Doc()->m_nSetupAsText, 1);
        }
    }
}

// The body is a complete version 3 file, so the refusal rests on the banner alone. The reader
// reports it with a message and returns without throwing, unlike a damaged body.
TEST_F(HHLegacyTest, RefusedBannerChangesNothingAndLaterDocumentsReadCurrentLayout) {
    MarkModel();
    OldFile f;
    f.banner = "Voltaris for Windows: HH parameter file version 9.9";
    Read(f.Build());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Parameter file not recognized - version reports: Voltaris for "
                                   "Windows: HH parameter file version 9.9.");
    EXPECT_EQ(dialogs.types[0], MB_OK | MB_ICONSTOP);
    ExpectModelKept();

    // A document read afterwards takes its annotation in the current layout.
    // (A model whose data is the base alone, so that its block is the base one.)
    BaseDataFor baseData(MODEL_GOLDMAN);
    DocBytes doc;
    doc.model = MODEL_GOLDMAN;
    doc.annotations = OneAnnotation();
    Bytes bytes = doc.Build();
    // Would fail if the refused read had left the legacy mode on, because the current annotation
    // record would then be taken in the old layout.
    ASSERT_TRUE(Doc()->LoadFromBytes(bytes, Path("after.vtx")))
        << (dialogs.messages.empty() ? QString() : dialogs.messages.back()).toStdString();
    EXPECT_EQ(Doc()->m_pData->m_pAnnotations->GetSize(), 1);
}

TEST_F(HHLegacyTest, AFileCutShortChangesNothing) {
    OldFile f;
    f.picture = 1;
    f.dib = [] {
        CArchive out(CArchive::store);
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        CDib(img, 24, FALSE).Serialize(out);
        return out.Buffer();
    }();
    const Bytes all = f.Build();
    // Inside the parameters, inside the notes, inside the annotation, in the picture.
    const std::string notes = f.notes;
    const size_t notesAt =
        size_t(std::search(all.begin(), all.end(), notes.begin(), notes.end()) - all.begin());
    ASSERT_LT(notesAt, all.size());
    // With notes of 9 bytes and a 2-byte count after them, `notesAt` + 20 ends 9 bytes into the
    // annotation: its 6 tag bytes and the letters "CAn". The last cut lacks only the final byte,
    // so the reader may store nothing until the picture is complete too.
    for (size_t cut :
         {size_t(60), size_t(400), notesAt + 3, notesAt + 20, all.size() - 20, all.size() - 1}) {
        SCOPED_TRACE(cut);
        MarkModel();
        // A complete read with a picture sets the state to ended, so starting from idle shows that
        // a cut one does not get that far.
        g_nRunState = RUN_IDLE;
        Bytes cutShort(all.begin(), all.begin() + std::ptrdiff_t(cut));
        EXPECT_THROW(Read(cutShort), CArchiveException);
        ExpectModelKept();
        EXPECT_EQ(g_nRunState, RUN_IDLE);
    }
}

TEST_F(HHLegacyTest, NotesLongerThanTheFileAreRefusedBeforeAnythingIsKept) {
    MarkModel();
    OldFile f;
    Bytes b = f.Build();
    // The notes length sits right before the notes text.
    const std::string notes = f.notes;
    auto at = std::search(b.begin(), b.end(), notes.begin(), notes.end());
    ASSERT_NE(at, b.end());
    const size_t lengthAt = size_t(at - b.begin()) - 4;
    // The highest byte of the little-endian count: 9 becomes 0x7F000009, or 2130706441. The reader
    // has to compare it with what is left in the file before taking the notes.
    b[lengthAt + 3] = 0x7F; // about two gigabytes
    EXPECT_THROW(Read(b), CArchiveException);
    ExpectModelKept();
}

TEST_F(HHLegacyTest, ValuesOutsideTheModelsRangesFailTheRead) {
    struct Case {
        const char* what;
        double temperature;
        uint16_t patchCount;
        uint16_t clampMode;
    } cases[] = {{"temperature", 40.0, 7, 0},
                 {"patch channel count", 12.5, 5000, 0},
                 {"clamp mode", 12.5, 7, 2}};
    // Each case puts one value out of range and leaves the other two valid, so the failure can be
    // traced to that value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkModel();
        OldFile f;
        f.temperature = c.temperature;
        f.patchCount = c.patchCount;
        f.clampMode = c.clampMode;
        // Caught by hand and not with `EXPECT_THROW`, because the text of the exception must name
        // the offending value.
        try {
            Read(f.Build());
            ADD_FAILURE() << "read accepted";
        } catch (const CArchiveException& e) {
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
        ExpectModelKept();
    }
}

TEST_F(HHLegacyTest, DrugDisplayAndStimulusDisplayReachTheSetupForm) {
    OldFile f;
    // One drug word of the three is 0, and that is enough to clear the model's single flag for
    // drugs.
    f.drugShown[2] = 0;
    // The stored 0 for "Selected only" becomes 1 in the Setup configuration, so the sense is
    // reversed on reading.
    f.stimulusDisplay = 0;
    Read(f.Build());
    EXPECT_EQ(HH()->m_bShowParam[HH_SHOW_DRUGS], 0);
    EXPECT_EQ(HH()->m_nSetupConfig[HH_CONFIG_STIMULUS_DISPLAY], 1);
    auto* setup = qobject_cast<CSetupHH*>(Doc()->SetupFrame()->GetActiveView());
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->IsClampGroupShifted());
    EXPECT_TRUE(FindControl(setup, IDC_HH_TTX_CHECK)->isHidden());
    EXPECT_TRUE(FindControl(setup, IDC_HH_VC_GROUP)->isHidden()); // current clamp selected
}

TEST_F(HHLegacyTest, APictureRestoresDatumLinesTheFrameInsideTheAreaAndEndsTheRun) {
    OldFile f;
    f.picture = 1;
    CArchive out(CArchive::store);
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    CDib(img, 24, FALSE).Serialize(out);
    f.dib = out.Buffer();
    Read(f.Build());
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    ASSERT_EQ(HH()->m_pVertDatumLines->GetSize(), 2);
    EXPECT_EQ(HH()->m_pVertDatumLines->GetAt(1)->X(), 60);
    ASSERT_EQ(HH()->m_pHorzDatumLines->GetSize(), 1);
    EXPECT_EQ(HH()->m_pHorzDatumLines->GetAt(0)->Y(), 45);
    FrameWnd* results = Doc()->ResultsFrame();
    ASSERT_NE(results, nullptr);
    // The geometry of a child window is relative to the viewport, so the two rectangles can be
    // compared directly. `contains` requires the whole frame to lie inside.
    const QRect area = results->mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(results->geometry()))
        << results->geometry().x() << "," << results->geometry().width();
    EXPECT_EQ(g_nLegacyModule, 0);
}

// The lists the old file gives the model take only their own class, as a
// document's do: a record that puts another class in one is refused.
TEST_F(HHLegacyTest, ListsFromAnOldFileRefuseAnotherClassLater) {
    OldFile f;
    f.picture = 1;
    CArchive out(CArchive::store);
    CDib(QImage(4, 4, QImage::Format_RGB32), 24, FALSE).Serialize(out);
    f.dib = out.Buffer();
    Read(f.Build());
    // Writes a one-item list through a plain `CAddInList`, which accepts the foreign item, so the
    // record itself is well formed and only the class of its item is wrong for the list that reads
    // it.
    const auto holding = [](CAddIn* item) {
        CAddInList any;
        any.Add(item);
        CArchive record(CArchive::store);
        any.Serialize(record);
        return record.Buffer();
    };
    struct Case {
        CAddInList* list;
        CAddIn* foreign;
    };
    const Case cases[] = {
        {HH()->m_pAnnotations.get(), new CVertDatumLine(1, 0)},
        {HH()->m_pResultsAnnotations.get(), new CHorzDatumLine(0, 1)},
        {HH()->m_pVertDatumLines.get(), new CHorzDatumLine(0, 1)},
        {HH()->m_pHorzDatumLines.get(), new CAnnotation(nullptr, "x", DefaultAnnotationFont(), 0)},
    };
    for (const Case& c : cases) {
        // The size before the read is the yardstick, as the lists are not all empty: the picture
        // gave two vertical datum lines and one horizontal. A refused record may neither add to
        // them nor clear them.
        const int n = c.list->GetSize();
        CArchive in(CArchive::load, holding(c.foreign));
        EXPECT_THROW(c.list->Serialize(in), CArchiveException);
        EXPECT_EQ(c.list->GetSize(), n);
    }
}

// The seeds of the .hh fuzzer, read as File > Open legacy file reads them in
// the running program: ok_* are read without a message, bad_* are refused
// and change nothing.
TEST_F(HHLegacyTest, FuzzSeedsAreReadOrRefusedCleanly) {
    namespace fs = std::filesystem;
    const std::vector<fs::path> files = corpus::Seeds("legacy_hh");
    // Without this, a missing or empty folder would let the loop run zero times and the test pass.
    ASSERT_GE(files.size(), 10u);
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        Menu(ID_MODEL_HH);
        FlushDeferredDeletes();
        Doc()->m_bLegacyWarningOff = 1;
        MarkModel();
        dialogs.Clear();
        bool read = true;
        // Only `CArchiveException` counts as a refusal; another exception type escapes and fails
        // the test.
        try {
            Read(ReadFile(file.string()));
        } catch (const CArchiveException&) {
            read = false;
        }
        // Checked for seeds that were read and seeds that were refused alike, since the mode must
        // be switched off on both ways out.
        EXPECT_EQ(g_nLegacyModule, 0);
        if (read) corpus::ExpectReadsBack(*HH());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(read);
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_EQ(HH()->m_dTemperature, 12.5);
            EXPECT_EQ(Doc()->GetTitle(), "old.hh");
            // The picture seeds carry one Results annotation, unlike the files `OldFile` builds,
            // which write a count of 0 there.
            if (name.find("picture") != std::string::npos) {
                EXPECT_EQ(g_nRunState, RUN_ENDED);
                EXPECT_EQ(HH()->m_pResultsAnnotations->GetSize(), 1);
                EXPECT_EQ(HH()->m_pVertDatumLines->GetSize(), 2);
            }
        } else {
            // A refused banner says so itself; a damaged body throws for the
            // dispatcher to report.
            EXPECT_TRUE(!read || !dialogs.messages.empty());
            ExpectModelKept();
        }
    }
    // The generator's file is the layout these tests build.
    EXPECT_EQ(ReadFile((corpus::Folder("legacy_hh") / "ok_v30a.hh").string()), OldFile{}.Build());
}

} // namespace
} // namespace apptest
