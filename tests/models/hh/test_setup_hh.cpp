// The Hodgkin-Huxley Setup form driven as a user would: typing into fields
// and tabbing away, the clamp switch, the drug check boxes and test-tube
// buttons, the display configuration and the document's hints.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QtTest/QTest>

#include "models/hh/HHData.h"
#include "models/hh/SetupHH.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "tests/support/AppFixture.h"
#include "tests/support/Render.h"

namespace apptest {
namespace {

// Drives the Hodgkin-Huxley Setup form with simulated keys and clicks, then compares three things:
// the controls on the form, the values in the model, and the message boxes recorded by the
// fixture. Input goes through TypeAndTab and Click, and the outcome is read back through Ctrl,
// Edit and HH. Some tests go the other way: they write model fields directly and send the document
// an update hint, after which the form must follow. Two tests render the form to an image and
// count coloured pixels. SetUp must have made the window active first, because field checking
// hangs on focus changes.
class SetupHHTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
        Doc()->m_bCheckBeforeClose = 0;
        Main()->show();
        Main()->activateWindow();
        // Qt gives keyboard focus to a widget only within the active window. Without this wait,
        // the tests that move focus between fields could run before any focus change is delivered.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
        App()->ActivatePane(2);
        // The tests dereference View() without a check, so a missing form or one of another class
        // has to stop the test here.
        ASSERT_NE(View(), nullptr);
        // Done last, so that a later IsModified() reports what the test did and not the start-up
        // steps above.
        Doc()->SetModifiedFlag(false);
    }
    CSetupHH* View() const { return qobject_cast<CSetupHH*>(Doc()->SetupFrame()->GetActiveView()); }
    CHHData* HH() const { return dynamic_cast<CHHData*>(Doc()->m_pData); }
    // Yields null when the control with this id is not a T. The default QWidget suits group boxes
    // and labels, where only geometry or visibility matters.
    template <class T = QWidget> T* Ctrl(int id) const {
        return qobject_cast<T*>(FindControl(View(), id));
    }
    QLineEdit* Edit(int id) const { return Ctrl<QLineEdit>(id); }

    // Types into a field (replacing its text) and tabs away.
    void TypeAndTab(int id, const QString& text) {
        QLineEdit* e = Edit(id);
        // An ASSERT in a helper leaves the helper alone; the calling test carries on after the
        // failure is recorded.
        ASSERT_NE(e, nullptr);
        e->setFocus();
        QApplication::processEvents();
        // Typed keys go in at the cursor, so the old text must be selected for the new text to
        // replace it: typing 25 over 6 has to give 25, not 625.
        e->selectAll();
        QTest::keyClicks(e, text);
        // Tab moves the focus on, and it is the loss of focus that makes the form check and store
        // the field.
        QTest::keyClick(e, Qt::Key_Tab);
    }
    void Click(int id) {
        QWidget* w = Ctrl(id);
        ASSERT_NE(w, nullptr);
        // Clicks near the left edge at mid-height, where a check box or radio button has its
        // indicator. The centre of a wide control may lie beyond its caption, where Qt ignores the
        // click.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    }
};

// The ion concentrations' heading stands clear of the axon's red outline
// at every scale, with a gap of three pixels of ours beside its bracket.
TEST_F(SetupHHTest, TheIonHeadingStandsClearOfTheAxon) {
    QCoreApplication::processEvents();
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const QImage img = RenderAt(View(), scale);
        const QRect r = View()->IonHeadingRect().adjusted(0, 0, 3, 0);
        ASSERT_FALSE(r.isEmpty());
        int red = 0, ink = 0;
        // The rectangle is in logical units and the image in scaled pixels. QRect::bottom() is
        // inclusive, hence the + 1: top 10 and bottom 19 at scale 1.5 scan rows 15 to 29.
        for (int y = int(r.top() * scale); y < int((r.bottom() + 1) * scale); ++y)
            for (int x = int(r.left() * scale); x < int((r.right() + 1) * scale); ++x) {
                const QRgb c = img.pixel(x, y);
                // Thresholds rather than exact colours let blended edge pixels count too. Pure red
                // has a qGray of 87, so it is not taken for ink, whose limit is 60.
                if (qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80) ++red;
                if (qGray(c) < 60) ++ink;
            }
        EXPECT_EQ(red, 0) << "scale " << scale;
        // Guards the red count: a blank image or a misplaced rectangle would also contain no red.
        EXPECT_GT(ink, 30) << "the heading is drawn there, scale " << scale;
    }
}

