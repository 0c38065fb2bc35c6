// The nerve-cell Setup view in a whole application: the channel list with
// Block and the Channels menu, the clamp switch, the fields, the drugs and
// the kinetics graph.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>

#include "models/neuron/ChannelKineticsDlg.h"
#include "models/neuron/NeuronDialogs.h"
#include "models/neuron/SetupNeuron.h"
#include "tests/models/neuron/NeuronAppFixture.h"
#include "tests/support/Render.h"

namespace apptest {
namespace {

// Drives the Setup form as a user would, by clicks, typed keys and menu commands, and then checks
// the model, the form and the Results view together. File names, answers and modal hooks have to
// be queued before the command that opens the dialog, because the command runs the dialog to its
// end. Changes made straight to the model reach the views only after an update with a hint. The
// drawing tests instead render the form at several scales and count pixels of the wrong colour.
// Several checks rely on the trace numbering, in which channel n, counted from 0, starts at 15 +
// 4n with its current.
class NeuronSetupTest : public NeuronAppTest {
protected:
    CSetupNeuron* Setup() const {
        return dynamic_cast<CSetupNeuron*>(Doc()->SetupFrame()->GetActiveView());
    }
    void ActivateSetup() { Main()->ActivateFrame(Doc()->SetupFrame()); }
    QString Item(int row) const { return Setup()->ChannelList()->item(row)->text(); }
    // The entry's state is brought up to date by opening its menu, so that must come before it is
    // read. A missing entry is reported as a failure of its own, since the false returned would
    // otherwise satisfy a test that expects the entry to be disabled.
    bool MenuEnabled(UINT id) {
        QAction* a = Main()->FindMenuAction(id);
        if (!a) {
            ADD_FAILURE() << "no menu entry " << id;
            return false;
        }
        OpenMenuOf(a);
        return a->isEnabled();
    }
};

// The schematic at scales 1, 1.5 and 2: nothing of it is drawn on the
// drugs group (its panel shows only its own controls and caption), and the
// electrodes end on the membrane, not under the labels in the cell.
TEST_F(NeuronSetupTest, TheSchematicLeavesTheDrugsGroupAndTheCellsLabelsClear) {
    ActivateSetup();
    Main()->show();
    QCoreApplication::processEvents();
    CSetupNeuron* v = Setup();
    // Dialog units are doubled to get pixels: 6, 62, 76, 78 become 12, 124, 152, 156. The panel
    // therefore covers columns 12 to 163 and rows 124 to 279.
    const QRect drugs(12, 124, 152, 156); // the drugs panel, dialog units (6, 62, 76, 78)
    std::vector<QRect> own;
    for (QWidget* c : v->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible() && drugs.intersects(c->geometry())) own.push_back(c->geometry());
    // The caption is painted by the view and is no child widget, so the search above cannot find
    // it and its area is added by hand.
    own.emplace_back(20, 124, 140, 20); // the caption "Blocking drugs"
    for (double scale : {1.0, 1.5, 2.0}) {
        const QImage img = RenderAt(v, scale);
        // The background colour is sampled two pixels in from the bottom-left corner, at (14, 277)
        // in logical pixels. That spot must stay free of controls and drawing, or each comparison
        // below is made against the wrong colour.
        const QRgb panel =
            img.pixel(int((drugs.left() + 2) * scale), int((drugs.bottom() - 2) * scale));
        int foreign = 0;
        // QRect's bottom is the last row inside it, hence the + 1. At scale 1.5 the rows run from
        // 124 * 1.5 = 186 up to, but not including, 280 * 1.5 = 420.
        for (int y = int(drugs.top() * scale); y < int((drugs.bottom() + 1) * scale); ++y)
            for (int x = int(drugs.left() * scale); x < int((drugs.right() + 1) * scale); ++x) {
                // The control rectangles are in logical pixels, so each image pixel is scaled back
                // before it is compared with them.
                const QPoint logical(int(x / scale), int(y / scale));
                if (std::any_of(own.begin(), own.end(), [&](const QRect& r) {
                        // Each rectangle grows by one pixel on every side, so that edges blurred
                        // or rounded by scaling are not counted as foreign.
                        return r.adjusted(-1, -1, 1, 1).contains(logical);
                    }))
                    continue;
                if (img.pixel(x, y) != panel) ++foreign;
            }
        EXPECT_EQ(foreign, 0) << "scale " << scale;
        for (int id : {IDC_NS_DIAM_LABEL, IDC_NS_DIAM_UNIT, IDC_NS_CA_LABEL}) {
            const QRect r = Control(v, id)->geometry();
            int red = 0;
            for (int y = int(r.top() * scale); y < int((r.bottom() + 1) * scale); ++y)
                for (int x = int(r.left() * scale); x < int((r.right() + 1) * scale); ++x)
                    if ((img.pixel(x, y) & 0xFFFFFF) == 0xFF0000) ++red;
            // The electrodes are pure red, so one such pixel within a label's rectangle means a
            // line runs under its text.
            EXPECT_EQ(red, 0) << "label " << id << " at scale " << scale;
        }
    }
}

// Between the caption "Stimulating" and the protocol groups only the red
// electrode leaves the groups: nothing dark stands beside the caption.
TEST_F(NeuronSetupTest, NothingStraysBesideTheStimulatingCaption) {
    ActivateSetup();
    QCoreApplication::processEvents();
    // From the caption's right end (dialog unit 164) to the current clamp
    // group (170), around the electrode's start (row 30).
    const QRect gap(329, 54, 10, 13);
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const QImage img = RenderAt(Setup(), scale);
        int dark = 0;
        for (int y = int(gap.top() * scale); y < int((gap.bottom() + 1) * scale); ++y)
            for (int x = int(gap.left() * scale); x < int((gap.right() + 1) * scale); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Dark means all three components below 100. The electrode's red has a red
                // component of 255 and is not counted, nor is a mid grey.
                dark += c.red() < 100 && c.green() < 100 && c.blue() < 100;
            }
        EXPECT_EQ(dark, 0) << "scale " << scale;
    }
}

TEST_F(NeuronSetupTest, ChannelListNamesTheChannelsAndBlockTogglesThem) {
    CSetupNeuron* s = Setup();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->ChannelList()->count(), 2);
    EXPECT_EQ(Item(0), "1: Fast Na channel");
    EXPECT_EQ(Item(1), "2: Delayed rectifier K");
    auto* block = Control<QPushButton>(s, IDC_NS_BLOCK);
    s->ChannelList()->setCurrentRow(1);
    Click(s, IDC_NS_BLOCK);
    EXPECT_EQ(Item(1), "2 (blocked): Delayed rectifier K");
    EXPECT_FALSE(Data()->Channel(1)->m_bActive);
    EXPECT_EQ(block->text(), "Unblock");
    // The button's text follows the selected channel's state, so moving the selection alone must
    // change it.
    s->ChannelList()->setCurrentRow(0);
    EXPECT_EQ(block->text(), "Block");
    s->ChannelList()->setCurrentRow(1);
    EXPECT_EQ(block->text(), "Unblock");
    // Identity hidden: numbers only.
    Data()->m_bShow[NEURON_SHOW_CHANNEL_IDENTITY] = FALSE;
    Doc()->UpdateAllViews(nullptr, HINT_HIDESHOW);
    EXPECT_EQ(Item(0), "1: ");
    EXPECT_EQ(Item(1), "2 (blocked): ");
    // No selection: the message.
    s->ChannelList()->setCurrentRow(-1);
    dialogs.Clear();
    Click(s, IDC_NS_PROPS);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "No channel is currently selected. Click a channel in the list box.");
}

