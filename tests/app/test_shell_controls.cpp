// The tool-tip dialog base, the hover button and the link label, shown on
// the offscreen platform and read back from what they draw.

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "app/ShellControls.h"
#include "app/ToolTipDialog.h"
#include "platform/ui/Resources.h"
#include "resources/Pictures.h"
#include "tests/support/Render.h"

namespace {

// Ids of this test only, so no string of the shell's table gets in the way.
constexpr int kTippedId = 45001, kUntippedId = 45002, kTipString = 45003, kEmptyTip = 45004;

// The tip Qt shows for a widget when the mouse rests on it.
QString TipShownFor(QWidget* w) {
    QToolTip::hideText();
    const QPoint local(2, 2);
    QHelpEvent e(QEvent::ToolTip, local, w->mapToGlobal(local));
    e.setAccepted(true);
    QApplication::sendEvent(w, &e);
    // A widget without a tip ignores the request and nothing is shown.
    return e.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

class TipDialog : public CToolTipDialog {
public:
    TipDialog() : CToolTipDialog(901) {
        auto* layout = new QVBoxLayout(this);
        tipped = SetControlID(new QLineEdit(this), kTippedId);
        untipped = SetControlID(new QLineEdit(this), kUntippedId);
        layout->addWidget(tipped);
        layout->addWidget(untipped);
    }
    QLineEdit* tipped;
    QLineEdit* untipped;
};

TEST(ToolTipDialog, ControlsGetTheirStringAsTipAndOthersNone) {
    Resources::RegisterString(kTippedId, "Resting potential in mV");
    TipDialog dlg;
    ScopedModalHook hook([](CDialog& d) {
        auto& t = static_cast<TipDialog&>(d);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&t));
        EXPECT_EQ(TipShownFor(t.tipped), "Resting potential in mV");
        EXPECT_EQ(TipShownFor(t.untipped), "");
        return IDCANCEL;
    });
    static_cast<void>(dlg.DoModal());
    QToolTip::hideText();
}

// Three 10 x 8 frames side by side: red normal, green pressed, blue hover.
QImage ThreeFrames() {
    QImage img(30, 8, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 10, 8, Qt::red);
    p.fillRect(10, 0, 10, 8, Qt::green);
    p.fillRect(20, 0, 10, 8, Qt::blue);
    return img;
}

QColor Shown(CHoverButton& b) {
    return b.grab().toImage().pixelColor(5, 4);
}

TEST(HoverButton, ShowsHoverPressedAndNormalFrames) {
    CHoverButton::RegisterBitmap(46001, ThreeFrames());
    QWidget window;
    window.resize(100, 60);
    auto* button = new CHoverButton(&window);
    button->move(20, 20);
    EXPECT_FALSE(button->LoadBitmap(46999));
    ASSERT_TRUE(button->LoadBitmap(46001));
    EXPECT_EQ(button->size(), QSize(10, 8));
    EXPECT_EQ(button->pos(), QPoint(20, 20)) << "resized without moving";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(Shown(*button), QColor(Qt::red));
    QTest::mouseMove(button, QPoint(5, 4));
    EXPECT_EQ(Shown(*button), QColor(Qt::blue)) << "hover frame as soon as the mouse rests on it";
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 4));
    EXPECT_EQ(Shown(*button), QColor(Qt::green));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 4));
    EXPECT_EQ(Shown(*button), QColor(Qt::blue));
    QTest::mouseMove(&window, QPoint(80, 50));
    EXPECT_EQ(Shown(*button), QColor(Qt::red)) << "normal again once the mouse has left";
}

