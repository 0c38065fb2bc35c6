// The Hodgkin-Huxley Hide/Show and Configure view dialogs driven as a user
// would: View > Hide/Show parameters from the Setup form, the password
// check before it, ticks clicked and OK or Cancel, and what the data, the
// document, the views and the Setup form make of it.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QTest>

#include <deque>
#include <functional>
#include <vector>

#include "app/Password.h"
#include "framework/BaseView.h"
#include "models/hh/HHData.h"
#include "models/hh/HHHideShow.h"
#include "models/hh/SetupHH.h"
#include "platform/ui/Dialog.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

const QString kHideShowTitle = "Hide/Show Parameters and Traces";
// The message expected when no password is stored. It goes through the message box record in
// `dialogs`, not through the modal hook, so it never takes up a step of the script.
const QString kNote =
    "NOTE: there is no password. You may want to set one to protect your selection.";

// Keeps every hint the document sends.
class HintSpy : public ViewBase {
public:
    // Hints are kept in order with repeats, so comparing the whole vector also catches a hint sent
    // twice.
    void OnUpdate(ViewBase*, long hint, void*) override { hints.push_back(hint); }
    std::vector<long> hints;
};

// Runs the real application with modal dialogs diverted to `Play`. A test queues one step per
// expected dialog, triggers the command, then checks what was shown, what was said and what the
// data holds. The queue must be filled before the command, because the dialogs are played while
// the command runs.
class HHHideShowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Clears the password before the program starts, so that one left by another test cannot
        // bring up the password check here.
        PasswordStore::Store(QString());
        Start();
        Doc()->m_bCheckBeforeClose = 0;
        Main()->show();
        Main()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
        App()->ActivatePane(2);
        ASSERT_NE(SetupView(), nullptr);
        // The modified flag is cleared and the spy attached only after start-up and the pane
        // change, so whatever those did to the document is not counted against the command under
        // test.
        Doc()->SetModifiedFlag(false);
        Doc()->AddView(&spy);
        m_previousHook = CDialog::SetModalHook([this](CDialog& d) { return Play(d); });
    }
    void TearDown() override {
        // The hook's lambda holds `this`, so the earlier hook has to be back in place before the
        // fixture goes away. The spy is a member too and leaves the document's view list for the
        // same reason.
        CDialog::SetModalHook(std::move(m_previousHook));
        if (m_app && Doc()) Doc()->RemoveView(&spy);
        PasswordStore::Store(QString());
        // Unplayed steps mean that a dialog never came up; without this check the expectations
        // inside those steps would be skipped in silence.
        EXPECT_TRUE(script.empty()) << script.size() << " dialogs expected but not shown";
        AppTest::TearDown();
    }

    CSetupHH* SetupView() const {
        return qobject_cast<CSetupHH*>(Doc()->SetupFrame()->GetActiveView());
    }
    CHHData* HH() const { return dynamic_cast<CHHData*>(Doc()->m_pData); }

    // Each dialog that comes up is handed to the next step of the script.
    int Play(CDialog& d) {
        shown.push_back(d.windowTitle());
        // Records how many messages had already appeared when this dialog opened, which lets a
        // test prove the order of a message and a dialog.
        messagesWhenShown.push_back(dialogs.messages.size());
        if (script.empty()) {
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
            return IDCANCEL;
        }
        // The step leaves the queue before it runs, so a dialog opened from within it would get
        // the next step and not the same one again.
        auto step = std::move(script.front());
        script.pop_front();
        step(d);
        return IDCANCEL; // a step that clicked nothing cancels
    }

    static void ClickWidget(QWidget* w) {
        ASSERT_NE(w, nullptr);
        // Clicks 4 pixels from the left edge at mid height, on the mark of a check box or radio
        // button. The centre of a wide one can lie beyond its text, where Qt ignores the click.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    }
    static void Click(CDialog& d, int id) { ClickWidget(d.GetControl(id)); }
    static void Button(CDialog& d, int id) { QTest::mouseClick(d.GetControl(id), Qt::LeftButton); }
    static QCheckBox* Check(CDialog& d, int id) { return d.GetControlAs<QCheckBox>(id); }

    // The password dialog: types the entry and clicks OK.
    static std::function<void(CDialog&)> EnterPassword(const QString& entry, bool ok = true) {
        // Captures by copy, because the step runs later, when the arguments of this call are gone.
        return [entry, ok](CDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Password");
            auto* e = d.GetControlAs<QLineEdit>(IDC_PASSWORD);
            ASSERT_NE(e, nullptr);
            QTest::keyClicks(e, entry);
            Button(d, ok ? IDOK : IDCANCEL);
        };
    }
    static void SetPassword(const QString& pw) {
        PasswordStore::Store(PasswordStore::MakeRecord(pw));
    }

    // A detached copy of everything the Hide/Show dialog can change. The defaulted comparison
    // covers each member, so one `EXPECT_EQ` shows that nothing else moved.
    struct Flags {
        std::vector<int> show, traces;
        int annotations, datumLines, traceLabels;
        bool operator==(const Flags&) const = default;
    };
    Flags Snapshot() const {
        const CHHData* d = HH();
        return {std::vector<int>(d->m_bShowParam, d->m_bShowParam + HH_SHOW_FLAG_COUNT),
                std::vector<int>(d->m_bTraceAvailable, d->m_bTraceAvailable + kHHTraceCount),
                d->m_bAnnotationsAllowed, d->m_bDatumLinesAllowed, d->m_bTraceLabelsAllowed};
    }

    HintSpy spy;
    std::deque<std::function<void(CDialog&)>> script;
    std::vector<QString> shown;
    std::vector<size_t> messagesWhenShown;

private:
    CDialog::ModalHook m_previousHook;
};