TEST_F(NeuronSetupTest, ChannelsAddDelLoadSaveOnlyBetweenRuns) {
    ActivateSetup();
    CSetupNeuron* s = Setup();
    const std::string path = Path("k.chn");
    s->ChannelList()->setCurrentRow(1);
    dialogs.files.push_back(QString::fromStdString(path));
    Menu(ID_NS_CHANNEL_SAVE);
    // Loading the file just saved appends a copy of channel 2 as a third channel and selects it.
    dialogs.files.push_back(QString::fromStdString(path));
    Menu(ID_NS_CHANNEL_LOAD);
    ASSERT_EQ(Data()->ChannelCount(), 3);
    EXPECT_EQ(Data()->Channel(2)->m_strName, "Delayed rectifier K");
    EXPECT_EQ(s->ChannelList()->currentRow(), 2);
    EXPECT_EQ(Item(2), "3: Delayed rectifier K");
    // The Results view's labels follow at once.
    EXPECT_EQ(Results()->TraceLabel(15 + 8), "iDK");

    Menu(ID_NS_CHANNEL_ADD);
    EXPECT_EQ(Data()->ChannelCount(), 4);
    // Deleting asks for confirmation, so the answer must be waiting before the command runs. The
    // channels behind the deleted one move up and are renumbered.
    dialogs.answers.push_back(IDYES);
    s->ChannelList()->setCurrentRow(0);
    Menu(ID_NS_CHANNEL_DEL);
    EXPECT_EQ(Data()->ChannelCount(), 3);
    EXPECT_EQ(Item(0), "1: Delayed rectifier K");

    // During a run, paused included, the list cannot change.
    Click(Results(), IDC_RUN_START);
    // A second click on Start during a run pauses it.
    Click(Results(), IDC_RUN_START);
    ASSERT_EQ(g_nRunState, RUN_PAUSED);
    ActivateSetup();
    EXPECT_FALSE(MenuEnabled(ID_NS_CHANNEL_ADD));
    EXPECT_FALSE(MenuEnabled(ID_NS_CHANNEL_DEL));
    EXPECT_FALSE(MenuEnabled(ID_NS_CHANNEL_LOAD));
    // Calling the handler directly goes past the disabled menu entry, which shows that the handler
    // itself refuses while a run is paused.
    s->OnChannelAdd();
    EXPECT_EQ(Data()->ChannelCount(), 3);
    Results()->OnEnd();
    ASSERT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_TRUE(MenuEnabled(ID_NS_CHANNEL_ADD));
    // A tenth channel still gets its labels, numbered.
    for (int i = 0; i < 7; ++i)
        s->OnChannelAdd();
    ASSERT_EQ(Data()->ChannelCount(), 10);
    Data()->m_bShow[NEURON_SHOW_CHANNEL_IDENTITY] = FALSE;
    Doc()->UpdateAllViews(nullptr, HINT_NEURON_CHANNELS);
    // The tenth channel has index 9, so its current is trace 15 + 36 = 51. With identities hidden
    // the label uses the number counted from 1.
    EXPECT_EQ(Results()->TraceLabel(15 + 4 * 9), "i10");
    EXPECT_EQ(Item(9), "10: ");
}