// A picture drawn for the device's pixel ratio shows at the device's pixels,
// drawn again for a rendering at another scale, at the same size: here
// columns of device pixels alternating red and blue, which no picture of
// ours magnified could show.
TEST(HoverButton, APictureForTheDevicesRatioShowsAtItsPixels) {
    CHoverButton::RegisterBitmap(46002, [](qreal ratio) {
        QImage img(int(std::ceil(10 * ratio)) * 3, int(std::ceil(8 * ratio)), QImage::Format_RGB32);
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                img.setPixel(x, y, x % 2 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
        img.setDevicePixelRatio(ratio);
        return img;
    });
    CHoverButton button;
    ASSERT_TRUE(button.LoadBitmap(46002));
    EXPECT_EQ(button.size(), QSize(10, 8));
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage shot = apptest::RenderAt(&button, scale);
        for (int x = 1; x < shot.width(); ++x)
            ASSERT_NE(shot.pixel(x, 3), shot.pixel(x - 1, 3)) << "device column " << x;
        EXPECT_EQ(button.size(), QSize(10, 8));
    }
}

// The chooser's and the About box's buttons are drawn for the ratio asked,
// each frame a whole number of device pixels at the same size of ours.
TEST(HoverButton, TheShellsPictureButtonsAreDrawnForTheRatio) {
    for (const UINT id : {271u, 285u, 291u})
        for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
            const QImage plain = Pictures::Bitmap(id);
            const QImage img = Pictures::Bitmap(id, ratio);
            EXPECT_EQ(img.devicePixelRatio(), ratio) << id;
            EXPECT_EQ(img.width() % 3, 0) << id;
            EXPECT_EQ(img.width() / 3, int(std::ceil(plain.width() / 3 * ratio))) << id;
            EXPECT_EQ(img.height(), int(std::ceil(plain.height() * ratio))) << id;
        }
}

TEST(HoverButton, TipFromStringTableAndNoneForAnEmptyString) {
    Resources::RegisterString(kTipString, "Hodgkin-Huxley model");
    Resources::RegisterString(kEmptyTip, "");
    QWidget window;
    auto* tipped = new CHoverButton(&window);
    auto* untipped = new CHoverButton(&window);
    auto* inactive = new CHoverButton(&window);
    for (auto* b : {tipped, untipped, inactive})
        b->resize(10, 10);
    untipped->move(0, 20);
    inactive->move(0, 40);
    tipped->SetToolTipText(UINT(kTipString));
    untipped->SetToolTipText(UINT(kEmptyTip));
    untipped->SetToolTipText(nullptr);
    const QString text = "hidden";
    inactive->SetToolTipText(&text, FALSE);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(TipShownFor(tipped), "Hodgkin-Huxley model");
    EXPECT_EQ(TipShownFor(untipped), "");
    EXPECT_EQ(TipShownFor(inactive), "");
    QToolTip::hideText();
}

TEST(LinkLabel, YellowVerdana32OnBlackShowsThrough) {
    QWidget dialog;
    dialog.resize(200, 80);
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, Qt::black);
    dialog.setPalette(pal);
    dialog.setAutoFillBackground(true);
    auto* label = new CLinkLabel("Axon", &dialog);
    label->SetFontSize(32).SetFontName("Verdana").SetTextColor(RGB(255, 255, 0));
    label->setGeometry(10, 10, 180, 60);
    EXPECT_EQ(label->FontDescription().height, -32);
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 32);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const QImage shot = dialog.grab().toImage();
    int yellow = 0, other = 0, top = shot.height(), bottom = -1;
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 190; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c == QColor(Qt::black)) continue;
            // Glyph edges blend yellow into black: red equals green, no blue.
            if (c.red() == c.green() && c.blue() == 0) {
                ++yellow;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            } else {
                ++other;
            }
        }
    EXPECT_GT(yellow, 100);
    EXPECT_EQ(other, 0) << "only yellow on the black the dialog painted";
    // Capitals of a 32-pixel font stand more than half of it tall.
    EXPECT_GT(bottom - top + 1, 16);
    EXPECT_LE(bottom - top + 1, 32);
    EXPECT_EQ(shot.pixelColor(12, 12), QColor(Qt::black));
}

} // namespace