TEST_F(HHHideShowTest, WithoutPasswordTheNoteComesFirstThenOkStoresTheTicksAndSendsHintOne) {
    script.push_back([](CDialog& d) {
        // Every check starts ticked, as a new document has everything shown.
        const int ids[] = {IDC_HS_PATCH_COUNT, IDC_HS_K_OUT,       IDC_HS_NA_OUT,
                           IDC_HS_K_IN,        IDC_HS_NA_IN,       IDC_HS_CAPACITANCE,
                           IDC_HS_LEAK,        IDC_HS_MAX_NA,      IDC_HS_MAX_K,
                           IDC_HS_DRUGS,       IDC_HS_TEMPERATURE, IDC_HS_ANNOTATIONS,
                           IDC_HS_DATUM_LINES, IDC_HS_TRACE_LABELS};
        for (int id : ids) {
            ASSERT_NE(Check(d, id), nullptr) << id;
            EXPECT_TRUE(Check(d, id)->isChecked()) << id;
        }
        for (int i = 0; i < kHHTraceCount; ++i)
            EXPECT_TRUE(Check(d, IDC_HS_TRACE + i)->isChecked()) << i;
        EXPECT_EQ(Check(d, IDC_HS_NA_IN)->text(), "[Na] int");
        EXPECT_EQ(Check(d, IDC_HS_TRACE + 1)->text(), "Na equilibrium ");
        EXPECT_EQ(Check(d, IDC_HS_TRACE + 14)->text(), "K patch");
        EXPECT_EQ(Check(d, IDC_HS_DATUM_LINES)->text(), "Allow edit datum lines");
        auto* lines = qobject_cast<QGroupBox*>(Check(d, IDC_HS_ANNOTATIONS)->parentWidget());
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->title(), "Annotations && lines");
        bool noteShown = false;
        for (QLabel* l : d.findChildren<QLabel*>())
            noteShown |=
                l->text() == "Checked items may be shown, all unchecked items will be hidden.";
        EXPECT_TRUE(noteShown);

        // All boxes start ticked, so one click unticks each: three parameters, two permissions and
        // one trace. The expected flags below are all 1 with just these six set to 0.
        for (int id : {IDC_HS_PATCH_COUNT, IDC_HS_NA_IN, IDC_HS_DRUGS, IDC_HS_DATUM_LINES,
                       IDC_HS_TRACE_LABELS, IDC_HS_TRACE + HH_TRACE_STIM})
            Click(d, id);
        Button(d, IDOK);
    });
    Menu(ID_VIEW_HIDESHOW);

    EXPECT_EQ(shown, std::vector<QString>{kHideShowTitle});
    EXPECT_EQ(dialogs.messages, std::vector<QString>{kNote});
    EXPECT_EQ(messagesWhenShown, std::vector<size_t>{1}) << "the note comes before the dialog";

    Flags expected;
    expected.show.assign(HH_SHOW_FLAG_COUNT, 1);
    expected.show[HH_SHOW_PATCH_COUNT] = expected.show[HH_SHOW_NA_IN] =
        expected.show[HH_SHOW_DRUGS] = 0;
    expected.traces.assign(kHHTraceCount, 1);
    expected.traces[HH_TRACE_STIM] = 0;
    expected.annotations = 1;
    expected.datumLines = 0;
    expected.traceLabels = 0;
    EXPECT_EQ(Snapshot(), expected);

    // Exactly one hint is sent for the whole set of changes, not one per tick.
    EXPECT_EQ(spy.hints, std::vector<long>{HINT_HIDESHOW});
    // OK here stores the ticks without marking the document, unlike Configure view, whose OK does
    // mark it.
    EXPECT_FALSE(Doc()->IsModified());
    // The Setup form followed the hint; the stimulus trace is gone from current clamp.
    EXPECT_TRUE(FindControl(SetupView(), IDC_HH_NA_IN)->isHidden());
    EXPECT_FALSE(FindControl(SetupView(), IDC_HH_K_IN)->isHidden());
    EXPECT_FALSE(HH()->IsTraceShown(HH_TRACE_STIM));
    EXPECT_TRUE(HH()->IsTraceShown(HH_TRACE_V));
}

