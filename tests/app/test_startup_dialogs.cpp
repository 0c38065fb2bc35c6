// The start-up chooser and the About box, answered at start-up as a user
// would: keys on the focused button, clicks, the mouse resting on a button.
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest/QTest>

#include "app/AnimateCtrl.h"
#include "app/ShellControls.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

// Presses a key where the keyboard focus is, as the user would.
void PressKey(CDialog& d, Qt::Key key, const QString& text = QString()) {
    // Falls back to the dialog itself when no child has the focus. The target is picked once, so
    // the release follows the press to the same widget even if the press moves the focus or ends
    // the dialog.
    QWidget* target = d.focusWidget() ? d.focusWidget() : &d;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Sends the help event straight to the widget, so no hover delay has to pass, then reads the tip
// back from QToolTip, which holds one tip for the whole application. Returns a null string when no
// tip is up.
QString TipShownFor(QWidget* w) {
    QToolTip::hideText();
    const QPoint local(4, 4);
    QHelpEvent e(QEvent::ToolTip, local, w->mapToGlobal(local));
    QApplication::sendEvent(w, &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

const char* const kHelp =
    "To activate a specific model click the model label\nor press the associated number "
    "key.\nPress any other key to activate the default HH model.";

TEST_F(AppTest, ChooserKeysStartTheirModelAndEnterOrEscapeStartHodgkinHuxley) {
    // The text serves both as the key event's text and as the trace label. Escape and Return carry
    // none, so their rows trace with an empty label.
    const struct {
        Qt::Key key;
        const char* text;
        int model;
        const char* title;
    } cases[] = {
        {Qt::Key_1, "1", MODEL_HH, "Voltaris Hodgkin-Huxley model - default"},
        {Qt::Key_2, "2", MODEL_GOLDMAN, "Voltaris Goldman model - default"},
        {Qt::Key_3, "3", MODEL_PATCH, "Voltaris Membrane patch model - default"},
        {Qt::Key_4, "4", MODEL_CABLE, "Voltaris Cable model - default"},
        {Qt::Key_5, "5", MODEL_NETWORK, "Voltaris Network model - default"},
        {Qt::Key_6, "6", MODEL_NEURON, "Voltaris Nerve-cell/Synapse model - default"},
        {Qt::Key_Escape, "", MODEL_HH, "Voltaris Hodgkin-Huxley model - default"},
        {Qt::Key_Return, "", MODEL_HH, "Voltaris Hodgkin-Huxley model - default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool focusOnHH = false, ended = false;
        // The answer runs while Start() has the chooser open, so it stores what it sees in locals
        // captured by reference, and the checks follow once Start() has returned.
        dialogs.modalAnswers.push_back([&](CDialog& d) {
            focusOnHH = d.focusWidget() == d.GetControl(1003);
            PressKey(d, c.key, c.text);
            // Read before the answer returns, so it shows what the key did by itself. The IDCANCEL
            // that follows must not override the choice: key 4 still has to give MODEL_CABLE.
            ended = d.IsEnded();
            return IDCANCEL;
        });
        Start();
        EXPECT_TRUE(focusOnHH);
        EXPECT_TRUE(ended) << "the key alone ends the chooser";
        EXPECT_EQ(Doc()->m_nModel, c.model);
        EXPECT_EQ(Main()->windowTitle(), c.title);
        EXPECT_EQ(dialogs.modalTemplates, std::vector<UINT>{295});
        // Each row needs a fresh program and an empty record. Without the reset the second row
        // would find two entries in modalTemplates instead of the single 295.
        Stop();
        dialogs.Clear();
    }
}

TEST_F(AppTest, ChooserQuestionMarkShowsHelpAndStaysOpen) {
    bool openAfterKey = false, openAfterClick = false;
    // One answer does all three steps on the same open chooser: the key, the help button, a
    // picture button. The last click shows that the dialog still takes a choice after help was
    // shown twice.
    dialogs.modalAnswers.push_back([&](CDialog& d) {
        PressKey(d, Qt::Key_Question, "?");
        openAfterKey = !d.IsEnded();
        QTest::mouseClick(d.GetControl(1009), Qt::LeftButton, {}, QPoint(5, 5));
        openAfterClick = !d.IsEnded();
        // A click on a model's picture button chooses it.
        QTest::mouseClick(d.GetControl(1007), Qt::LeftButton, {}, QPoint(5, 5));
        return IDCANCEL;
    });
    Start();
    EXPECT_TRUE(openAfterKey);
    EXPECT_TRUE(openAfterClick);
    EXPECT_EQ(dialogs.messages, (std::vector<QString>{kHelp, kHelp}));
    EXPECT_EQ(Doc()->m_nModel, MODEL_NETWORK);
}

// What the chooser shows: black behind yellow labels, the animation
// playing, each picture button with its tip and its hover frame.
void CheckChooserLooks(CDialog& d) {
    const std::pair<int, const char*> tips[] = {{1003, "Start HH Model"},
                                                {1004, "Start Goldman Model"},
                                                {1005, "Start Membrane patch Model"},
                                                {1006, "Start Passive conduction Model"},
                                                {1007, "Start Network Model"},
                                                {1008, "Start Nerve-cell/Synapse Model"},
                                                {1009, "Click for help"}};
    // The mouse move further down is sent to the dialog's native window, so that window has to be
    // on the screen first.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.grab().toImage().pixelColor(2, 2), QColor(Qt::black));
    auto* name = qobject_cast<CLinkLabel*>(d.GetControl(1393));
    // A failed ASSERT leaves only this function, which has to return void for that. The caller
    // still answers the dialog.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Voltaris 4");
    EXPECT_EQ(name->TextColor(), RGB(255, 255, 0));
    EXPECT_EQ(name->FontDescription().height, -32);
    EXPECT_EQ(qobject_cast<QLabel*>(d.GetControl(1399))->text(), "v 4.3");
    auto* animation = qobject_cast<CAnimateCtrl*>(d.GetControl(1391));
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_GT(animation->FrameCount(), 1);

    for (const auto& [id, tip] : tips) {
        SCOPED_TRACE(id);
        auto* b = qobject_cast<CHoverButton*>(d.GetControl(id));
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->width(), 100) << "sized to its picture";
        EXPECT_EQ(TipShownFor(b), tip);
    }
    auto* b = qobject_cast<CHoverButton*>(d.GetControl(1005));
    // Taken before the mouse arrives, as the reference for the hover check. The frame number and
    // the drawn pixels are checked separately, so a number that changes without a different
    // picture is caught.
    const QImage before = b->grab().toImage();
    // Through the dialog's window, as the window system reports a move: the
    // test platform's cursor, which QTest::mouseMove(QWidget*) sets, misses
    // the button on a screen scaled by a fraction.
    QTest::mouseMove(d.windowHandle(), b->mapTo(&d, QPoint(10, 10)));
    EXPECT_EQ(b->CurrentFrame(), 2);
    EXPECT_NE(b->grab().toImage(), before) << "the hover frame is drawn";
}

TEST_F(AppTest, ChooserButtonsShowTheirPictureTipAndHoverFrame) {
    // The comma operator drops the void result and yields IDCANCEL, so the chooser is answered
    // even when the checks stop early.
    dialogs.modalAnswers.push_back([](CDialog& d) { return CheckChooserLooks(d), IDCANCEL; });
    Start();
    QToolTip::hideText();
    EXPECT_EQ(dialogs.modalTemplates, std::vector<UINT>{295});
}

void CheckAboutLabels(CDialog& d) {
    const std::pair<int, const char*> labels[] = {{1393, "Voltaris 4"},
                                                  {1397, "A simulator of nerve-cell physiology"},
                                                  {1398, "for teaching and learning"},
                                                  {1399, "v 4.3"}};
    for (const auto& [id, text] : labels) {
        SCOPED_TRACE(id);
        auto* label = qobject_cast<CLinkLabel*>(d.GetControl(id));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->TextColor(), RGB(255, 255, 0));
        EXPECT_EQ(label->FontDescription().height, id == 1393 ? -32 : -16);
    }
    // The chooser uses the same id, 1003, for its Hodgkin-Huxley button, with another tip.
    EXPECT_EQ(TipShownFor(d.GetControl(1003)), "Click me!");
}

TEST_F(AppTest, AboutBoxAtStartWithParametersAndFromTheHelpMenu) {
    // "/4": the About box, not the chooser, and the cable model.
    bool closedByButton = false;
    dialogs.modalAnswers.push_back([&](CDialog& d) {
        CheckAboutLabels(d);
        QTest::mouseClick(d.GetControl(1003), Qt::LeftButton, {}, QPoint(5, 5));
        // EndResult tells the button's IDOK from the IDCANCEL returned next, so a box that only
        // the answer closes would not pass.
        closedByButton = d.IsEnded() && d.EndResult() == IDOK;
        return IDCANCEL;
    });
    Start({"/4"});
    QToolTip::hideText();
    EXPECT_TRUE(closedByButton);
    EXPECT_EQ(Doc()->m_nModel, MODEL_CABLE);

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool ended = false;
        dialogs.modalAnswers.push_back([&](CDialog& d) {
            PressKey(d, key);
            ended = d.IsEnded();
            return IDCANCEL;
        });
        Menu(ID_APP_ABOUT);
        EXPECT_TRUE(ended) << key;
    }
    // One box from the start and one for each of the two menu rounds. No 295 is among them, so the
    // start with "/4" did not open the chooser.
    EXPECT_EQ(dialogs.modalTemplates, (std::vector<UINT>{267, 267, 267}));
    EXPECT_EQ(Doc()->m_nModel, MODEL_CABLE) << "the About box changes no model";
}

} // namespace
} // namespace apptest
