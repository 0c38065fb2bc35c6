// The trace plotter, read back from the pixels of its trace image: the
// end-point rule, repeated points, step mode, hidden traces, values that are
// not numbers or far off the axis, clipping at the image's edges, the base
// bar, the dirty rectangle and the margin markers painted as an overlay.

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/DC.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/TracePlotter.h"

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<QPoint> Inked(const QImage& image) {
    std::vector<QPoint> pts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xFF000000) != kWhite) pts.emplace_back(x, y);
    return pts;
}

QRect Bounds(const std::vector<QPoint>& pts) {
    QRect r;
    for (const QPoint& p : pts)
        r = r.united(QRect(p, QSize(1, 1)));
    return r;
}

// An axis window 100 pixels high (bracket rows 10 to 90) spanning 0 to 80,
// mapped with offset 10: value v lies on row 80 - v.
class Plotter : public ::testing::Test {
protected:
    void SetUp() override {
        axis.resize(40, 100);
        ASSERT_TRUE(axis.SetValues(80.0, 0.0));
        axis.MapToWindow(&axis, 10);
        ASSERT_EQ(axis.ValueToRow(0.0), 80);
        image.fill(Qt::white);
        plotter.SetAxis(&axis, FALSE);
        plotter.SetPen(RGB(255, 0, 0), 0.0, TRUE, TRUE);
        plotter.BeginRun(&image);
    }
    // A row r is the value 80 - r.
    static double AtRow(int row) { return 80.0 - row; }
    // Starts the trace at (x, row) without drawing.
    void StartAt(int x, int row) {
        plotter.PlotTo(x, kNaN);
        plotter.PlotTo(x, AtRow(row));
    }

    CAxisScaleCtrl axis;
    QImage image{30, 90, QImage::Format_RGB32};
    CTracePlotter plotter;
};

TEST_F(Plotter, SegmentsLeaveOutTheirLastPixelAndMarkWhatTheyDrew) {
    // The horizontal line of the end-point rule, exactly.
    plotter.MoveTo(AtRow(10));
    plotter.PlotTo(9, AtRow(10));
    std::vector<QPoint> expected;
    for (int x = 0; x <= 8; ++x)
        expected.emplace_back(x, 10);
    EXPECT_EQ(Inked(image), expected);
    EXPECT_EQ(image.pixel(0, 10), kRed);
    EXPECT_EQ(plotter.TakeDirtyRect(), QRect(0, 10, 9, 1));
    EXPECT_TRUE(plotter.TakeDirtyRect().isNull()) << "taken";

    // Any direction: max(|dx|, |dy|) pixels, the first drawn, the last not,
    // each touching the one before, none more than half a pixel off the line.
    const struct {
        int x0, y0, x1, y1;
    } cases[] = {{0, 10, 0, 20}, {3, 40, 3, 30}, {0, 10, 4, 12},   {2, 50, 9, 47},
                 {5, 20, 8, 35}, {9, 60, 1, 64}, {20, 70, 12, 40}, {4, 4, 11, 11}};
    for (const auto& c : cases) {
        image.fill(Qt::white);
        StartAt(c.x0, c.y0);
        plotter.PlotTo(c.x1, AtRow(c.y1));
        const std::vector<QPoint> pts = Inked(image);
        const int n = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        ASSERT_EQ(int(pts.size()), n) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(image.pixel(c.x0, c.y0), kRed);
        EXPECT_EQ(image.pixel(c.x1, c.y1), kWhite);
        for (const QPoint& p : pts) {
            // Distance from the ideal line along the minor axis.
            const double t = std::abs(c.x1 - c.x0) >= std::abs(c.y1 - c.y0)
                                 ? double(p.x() - c.x0) / (c.x1 - c.x0)
                                 : double(p.y() - c.y0) / (c.y1 - c.y0);
            EXPECT_LE(std::abs(c.x0 + t * (c.x1 - c.x0) - p.x()), 0.5);
            EXPECT_LE(std::abs(c.y0 + t * (c.y1 - c.y0) - p.y()), 0.5);
            const bool touches = std::any_of(pts.begin(), pts.end(), [&](const QPoint& q) {
                return q != p && std::abs(q.x() - p.x()) <= 1 && std::abs(q.y() - p.y()) <= 1;
            });
            EXPECT_TRUE(touches || n == 1);
        }
        EXPECT_EQ(plotter.TakeDirtyRect(), Bounds(pts));
        EXPECT_EQ(plotter.LastX(), c.x1);
        EXPECT_EQ(plotter.LastY(), c.y1);
    }
}