TEST_F(HHHideShowTest, AWrongOrCancelledPasswordStopsBeforeTheDialog) {
    SetPassword("Secret12");
    const Flags before = Snapshot();

    // Differs from the stored password only in the case of its first letter, so the check has to
    // be case-sensitive.
    script.push_back(EnterPassword("secret12"));
    Menu(ID_VIEW_HIDESHOW);
    EXPECT_EQ(shown, std::vector<QString>{"Password"});
    EXPECT_EQ(dialogs.messages, std::vector<QString>{"PASSWORD INCORRECT!"});

    // Empties both records so that the second attempt is judged on its own dialog and messages.
    shown.clear();
    dialogs.Clear();
    // The right password with Cancel: the button decides, not the text that was typed.
    script.push_back(EnterPassword("Secret12", false));
    Menu(ID_VIEW_HIDESHOW);
    EXPECT_EQ(shown, std::vector<QString>{"Password"});
    EXPECT_TRUE(dialogs.messages.empty()) << "a cancelled check stops silently";

    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(spy.hints.empty());
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(HHHideShowTest, TheRightPasswordOpensTheDialogOnTheDataAndCancelChangesNothing) {
    SetPassword("Secret12");
    // Set directly in the data, so the dialog can show these three unticked only by reading the
    // data when it opens.
    HH()->m_bShowParam[HH_SHOW_TEMPERATURE] = 0;
    HH()->m_bTraceAvailable[HH_TRACE_K_PATCH] = 0;
    HH()->m_bAnnotationsAllowed = 0;
    const Flags before = Snapshot();

    script.push_back(EnterPassword("Secret12"));
    script.push_back([](CDialog& d) {
        // The dialog shows the data as it is.
        EXPECT_FALSE(Check(d, IDC_HS_TEMPERATURE)->isChecked());
        EXPECT_FALSE(Check(d, IDC_HS_TRACE + HH_TRACE_K_PATCH)->isChecked());
        EXPECT_FALSE(Check(d, IDC_HS_ANNOTATIONS)->isChecked());
        EXPECT_TRUE(Check(d, IDC_HS_MAX_K)->isChecked());
        // Temperature goes from off to on and the other three from on to off, so Cancel has to
        // discard changes in both directions.
        for (int id : {IDC_HS_TEMPERATURE, IDC_HS_MAX_K, IDC_HS_K_OUT, IDC_HS_TRACE + HH_TRACE_V})
            Click(d, id);
        Button(d, IDCANCEL);
    });
    Menu(ID_VIEW_HIDESHOW);

    EXPECT_EQ(shown, (std::vector<QString>{"Password", kHideShowTitle}));
    EXPECT_TRUE(dialogs.messages.empty()) << "no note when a password is set";
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(spy.hints.empty());
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(HHHideShowTest, ConfigureViewStoresTheSixValuesOnOkAndMarksTheDocument) {
    script.push_back([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Configure Setup View");
        EXPECT_TRUE(d.GetControlAs<QRadioButton>(1044)->isChecked()); // "Both modes"
        EXPECT_TRUE(Check(d, 521)->isChecked());
        ClickWidget(d.GetControl(1045)); // "Selected only"
        Click(d, 521);                   // "Temperature"
        Click(d, 1048);                  // "Drugs"
        Button(d, IDCANCEL);
    });
    // Called directly and not through a menu. After Cancel the values are still 0, 1, 1, 1, 1, 1,
    // where the leading 0 stands for "Both modes".
    HH()->ConfigureView();
    EXPECT_EQ(std::vector<int>(HH()->m_nSetupConfig, HH()->m_nSetupConfig + HH_CONFIG_COUNT),
              (std::vector<int>{0, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(Doc()->IsModified());

    // Repeats the same clicks. Had the cancelled ones been kept, clicking 521 and 1048 again would
    // tick them once more; the result 1, 0, 0, 1, 1, 1 shows that the dialog started afresh from
    // the data.
    script.push_back([](CDialog& d) {
        ClickWidget(d.GetControl(1045));
        Click(d, 521);
        Click(d, 1048);
        Button(d, IDOK);
    });
    HH()->ConfigureView();
    EXPECT_EQ(std::vector<int>(HH()->m_nSetupConfig, HH()->m_nSetupConfig + HH_CONFIG_COUNT),
              (std::vector<int>{1, 0, 0, 1, 1, 1}));
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(dialogs.messages.empty()) << "no password guards the configuration";
    EXPECT_TRUE(spy.hints.empty()) << "the caller applies the values to its view";
}

} // namespace
} // namespace apptest
