// The vertical-axis window in a parent window, used as a user would: the
// range from its descriptor, the layout and the bracket, the mapping onto the
// parent's plot, typed values reported to the parent, Tab handed on, and the
// values it refuses.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <vector>

#include "framework/SmallControls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "scope/AxisScaleCtrl.h"

namespace {

const AxisDescriptor kDescriptor{-200.0, 0.0, 0.0, 200.0, "Potential\nmV"};

// The axis window's parent: keeps the messages; on Tab out of the axis it
// moves the focus to its Other button, as the Results view moves it on.
class AxisHost : public QWidget, public Wnd {
public:
    AxisHost() : Wnd(this) {
        for (UINT msg : {WM_USER + 13, WM_USER + 14})
            OnMessage(msg, [this, msg](WPARAM w, LPARAM l) -> LRESULT {
                received.push_back({msg, w, l});
                if (msg == WM_USER + 14) other->setFocus(Qt::TabFocusReason);
                return 0;
            });
        resize(200, 300);
        SetControlID(start, 1098);
        start->setGeometry(100, 10, 80, 25);
        other->setGeometry(100, 50, 80, 25);
        axis->Create(this, QRect(10, 30, 60, 200), 601);
        const QFont font = MakeFont(FontSpec{"Ms Sans Serif", -11, 400});
        axis->SetRange(&kDescriptor, &font);
        axis->show();
    }
    struct Message {
        UINT msg;
        WPARAM w;
        LPARAM l;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> received;
    QPushButton* start = new QPushButton("Start", this);
    QPushButton* other = new QPushButton("Other", this);
    CAxisScaleCtrl* axis = new CAxisScaleCtrl(this);
};

class AxisScale : public ::testing::Test {
protected:
    void SetUp() override {
        m_seam.messageBox = [this](const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        };
        m_previous = Dialogs::SetSeam(&m_seam);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    void TearDown() override { Dialogs::SetSeam(m_previous); }

    CTabEdit* Top() { return host.axis->TopEdit(); }
    CTabEdit* Bottom() { return host.axis->BottomEdit(); }
    void Type(CTabEdit* edit, const char* text) {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The edit posts Tab to the axis window, which may post it on.
    void Key(CTabEdit* edit, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(edit, key, mods);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    AxisHost host;
    std::vector<QString> messages;

private:
    DialogSeam m_seam;
    DialogSeam* m_previous = nullptr;
};

using Msg = AxisHost::Message;

TEST_F(AxisScale, TakesItsRangeFromTheDescriptorAndLaysItselfOut) {
    CAxisScaleCtrl& a = *host.axis;
    EXPECT_EQ(a.m_dBottom, -100.0);
    EXPECT_EQ(a.m_dTop, 100.0);
    EXPECT_EQ(a.m_dBottomMin, -200.0);
    EXPECT_EQ(a.m_dTopMax, 200.0);
    EXPECT_EQ(Top()->text(), "100");
    EXPECT_EQ(Bottom()->text(), "-100");
    EXPECT_EQ(a.Label()->text(), "Potential\nmV");
    EXPECT_EQ(a.GetDlgCtrlID(), 601);
    EXPECT_EQ(a.windowTitle(), "VAxis");

    // 200 pixels high: the bracket is inset by 20 at either end.
    ASSERT_GT(a.m_nLineHeight, 0);
    ASSERT_GT(a.m_nDigitWidth, 0);
    const int w = 60 - a.m_nDigitWidth, h = int(1.3 * a.m_nLineHeight);
    EXPECT_EQ(a.m_nBracketTop, 20);
    EXPECT_EQ(a.m_nBracketBottom, 180);
    EXPECT_EQ(Top()->geometry(), QRect(0, 20, w, h));
    EXPECT_EQ(Bottom()->geometry(), QRect(0, 200 - h, w, h));
    // Two lines high, and more where the second line's descent needs it.
    EXPECT_EQ(a.Label()->geometry().topLeft(), QPoint(0, 100 - a.m_nLineHeight));
    EXPECT_EQ(a.Label()->width(), w);
    EXPECT_GE(a.Label()->height(), 2 * a.m_nLineHeight);
    EXPECT_GE(a.Label()->height(), a.Label()->sizeHint().height());

    // The bracket at the right edge, its last pixel left out.
    const QImage shot = a.grab().toImage();
    const int arm = 60 - (9 * a.m_nDigitWidth) / 10;
    const auto black = [&](int x, int y) { return (shot.pixel(x, y) & 0xFFFFFF) == 0; };
    EXPECT_TRUE(black(arm, 20));
    EXPECT_TRUE(black(58, 20));
    EXPECT_TRUE(black(58, 100));
    EXPECT_TRUE(black(58, 180));
    EXPECT_TRUE(black(arm + 1, 180));
    EXPECT_FALSE(black(arm, 180));
    EXPECT_FALSE(black(59, 100));
}

TEST_F(AxisScale, MapsValuesOntoTheParentsPlot) {
    CAxisScaleCtrl& a = *host.axis;
    // The plot starts at the axis window's top (y 30 in the host).
    a.MapToWindow(&host, 30);
    EXPECT_DOUBLE_EQ(a.m_dPixelsPerUnit, 0.8);
    EXPECT_EQ(a.m_nZeroPixel, 100);
    EXPECT_EQ(a.m_nBottomPixel, 180);
    EXPECT_EQ(a.ValueToRow(100.0), 20);
    EXPECT_EQ(a.ValueToRow(-100.0), 180);
    EXPECT_EQ(a.ValueToRow(1.3), 99); // the product truncated toward zero
    EXPECT_EQ(a.ValueToRow(-1.3), 101);
    EXPECT_DOUBLE_EQ(a.RowToValue(60), 50.0);

    // A window that was never shown maps from the geometry it was given.
    CAxisScaleCtrl hidden;
    hidden.Create(&host, QRect(10, 240, 60, 50), 602);
    hidden.MapToWindow(&host, 30);
    EXPECT_EQ(hidden.m_nBracketTop, 5);
    EXPECT_EQ(hidden.m_nBottomPixel, 240 + 45 - 30);
}

TEST_F(AxisScale, MappingStaysFiniteForAnyValuesAndSize) {
    CAxisScaleCtrl a;
    // Far from zero: the zero pixel lies beyond int, rows stay exact.
    a.resize(40, 100);
    ASSERT_TRUE(a.SetValues(1e9 + 80, 1e9));
    a.MapToWindow(&a, 10);
    EXPECT_EQ(a.ValueToRow(1e9 + 40), 40);
    EXPECT_EQ(a.m_nZeroPixel, CAxisScaleCtrl::kPixelLimit);

    // Refused pairs leave the values as they were.
    for (const auto& pair : {std::pair{5.0, 5.0}, std::pair{1.7e308, -1.7e308},
                             std::pair{5e-324, 0.0}, std::pair{std::nan(""), 1.0}}) {
        EXPECT_FALSE(a.SetValues(pair.first, pair.second)) << pair.first;
        EXPECT_EQ(a.m_dTop, 1e9 + 80);
    }

    // Values poked in equal, or a window of no height: never zero or infinite.
    for (const QSize size : {QSize(40, 100), QSize(40, 0)}) {
        a.resize(size);
        a.m_dTop = a.m_dBottom = 3.0;
        a.MapToWindow(nullptr, 0);
        EXPECT_TRUE(std::isfinite(a.m_dPixelsPerUnit) && a.m_dPixelsPerUnit != 0);
        EXPECT_TRUE(std::isfinite(a.RowToValue(7)));
        a.m_dTop = 10.0;
        a.m_dBottom = 0.0;
        a.MapToWindow(nullptr, 0);
        EXPECT_TRUE(std::isfinite(a.m_dPixelsPerUnit) && a.m_dPixelsPerUnit != 0);
    }

    // A descriptor whose middles coincide keeps the values.
    const AxisDescriptor flat{0, 10, 0, 10, "x"};
    a.SetRange(&flat, nullptr);
    EXPECT_EQ(a.m_dTop, 10.0);
    EXPECT_EQ(a.m_dBottom, 0.0);
}

TEST_F(AxisScale, TypedValuesAreReportedAndTabMovesThroughTheWindow) {
    Type(Top(), "50");
    EXPECT_TRUE(host.received.empty()) << "typing alone reports nothing";
    Key(Top(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Bottom());
    EXPECT_EQ(host.received, (std::vector<Msg>{{WM_USER + 13, 601, 0}}));
    EXPECT_EQ(host.axis->m_dTop, 50.0);

    // Tab out of the bottom edit goes to the parent, then the value is read.
    host.received.clear();
    Type(Bottom(), "-25.5");
    Key(Bottom(), Qt::Key_Tab);
    EXPECT_EQ(host.received, (std::vector<Msg>{{WM_USER + 14, 0, 601}, {WM_USER + 13, 601, 1}}));
    EXPECT_EQ(host.axis->m_dBottom, -25.5);
    EXPECT_EQ(QApplication::focusWidget(), host.other);

    // Shift+Tab: bottom to top inside, top out to the parent.
    host.received.clear();
    Bottom()->setFocus(Qt::MouseFocusReason);
    Key(Bottom(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Top());
    Key(Top(), Qt::Key_Backtab);
    EXPECT_EQ(host.received, (std::vector<Msg>{{WM_USER + 14, 1, 601}}));

    // Leaving a field unchanged, or with the same number typed, sends nothing.
    host.received.clear();
    Top()->setFocus(Qt::MouseFocusReason);
    host.other->setFocus(Qt::MouseFocusReason);
    Type(Top(), "50.0");
    host.other->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(host.received.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(AxisScale, RefusesTextThatIsNotANumberAndValuesItCannotMap) {
    const QString notANumber = "Please enter a number.";
    const QString equal = "The top and bottom values of an axis must differ.";
    const QString tooFar = "The top and bottom values of an axis are too far apart.";
    const struct {
        bool top;
        double presetTop, presetBottom;
        const char* text;
        const QString* message;
    } cases[] = {
        {true, 100, -100, "1x", &notANumber},     {false, 100, -100, "", &notANumber},
        {true, 100, -100, "-100", &equal},        {false, 100, -100, "1e2", &equal},
        {false, 1.7e308, 0, "-1.7e308", &tooFar}, {true, 100, 0, "5e-324", &tooFar},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(host.axis->SetValues(c.presetTop, c.presetBottom));
        messages.clear();
        host.received.clear();
        CTabEdit* edit = c.top ? Top() : Bottom();
        Type(edit, c.text);
        Key(edit, Qt::Key_Tab);
        EXPECT_EQ(messages, std::vector<QString>{*c.message}) << c.text;
        EXPECT_EQ(QApplication::focusWidget(), edit) << c.text;
        EXPECT_EQ(edit->selectedText(), edit->text()) << c.text;
        for (const Msg& m : host.received)
            EXPECT_NE(m.msg, WM_USER + 13) << c.text;
        EXPECT_EQ(host.axis->m_dTop, c.presetTop) << c.text;
        EXPECT_EQ(host.axis->m_dBottom, c.presetBottom) << c.text;
        host.axis->SetValues(c.presetTop, c.presetBottom); // shows them again
    }
}

TEST_F(AxisScale, FocusOnTheWindowGoesToAnEdit) {
    host.start->setFocus(Qt::MouseFocusReason);
    host.axis->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), Bottom());
    host.other->setFocus(Qt::MouseFocusReason);
    host.axis->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), Top());

    // Disabled with its window during a run.
    host.axis->setEnabled(false);
    EXPECT_FALSE(Top()->isEnabled());
    EXPECT_FALSE(Bottom()->isEnabled());
}

} // namespace