// The stimulator's yellow area holds its groups whole at every scale: its
// dotted outline keeps clear of each group (no outline pixel in the three
// pixels around a group's box; the electrode's lead meets the mode group on
// its left by design).
TEST_F(SetupHHTest, TheStimulatorsAreaHoldsItsGroupsClearOfItsOutline) {
    QCoreApplication::processEvents();
    for (double scale : {1.0, 1.5, 2.0}) {
        const QImage img = RenderAt(View(), scale);
        for (int id : {IDC_HH_MODE_GROUP, IDC_HH_CC_GROUP, IDC_HH_VC_GROUP}) {
            const QRect g = Ctrl(id)->geometry();
            // The mode group's scan starts one pixel inside its left edge, which leaves out the
            // side where the lead arrives. The other groups are scanned from three pixels outside.
            const int fromX = id == IDC_HH_MODE_GROUP ? g.left() + 1 : g.left() - 3;
            int outline = 0;
            // With an inclusive bottom of 50 the scan ends with logical row 53, three pixels below
            // the group; the + 4 is the exclusive limit.
            for (int y = int((g.top() - 3) * scale); y < int((g.bottom() + 4) * scale); ++y)
                for (int x = int(fromX * scale); x < int((g.right() + 4) * scale); ++x) {
                    // Converts back to logical units so that black text or frame lines inside the
                    // group's own box are not counted as outline.
                    const QPoint logical(int(x / scale), int(y / scale));
                    if (g.contains(logical)) continue; // the group's own
                    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
                    // The mask drops the alpha byte, so just fully black pixels count as outline.
                    if ((img.pixel(x, y) & 0xFFFFFF) == 0) ++outline;
                }
            EXPECT_EQ(outline, 0) << "group " << id << " at scale " << scale;
        }
    }
}

