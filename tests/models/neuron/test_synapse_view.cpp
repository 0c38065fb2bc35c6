// The synapse pane and the Synaptic Properties dialog in a whole
// application.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "models/neuron/SetupNeuron.h"
#include "models/neuron/SynapseView.h"
#include "tests/models/neuron/NeuronAppFixture.h"

namespace apptest {
namespace {

// Works the synapse pane and its properties dialog through their own controls, then looks at the
// document's data to see what was accepted. A modal dialog is played by a hook, which must be in
// place before the click that opens it, since the click runs the dialog to its end. The tests on
// the bare dialog need no application: they fill it with LoadFrom, build it with OnInitDialog and
// call its checks directly.
class NeuronSynapseTest : public NeuronAppTest {
protected:
    // Gives null when the frame's active view is of another class; the first test asserts against
    // that, the others use the result directly.
    CNeuronSynapseView* Pane() const {
        return dynamic_cast<CNeuronSynapseView*>(Doc()->SynapseFrame()->GetActiveView());
    }
    // Selecting everything makes the typed text replace the old value instead of adding to it. The
    // final Tab takes the focus away, and callers read the stored value straight after it.
    void TypeAndTab(QLineEdit* e, const QString& text) {
        e->setFocus();
        QCoreApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
};

TEST_F(NeuronSynapseTest, ActiveAndRepeatMakeTheTimingEditable) {
    CNeuronSynapseView* p = Pane();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Doc()->SynapseFrame()->windowTitle(), "Synaptic input");
    EXPECT_EQ(Control<QLabel>(p, IDC_SYN_DESCRIPTION)->text(), "Nicotinic ACh");
    // Control ids of one kind run in synapse order, so base + 1 is synapse B.
    auto* latB = Control<QLineEdit>(p, IDC_SYN_LATENCY + 1);
    auto* intB = Control<QLineEdit>(p, IDC_SYN_INTERVAL + 1);
    EXPECT_TRUE(latB->isReadOnly());
    EXPECT_TRUE(intB->isReadOnly());
    Control<QCheckBox>(p, IDC_SYN_ACTIVE + 1)->click();
    EXPECT_TRUE(Data()->m_synapses[1].m_bActive);
    EXPECT_FALSE(latB->isReadOnly());
    // The interval needs both flags: active alone opens the latency, and repeat then opens the
    // interval.
    EXPECT_TRUE(intB->isReadOnly());
    Control<QCheckBox>(p, IDC_SYN_REPEAT + 1)->click();
    EXPECT_FALSE(intB->isReadOnly());
    // The Setup view's letters follow.
    auto* setup = dynamic_cast<CSetupNeuron*>(Doc()->SetupFrame()->GetActiveView());
    EXPECT_EQ(Control<QLabel>(setup, IDC_NS_SYNAPSE_LETTERS)->text(), "A B ");