TEST_F(NeuronSetupTest, ClampSwitchSwapsEditableGroupsAndAxisRanges) {
    CSetupNeuron* s = Setup();
    auto* amp = Control<QLineEdit>(s, IDC_NS_PULSE1_AMP);
    auto* hold = Control<QLineEdit>(s, IDC_NS_HOLD_POT);
    EXPECT_EQ(amp->text(), "2");
    EXPECT_FALSE(amp->isReadOnly());
    EXPECT_TRUE(hold->isReadOnly());
    // An unusual top for current clamp. It must give way to voltage clamp's own 20 and return on
    // switching back, so each clamp mode keeps its own axis ranges.
    Data()->m_dAxisTop[NEURON_AXIS_VOLTAGE] = 55;
    Choose(s, IDC_NS_VOLTAGE_CLAMP);
    EXPECT_EQ(Data()->m_nClampMode, NEURON_VOLTAGE_CLAMP);
    EXPECT_TRUE(amp->isReadOnly());
    EXPECT_FALSE(hold->isReadOnly());
    EXPECT_EQ(Data()->m_dAxisTop[NEURON_AXIS_VOLTAGE], 20.0);
    EXPECT_EQ(Results()->AxisWindow(NEURON_AXIS_VOLTAGE)->m_dTop, 20.0);
    Choose(s, IDC_NS_CURRENT_CLAMP);
    EXPECT_EQ(Data()->m_dAxisTop[NEURON_AXIS_VOLTAGE], 55.0);
    EXPECT_FALSE(amp->isReadOnly());
}

