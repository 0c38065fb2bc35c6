// The nerve-cell Trace Setup and Hide/Show dialogs in a whole application.
#include <QCheckBox>

#include "models/neuron/HideShowNeuron.h"
#include "models/neuron/NeuronTraceSetupDlg.h"
#include "tests/models/neuron/NeuronAppFixture.h"

namespace apptest {
namespace {

// Opens the trace and hide/show dialogs from the running application, changes their controls and
// checks which display flags in the document followed. Traces installs a hook, clicks the button
// and hands the dialog to the test's own function, so all the work on the dialog happens inside
// that click. Flags are read afterwards, when the dialog has closed. Messages are gathered in the
// fixture's recorder, which tests clear first when they count them.
class NeuronTraceSetupTest : public NeuronAppTest {
protected:
    // Opens Trace Setup with Traces, lets `play` act, and says whether it opened.
    bool Traces(std::function<int(CNeuronTraceSetupDlg&)> play) {
        // Stays false if the click brings up no dialog, which lets a test tell a refused opening
        // from a dialog that changed nothing.
        bool opened = false;
        ScopedModalHook hook([&](CDialog& dlg) {
            opened = true;
            // The cast is unchecked: it relies on this button opening no other kind of dialog.
            return play(static_cast<CNeuronTraceSetupDlg&>(dlg));
        });
        Click(Results(), IDC_TRACES);
        return opened;
    }
    static QLineEdit* Edit(CDialog& dlg, int id) { return dlg.GetControlAs<QLineEdit>(id); }
};

TEST_F(NeuronTraceSetupTest, ListsNameChannelsAndSynapsesInEitherCase) {
    ASSERT_TRUE(Traces([](CNeuronTraceSetupDlg& dlg) {
        EXPECT_EQ(Edit(dlg, CNeuronTraceSetupDlg::IDC_CURRENT_LIST)->text(), "1 2 A ");
        EXPECT_EQ(Edit(dlg, CNeuronTraceSetupDlg::IDC_ACTIVATION_LIST)->text(), "1 2 ");
        // Channels go by number and synapses by letter. The dialog writes them spaced and in
        // capitals, but has to read them back unspaced and in lower case too.
        Edit(dlg, CNeuronTraceSetupDlg::IDC_CURRENT_LIST)->setText("2ab");
        Edit(dlg, CNeuronTraceSetupDlg::IDC_CONDUCTANCE_LIST)->setText("");
        dlg.OnOK();
        return IDOK;
    }));
    CNeuronData* d = Data();
    // A list is the whole selection, not an addition: channel 1 is missing from "2ab", so its flag
    // is cleared. The emptied conductance list likewise clears its group.
    EXPECT_FALSE(d->Channel(0)->m_bShowCurrent[0]);
    EXPECT_TRUE(d->Channel(1)->m_bShowCurrent[0]);
    EXPECT_TRUE(d->m_synapses[0].m_bShowCurrent[0]);
    EXPECT_TRUE(d->m_synapses[1].m_bShowCurrent[0]);
    EXPECT_FALSE(d->m_synapses[0].m_bShowConductance[0]);
    EXPECT_FALSE(d->Channel(0)->m_bShowConductance[0]);
    // The voltage-clamp flags are another mode's.
    EXPECT_TRUE(d->Channel(0)->m_bShowCurrent[1]);
}

TEST_F(NeuronTraceSetupTest, HiddenGroupsKeepTheirFlagsAndAreDisabled) {
    CNeuronData* d = Data();
    d->m_bTraceGroup[3] = FALSE; // conductances hidden by an old file
    dialogs.Clear();
    ASSERT_TRUE(Traces([](CNeuronTraceSetupDlg& dlg) {
        EXPECT_FALSE(dlg.GetControl(CNeuronTraceSetupDlg::IDC_CONDUCTANCE_LIST)->isEnabled());
        EXPECT_EQ(Edit(dlg, CNeuronTraceSetupDlg::IDC_CONDUCTANCE_LIST)->text(), "");
        dlg.OnOK();
        return IDOK;
    }));
    // The note before and as the dialog opens.
    EXPECT_EQ(std::count(dialogs.messages.begin(), dialogs.messages.end(),
                         CNeuronTraceSetupDlg::kHiddenNote),
              2);
    // The list of a hidden group is blank, and reading it on OK would clear these flags. They
    // survive because OK passes over a hidden group.
    EXPECT_TRUE(d->Channel(0)->m_bShowConductance[0]);
    EXPECT_TRUE(d->m_synapses[0].m_bShowConductance[0]);
}

TEST_F(NeuronTraceSetupTest, AxesLockedOutsideIdleAndAtLeastOneAxisKept) {
    CNeuronData* d = Data();
    Click(Results(), IDC_RUN_START);
    // Ending a run does not bring back the idle state; that takes the Clear further down. The
    // dialog therefore opens with its axis controls locked.
    Click(Results(), IDC_RUN_END);
    ASSERT_TRUE(Traces([](CNeuronTraceSetupDlg& dlg) {
        EXPECT_FALSE(dlg.GetControl(CNeuronTraceSetupDlg::IDC_AXIS_VOLTAGE)->isEnabled());
        EXPECT_FALSE(dlg.GetControl(CNeuronTraceSetupDlg::IDC_SIZE_CURRENT)->isEnabled());
        // Code can untick a disabled box although a user cannot, so this shows that OK itself
        // ignores the axes and not just that the control is grey.
        dlg.GetControlAs<QCheckBox>(CNeuronTraceSetupDlg::IDC_AXIS_CURRENT)->setChecked(false);
        dlg.GetControlAs<QCheckBox>(CNeuronTraceSetupDlg::IDC_VOLTAGE)->setChecked(false);
        dlg.OnOK();
        return IDOK;
    }));
    EXPECT_TRUE(d->m_bAxisShown[0][NEURON_AXIS_CURRENT]); // axes apply in run state 0 only
    // Unlike the axes, the choice of traces can be changed after a run.
    EXPECT_FALSE(d->m_bTraceShown[0][0]);
    Click(Results(), IDC_RUN_CLEAR);
    // In voltage clamp the stimulus axis does not count.
    d->m_nClampMode = NEURON_VOLTAGE_CLAMP;
    dialogs.Clear();
    ASSERT_TRUE(Traces([](CNeuronTraceSetupDlg& dlg) {
        EXPECT_FALSE(dlg.GetControl(CNeuronTraceSetupDlg::IDC_AXIS_STIMULUS)->isEnabled());
        for (int id : CNeuronTraceSetupDlg::kAxisCheck)
            dlg.GetControlAs<QCheckBox>(id)->setChecked(false);
        // The only box left ticked is the one that does not count in this mode, so OK must find no
        // axis.
        dlg.GetControlAs<QCheckBox>(CNeuronTraceSetupDlg::IDC_AXIS_STIMULUS)->setChecked(true);
        dlg.OnOK();
        // OK was refused and the dialog is still open; the hook then leaves it with cancel.
        EXPECT_FALSE(dlg.IsEnded());
        return IDCANCEL;
    }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "WARNING: you must display at least one axis.");
}

TEST_F(NeuronTraceSetupTest, EditingDisallowedCancelsTheChanges) {
    CNeuronData* d = Data();
    d->m_bShow[NEURON_TRACE_DISPLAY_EDITABLE] = FALSE;
    dialogs.Clear();
    Traces([](CNeuronTraceSetupDlg& dlg) {
        Edit(dlg, CNeuronTraceSetupDlg::IDC_CURRENT_LIST)->setText("");
        dlg.OnOK();
        return IDOK;
    });
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith("NOTE: trace editing has been disallowed"));
    // The emptied list would have cleared this flag, so finding it still set shows that OK stored
    // nothing.
    EXPECT_TRUE(d->Channel(0)->m_bShowCurrent[0]);
}

// ---- Hide/Show ----

TEST_F(NeuronTraceSetupTest, HideShowStoresChannelChecksOnlyWithExistence) {
    CNeuronData* d = Data();
    struct Case {
        bool existence, identity;
        // With existence off, the identity box is ignored and the flag stays TRUE although the box
        // is unticked; with existence on, the untick is stored.
        BOOL identityAfter;
    } cases[] = {{false, false, TRUE}, {true, false, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existence);
        // Set again on each pass, so that the expected value does not depend on the case before.
        d->m_bShow[NEURON_SHOW_CHANNEL_IDENTITY] = TRUE;
        dialogs.Clear();
        ScopedModalHook hook([&](CDialog& dlg) {
            dlg.GetControlAs<QCheckBox>(CHideShowNeuronDlg::IDC_EXISTENCE)->setChecked(c.existence);
            dlg.GetControlAs<QCheckBox>(CHideShowNeuronDlg::IDC_IDENTITY)->setChecked(c.identity);
            dlg.GetControlAs<QCheckBox>(CHideShowNeuronDlg::IDC_ANNOTATIONS)->setChecked(false);
            dlg.OnOK();
            return IDOK;
        });
        Menu(ID_VIEW_HIDESHOW);
        // No password: the note first.
        ASSERT_GE(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].startsWith("NOTE: there is no password"));
        EXPECT_EQ(d->m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE], c.existence ? TRUE : FALSE);
        EXPECT_EQ(d->m_bShow[NEURON_SHOW_CHANNEL_IDENTITY], c.identityAfter);
        // Annotations do not hang on existence: the untick is stored in both cases.
        EXPECT_FALSE(d->m_bAnnotationsAllowed);
    }
    // Cancel changes nothing.
    d->m_bShow[NEURON_SHOW_PASSIVE] = TRUE;
    // Unticks the box and leaves without OnOK, so the flag set just above has to stay TRUE.
    ScopedModalHook hook([](CDialog& dlg) {
        dlg.GetControlAs<QCheckBox>(CHideShowNeuronDlg::IDC_PASSIVE)->setChecked(false);
        return IDCANCEL;
    });
    Menu(ID_VIEW_HIDESHOW);
    EXPECT_TRUE(d->m_bShow[NEURON_SHOW_PASSIVE]);
}

} // namespace
} // namespace apptest