TEST_F(Plotter, RepeatedPointDrawsNothingAndSameXDrawsVertically) {
    plotter.MoveTo(AtRow(30));
    plotter.PlotTo(5, AtRow(30));
    plotter.TakeDirtyRect();
    const QImage before = image.copy();
    // Another value on the same row and x: nothing, not even a dirty mark.
    plotter.PlotTo(5, AtRow(30) + 0.4);
    EXPECT_EQ(image, before);
    EXPECT_TRUE(plotter.TakeDirtyRect().isNull());

    plotter.PlotTo(5, AtRow(24));
    for (int y = 20; y <= 40; ++y)
        EXPECT_EQ(image.pixel(5, y) != kWhite, y >= 25 && y <= 30) << y;
    EXPECT_EQ(plotter.TakeDirtyRect(), QRect(5, 25, 1, 6));
}

TEST_F(Plotter, StepModeGoesAcrossThenDown) {
    plotter.SetStepMode(TRUE);
    plotter.MoveTo(AtRow(50));
    plotter.PlotTo(5, AtRow(40));
    std::vector<QPoint> expected;
    for (int y = 41; y <= 49; ++y)
        expected.emplace_back(5, y);
    for (int x = 0; x <= 5; ++x)
        expected.emplace_back(x, 50); // the corner from the vertical
    std::sort(expected.begin(), expected.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    EXPECT_EQ(Inked(image), expected);
    EXPECT_EQ(plotter.TakeDirtyRect(), QRect(0, 41, 6, 10));

    // An unchanged row in step mode is just the horizontal part.
    image.fill(Qt::white);
    plotter.PlotTo(9, AtRow(40));
    EXPECT_EQ(Inked(image).size(), 4u);
    EXPECT_EQ(image.pixel(5, 40), kRed);
}

TEST_F(Plotter, HiddenTraceDrawsNothingAndKeepsItsLastPoint) {
    plotter.SetPen(RGB(255, 0, 0), AtRow(20), FALSE, FALSE);
    plotter.PlotTo(7, AtRow(60));
    plotter.DrawLevelMarker(AtRow(5));
    plotter.DrawLevelTick(AtRow(6), TRUE);
    EXPECT_TRUE(Inked(image).empty());
    EXPECT_EQ(plotter.LastX(), 0);
    EXPECT_EQ(plotter.LastY(), 20);
    EXPECT_EQ(plotter.LevelMarkerY(), CTracePlotter::kNoMarker);
    EXPECT_TRUE(plotter.TakeDirtyRect().isNull());
}

TEST_F(Plotter, NotANumberBreaksTheTraceAndTheNextValueStartsAfresh) {
    plotter.MoveTo(AtRow(40));
    plotter.PlotTo(3, AtRow(40));
    plotter.PlotTo(5, kNaN);
    plotter.PlotTo(7, AtRow(20)); // starts here: no line back to (3, 40)
    EXPECT_EQ(Inked(image).size(), 3u);
    plotter.PlotTo(9, AtRow(20));
    EXPECT_EQ(image.pixel(7, 20), kRed);
    EXPECT_EQ(image.pixel(8, 20), kRed);
    EXPECT_EQ(Inked(image).size(), 5u);

    // A start that is not a number draws nothing until a number comes.
    image.fill(Qt::white);
    plotter.MoveTo(kNaN);
    plotter.PlotTo(4, AtRow(10));
    EXPECT_TRUE(Inked(image).empty());
    plotter.PlotTo(6, AtRow(10));
    EXPECT_EQ(Inked(image).size(), 2u);
}

TEST_F(Plotter, ValuesFarOffTheAxisRunToTheEdgeOfTheImage) {
    const struct {
        double value;
        int lastY;
        int fromRow, toRow; // column 0 inked between these rows
    } cases[] = {{1e300, -CAxisScaleCtrl::kPixelLimit, 0, 40},
                 {kInf, -CAxisScaleCtrl::kPixelLimit, 0, 40},
                 {-1e300, CAxisScaleCtrl::kPixelLimit, 40, 89},
                 {-kInf, CAxisScaleCtrl::kPixelLimit, 40, 89}};
    for (const auto& c : cases) {
        image.fill(Qt::white);
        plotter.MoveTo(AtRow(40));
        plotter.PlotTo(2, c.value);
        EXPECT_EQ(plotter.LastY(), c.lastY) << c.value;
        for (int y = 0; y < image.height(); ++y)
            EXPECT_EQ(image.pixel(0, y) == kRed, y >= c.fromRow && y <= c.toRow)
                << c.value << " " << y;
        EXPECT_EQ(int(Inked(image).size()), c.toRow - c.fromRow + 1) << c.value;
        // And back again.
        plotter.PlotTo(3, AtRow(40));
        EXPECT_EQ(plotter.LastY(), 40);
    }
    // x far outside the plot, both ways.
    image.fill(Qt::white);
    plotter.MoveTo(AtRow(40));
    plotter.PlotTo(std::numeric_limits<int>::max(), AtRow(40));
    plotter.PlotTo(std::numeric_limits<int>::min(), AtRow(41));
    EXPECT_EQ(image.pixel(0, 40), kRed);
    EXPECT_EQ(image.pixel(29, 40), kRed);
}

TEST_F(Plotter, ClippedSegmentsMatchTheirPartInsideALargerImage) {
    // The small image is the top-left corner of the large one; segments that
    // cross its right and bottom edges, from either side, must agree there.
    QImage large(200, 200, QImage::Format_RGB32);
    const struct {
        int x0, y0, x1, y1;
    } cases[] = {{25, 10, 60, 30},  {60, 30, 25, 10},  {10, 80, 16, 130}, {16, 130, 10, 80},
                 {28, 85, 45, 120}, {45, 120, 28, 85}, {50, 5, 0, 12},    {3, 150, 8, 0},
                 {40, 40, 0, 40},   {12, 100, 12, 60}};
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        QImage small(30, 90, format);
        for (const auto& c : cases) {
            std::vector<QRgb> got;
            for (QImage* target : {&small, &large}) {
                target->fill(Qt::white);
                plotter.BeginRun(target);
                StartAt(c.x0, c.y0);
                plotter.PlotTo(c.x1, AtRow(c.y1));
            }
            EXPECT_EQ(small.convertToFormat(QImage::Format_RGB32),
                      large.copy(small.rect()).convertToFormat(QImage::Format_RGB32))
                << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << " format " << format;
            EXPECT_FALSE(Inked(large).empty());
        }
    }
}