TEST_F(NeuronSetupTest, FieldsAreCheckedAndStoredInTheirUnits) {
    CSetupNeuron* s = Setup();
    ActivateSetup();
    // Each row types a text into one field and names the model member it feeds. For a refused row
    // the expected value is what the model held before: 1001 leaves the 0.005 stored by the row
    // above it, and 0.05 leaves the diameter at 50.
    struct Case {
        int id;
        const char* text;
        double CNeuronData::*member;
        double expected;
        bool refused;
    } cases[] = {{IDC_NS_PULSE1_AMP, "5", &CNeuronData::m_dPulse1Amp, 0.005, false},
                 {IDC_NS_PULSE1_AMP, "1001", &CNeuronData::m_dPulse1Amp, 0.005, true},
                 {IDC_NS_CA_OUT, "2", &CNeuronData::m_dCaOut, 2e6, false},
                 {IDC_NS_DIAMETER, "0.05", &CNeuronData::m_dDiameter, 50, true},
                 {IDC_NS_PULSE2_DUR, "1001", &CNeuronData::m_dPulse2Dur, 80, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* e = Control<QLineEdit>(s, c.id);
        e->setFocus();
        QCoreApplication::processEvents();
        // The typed keys must replace the old text; without the selection they would be added to
        // it.
        e->selectAll();
        dialogs.Clear();
        QTest::keyClicks(e, c.text);
        // Leaving the field is what has its text checked and stored, so the result can be read
        // only after the Tab.
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(Data()->*c.member, c.expected);
        EXPECT_EQ(dialogs.messages.size(), c.refused ? 1u : 0u);
        if (c.refused) s->UpdateData(false); // the form shows the model again
    }
}

TEST_F(NeuronSetupTest, DefineDrugsRefreshesTheChecks) {
    CSetupNeuron* s = Setup();
    auto* ttx = Control<QCheckBox>(s, IDC_NS_DRUG1);
    EXPECT_EQ(ttx->text(), "TTX");
    EXPECT_TRUE(ttx->isVisibleTo(s));
    // The fourth drug has no name yet, and a drug without one gets no visible check box.
    EXPECT_FALSE(Control<QCheckBox>(s, IDC_NS_DRUG1 + 3)->isVisibleTo(s));
    ttx->click();
    EXPECT_TRUE(Data()->m_bDrugApplied[0]);
    EXPECT_EQ(Control<QLabel>(s, IDC_NS_PLUS_DRUGS)->text(), "+ drug(s)");
    ActivateSetup();
    // The hook stands in for the user in the modal dialog: it blanks the first drug's name and
    // accepts. It has to exist before the menu command opens the dialog.
    ScopedModalHook hook([](CDialog& dlg) {
        dlg.GetControlAs<QLineEdit>(CNeuronDrugsDlg::kNameIds[0])->setText("  ");
        dlg.OnOK();
        return IDOK;
    });
    Menu(ID_NS_DRUGS_DEFINE);
    EXPECT_FALSE(Data()->m_bDrugApplied[0]);
    EXPECT_FALSE(ttx->isVisibleTo(s));
    EXPECT_EQ(Control<QLabel>(s, IDC_NS_PLUS_DRUGS)->text(), "");
}

TEST_F(NeuronSetupTest, VoltageClampWithTTXHasNoSodiumCurrent) {
    CSetupNeuron* s = Setup();
    Choose(s, IDC_NS_VOLTAGE_CLAMP);
    Control<QCheckBox>(s, IDC_NS_DRUG1)->click(); // TTX blocks channel 1
    Type(Control<QLineEdit>(Results(), IDC_DURATION), "15");
    Click(s, IDC_START);
    ASSERT_EQ(g_nRunState, RUN_RUNNING);
    EXPECT_FALSE(s->isEnabled());
    double maxNa = 0.0, maxK = 0.0;
    // Stepping by hand lets the currents be sampled after each step, so a brief peak between two
    // looks is not missed.
    while (g_nRunState == RUN_RUNNING) {
        Results()->IdleStep();
        // Value 15 is the current of the first channel and 19, four further on, that of the
        // second.
        maxNa = std::max(maxNa, std::abs(Results()->Engine().Value(15)));
        maxK = std::max(maxK, std::abs(Results()->Engine().Value(19)));
    }
    // Exactly zero is expected, not just a small value, because a blocked channel must add no
    // current at all.
    EXPECT_EQ(maxNa, 0.0);
    EXPECT_GT(maxK, 1.0); // the step to 0 mV opens the potassium channel
    EXPECT_TRUE(s->isEnabled());
}

// ---- the kinetics graph ----

TEST_F(NeuronSetupTest, KineticsGraphModesPickTheirChannelsAndMaxima) {
    CNeuronData* d = Data();
    CChannelKineticsDlg dlg(d, d->ChannelCount());
    dlg.resize(600, 420);
    dlg.OnInitDialog();
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.windowTitle(), "Activation Variables");
    // Curve takes the pass first and the channel second, both from 0. Pass 1 is filled only in
    // modes that draw a second set, such as the beta curves.
    CNeuronChannelGraph* g = dlg.Graph();
    ASSERT_FALSE(g->Curve(0, 0).empty());
    ASSERT_FALSE(g->Curve(0, 1).empty());
    // m inf of the sodium channel at -100 mV is near 0 and rises toward 1.
    EXPECT_LT(g->Curve(0, 0).front(), 0.01);
    EXPECT_GT(g->Curve(0, 0).back(), 0.9);
    // Mode 2, for example, expects curves for both channels up to 4.0, while mode 5 expects both
    // passes for channel 1 alone, up to 25. A curve left over from the previous mode would fail
    // the checks for empty ones.
    struct Case {
        int mode;
        double yMax;
        bool first, second; // curves of channels 1 and 2
        bool secondPass;    // beta curves
    } cases[] = {{1, 1.0, true, false, false},
                 {2, 4.0, true, true, false},
                 {3, 25.0, true, false, false},
                 {5, 25.0, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        dlg.OnMode(c.mode);
        EXPECT_EQ(dlg.windowTitle(), CChannelKineticsDlg::kTitles[c.mode]);
        EXPECT_EQ(g->m_dYMax, c.yMax);
        EXPECT_EQ(!g->Curve(0, 0).empty(), c.first);
        EXPECT_EQ(!g->Curve(0, 1).empty(), c.second);
        EXPECT_EQ(!g->Curve(1, 0).empty(), c.secondPass);
    }
    // A failing channel warns once, not at each repaint or resize.
    d->Channel(0)->m_nEquationKind = 2;
    d->Channel(0)->m_formula[FORMULA_M_INF].m_strText = "2";
    // The formula's new text takes effect only once compiled. The constant m inf of 2 then makes
    // the channel fail when its curve is worked out.
    d->Channel(0)->CompileFormulas();
    dialogs.Clear();
    dlg.OnMode(0);
    const size_t warnings = dialogs.messages.size();
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(g->Failed());
    g->repaint();
    dlg.resize(620, 430);
    // A resize is delivered as an event, so the queue has to run before the warnings are counted
    // again.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages.size(), warnings);
    // An empty span draws nothing and divides by nothing.
    g->m_dYMax = g->m_dYMin;
    g->repaint();
    dlg.hide();
}

} // namespace
} // namespace apptest