    // The interval may not be shorter than the duration (2 ms).
    Main()->ActivateFrame(Doc()->SynapseFrame());
    dialogs.Clear();
    TypeAndTab(intB, "1");
    // An interval of 1 ms is under the 2 ms duration, so the stored 20 stays and one message is
    // shown.
    EXPECT_EQ(Data()->m_synapses[1].m_dRepeatInterval, 20.0);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    TypeAndTab(intB, "30");
    EXPECT_EQ(Data()->m_synapses[1].m_dRepeatInterval, 30.0);
    TypeAndTab(latB, "5");
    EXPECT_EQ(Data()->m_synapses[1].m_dLatency, 5.0);
}

TEST_F(NeuronSynapseTest, PaneIsDisabledDuringARun) {
    Click(Results(), IDC_RUN_START);
    // The pane is locked from the start of the run until it is ended; clearing the run is not
    // needed to unlock it.
    EXPECT_FALSE(Pane()->isEnabled());
    Click(Results(), IDC_RUN_END);
    EXPECT_TRUE(Pane()->isEnabled());
}

TEST_F(NeuronSynapseTest, PropsDialogStoresTheSynapseAndTheReleaseSettings) {
    ScopedModalHook hook([](CDialog& dlg) {
        EXPECT_FALSE(
            dlg.GetControl(CSynapticPropsDlg::IDC_BLOCK_A)->isEnabled()); // not voltage dependent
        dlg.GetControlAs<QLineEdit>(CSynapticPropsDlg::IDC_AMPLITUDE)->setText("0.25");
        dlg.GetControlAs<QLineEdit>(CSynapticPropsDlg::IDC_CA_FOR_MAX)->setText("2");
        dlg.GetControlAs<QRadioButton>(CSynapticPropsDlg::IDC_ALPHA)->setChecked(true);
        // The hook stands in for the user: OnOK checks and stores the controls, and the value
        // returned is the dialog's result.
        dlg.OnOK();
        return IDOK;
    });
    Click(Pane(), IDC_SYN_PROPS);
    const CSynapse& s = Data()->m_synapses[0];
    EXPECT_EQ(s.m_dAmplitude, 0.25);
    EXPECT_FALSE(s.m_bSquareWaveform);
    // The box takes the concentration in units a million times larger than the stored ones, so 2
    // becomes 2e6. It goes to a global shared by the synapses, not into synapse A.
    EXPECT_DOUBLE_EQ(g_dCaOutReference, 2e6);
}

// "Colour" opens the colour dialog on black whatever the synapse's colour;
// the swatch shows the choice and OK stores it.
TEST_F(NeuronSynapseTest, PropsDialogColourOpensOnBlackAndIsStored) {
    // Blue differs from both black and the chosen colour, so neither check below can pass by
    // chance.
    Data()->m_synapses[0].m_colour = RGB(0, 0, 255);
    // Queues the answer for the colour dialog, which is opened from inside the hook.
    dialogs.colours.push_back(RGB(40, 50, 60));
    ScopedModalHook hook([](CDialog& dlg) {
        dlg.GetControlAs<QPushButton>(CSynapticPropsDlg::IDC_COLOUR)->click();
        const QImage img = dlg.GetControl(CSynapticPropsDlg::IDC_SWATCH)->grab().toImage();
        EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(40, 50, 60));
        dlg.OnOK();
        return IDOK;
    });
    Click(Pane(), IDC_SYN_PROPS);
    EXPECT_EQ(dialogs.colourStarts, std::vector<COLORREF>{RGB(0, 0, 0)});
    EXPECT_EQ(Data()->m_synapses[0].m_colour, RGB(40, 50, 60));
}

TEST(SynapticPropsDlg, RefusesValuesTheSynapseCannotUse) {
    CNeuronData d;
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {CSynapticPropsDlg::IDC_DURATION, "25"}, // beyond the 20 ms interval
        {CSynapticPropsDlg::IDC_MEAN_CONTENT, "0"}, {CSynapticPropsDlg::IDC_BLOCK_C, "0"},
        {CSynapticPropsDlg::IDC_UNBLOCK_C, "0"},    {CSynapticPropsDlg::IDC_CA_FOR_MAX, "0"},
        {CSynapticPropsDlg::IDC_AMPLITUDE, "-1"},   {CSynapticPropsDlg::IDC_FAC_TAU, "-1"},
        {CSynapticPropsDlg::IDC_POOL, "65536"},     {CSynapticPropsDlg::IDC_POOL, "-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSynapticPropsDlg dlg;
        // The second argument is the repeat interval that the duration is checked against, which
        // is why 25 fails.
        dlg.LoadFrom(d.m_synapses[0], 20.0);
        dlg.OnInitDialog();
        dlg.GetControlAs<QLineEdit>(c.id)->setText(c.text);
        // Created after OnInitDialog, so that it counts only the message raised by the failed
        // check.
        DialogRecorder recorder;
        EXPECT_FALSE(dlg.UpdateData(true));
        EXPECT_EQ(recorder.messages.size(), 1u);
    }
    CSynapticPropsDlg dlg;
    dlg.LoadFrom(d.m_synapses[0], 20.0);
    dlg.OnInitDialog();
    // 65535 is the largest pool accepted, the top of the unsigned 16-bit range; 65536 is refused
    // above.
    dlg.GetControlAs<QLineEdit>(CSynapticPropsDlg::IDC_POOL)->setText("65535");
    EXPECT_TRUE(dlg.UpdateData(true));
}

TEST(SynapticPropsDlg, ConductanceDecreaseWarnsAndLocksItsControls) {
    CNeuronData d;
    CSynapse& s = d.m_synapses[3]; // muscarinic: a decrease, facilitation rate 1.3
    CSynapticPropsDlg dlg;
    dlg.LoadFrom(s, s.m_dRepeatInterval);
    // Must exist before OnInitDialog here, because the note is raised while the dialog is being
    // set up.
    DialogRecorder recorder;
    dlg.OnInitDialog();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(
        recorder.messages[0].startsWith("NOTE: conductance decrease synapses cannot facilitate"));
    EXPECT_TRUE(dlg.GetControlAs<QLineEdit>(CSynapticPropsDlg::IDC_FAC_RATE)->isReadOnly());
    EXPECT_FALSE(dlg.GetControl(CSynapticPropsDlg::IDC_QUANTAL)->isEnabled());
    // The locks follow the radio button at once, without OK.
    dlg.GetControlAs<QRadioButton>(CSynapticPropsDlg::IDC_INCREASE)->click();
    EXPECT_FALSE(dlg.GetControlAs<QLineEdit>(CSynapticPropsDlg::IDC_FAC_RATE)->isReadOnly());
    EXPECT_TRUE(dlg.GetControl(CSynapticPropsDlg::IDC_QUANTAL)->isEnabled());
}

} // namespace
} // namespace apptest