TEST_F(Plotter, DrawingDetachesFromACopyTheViewStillHolds) {
    const QImage held = image; // shares the pixels
    plotter.MoveTo(AtRow(10));
    plotter.PlotTo(9, AtRow(10));
    EXPECT_TRUE(Inked(held).empty());
    EXPECT_EQ(Inked(image).size(), 9u);
}

TEST_F(Plotter, BaseBarIsTwoRowsOnTheAxisBottomAndKeepsTheLastPoint) {
    ASSERT_EQ(axis.m_nBottomPixel, 80);
    plotter.MoveTo(AtRow(30));
    plotter.PlotTo(4, AtRow(30));
    plotter.TakeDirtyRect();
    image.fill(Qt::white);
    plotter.DrawBaseBar(10);
    std::vector<QPoint> expected;
    for (int y : {79, 80})
        for (int x = 4; x <= 9; ++x)
            expected.emplace_back(x, y);
    EXPECT_EQ(Inked(image), expected);
    EXPECT_EQ(plotter.TakeDirtyRect(), QRect(4, 79, 6, 2));
    EXPECT_EQ(plotter.LastX(), 4);
    EXPECT_EQ(plotter.LastY(), 30);

    // The same x draws nothing; without the thick pen there is no bar.
    image.fill(Qt::white);
    g_nPlotX = 4;
    plotter.DrawBaseBar();
    plotter.SetPen(RGB(255, 0, 0), AtRow(30), TRUE, FALSE);
    plotter.DrawBaseBar(10);
    EXPECT_TRUE(Inked(image).empty());
}