TEST_F(SetupHHTest, DefaultsShowBothGroupsWithTheOtherModeGreyAndReadOnly) {
    EXPECT_EQ(Edit(IDC_HH_STIM_AMP1)->text(), "50");
    EXPECT_EQ(Edit(IDC_HH_HOLD_POT)->text(), "-70");
    EXPECT_EQ(Edit(IDC_HH_PATCH_COUNT)->text(), "1");
    // isHidden() tells whether the control itself was hidden, whatever the state of its parents.
    // The unused mode is therefore expected on the form, marked by grey text and read-only fields
    // instead.
    EXPECT_FALSE(Ctrl(IDC_HH_VC_GROUP)->isHidden());
    EXPECT_FALSE(Ctrl(IDC_HH_CC_GROUP)->isHidden());
    EXPECT_TRUE(Ctrl<QRadioButton>(IDC_HH_CURRENT_CLAMP)->isChecked());
    EXPECT_FALSE(Edit(IDC_HH_STIM_AMP1)->isReadOnly());
    EXPECT_TRUE(Edit(IDC_HH_CLAMP1_POT)->isReadOnly());
    EXPECT_EQ(Edit(IDC_HH_CLAMP1_POT)->palette().color(QPalette::Text), QColor(128, 128, 128));
    EXPECT_EQ(Edit(IDC_HH_STIM_AMP1)->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(Edit(IDC_HH_NA_IN)->palette().color(QPalette::Base), QColor(0, 255, 0));
    EXPECT_EQ(Edit(IDC_HH_TEMPERATURE)->palette().color(QPalette::Base), QColor(0, 255, 255));
    EXPECT_TRUE(Ctrl(IDC_HH_PLUS_TTX)->isHidden());
    EXPECT_EQ(Edit(IDC_HH_TEMPERATURE)->toolTip(), "Enter temperature of the preparation");
    EXPECT_EQ(Doc()->SetupFrame()->windowTitle(), "Setup");
}

TEST_F(SetupHHTest, AFieldIsCheckedAndStoredAsItLosesTheFocus) {
    // The order of the rows matters. A refused entry must leave the earlier model value, so 40 is
    // tried on the temperature while it is still 6, before 25 is accepted; likewise 2.5 comes
    // before 40 for the patch count. The two delays show that ranges belong to the field: 1500 is
    // refused in one and stored in the other.
    struct Case {
        int id;
        const char* typed;
        const char* message; // empty when accepted
        double stored;       // the model value afterwards
    } cases[] = {
        {IDC_HH_TEMPERATURE, "40", "Please enter a number between 0 and 30.", 6.0},
        {IDC_HH_TEMPERATURE, "25", "", 25.0},
        {IDC_HH_STIM_DELAY2, "1500", "Please enter a number between 0 and 1000.", 7.5},
        {IDC_HH_STIM_DELAY1, "1500", "", 1500.0},
        {IDC_HH_K_IN, "abc", "Please enter a number.", 302.0},
        {IDC_HH_PATCH_COUNT, "2.5", "Please enter an integer.", 1.0},
        {IDC_HH_PATCH_COUNT, "40", "", 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.Clear();
        Doc()->SetModifiedFlag(false);
        TypeAndTab(c.id, c.typed);
        // The last branch takes any id not named above as the patch count, so a row for a new
        // field needs its own branch here.
        const double value = c.id == IDC_HH_TEMPERATURE   ? HH()->m_dTemperature
                             : c.id == IDC_HH_STIM_DELAY2 ? HH()->m_dStimDelay2
                             : c.id == IDC_HH_STIM_DELAY1 ? HH()->m_dStimDelay1
                             : c.id == IDC_HH_K_IN        ? HH()->m_dKIn
                                                          : double(HH()->m_nPatchChannels);
        // Exact comparison works because every expected value, 7.5 included, has an exact binary
        // form.
        EXPECT_EQ(value, c.stored);
        if (*c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0], c.message);
            EXPECT_EQ(QApplication::focusWidget(), Edit(c.id)); // back on the field
            EXPECT_FALSE(Doc()->IsModified());
            // Put the field right again for the next case.
            Edit(c.id)->setText(FormatDouble15(value));
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_NE(QApplication::focusWidget(), Edit(c.id));
            EXPECT_TRUE(Doc()->IsModified());
        }
    }
}

