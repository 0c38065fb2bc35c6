// The sweep model data: its document block byte by byte, the round trip
// with and without the stored picture, reading that never touches the run
// state, damaged blocks refused, the placement kept inside the MDI area.
#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/Annotation.h"
#include "app/RunState.h"
#include "framework/Dib.h"
#include "models/ModelRegistration.h"
#include "scope/DatumLine.h"
#include "scope/ScopeData.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as in the wider writers below, so 0x4142 goes out as 42 41.
void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8)
        b.push_back(uint8_t(v >> s));
}
void Put64(Bytes& b, uint64_t v) {
    for (int s = 0; s < 64; s += 8)
        b.push_back(uint8_t(v >> s));
}
// Overwrites four bytes in place, so a good block keeps its length and only the chosen field is
// damaged. The caller must pass an offset with four bytes behind it.
void Set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Copies the bit pattern out with memcpy, so NaN and infinity reach the block unchanged. 0.25 is
// 0x3FD0000000000000 and is stored as six zero bytes, then D0, 3F.
void SetDouble(Bytes& b, size_t at, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i)
        b[at + size_t(i)] = uint8_t(bits >> (8 * i));
}

// Offsets in a block whose four lists are empty.
constexpr size_t kDurationAt = 26;
// The duration's offset is 4 (annotation flag) + 4 (slow-down) + 6 (empty list: count and 1234) +
// 8 (two more 1234) + 4 (datum flag) = 26. The eight-byte duration then puts the time step at 34.
constexpr size_t kTimeStepAt = 34;
// Time step 34 + 8, then four reserved bytes: 46.
constexpr size_t kPictureFlagAt = 46;
// From the picture flag: 46 + 4 + 4 (label flag) + 56 (fourteen colours) + 18 (three empty lists)
// = 128. Without a picture the closing 1234 stands here instead of the placement.
constexpr size_t kPlacementAt = 128;

// Takes a non-const object because storing also settles m_bPictureStored. What is written depends
// on g_nRunState and the capture function as well as on the object, so set both before calling.
Bytes Store(CScopeData& d) {
    CArchive ar(CArchive::store);
    d.Serialize(ar);
    return ar.TakeBuffer();
}

// The remainder check catches a reader that stops short of the block's end. When Serialize throws,
// the check is skipped and the exception reaches the caller, which the damage tests rely on.
void Load(CScopeData& d, Bytes bytes) {
    CArchive ar(CArchive::load, std::move(bytes));
    d.Serialize(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
}

// Three pixels at 24 bits make 9 bytes a row, not a multiple of four, so row padding is involved.
// The red pixel makes the two rows differ, so swapped rows would not compare equal.
CDib SmallPicture() {
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(10, 200, 30));
    img.setPixel(1, 0, qRgb(255, 0, 0));
    return CDib(img, 24, FALSE);
}

// The run state and the capture function are global, not part of the object under test, so each
// test starts idle and both are put back afterwards.
class ScopeDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterModels(); // the picture class comes with the models' records
        g_nRunState = RUN_IDLE;
    }
    void TearDown() override {
        g_nRunState = RUN_IDLE;
        // The capture function may hold a pointer to a local of the test that has just ended, so
        // it must not stay installed.
        CScopeData::SetPictureCapture(nullptr);
    }

    // A run ended in a maximised Results frame showing SmallPicture.
    static void EndedRunInView(ResultsPlacement* pPlacement = nullptr) {
        g_nRunState = RUN_ENDED;
        // Runs when a block is stored, not here. It fills both outputs and returns true to say
        // that there is a picture.
        CScopeData::SetPictureCapture([pPlacement](ResultsPlacement* p, CDib* pic) {
            ResultsPlacement placed;
            placed.flags = 2;
            placed.showCmd = ResultsPlacement::kShowMaximized;
            placed.ptMinPosition = {-1, -1};
            placed.ptMaxPosition = {-4, -23};
            placed.rcNormalPosition = {10, 20, 610, 420};
            *p = placed;
            // The caller's copy is therefore filled only once Store has run; until then it holds
            // its defaults.
            if (pPlacement) *pPlacement = placed;
            *pic = SmallPicture();
            return true;
        });
    }

    // Both times are exact in binary, so they can be compared with EXPECT_EQ and written as fixed
    // bit patterns. Changing the last palette entry shows that the whole palette is carried.
    static void Sample(CScopeData& d) {
        d.m_bAnnotationsAllowed = 0;
        d.m_nSlowDown = 7;
        d.m_bDatumLinesAllowed = 0;
        d.m_dDuration = 50.0;
        d.m_dTimeStep = 0.25;
        d.m_bTraceLabelsAllowed = 0;
        d.m_palette[13] = RGB(1, 2, 3);
    }
};

