// Datum lines placed, drawn, dragged and stored as the sweep view uses them:
// the placing clip with their margins, the grab bands that follow the plot,
// the drag feedback lines and the record under their class names.
#include <QImage>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/ui/DC.h"
#include "platform/ui/MouseLoop.h"
#include "platform/ui/Wnd.h"
#include "scope/DatumLine.h"

namespace {

// A plain window standing in for the Results view.
class PlotWindow : public QWidget, public Wnd {
public:
    PlotWindow() : Wnd(this) { resize(400, 300); }
};

constexpr CRect kPlot(50, 20, 350, 220);

class DatumLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDatumLine::SetDisplayRect(kPlot);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { CDatumLine::SetDisplayRect(CRect()); }

    // Runs `action` once the next modal mouse loop waits for input.
    static void Later(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    // The view's clip for adding: the plot widened (vertical) or heightened
    // (horizontal) by 3 pixels.
    static CRect AddClip(bool vertical) {
        CRect clip = kPlot;
        if (vertical)
            clip.left -= 3, clip.right += 3;
        else
            clip.top -= 3, clip.bottom += 3;
        return clip;
    }

    PlotWindow window;
    CAddInList list;
};

TEST_F(DatumLineTest, NewLinesLieAtTheClickHeldInsideThePlot) {
    struct Case {
        bool vertical;
        QPoint click;
        int line; // x of a vertical line, y of a horizontal one
    };
    const Case cases[] = {
        {true, {100, 100}, 100},
        {true, {10, 100}, kPlot.left},       // left of the plot: its left edge
        {true, {399, 100}, kPlot.right - 1}, // right of it: its last column
        {false, {100, 120}, 120},
        {false, {100, 2}, kPlot.top},
        // The placing loop leaves the clip's bottom where it was, so a
        // horizontal line can go to 3 pixels below the plot.
        {false, {100, 299}, kPlot.bottom + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical" : "horizontal") << " click at "
                                        << c.click.x() << "," << c.click.y());
        list.RemoveAll();
        std::unique_ptr<CDatumLine> line;
        if (c.vertical)
            line = std::make_unique<CVertDatumLine>();
        else
            line = std::make_unique<CHorzDatumLine>();
        Later([this, c] { QTest::mouseClick(&window, Qt::LeftButton, {}, c.click); });
        ASSERT_TRUE(list.PlaceNew(line.get(), &window, AddClip(c.vertical)));
        CDatumLine* placed = line.release(); // the list's now
        ASSERT_EQ(list.GetSize(), 1);
        EXPECT_EQ((c.vertical ? placed->X() : placed->Y()) + 3, c.line);
    }
}

TEST_F(DatumLineTest, LinesRunAcrossThePlotLessTheirLastPixel) {
    CVertDatumLine v(97, 0);
    CHorzDatumLine h(0, 117);
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        CDC dc(&img);
        v.Draw(&dc, 0);
        h.Draw(&dc, 1);
    }
    auto black = [&img](int x, int y) { return img.pixel(x, y) == qRgb(0, 0, 0); };
    // At x + 3 from the plot's top to its bottom, the bottom row left out.
    EXPECT_TRUE(black(100, kPlot.top));
    EXPECT_TRUE(black(100, kPlot.bottom - 1));
    EXPECT_FALSE(black(100, kPlot.bottom));
    EXPECT_FALSE(black(99, 60));
    EXPECT_FALSE(black(101, 60));
    // At y + 3 from the plot's left to its right.
    EXPECT_TRUE(black(kPlot.left, 120));
    EXPECT_TRUE(black(kPlot.right - 1, 120));
    EXPECT_FALSE(black(kPlot.right, 120));
    EXPECT_FALSE(black(200, 119));
    EXPECT_FALSE(black(200, 121));
}