TEST_F(SetupHHTest, TheClampSwitchSwapsTheWritableGroupAndLoadsItsRanges) {
    Click(IDC_HH_VOLTAGE_CLAMP);
    EXPECT_EQ(HH()->m_nClampMode, HH_VOLTAGE_CLAMP);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(Edit(IDC_HH_STIM_AMP1)->isReadOnly());
    EXPECT_FALSE(Edit(IDC_HH_CLAMP1_POT)->isReadOnly());
    EXPECT_EQ(HH()->m_dAxisTop[HH_AXIS_VOLTAGE], 20.0); // the voltage-clamp voltage range
    EXPECT_EQ(HH()->m_dAxisTop[HH_AXIS_CURRENT], 1500.0);

    Click(IDC_HH_CURRENT_CLAMP);
    EXPECT_EQ(HH()->m_nClampMode, HH_CURRENT_CLAMP);
    // The top of the voltage axis goes from 20 back to 40, so switching loads the ranges of the
    // mode in both directions.
    EXPECT_EQ(HH()->m_dAxisTop[HH_AXIS_VOLTAGE], 40.0);

    // Only the Stimulus axis left in voltage clamp: refused.
    std::fill(std::begin(HH()->m_bVCAxisShown), std::end(HH()->m_bVCAxisShown), 0);
    HH()->m_bVCAxisShown[HH_AXIS_STIMULUS] = 1;
    dialogs.Clear();
    Click(IDC_HH_VOLTAGE_CLAMP);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "WARNING: you must have at least 1 axis other than the Stimulus displayed.");
    EXPECT_EQ(dialogs.types[0], MB_OK | MB_ICONSTOP);
    EXPECT_EQ(HH()->m_nClampMode, HH_CURRENT_CLAMP);
    // The click landed on the other radio button, so a refusal has to put the check mark back as
    // well as keep the model's mode.
    EXPECT_TRUE(Ctrl<QRadioButton>(IDC_HH_CURRENT_CLAMP)->isChecked());
}

TEST_F(SetupHHTest, AModeSwitchOrDrugCheckStopsAtAnInvalidField) {
    for (int id : {IDC_HH_VOLTAGE_CLAMP, IDC_HH_TEA_CHECK}) {
        SCOPED_TRACE(id);
        dialogs.Clear();
        QLineEdit* e = Edit(IDC_HH_MAX_K);
        e->setFocus();
        // setText changes the text without moving the focus, so -5 is still unchecked when the
        // click arrives. The click both takes the focus away and asks for a change, two occasions
        // on which the same error could be reported.
        e->setText("-5");
        Click(id);
        EXPECT_EQ(dialogs.messages.size(), 1u); // one message, not two
        EXPECT_EQ(HH()->m_nClampMode, HH_CURRENT_CLAMP);
        EXPECT_EQ(HH()->m_bTEA, 0);
        EXPECT_FALSE(Ctrl<QCheckBox>(IDC_HH_TEA_CHECK)->isChecked());
        EXPECT_TRUE(Ctrl<QRadioButton>(IDC_HH_CURRENT_CLAMP)->isChecked());
        EXPECT_EQ(HH()->m_dMaxKCond, 36.0);
        // Restores a valid entry, otherwise the second pass would begin with the bad text of the
        // first.
        e->setText("36");
    }
}

TEST_F(SetupHHTest, DrugButtonsAndCheckBoxesApplyTheDrugsAndTellTheOtherViews) {
    Click(IDC_HH_TTX_BUTTON);
    EXPECT_EQ(HH()->m_bTTX, 1);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_FALSE(Ctrl(IDC_HH_PLUS_TTX)->isHidden());
    EXPECT_TRUE(Ctrl<QCheckBox>(IDC_HH_TTX_CHECK)->isChecked());
    // Buttons are numbered 0 for TTX, 1 for TEA and 2 for scorpion, as the checks in this file
    // pair them with the model's flags.
    CToggleBitmapButton* ttx = View()->DrugButton(0);
    EXPECT_TRUE(ttx->GetState());
    // Either picture will do, since the button may hold the focus after being clicked.
    EXPECT_TRUE(ttx->CurrentBitmapId() == IDB_TUBE_ON ||
                ttx->CurrentBitmapId() == IDB_TUBE_ON_FOCUS);
    // If both ids gave the same picture, the check on the id would pass although the user saw no
    // change.
    EXPECT_NE(TestTubePicture(IDB_TUBE_ON), TestTubePicture(IDB_TUBE_OFF));

    Click(IDC_HH_SCORPION_CHECK);
    EXPECT_EQ(HH()->m_bScorpion, 1);
    EXPECT_TRUE(View()->DrugButton(2)->GetState());
    EXPECT_FALSE(Ctrl(IDC_HH_PLUS_SCORPION)->isHidden());

    Click(IDC_HH_TTX_BUTTON);
    EXPECT_EQ(HH()->m_bTTX, 0);
    EXPECT_FALSE(ttx->GetState());
    EXPECT_TRUE(Ctrl(IDC_HH_PLUS_TTX)->isHidden());

    // Hidden drugs hide the check boxes, buttons and labels, applied or not.
    HH()->m_bShowParam[HH_SHOW_DRUGS] = 0;
    // At this point TTX is off and scorpion is on, so the loop covers a drug of either state.
    Doc()->UpdateAllViews(nullptr, HINT_HIDESHOW);
    for (int id :
         {IDC_HH_TTX_CHECK, IDC_HH_SCORPION_CHECK, IDC_HH_SCORPION_BUTTON, IDC_HH_PLUS_SCORPION})
        EXPECT_TRUE(Ctrl(id)->isHidden()) << id;
}