TEST_F(Plotter, PlotsAtTheGlobalXAndFollowsARollingShift) {
    plotter.MoveTo(AtRow(30));
    g_nPlotX = 20;
    plotter.PlotTo(AtRow(30));
    EXPECT_EQ(plotter.LastX(), 20);
    // The view scrolled the image 15 pixels left: the next segment follows.
    plotter.OffsetLastX(-15);
    image.fill(Qt::white);
    g_nPlotX = 8;
    plotter.PlotTo(AtRow(30));
    EXPECT_EQ(Inked(image).front(), QPoint(5, 30));
    EXPECT_EQ(Inked(image).size(), 3u);
}

TEST_F(Plotter, MarkersAreOverlayStatePaintedInTheMargin) {
    // Paint the marks over a white picture whose plot starts at x 20.
    const auto paint = [&] {
        QImage screen(40, 90, QImage::Format_RGB32);
        screen.fill(Qt::white);
        CDC dc(static_cast<QPaintDevice*>(&screen));
        dc.SetWindowOrg(-20, 0);
        plotter.PaintMarks(&dc);
        return screen;
    };

    plotter.DrawLevelMarker(AtRow(30));
    EXPECT_EQ(plotter.LevelMarkerY(), 30);
    EXPECT_EQ(plotter.TakeDirtyRect(), QRect(-15, 30, 15, 1));
    plotter.DrawLevelMarker(AtRow(30) + 0.5); // same row
    EXPECT_TRUE(plotter.TakeDirtyRect().isNull());
    plotter.DrawLevelMarker(AtRow(35));
    EXPECT_EQ(plotter.TakeDirtyRect(), QRect(-15, 30, 15, 6)) << "old and new rows";
    EXPECT_TRUE(Inked(image).empty()) << "nothing goes into the trace image";

    plotter.DrawXorMarker(AtRow(35));
    plotter.DrawLevelTick(AtRow(50), TRUE);
    QImage screen = paint();
    // Level marker: x -8 to -2 in the trace colour; the inverted tick from
    // -15 to -6 turns its overlap (-8 to -6) to cyan.
    for (int x = -16; x <= 0; ++x) {
        QRgb want = kWhite;
        if (x >= -8 && x <= -2) want = kRed;
        if (x >= -15 && x <= -6) want = want == kRed ? qRgb(0, 255, 255) : qRgb(0, 0, 0);
        EXPECT_EQ(screen.pixel(20 + x, 35) | 0xFF000000, want) << x;
        EXPECT_EQ(screen.pixel(20 + x, 50) | 0xFF000000,
                  x >= -8 && x <= -2 ? qRgb(0, 0, 0) : kWhite)
            << x;
    }

    // A white tick removes the black one; erasing removes the markers.
    plotter.DrawLevelTick(AtRow(50), FALSE);
    plotter.EraseLevelMarker();
    plotter.EraseXorMarker();
    EXPECT_EQ(plotter.LevelMarkerY(), CTracePlotter::kNoMarker);
    EXPECT_EQ(plotter.XorMarkerY(), CTracePlotter::kNoMarker);
    EXPECT_TRUE(Inked(paint()).empty());

    // The inverted marker ignores visibility; ClearMarks forgets everything.
    plotter.SetPen(RGB(255, 0, 0), 0.0, FALSE, FALSE);
    plotter.DrawXorMarker(AtRow(12));
    EXPECT_EQ(plotter.XorMarkerY(), 12);
    plotter.ClearMarks();
    EXPECT_TRUE(Inked(paint()).empty());
}

TEST(PlotterWithoutAxisOrImage, DrawsNothingAndDoesNotCrash) {
    CTracePlotter plotter;
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    plotter.BeginRun(&image);
    plotter.SetPen(RGB(0, 0, 0), 1.0, TRUE, TRUE);
    plotter.PlotTo(5, 2.0);
    plotter.DrawBaseBar(5);
    plotter.DrawLevelMarker(1.0);
    EXPECT_TRUE(Inked(image).empty());

    CAxisScaleCtrl axis;
    axis.resize(40, 100);
    axis.MapToWindow(nullptr, 0);
    plotter.SetAxis(&axis, FALSE);
    plotter.BeginRun(nullptr);
    plotter.PlotTo(5, 30.0);
    plotter.PlotTo(9, 40.0);
    EXPECT_EQ(plotter.LastX(), 9);
    EXPECT_TRUE(plotter.TakeDirtyRect().isNull());
}

} // namespace