TEST_F(ScopeDataTest, DefaultsArePermissiveWithTheFourteenColourPalette) {
    CScopeData d;
    EXPECT_EQ(d.m_bTraceLabelsAllowed, 1);
    EXPECT_EQ(d.m_bDatumLinesAllowed, 1);
    EXPECT_EQ(d.m_bPictureStored, 0);
    // The flags start permissive, but a new object shows no trace until one is chosen.
    EXPECT_EQ(d.IsTraceShown(0), FALSE);
    // Red in the low byte.
    const COLORREF want[14] = {0x000000, 0x000080, 0x008000, 0x800000, 0x008080,
                               0x808000, 0x800080, 0x808080, 0x0000FF, 0x00FF00,
                               0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(d.m_palette[i], want[i]) << i;
    EXPECT_TRUE(d.m_pResultsAnnotations && d.m_pVertDatumLines && d.m_pHorzDatumLines);
}

// Saving in states 0, 1 and 2 records no picture, whatever the view could give.
TEST_F(ScopeDataTest, BlockWithoutPictureIsLaidOutFieldByField) {
    Bytes want;
    // Two flags or numbers of four bytes, then an empty list as a 16-bit count and its closing
    // 1234, then the first of two further 1234 markers.
    Put32(want, 0), Put32(want, 7), Put16(want, 0), Put32(want, 1234), Put32(want, 1234);
    Put32(want, 1234);
    Put32(want, 0);                  // datum lines allowed
    Put64(want, 0x4049000000000000); // 50 ms
    Put64(want, 0x3FD0000000000000); // 0.25 ms
    Put32(want, 0);                  // reserved
    Put32(want, 0);                  // no picture
    Put32(want, 0);                  // trace labels allowed
    for (int i = 0; i < 13; ++i)
        Put32(want, CScopeData::kDefaultPalette[i]);
    // RGB(1, 2, 3) keeps red in the low byte, giving 0x030201, so the bytes in the file run 1, 2,
    // 3, 0.
    Put32(want, 0x030201);
    for (int list = 0; list < 3; ++list)
        Put16(want, 0), Put32(want, 1234);
    Put32(want, 1234);
    // Ties the layout spelled out above to the offset constants: 128 bytes and the final marker,
    // 132 in all.
    ASSERT_EQ(want.size(), kPlacementAt + 4);

    for (int state : {RUN_IDLE, RUN_RUNNING, RUN_PAUSED}) {
        EndedRunInView();
        // Must follow EndedRunInView, which sets RUN_ENDED. The capture function stays willing to
        // give a picture, so the run state alone has to keep it out.
        g_nRunState = state;
        CScopeData d;
        Sample(d);
        EXPECT_EQ(Store(d), want) << "run state " << state;
        EXPECT_EQ(d.m_bPictureStored, 0);
    }
}

TEST_F(ScopeDataTest, BlockWithoutPictureRoundTripsAndLeavesTheRunAlone) {
    CScopeData d;
    Sample(d);
    auto* note = new CAnnotation;
    note->SetPosition(40, 16);
    d.m_pResultsAnnotations->Add(note);
    auto* vert = new CVertDatumLine;
    vert->SetPosition(100, 0);
    d.m_pVertDatumLines->Add(vert);
    // Two lines here against one in each of the other lists, so lists read back in the wrong order
    // would show in the sizes.
    d.m_pHorzDatumLines->Add(new CHorzDatumLine);
    d.m_pHorzDatumLines->Add(new CHorzDatumLine);
    const Bytes stored = Store(d);

    // A block that held a picture before reads over it: nothing stale stays.
    CScopeData back;
    EndedRunInView();
    back.m_dDuration = 1.0;
    // Storing with the run ended captures the picture, and loading the result into the same object
    // gives it a stored picture to lose.
    Load(back, Store(back));
    ASSERT_NE(back.StoredPicture(), nullptr);
    // A state that neither loading nor a default would produce, so a stray write to it shows.
    g_nRunState = RUN_RUNNING;

    Load(back, stored);
    EXPECT_EQ(g_nRunState, RUN_RUNNING);
    EXPECT_FALSE(back.OnLoadedIntoDocument());
    EXPECT_EQ(g_nRunState, RUN_RUNNING);
    EXPECT_EQ(back.StoredPicture(), nullptr);
    EXPECT_EQ(back.m_bPictureStored, 0);
    EXPECT_EQ(back.m_bAnnotationsAllowed, 0);
    EXPECT_EQ(back.m_nSlowDown, 7);
    EXPECT_EQ(back.m_bDatumLinesAllowed, 0);
    EXPECT_EQ(back.m_dDuration, 50.0);
    EXPECT_EQ(back.m_dTimeStep, 0.25);
    EXPECT_EQ(back.m_bTraceLabelsAllowed, 0);
    EXPECT_EQ(back.m_palette[13], RGB(1, 2, 3));
    ASSERT_EQ(back.m_pResultsAnnotations->GetSize(), 1);
    // The list must rebuild the element's own class from the block, not just a base object with
    // the right position.
    EXPECT_STREQ(back.m_pResultsAnnotations->GetAt(0)->GetClassInfo()->name, "CAnnotation");
    EXPECT_EQ(back.m_pResultsAnnotations->GetAt(0)->X(), 40);
    ASSERT_EQ(back.m_pVertDatumLines->GetSize(), 1);
    EXPECT_EQ(back.m_pVertDatumLines->GetAt(0)->X(), 100);
    EXPECT_EQ(back.m_pHorzDatumLines->GetSize(), 2);
    // The capture function is still installed, so the state must not be RUN_ENDED or a picture
    // would be added to the second block.
    g_nRunState = RUN_IDLE;
    EXPECT_EQ(Store(back), stored);
}

TEST_F(ScopeDataTest, EndedRunStoresPlacementAndPictureAndLoadingEndsTheRun) {
    ResultsPlacement placed;
    EndedRunInView(&placed);
    CScopeData d;
    Sample(d);
    d.m_pVertDatumLines->Add(new CVertDatumLine);
    const Bytes stored = Store(d);
    EXPECT_EQ(d.m_bPictureStored, 1);

    // Reading sets nothing outside the object.
    g_nRunState = RUN_IDLE;
    // With no capture function left, the picture written by the last Store can come only from the
    // one that was read.
    CScopeData::SetPictureCapture(nullptr);
    CScopeData back;
    Load(back, stored);
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    EXPECT_EQ(back.m_bPictureStored, 1);
    EXPECT_EQ(back.StoredPlacement(), placed);
    EXPECT_TRUE(back.StoredPlacement().IsMaximized());
    ASSERT_NE(back.StoredPicture(), nullptr);
    EXPECT_EQ(back.StoredPicture()->GetData(), SmallPicture().GetData());
    EXPECT_EQ(back.StoredPicture()->GetDimensions(), CSize(3, 2));
    EXPECT_EQ(back.m_pVertDatumLines->GetSize(), 1);

    // Ending the run is a separate step after reading. It returns true only for a block with a
    // picture; the round trip above gets false and keeps its state.
    EXPECT_TRUE(back.OnLoadedIntoDocument());
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    // Saved again with no view to ask, the picture read is written again.
    EXPECT_EQ(Store(back), stored);
}

TEST_F(ScopeDataTest, PictureBlockIsLaidOutAfterTheLists) {
    ResultsPlacement placed;
    EndedRunInView(&placed);
    CScopeData d;
    Sample(d);
    const Bytes b = Store(d);
    Bytes want;
    // The length of the placement that follows: eleven 32-bit values, 44 bytes. The first of them
    // is again 44, the structure's own length field.
    Put32(want, 44);
    // Negative coordinates go out in two's complement: -23 becomes 0xFFFFFFE9.
    for (int32_t v : {44, 2, 3, -1, -1, -4, -23, 10, 20, 610, 420})
        Put32(want, uint32_t(v));
    Put16(want, 0x4142); // picture record
    const Bytes dib = SmallPicture().GetData();
    Put32(want, uint32_t(dib.size()));
    want.insert(want.end(), dib.begin(), dib.end());
    Put32(want, 1234);
    EXPECT_EQ(b[kPictureFlagAt], 1);
    ASSERT_EQ(b.size(), kPlacementAt + want.size());
    EXPECT_EQ(Bytes(b.begin() + long(kPlacementAt), b.end()), want);
}

TEST_F(ScopeDataTest, EndedRunWithNothingToShowRecordsNoPicture) {
    g_nRunState = RUN_ENDED;
    // A capture function that returns false must clear the flag and leave out placement and
    // picture, even though the run has ended.
    CScopeData::SetPictureCapture([](ResultsPlacement*, CDib*) { return false; });
    CScopeData d;
    Sample(d);
    const Bytes b = Store(d);
    EXPECT_EQ(d.m_bPictureStored, 0);
    EXPECT_EQ(b[kPictureFlagAt], 0);
    EXPECT_EQ(b.size(), kPlacementAt + 4);
}

TEST_F(ScopeDataTest, PlacementOfAnyOtherLengthIsADamagedFile) {
    EndedRunInView();
    CScopeData d;
    Sample(d);
    // Stored while the run is ended, so offset 128 holds the placement length and not the closing
    // marker.
    const Bytes good = Store(d);
    g_nRunState = RUN_IDLE;
    for (uint32_t length : {0u, 40u, 43u, 45u, 48u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        Bytes b = good;
        Set32(b, kPlacementAt, length);
        CScopeData back;
        try {
            Load(back, b);
            ADD_FAILURE() << "read";
        } catch (const CArchiveException& e) {
            // The cause matters: a wrong length has to be reported as a bad format, not as a read
            // past the end, even for 0xFFFFFFFF.
            EXPECT_EQ(e.GetCause(), CArchiveException::genericFormat);
        }
        EXPECT_EQ(g_nRunState, RUN_IDLE);
    }
}

TEST_F(ScopeDataTest, SweepTimesThatAreNoUsableNumberAreADamagedFile) {
    CScopeData d;
    Sample(d);
    const Bytes good = Store(d);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The duration must be finite and above zero. The time step must be finite but may be zero.
    struct Case {
        size_t at;
        double value;
        bool accepted;
    } const cases[] = {
        {kDurationAt, 0.0, false}, {kDurationAt, -5.0, false}, {kDurationAt, nan, false},
        {kDurationAt, inf, false}, {kDurationAt, 1e-3, true},  {kTimeStepAt, -0.01, false},
        {kTimeStepAt, nan, false}, {kTimeStepAt, inf, false},  {kTimeStepAt, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " " + std::to_string(c.value));
        Bytes b = good;
        SetDouble(b, c.at, c.value);
        CScopeData back;
        if (c.accepted) {
            Load(back, b);
        } else {
            EXPECT_THROW(Load(back, b), CArchiveException);
        }
    }
}

// Every cut of a block with lists, placement and picture fails with the
// archive's exception, never by reading past the end.
TEST_F(ScopeDataTest, TruncatedBlockFailsAtEveryLength) {
    EndedRunInView();
    CScopeData d;
    Sample(d);
    d.m_pResultsAnnotations->Add(new CAnnotation);
    d.m_pHorzDatumLines->Add(new CHorzDatumLine);
    const Bytes good = Store(d);
    // Stops one byte short of the full block, which would load. Each cut gets a fresh object, so
    // nothing from an earlier partial read helps it along.
    for (size_t n = 0; n < good.size(); ++n) {
        CScopeData back;
        EXPECT_THROW(Load(back, Bytes(good.begin(), good.begin() + long(n))), CArchiveException)
            << n;
    }
}

TEST_F(ScopeDataTest, DeleteAddInsEmptiesAllFourLists) {
    CScopeData d;
    d.m_pAnnotations->Add(new CAnnotation);
    d.m_pResultsAnnotations->Add(new CAnnotation);
    d.m_pVertDatumLines->Add(new CVertDatumLine);
    d.m_pHorzDatumLines->Add(new CHorzDatumLine);
    d.m_pHorzDatumLines->Add(new CHorzDatumLine);
    d.DeleteAddIns();
    // The four lists hold different kinds of items but share the CAddInList base, so one loop can
    // check them all.
    for (CAddInList* list : {d.m_pAnnotations.get(), d.m_pResultsAnnotations.get(),
                             d.m_pVertDatumLines.get(), d.m_pHorzDatumLines.get()})
        EXPECT_EQ(list->GetSize(), 0);
}

TEST(ClampPlacement, KeepsAStoredFrameInsideTheArea) {
    const CRect area(0, 0, 800, 600);
    // The size is limited to the area first, then the frame is moved. {600, 500, 900, 700} is 300
    // by 200, so its left edge becomes 800 - 300 = 500 and its top 600 - 200 = 400. The INT_MIN to
    // INT_MAX case has a width that does not fit in an int.
    struct Case {
        CRect stored, want;
    } const cases[] = {
        {{10, 20, 410, 320}, {10, 20, 410, 320}},     // inside: unchanged
        {{600, 500, 900, 700}, {500, 400, 800, 600}}, // off the right and bottom: moved in
        {{-50, -30, 150, 70}, {0, 0, 200, 100}},      // off the left and top
        {{-10, 5, 1000, 605}, {0, 0, 800, 600}},      // larger than the area: shrunk
        {{300, 300, 200, 200}, {0, 0, 800, 600}},     // inverted: the whole area
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 800, 600}},
        {{INT_MAX - 10, 0, INT_MAX, 10}, {790, 0, 800, 10}},
    };
    for (const Case& c : cases) {
        const CRect got = ClampPlacement(c.stored, area);
        EXPECT_EQ(got, c.want) << c.stored.left << "," << c.stored.top << "," << c.stored.right
                               << "," << c.stored.bottom;
    }
    // The 40 by 40 frame is narrowed to the area's width of 20, keeps its height of 40 and moves
    // to the area's corner, not to 0, 0.
    EXPECT_EQ(ClampPlacement({10, 10, 50, 50}, {100, 100, 120, 300}), CRect(100, 100, 120, 140))
        << "an area offset from the origin";
}

} // namespace
