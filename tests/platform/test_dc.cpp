// The device context's drawing rules, read back from the pixels.
#include <QImage>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

#include "platform/ui/DC.h"
#include "tests/support/Render.h"

namespace {
struct Line {
    int x0, y0, x1, y1;
    std::vector<QPoint> on, off;
};

TEST(DeviceContext, LinesLeaveOutTheirLastPixel) {
    const Line cases[] = {
        {0, 10, 9, 10, {{0, 10}, {8, 10}}, {{9, 10}}},
        {9, 10, 0, 10, {{9, 10}, {1, 10}}, {{0, 10}}},
        {5, 0, 5, 6, {{5, 0}, {5, 5}}, {{5, 6}}},
        {0, 0, 4, 4, {{0, 0}, {3, 3}}, {{4, 4}}},
    };
    for (const Line& l : cases) {
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            CDC dc(&img);
            dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
            dc.MoveTo(l.x0, l.y0);
            dc.LineTo(l.x1, l.y1);
        }
        for (QPoint p : l.on)
            EXPECT_EQ(img.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
        for (QPoint p : l.off)
            EXPECT_EQ(img.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
    }
}

// On a scaled screen (the device has 1.25, 1.5 or 2 pixels to each of ours)
// a one-pixel line is solid along its length and equally thick everywhere.
TEST(DeviceContext, LinesStaySolidAndEvenWhenScaled) {
    for (const double ratio : {1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const int size = int(40 * ratio);
        QImage img(size, size, QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::white);
        {
            CDC dc(&img);
            dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
            dc.MoveTo(2, 10); // horizontal, as the time axis
            dc.LineTo(38, 10);
            dc.MoveTo(30, 15); // vertical
            dc.LineTo(30, 38);
            dc.MoveTo(2, 20); // a trace rising and falling
            dc.LineTo(10, 28);
            dc.LineTo(18, 22);
        }
        const auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
        // Every device column the horizontal line spans is covered, by the
        // same number of device rows.
        const int x0 = int(std::ceil(2 * ratio)), x1 = int(37 * ratio);
        int thickness = -1;
        for (int x = x0; x < x1; ++x) {
            int n = 0;
            for (int y = int(8 * ratio); y < int(13 * ratio); ++y)
                n += dark(x, y);
            EXPECT_GT(n, 0) << "gap at device column " << x;
            if (thickness < 0) thickness = n;
            EXPECT_EQ(n, thickness) << "device column " << x;
        }
        for (int y = int(std::ceil(15 * ratio)); y < int(37 * ratio); ++y) {
            int n = 0;
            for (int x = int(28 * ratio); x < int(33 * ratio); ++x)
                n += dark(x, y);
            EXPECT_EQ(n, thickness) << "device row " << y;
        }
        // The diagonal trace has no gap from start to end.
        for (int x = int(std::ceil(2 * ratio)); x < int(17 * ratio); ++x) {
            bool any = false;
            for (int y = int(19 * ratio); y < int(30 * ratio); ++y)
                any |= dark(x, y);
            EXPECT_TRUE(any) << "gap in the trace at device column " << x;
        }
    }
}

// A widget rendered into an image of another pixel ratio (its painter names
// the widget, of ratio 1, as its device) draws at the image's ratio.
TEST(DeviceContext, AWidgetRenderedAtAScaleDrawsAtThatScale) {
    struct Drawn : QWidget {
        qreal ratio = 0;
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            CDC dc(&p);
            ratio = dc.DeviceRatio();
            dc.MoveTo(2, 10);
            dc.LineTo(38, 10);
        }
    } w;
    w.resize(40, 20);
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage img = apptest::RenderAt(&w, scale);
        EXPECT_EQ(w.ratio, scale);
        for (int x = int(std::ceil(2 * scale)); x < int(38 * scale); ++x) {
            int n = 0;
            for (int y = int(9 * scale); y < int(12 * scale); ++y)
                n += qGray(img.pixel(x, y)) < 128;
            EXPECT_GT(n, 0) << "gap at device column " << x;
        }
    }
}

TEST(DeviceContext, ASaverPutsBackWhatTheDrawingChanged) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc(&img);
    QFont base("DejaVu Sans", 9);
    dc.SelectFont(base);
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 255)});
    dc.SelectBrush(LogBrush{false, RGB(0, 255, 0)});
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    {
        DCSaver saved(&dc);
        QFont big = base;
        big.setPointSize(30);
        dc.SelectFont(big);
        dc.SetSymbolFont(true);
        dc.SelectPen(LogPen{PS_DOT, 3, RGB(255, 0, 0)});
        dc.SelectBrush(LogBrush{true, 0});
        dc.SetROP2(R2_XORPEN);
        dc.SetBkMode(TRANSPARENT);
        dc.SetBkColor(RGB(9, 9, 9));
        dc.SetTextColor(RGB(200, 0, 0));
        dc.SetTextAlign(TA_CENTER | TA_BASELINE);
    }
    // Each setter answers with what was in force: the state before the saver.
    EXPECT_EQ(dc.SelectFont(base), base);
    const LogPen pen = dc.SelectPen(LogPen{});
    EXPECT_EQ(pen.style, PS_SOLID);
    EXPECT_EQ(pen.width, 1);
    EXPECT_EQ(pen.colour, RGB(0, 0, 255));
    const LogBrush brush = dc.SelectBrush(LogBrush{});
    EXPECT_FALSE(brush.null);
    EXPECT_EQ(brush.colour, RGB(0, 255, 0));
    EXPECT_EQ(dc.SetROP2(R2_COPYPEN), R2_COPYPEN);
    EXPECT_EQ(dc.SetBkMode(OPAQUE), OPAQUE);
    EXPECT_EQ(dc.SetBkColor(0), RGB(255, 255, 255));
    EXPECT_EQ(dc.SetTextColor(0), RGB(1, 2, 3));
    EXPECT_EQ(dc.SetTextAlign(0), TA_RIGHT | TA_BOTTOM);
    // And the painter draws so again: a plain line in the old pen.
    dc.SelectPen(pen);
    EXPECT_EQ(dc.Painter()->compositionMode(), QPainter::CompositionMode_SourceOver);
    dc.MoveTo(0, 5);
    dc.LineTo(10, 5);
    EXPECT_EQ(img.pixel(2, 5), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(2, 6), qRgb(255, 255, 255));
}

TEST(DeviceContext, RectanglesExcludeRightAndBottom) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        CDC dc(&img);
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
        dc.SelectBrush(LogBrush{false, RGB(255, 0, 0)});
        dc.Rectangle(2, 2, 8, 6);
    }
    EXPECT_EQ(img.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(7, 5), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(8, 5), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(7, 6), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(4, 4), qRgb(255, 0, 0));
}

TEST(DeviceContext, TextBytesAreWindows1252) {
    const std::string bytes = "\x80 \xB5 \x96";
    EXPECT_EQ(FromAnsi(bytes), QString::fromUtf8("\u20AC \u00B5 \u2013"));
    EXPECT_EQ(ToAnsi(FromAnsi(bytes)), bytes);
}
} // namespace
