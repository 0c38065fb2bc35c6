// The device context's drawing rules, read back from the pixels.
#include <QImage>
#include <gtest/gtest.h>

#include "platform/ui/DC.h"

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
        for (QPoint p : l.on) EXPECT_EQ(img.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
        for (QPoint p : l.off) EXPECT_EQ(img.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
    }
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