TEST_F(DatumLineTest, PlacingCancelledLeavesTheListEmpty) {
    auto line = std::make_unique<CVertDatumLine>();
    Later([this] { QTest::keyClick(&window, Qt::Key_Escape); });
    EXPECT_FALSE(list.PlaceNew(line.get(), &window, AddClip(true)));
    EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(DatumLineTest, GrabBandsAndMarginsFollowThePlot) {
    CVertDatumLine v(97, 500);
    CHorzDatumLine h(500, 57);
    EXPECT_EQ(v.Rect(), CRect(97, kPlot.top, 104, kPlot.bottom));
    EXPECT_EQ(h.Rect(), CRect(kPlot.left, 57, kPlot.right, 64));

    int top, bottom, left, right;
    v.GetPlacementMargins(&top, &bottom, &left, &right);
    EXPECT_EQ(CRect(left, top, right, bottom), CRect(3, 0, 3, 0));
    h.GetPlacementMargins(&top, &bottom, &left, &right);
    EXPECT_EQ(CRect(left, top, right, bottom), CRect(0, 3, 0, 3));

    // A resized plot stretches the lines; their positions stay.
    const CRect wider(60, 30, 500, 400);
    CDatumLine::SetDisplayRect(wider);
    EXPECT_EQ(v.Rect(), CRect(97, 30, 104, 400));
    EXPECT_EQ(h.Rect(), CRect(60, 57, 500, 64));
    EXPECT_EQ(v.X(), 97);
    EXPECT_EQ(h.Y(), 57);

    // Before any sweep view laid out, the bands are empty: nothing to hit.
    CDatumLine::SetDisplayRect(CRect());
    int index = -1;
    list.Add(new CVertDatumLine(97, 0));
    EXPECT_EQ(list.HitTest(100, 0, &index), nullptr);
}

TEST_F(DatumLineTest, DragShowsTheLineWhereItWouldLandAndMovesIt) {
    list.Add(new CVertDatumLine(97, 0));  // line at x 100
    list.Add(new CHorzDatumLine(0, 117)); // line at y 120
    std::vector<QLine> during[2];
    // Grabbed 1 pixel right of the vertical line, 1 below the horizontal.
    const struct {
        QPoint grab, to;
        QLine expected;
        int index;
    } drags[] = {
        {{101, 50}, {131, 70}, QLine(130, kPlot.top, 130, kPlot.bottom - 1), 0},
        {{200, 121}, {220, 161}, QLine(kPlot.left, 160, kPlot.right - 1, 160), 1},
    };
    for (const auto& d : drags) {
        Later([&, d] {
            QTest::mouseMove(&window, d.to);
            QCoreApplication::processEvents();
            if (FeedbackOverlay* o = window.findChild<FeedbackOverlay*>())
                during[d.index] = o->Lines();
            QTest::mouseRelease(&window, Qt::LeftButton, {}, d.to);
        });
        ASSERT_TRUE(list.DragMove(&window, d.grab.x(), d.grab.y(), CRect(0, 0, 400, 300)));
        ASSERT_EQ(during[d.index].size(), 1u);
        EXPECT_EQ(during[d.index][0], d.expected);
        EXPECT_EQ(window.findChild<FeedbackOverlay*>(), nullptr); // gone with the drag
    }
    EXPECT_EQ(list.GetAt(0)->X() + 3, 130);
    EXPECT_EQ(list.GetAt(1)->Y() + 3, 160);
}

TEST(DatumLineRecord, ListRoundTripKeepsClassesOrderAndPositions) {
    CAddInList stored;
    stored.Add(new CVertDatumLine(96, 40));
    stored.Add(new CHorzDatumLine(8, 64));
    stored.Add(new CVertDatumLine(-10, 0));
    CArchive out(CArchive::store);
    stored.Serialize(out);
    const std::vector<uint8_t> bytes = out.TakeBuffer();

    // The class names are part of the document format.
    const std::string raw(bytes.begin(), bytes.end());
    EXPECT_NE(raw.find("CVertDatumLine"), std::string::npos);
    EXPECT_NE(raw.find("CHorzDatumLine"), std::string::npos);

    CArchive in(CArchive::load, bytes);
    CAddInList loaded;
    loaded.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(loaded.GetSize(), 3);
    const bool vertical[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dynamic_cast<CVertDatumLine*>(loaded.GetAt(i)) != nullptr, vertical[i]);
        EXPECT_EQ(dynamic_cast<CHorzDatumLine*>(loaded.GetAt(i)) != nullptr, !vertical[i]);
        EXPECT_EQ(loaded.GetAt(i)->X(), stored.GetAt(i)->X());
        EXPECT_EQ(loaded.GetAt(i)->Y(), stored.GetAt(i)->Y());
    }
}

} // namespace
