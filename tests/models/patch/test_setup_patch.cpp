// The patch Setup view in a whole application: the scheme radios and their
// group, the four panels with their fields stored when they lose the focus,
// the shown flags, the General panel's open/shut radios, the view disabled
// during a run, and the panels following a loaded document.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstring>

#include "framework/BaseView.h"
#include "framework/SmallControls.h"
#include "models/patch/PatchDialogs.h"
#include "models/patch/SetupPatch.h"
#include "platform/ui/LayoutCheck.h"
#include "tests/models/patch/PatchAppFixture.h"

namespace apptest {
namespace {

// Drives the setup form through its own widgets and menu commands, then checks what arrives in the
// document's data, its modified flag and the results view. Typed text, radio clicks and dialog
// hooks send values from the form into the object that Data() returns. Other tests go the opposite
// way: they change the data directly or load a file, and expect the form to catch up. The tests
// that check the modified flag clear it first, so that only the step under test can set it.
class PatchSetupTest : public PatchAppTest {
protected:
    // Looked up at each call instead of being kept, and null if the frame's active view is of
    // another class.
    CSetupPatch* SetupView() const {
        return dynamic_cast<CSetupPatch*>(Doc()->SetupFrame()->GetActiveView());
    }
    // The search starts at one scheme's panel because the panels share control ids:
    // IDC_PATCH_ALPHA is in both the Simple and the Agonist panel. The result is null if the
    // control is not a line edit.
    QLineEdit* Field(int scheme, int id) const {
        return qobject_cast<QLineEdit*>(FindControl(SetupView()->Panel(scheme), id));
    }
    // setText alone does not emit editingFinished, so the signal is emitted by hand; the field
    // then stores its text without needing the focus.
    void Type(QLineEdit* e, const QString& text) {
        e->setText(text);
        emit e->editingFinished();
    }
};

TEST_F(PatchSetupTest, NewDocumentShowsTheSimplePanelAndDefaults) {
    ASSERT_NE(SetupView(), nullptr);
    // isHidden gives the widget's own state; isVisible would also be false whenever a window
    // around the panel is not shown.
    EXPECT_FALSE(SetupView()->Panel(PATCH_SIMPLE)->isHidden());
    for (int s : {PATCH_AGONIST, PATCH_ANTAGONIST, PATCH_GENERAL})
        EXPECT_TRUE(SetupView()->Panel(s)->isHidden());
    EXPECT_EQ(Field(PATCH_SIMPLE, IDC_PATCH_ALPHA)->text(), "1000");
    EXPECT_EQ(Field(PATCH_SIMPLE, IDC_PATCH_BETA)->text(), "250");
    EXPECT_TRUE(
        qobject_cast<QRadioButton*>(FindControl(SetupView(), IDC_PATCH_SCHEME_FIRST))->isChecked());
    // The radio ids run in pairs, open then shut: state index 4 has them at offsets 8 and 9. By
    // default only that last state is open.
    for (int i = 0; i < 5; ++i) {
        auto* open = qobject_cast<QRadioButton*>(
            FindControl(SetupView()->Panel(PATCH_GENERAL), IDC_PATCH_OPEN_FIRST + 2 * i));
        auto* shut = qobject_cast<QRadioButton*>(
            FindControl(SetupView()->Panel(PATCH_GENERAL), IDC_PATCH_OPEN_FIRST + 2 * i + 1));
        EXPECT_EQ(open->isChecked(), i == 4) << i;
        EXPECT_EQ(shut->isChecked(), i != 4) << i;
    }
}

TEST_F(PatchSetupTest, SchemeRadioSwitchesPanelAndCartoonWithoutMarkingModified) {
    Doc()->SetModifiedFlag(false);
    ClickButton(FindControl(SetupView(), IDC_PATCH_SCHEME_FIRST + 1));
    EXPECT_EQ(Data()->m_nScheme, PATCH_AGONIST);
    EXPECT_FALSE(SetupView()->Panel(PATCH_AGONIST)->isHidden());
    EXPECT_TRUE(SetupView()->Panel(PATCH_SIMPLE)->isHidden());
    EXPECT_FALSE(View()->Cartoon(PATCH_AGONIST)->isHidden());
    EXPECT_TRUE(View()->Cartoon(PATCH_SIMPLE)->isHidden());
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(PatchSetupTest, FieldsAreCheckedAndStoredWhenLeft) {
    Doc()->SetModifiedFlag(false);
    QLineEdit* alpha = Field(PATCH_SIMPLE, IDC_PATCH_ALPHA);
    // The same value as the stored default, so leaving the field must not count as a change.
    Type(alpha, "1000");
    EXPECT_FALSE(Doc()->IsModified());
    // One above the upper limit of 99999: the message appears, and both the stored rate and the
    // modified flag stay as they were.
    Type(alpha, "100000");
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(), "Please enter a number between 0 and 99999.");
    EXPECT_EQ(Data()->m_dSimpleAlpha, 1000.0);
    EXPECT_FALSE(Doc()->IsModified());
    Type(alpha, "1500");
    EXPECT_EQ(Data()->m_dSimpleAlpha, 1500.0);
    EXPECT_TRUE(Doc()->IsModified());
    // A General rate goes to its row and column: field 1416 is from state 2 to 5.
    Type(Field(PATCH_GENERAL, IDC_PATCH_RATE_FIRST + 7), "12");
    // Each row holds four rates, as a state has none to itself. Offset 7 is 1 * 4 + 3, so row 1,
    // column 3; with state 2 itself left out, that row's columns lead to 1, 3, 4 and 5.
    EXPECT_EQ(Data()->m_dGeneralRate[1][3], 12.0);
}

TEST_F(PatchSetupTest, OpenShutRadiosStoreTheFlags) {
    Doc()->SetModifiedFlag(false);
    CPatchPanel* general = SetupView()->Panel(PATCH_GENERAL);
    // The scheme is still Simple, which keeps this panel hidden, so it is shown directly without
    // choosing General.
    general->show();
    ClickButton(FindControl(general, IDC_PATCH_OPEN_FIRST));
    ClickButton(FindControl(general, IDC_PATCH_OPEN_FIRST + 9));
    EXPECT_EQ(Data()->m_nOpen[0], 1);
    EXPECT_EQ(Data()->m_nOpen[4], 0);
    // A state that was not clicked keeps its flag, so each open/shut pair works on its own.
    EXPECT_EQ(Data()->m_nOpen[2], 0);
    EXPECT_TRUE(Doc()->IsModified());
}

// At the main window's start-up size the General panel is wider than its
// pane: the pane scrolls to the "shut" radios, which a click then reaches.
TEST_F(PatchSetupTest, TheGeneralPanelScrollsIntoViewAtTheDefaultSize) {
    Main()->show();
    ClickButton(FindControl(SetupView(), IDC_PATCH_SCHEME_FIRST + PATCH_GENERAL));
    // Pending layout and resize events have to run before positions are measured.
    QCoreApplication::processEvents();
    FrameWnd* frame = Doc()->SetupFrame();
    auto* scroll = qobject_cast<QScrollArea*>(frame->widget());
    ASSERT_NE(scroll, nullptr);
    std::string misplaced;
    for (const MisplacedControl& m : FindMisplacedControls(scroll))
        misplaced += m.Describe().toStdString() + "\n";
    EXPECT_TRUE(misplaced.empty()) << misplaced;
    auto* shut = qobject_cast<QRadioButton*>(
        FindControl(SetupView()->Panel(PATCH_GENERAL), IDC_PATCH_OPEN_FIRST + 9));
    ASSERT_NE(shut, nullptr);
    // Confirms the starting point: the radio's right edge lies beyond the viewport, so the
    // scrolling below really has something to do.
    EXPECT_GT(shut->mapTo(scroll->viewport(), QPoint(shut->width(), 0)).x(),
              scroll->viewport()->width());
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    scroll->ensureWidgetVisible(shut);
    QCoreApplication::processEvents();
    const QRect inView(shut->mapTo(scroll->viewport(), QPoint(0, 0)), shut->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inView));
    // The click lands near the left edge, at half height, where the radio's indicator is.
    QTest::mouseClick(shut, Qt::LeftButton, {}, QPoint(5, shut->height() / 2));
    EXPECT_EQ(Data()->m_nOpen[4], 0);
}

TEST_F(PatchSetupTest, ShownFlagsAndAllowChangeModel) {
    // Writing to the data tells no view; the refresh hint below makes them read it again.
    Data()->m_nScheme = PATCH_AGONIST;
    Data()->m_bShown[PATCH_SHOW_AGONIST_CONC] = 0;
    Data()->m_bAllowChangeModel = 0;
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    EXPECT_TRUE(Field(PATCH_AGONIST, IDC_PATCH_AGONIST_CONC)->isHidden());
    for (int id : {IDC_PATCH_KPLUS, IDC_PATCH_KMINUS, IDC_PATCH_BETA, IDC_PATCH_ALPHA})
        EXPECT_FALSE(Field(PATCH_AGONIST, id)->isHidden()) << id;
    EXPECT_TRUE(SetupView()->ModelGroup()->isHidden());
    // Checked apart from the group box, because isHidden does not turn true merely through a
    // hidden parent.
    EXPECT_TRUE(FindControl(SetupView(), IDC_PATCH_SCHEME_FIRST)->isHidden());
    EXPECT_FALSE(SetupView()->Panel(PATCH_AGONIST)->isHidden());
}

TEST_F(PatchSetupTest, DisabledDuringARun) {
    // A run that has ended by itself must leave the form enabled; the second run below is ended by
    // the button instead.
    RunToEnd(PATCH_FASTEST);
    EXPECT_TRUE(SetupView()->isEnabled());
    Click(IDC_PATCH_FAST);
    Click(IDC_PATCH_START);
    EXPECT_FALSE(SetupView()->isEnabled());
    Click(IDC_PATCH_END);
    EXPECT_TRUE(SetupView()->isEnabled());
}

TEST_F(PatchSetupTest, PanelsFollowALoadedDocument) {
    // Differs from the default of 250, so the field can show 300 only if it has followed the data.
    Data()->m_dSimpleBeta = 300;
    SaveAs(Path("p.vtx"));
    ASSERT_TRUE(App()->OpenDocumentFile(Path("p.vtx")));
    EXPECT_EQ(Field(PATCH_SIMPLE, IDC_PATCH_BETA)->text(), "300");
    // The load replaces the data object, so this edit shows that the field stores into the new
    // one.
    Type(Field(PATCH_SIMPLE, IDC_PATCH_BETA), "350");
    EXPECT_EQ(Data()->m_dSimpleBeta, 350.0);
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

class PatchViewMenuTest : public PatchAppTest {
protected:
    CSetupPatch* SetupView() const {
        return dynamic_cast<CSetupPatch*>(Doc()->SetupFrame()->GetActiveView());
    }
};

TEST_F(PatchViewMenuTest, HideShowAfterThePasswordNoteAndConfigureView) {
    Main()->ActivateFrame(Doc()->SetupFrame());
    // The hook stands in for the user while the modal dialog is up, so it must exist before the
    // menu command opens it.
    ScopedModalHook hook([](CDialog& d) {
        auto* cartoon =
            qobject_cast<QCheckBox*>(d.GetControl(IDC_PATCH_HS_FIRST + PATCH_SHOW_CARTOON));
        auto* simple =
            qobject_cast<QCheckBox*>(d.GetControl(IDC_PATCH_HS_FIRST + PATCH_SHOW_SIMPLE_KINETICS));
        EXPECT_TRUE(cartoon->isChecked());
        cartoon->setChecked(false);
        simple->setChecked(false);
        d.OnOK();
        return IDOK;
    });
    Menu(ID_VIEW_HIDESHOW);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages[0],
              "NOTE: there is no password. You may want to set one to protect your selection.");
    EXPECT_EQ(Data()->m_bShown[PATCH_SHOW_CARTOON], 0);
    // A box left alone keeps its flag at 1.
    EXPECT_EQ(Data()->m_bShown[PATCH_SHOW_AGONIST_CONC], 1);
    // The Simple panel's fields follow at once.
    EXPECT_TRUE(FindControl(SetupView()->Panel(PATCH_SIMPLE), IDC_PATCH_ALPHA)->isHidden());

    Doc()->SetModifiedFlag(false);
    // The first hook is still in scope; this later one has to answer the next dialog.
    ScopedModalHook config([](CDialog& d) {
        qobject_cast<QCheckBox*>(d.GetControl(1371))->setChecked(false);
        d.OnOK();
        return IDOK;
    });
    Menu(ID_VIEW_CONFIGURE);
    EXPECT_EQ(Data()->m_bAllowChangeModel, 0);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(SetupView()->ModelGroup()->isHidden());
}

TEST_F(PatchViewMenuTest, OldParameterFileThroughTheFileMenu) {
    // Version 2.0a: notes flag, ignored word, slow-down, scheme, the values,
    // flags, timebases, shown flags and the allow flag.
    Bytes b;
    const std::string banner = "Voltaris for Windows: PATCH parameter file version 2.0a";
    // The banner is stored as a length byte followed by its characters, with no terminating zero.
    b.push_back(uint8_t(banner.size()));
    b.insert(b.end(), banner.begin(), banner.end());
    // Low byte first: 0x0102 is written as 02 01.
    auto word = [&b](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    // Copies the double's bytes in the order the machine running the test keeps them.
    auto dbl = [&b](double d) {
        uint8_t raw[8];
        std::memcpy(raw, &d, 8);
        b.insert(b.end(), raw, raw + 8);
    };
    word(0), word(0), word(0), word(PATCH_ANTAGONIST);
    // The last 20 are the General rates, five states with four each.
    for (int i = 0; i < 12 + 20; ++i)
        dbl(500.0);
    for (int i = 0; i < 5; ++i)
        word(i == 4);
    // The closed timebase comes before the open one, and the different values would reveal a swap.
    dbl(12.0), dbl(24.0);
    for (int i = 0; i < 9; ++i)
        word(1);
    word(1);
    WriteFile(Path("old.ptc"), b);
    Doc()->m_bLegacyWarningOff = 1;
    // Queued beforehand as the answer to the file dialog that the menu command opens.
    dialogs.files.push_back(QString::fromStdString(Path("old.ptc")));
    Menu(ID_FILE_OPEN_LEGACY);
    // The streamed text is evaluated only when the check fails, so messages[0] is not read from an
    // empty list.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].toStdString();
    EXPECT_EQ(Data()->m_nScheme, PATCH_ANTAGONIST);
    EXPECT_EQ(View()->ClosedHistogram()->Field()->text(), "12");
    EXPECT_EQ(View()->OpenHistogram()->Field()->text(), "24");
    EXPECT_FALSE(SetupView()->Panel(PATCH_ANTAGONIST)->isHidden());
    EXPECT_FALSE(View()->Cartoon(PATCH_ANTAGONIST)->isHidden());
    EXPECT_EQ(Doc()->GetTitle(), "old.ptc");
}

} // namespace
} // namespace apptest