TEST_F(SetupHHTest, SelectedOnlyShiftsTheVoltageClampGroupOnceAndBothModesPutsItBack) {
    const int ccTop = Ctrl(IDC_HH_CC_GROUP)->y();
    const int vcTop = Ctrl(IDC_HH_VC_GROUP)->y();
    const int vcEdit = Edit(IDC_HH_HOLD_POT)->y();
    EXPECT_EQ(View()->ShiftDistance(), vcTop - ccTop);
    HH()->m_nSetupConfig[HH_CONFIG_STIMULUS_DISPLAY] = 1;
    Doc()->UpdateAllViews(nullptr, HINT_HIDESHOW);
    // The hint is sent twice on purpose: the shift must not add up. With the groups at 120 and
    // 200, the voltage-clamp group moves by 80 to 120, and a second shift would take it to 40.
    Doc()->UpdateAllViews(nullptr, HINT_HIDESHOW);
    EXPECT_EQ(Ctrl(IDC_HH_VC_GROUP)->y(), ccTop);
    EXPECT_EQ(Edit(IDC_HH_HOLD_POT)->y(), vcEdit - (vcTop - ccTop));
    EXPECT_TRUE(Ctrl(IDC_HH_VC_GROUP)->isHidden());
    EXPECT_FALSE(Ctrl(IDC_HH_CC_GROUP)->isHidden());

    // With only the selected mode on display, a switch must swap which group is hidden as well as
    // which is writable.
    Click(IDC_HH_VOLTAGE_CLAMP);
    EXPECT_FALSE(Ctrl(IDC_HH_VC_GROUP)->isHidden());
    EXPECT_TRUE(Edit(IDC_HH_STIM_AMP1)->isHidden());

    // Returning to both modes must undo the shift exactly, so the positions are compared with
    // those noted before the first hint.
    HH()->m_nSetupConfig[HH_CONFIG_STIMULUS_DISPLAY] = 0;
    Doc()->UpdateAllViews(nullptr, HINT_HIDESHOW);
    EXPECT_EQ(Ctrl(IDC_HH_VC_GROUP)->y(), vcTop);
    EXPECT_EQ(Edit(IDC_HH_HOLD_POT)->y(), vcEdit);
    EXPECT_FALSE(Edit(IDC_HH_STIM_AMP1)->isHidden());
}

TEST_F(SetupHHTest, ConfigurationAndShowFlagsHideTheirControls) {
    HH()->m_nSetupConfig[HH_CONFIG_MEMBRANE] = 0;
    HH()->m_bShowParam[HH_SHOW_NA_IN] = 0;
    HH()->m_nSetupConfig[HH_CONFIG_PATCH_COUNT] = 0;
    Doc()->UpdateAllViews(nullptr, HINT_HIDESHOW);
    EXPECT_TRUE(Edit(IDC_HH_CAPACITANCE)->isHidden());
    EXPECT_TRUE(Edit(IDC_HH_NA_IN)->isHidden());
    EXPECT_FALSE(Ctrl(IDC_HH_NA_IN_LABEL)->isHidden()); // the label follows the configuration only
    // The potassium field stays, which shows that the flag cleared for sodium acts on its own
    // field.
    EXPECT_FALSE(Edit(IDC_HH_K_IN)->isHidden());
    EXPECT_TRUE(Ctrl(IDC_HH_PATCH_GROUP)->isHidden());
}

TEST_F(SetupHHTest, HintsRefreshTheFormAndARunDisablesIt) {
    HH()->m_dStimAmp1 = 12.5;
    HH()->m_dTemperature = 20.0;
    Doc()->UpdateAllViews(nullptr, 4); // the protocol only
    EXPECT_EQ(Edit(IDC_HH_STIM_AMP1)->text(), "12.5");
    // The model already holds 20, but this hint reloads the protocol fields alone, so the form
    // still shows 6 until the full refresh below.
    EXPECT_EQ(Edit(IDC_HH_TEMPERATURE)->text(), "6");
    HH()->m_bTEA = 1;
    HH()->m_nClampMode = HH_VOLTAGE_CLAMP;
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    EXPECT_EQ(Edit(IDC_HH_TEMPERATURE)->text(), "20");
    EXPECT_TRUE(View()->DrugButton(1)->GetState());
    EXPECT_TRUE(Ctrl<QRadioButton>(IDC_HH_VOLTAGE_CLAMP)->isChecked());
    EXPECT_FALSE(Edit(IDC_HH_CLAMP1_POT)->isReadOnly());

    Doc()->UpdateAllViews(nullptr, HINT_RUN_STARTS);
    EXPECT_FALSE(View()->isEnabled());
    Doc()->UpdateAllViews(nullptr, HINT_RUN_ENDED);
    EXPECT_TRUE(View()->isEnabled());
}

TEST_F(SetupHHTest, CopyWithTheFocusInAFieldCopiesItsSelection) {
    QLineEdit* e = Edit(IDC_HH_NA_IN);
    e->setFocus();
    QApplication::processEvents();
    // Selects just the first character, so the clipboard must hold that selection.
    e->setSelection(0, 1);
    ASSERT_TRUE(Main()->RouteCommand(ID_EDIT_COPY));
    EXPECT_EQ(QApplication::clipboard()->text(), "6");
    EXPECT_TRUE(View()->IsEditControl(IDC_HH_NA_IN));
    EXPECT_FALSE(View()->IsEditControl(IDC_HH_TTX_CHECK));
}

TEST_F(SetupHHTest, PasteIntoAFieldFromAnotherProgramsClipboard) {
    // Another program's clipboard is offered unseen: without text there the
    // paste changes nothing and leaves the document unmodified.
    ForeignClipboard foreign;
    for (const bool withText : {true, false}) {
        SCOPED_TRACE(withText ? "text" : "no text");
        QLineEdit* e = Edit(IDC_HH_NA_IN);
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        // Read anew in each round: the first paste leaves 7 in the field, and that is what the
        // round without text must preserve.
        const QString before = e->text();
        auto* mime = new QMimeData;
        if (withText) mime->setText("7");
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        QApplication::clipboard()->setMimeData(mime);
        // Cleared just before the paste, so that the flag checked at the end reflects the paste
        // and not the earlier round.
        Doc()->SetModifiedFlag(false);
        Main()->UpdateToolBarState();
        QAction* paste = Main()->FindToolBarAction(ID_EDIT_PASTE);
        ASSERT_NE(paste, nullptr);
        // Paste is expected to be enabled in both rounds, even when the clipboard holds no text.
        EXPECT_TRUE(paste->isEnabled());
        ASSERT_TRUE(Main()->RouteCommand(ID_EDIT_PASTE));
        EXPECT_EQ(e->text(), withText ? QString("7") : before);
        EXPECT_EQ(Doc()->IsModified(), withText);
    }
}

} // namespace
} // namespace apptest
