// The nerve-cell Results view in a whole application: the default sweep
// with its spike and synaptic potential, the sweep and trigger modes, the
// delay, the results file, the Speed dialog and the quantal statistics.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <fstream>

#include "models/neuron/NeuronDialogs.h"
#include "tests/models/neuron/NeuronAppFixture.h"

namespace apptest {
namespace {

class NeuronResultsTest : public NeuronAppTest {};

TEST_F(NeuronResultsTest, DefaultSweepDrawsTheSpikeAndTheSynapticPotential) {
    CResultsNeuron* v = Results();
    RunToEnd();
    ASSERT_EQ(g_nRunState, RUN_ENDED);
    // 30 ms at 0.04 ms: the sweep times 0, 0.04, ... up to 29.96.
    EXPECT_NEAR(double(v->StepCount()), 750.0, 1.0);
    const QImage img = v->TraceImage().copy();
    CAxisScaleCtrl* volt = v->AxisWindow(NEURON_AXIS_VOLTAGE);
    const double pxPerMs = v->PlotRect().Width() / 30.0;
    const QRgb red = qRgb(255, 0, 0);
    auto col = [&](double ms) { return int(ms * pxPerMs); };
    // The pulse at 1 ms fires a spike above 0 mV before 4 ms.
    const int spike = TopRowOf(img, red, col(2.0), col(4.0));
    ASSERT_GE(spike, 0);
    EXPECT_LT(spike, volt->ValueToRow(0.0));
    // Synapse A's release at 10 ms depolarises the cell by a few mV.
    const int before = TopRowOf(img, red, col(8.0), col(9.8));
    const int epsp = TopRowOf(img, red, col(10.2), col(13.0));
    ASSERT_GE(before, 0);
    ASSERT_GE(epsp, 0);
    EXPECT_LT(epsp, before - 2);
    EXPECT_GT(epsp, volt->ValueToRow(0.0));
    // The labels name the channels by their mnemonics.
    EXPECT_EQ(v->TraceLabel(15 + 4 + 2), "mDK");
}

TEST_F(NeuronResultsTest, TextFileHasLabelTitlesAndTwoRowsAtTimeZero) {
    const std::string path = Path("run.txt");
    dialogs.files.push_back(QString::fromStdString(path));
    Data()->m_dDuration = 0.2;
    Results()->m_bSaveText = TRUE;
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    RunToEnd();
    std::ifstream f(path);
    std::string titles, first, second, line;
    std::getline(f, titles);
    std::getline(f, first);
    std::getline(f, second);
    int rows = 2;
    while (std::getline(f, line))
        ++rows;
    // Shown in current clamp by default: the fixed traces but calcium (its
    // axis is hidden), synapse A's two, and each channel's current and conductance.
    const std::string pad(13, ' ');
    EXPECT_EQ(titles, "Time (ms)        volt " + pad + "iStim" + pad + "iLk  " + pad + "iTot " +
                          pad + "iSynA" + pad + "gSynA" + pad + "iNa" + pad + "gNa" + pad + "iDK" +
                          pad + "gDK" + pad);
    EXPECT_EQ(first.substr(0, 34), "0.000000         -70.000000       ");
    EXPECT_EQ(second.substr(0, 17), "0.000000         ");
    EXPECT_EQ(rows, 1 + int(Results()->StepCount()));
}

TEST_F(NeuronResultsTest, FirstStartAfterOpeningADocumentWithTablesAndTheAdaptiveMethodRuns) {
    // Saved and opened again, the document's channels have no tables yet:
    // the first Start builds them behind their progress window, whose event
    // passes must not step a run that is still being prepared.
    Data()->m_bUseLookupTable = TRUE;
    Data()->m_nMethod = NEURON_ADAPTIVE;
    Data()->m_dDuration = 5.0;
    const std::string doc = Path("tables.vtx");
    SaveAs(doc);
    ASSERT_TRUE(Doc()->OnOpenDocument(doc));
    ASSERT_EQ(Data()->m_bUseLookupTable, TRUE);
    ASSERT_EQ(Data()->m_nMethod, NEURON_ADAPTIVE);
    const std::string path = Path("tables.txt");
    dialogs.files.push_back(QString::fromStdString(path));
    Results()->m_bSaveText = TRUE;
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    dialogs.Clear();

    Click(Results(), IDC_RUN_START);
    ASSERT_EQ(g_nRunState, RUN_RUNNING);
    App()->Idle()->RunUntilIdle(10000000);
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().toStdString();
    EXPECT_GT(Results()->StepCount(), 10);
    EXPECT_FALSE(AllWhite(Results()->TraceImage()));
    // The sweep's spike is drawn as in a run without tables.
    const int spike = TopRowOf(Results()->TraceImage(), qRgb(255, 0, 0));
    ASSERT_GE(spike, 0);
    EXPECT_LT(spike, Results()->AxisWindow(NEURON_AXIS_VOLTAGE)->ValueToRow(0.0));
    std::ifstream f(path);
    int rows = 0;
    for (std::string line; std::getline(f, line);)
        ++rows;
    EXPECT_EQ(rows, 2 + int(Results()->StepCount())) << "the titles, the row at 0, a row a step";
}

TEST_F(NeuronResultsTest, LevelTriggerWaitsForTheLevelAndDrawsNothingMeanwhile) {
    CResultsNeuron* v = Results();
    Data()->m_dPulse1Amp = 0.0;
    Data()->m_synapses[0].m_bActive = FALSE;
    Choose(v, IDC_NR_LEVEL); // -60 mV; the cell rests at -70 mV
    EXPECT_EQ(Data()->m_nTriggerMode, NEURON_TRIGGER_LEVEL);
    Click(v, IDC_RUN_START);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(v->IdleStep());
    EXPECT_FALSE(v->InSweep());
    EXPECT_TRUE(AllWhite(v->TraceImage()));
    Click(v, IDC_RUN_END);
    // With the pulse back the sweep starts at the first step above the level.
    Data()->m_dPulse1Amp = 0.002;
    Click(v, IDC_RUN_CLEAR);
    Click(v, IDC_RUN_START);
    while (g_nRunState == RUN_RUNNING && !v->InSweep())
        v->IdleStep();
    EXPECT_GT(v->Engine().Value(0), -60.0);
    EXPECT_GT(v->Engine().RunTime(), 1.0);
}

TEST_F(NeuronResultsTest, DelayCountsOnTheElapsedTextBeforeTheSweep) {
    CResultsNeuron* v = Results();
    Type(Control<QLineEdit>(v, IDC_NR_DELAY), "100");
    EXPECT_EQ(Data()->m_dTriggerDelay, 100.0);
    Click(v, IDC_RUN_START);
    v->IdleStep();
    auto* elapsed = Control<QLabel>(v, IDC_NR_ELAPSED);
    EXPECT_TRUE(elapsed->isVisible());
    EXPECT_EQ(elapsed->text(), "0 ms");
    while (v->Engine().RunTime() < 60)
        v->IdleStep();
    EXPECT_EQ(elapsed->text(), "50 ms");
    EXPECT_FALSE(v->InSweep());
    while (v->Engine().RunTime() < 100.5)
        v->IdleStep();
    EXPECT_TRUE(v->InSweep());
    EXPECT_FALSE(elapsed->isVisible());
    Click(v, IDC_RUN_END);
}

TEST_F(NeuronResultsTest, FreeRunAndRollCarryOnAfterTheFirstSweep) {
    struct Case {
        int mode;
        bool whiteAfterSweep;
    } cases[] = {{NEURON_FREE_ERASE, true}, {NEURON_FREE_STORE, false}, {NEURON_ROLL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CResultsNeuron* v = Results();
        Choose(v, IDC_NR_SINGLE + c.mode);
        EXPECT_EQ(Data()->m_nSweepMode, c.mode);
        Type(Control<QLineEdit>(v, IDC_DURATION), "4");
        Click(v, IDC_RUN_START);
        // The first sweep, then the pass that ends it.
        while (v->Engine().SweepTime() <= 4.0 - 0.04 && !v->Rolling())
            ASSERT_TRUE(v->IdleStep());
        ASSERT_TRUE(v->IdleStep());
        EXPECT_EQ(g_nRunState, RUN_RUNNING);
        EXPECT_EQ(AllWhite(v->TraceImage()), c.whiteAfterSweep);
        EXPECT_EQ(v->Rolling(), c.mode == NEURON_ROLL);
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(v->IdleStep());
        if (c.mode == NEURON_ROLL) {
            EXPECT_DOUBLE_EQ(v->Engine().SweepTime(), 4.0 - 0.04);
        }
        Click(v, IDC_RUN_END);
        Click(v, IDC_RUN_CLEAR);
    }
}

TEST_F(NeuronResultsTest, SweepShorterThanTheTimeStepIsRefused) {
    CResultsNeuron* v = Results();
    Type(Control<QLineEdit>(v, IDC_DURATION), "0.01");
    dialogs.Clear();
    Click(v, IDC_RUN_START);
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].contains("shorter than the time step"));
}

TEST_F(NeuronResultsTest, SpeedDialogKeepsRungeKuttaAndRefusesOutOfRange) {
    Data()->m_nMethod = NEURON_RUNGE_KUTTA;
    {
        ScopedModalHook hook([&](CDialog& dlg) {
            EXPECT_FALSE(
                dlg.GetControlAs<QRadioButton>(CNeuronSpeedDlg::IDC_ADAPTIVE)->isChecked());
            EXPECT_FALSE(dlg.GetControlAs<QRadioButton>(CNeuronSpeedDlg::IDC_FIXED)->isChecked());
            dlg.GetControlAs<QLineEdit>(CNeuronSpeedDlg::IDC_TIME_STEP)->setText("0.02");
            dlg.OnOK();
            return IDOK;
        });
        Menu(ID_OPTIONS_SPEED);
    }
    EXPECT_EQ(Data()->m_nMethod, NEURON_RUNGE_KUTTA);
    EXPECT_EQ(Data()->m_dTimeStep, 0.02);
    EXPECT_FALSE(Doc()->IsModified());

    struct Case {
        int field;
        const char* text;
        bool accepted;
    } cases[] = {{CNeuronSpeedDlg::IDC_MAX_DELTA_ACTIV, "0.00001", true},
                 {CNeuronSpeedDlg::IDC_MAX_DELTA_ACTIV, "0.06", false},
                 {CNeuronSpeedDlg::IDC_SLOW_DOWN, "10000001", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool ended = false;
        ScopedModalHook hook([&](CDialog& dlg) {
            dlg.GetControlAs<QRadioButton>(CNeuronSpeedDlg::IDC_ADAPTIVE)->setChecked(true);
            dlg.GetControlAs<QLineEdit>(c.field)->setText(c.text);
            dlg.OnOK();
            ended = dlg.IsEnded();
            return IDCANCEL;
        });
        Menu(ID_OPTIONS_SPEED);
        EXPECT_EQ(ended, c.accepted);
    }
    EXPECT_EQ(Data()->m_nMethod, NEURON_ADAPTIVE);
    EXPECT_EQ(Data()->m_dMaxDeltaActiv, 0.00001);
}

TEST_F(NeuronResultsTest, QuantalContentListsTheHistogramOfTheLastRun) {
    CResultsNeuron* v = Results();
    QAction* a = Main()->FindMenuAction(ID_NR_QUANTAL_A);
    ASSERT_NE(a, nullptr);
    OpenMenuOf(a);
    EXPECT_FALSE(a->isEnabled()); // no quantal run yet
    CSynapse& s = Data()->m_synapses[0];
    s.m_bQuantal = TRUE;
    s.m_nReleasablePool = 20;
    s.m_dMeanQuantalContent = 4;
    Data()->m_dDuration = 60; // releases at 10, 30 and 50 ms
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    RunToEnd();
    // A pool changed after the run changes neither the list nor its size.
    s.m_nReleasablePool = 3;
    OpenMenuOf(a);
    ASSERT_TRUE(a->isEnabled());
    QString list;
    QString count;
    ScopedModalHook hook([&](CDialog& dlg) {
        list = dlg.GetControlAs<QPlainTextEdit>(CQuantalContentDlg::IDC_LIST)->toPlainText();
        count = dlg.GetControlAs<QLineEdit>(CQuantalContentDlg::IDC_COUNT)->text();
        return IDOK;
    });
    a->trigger();
    Main()->RunPendingCommands();
    EXPECT_EQ(count, "3");
    const QStringList lines = list.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 21);
    EXPECT_EQ(lines[0], "Content\tCount");
    int total = 0;
    for (int n = 0; n <= 20; ++n) {
        const QStringList cells = lines[1 + n].split('\t');
        ASSERT_EQ(cells.size(), 2);
        EXPECT_EQ(cells[0].toInt(), n);
        total += cells[1].toInt();
    }
    EXPECT_EQ(total, 3);
    // Hidden by Hide/Show: no statistics.
    Data()->m_bShow[NEURON_ALLOW_QUANTAL_DISPLAY] = FALSE;
    OpenMenuOf(a);
    EXPECT_FALSE(a->isEnabled());
    (void)v;
}

// ---- the small data dialogs ----

TEST(NeuronDialogs, DrugsComeBackUpperCasedAndBlankNamesUnapplied) {
    CNeuronData d;
    d.m_bDrugApplied[0] = d.m_bDrugApplied[1] = TRUE;
    CNeuronDrugsDlg dlg;
    dlg.LoadFrom(d);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetControlAs<QLineEdit>(CNeuronDrugsDlg::kNameIds[2])->text(), "alphaBT");
    dlg.GetControlAs<QLineEdit>(CNeuronDrugsDlg::kNameIds[0])->setText("   ");
    dlg.GetControlAs<QLineEdit>(CNeuronDrugsDlg::kBlockIds[0])->setText("1a");
    dlg.GetControlAs<QLineEdit>(CNeuronDrugsDlg::kBlockIds[1])->setText("");
    ASSERT_TRUE(dlg.UpdateData(true));
    dlg.StoreTo(d);
    EXPECT_EQ(d.m_strDrugName[0], "");
    EXPECT_EQ(d.m_strDrugBlocks[0], "1A");
    EXPECT_FALSE(d.m_bDrugApplied[0]);
    // A named drug keeps its flag whatever its list; an empty list blocks nothing.
    EXPECT_EQ(d.m_strDrugName[1], "TEA");
    EXPECT_TRUE(d.m_bDrugApplied[1]);
    EXPECT_FALSE(d.DrugBlocksChannel(1));
}

TEST(NeuronDialogs, CalciumShowsFourDecimalsAndParsesStrictly) {
    CNeuronData d;
    CCalciumProps dlg;
    dlg.LoadFrom(d);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetControlAs<QLineEdit>(CCalciumProps::IDC_INFLOW)->text(), "2.0000");
    EXPECT_EQ(dlg.GetControlAs<QLineEdit>(CCalciumProps::IDC_MINIMUM)->text(), "0.1000");
    dlg.GetControlAs<QLineEdit>(CCalciumProps::IDC_INFLOW)->setText("3");
    ASSERT_TRUE(dlg.UpdateData(true));
    dlg.StoreTo(d);
    EXPECT_DOUBLE_EQ(d.m_dCaInflow, 0.003);
    dlg.GetControlAs<QLineEdit>(CCalciumProps::IDC_TAU)->setText("5x");
    DialogRecorder recorder;
    EXPECT_FALSE(dlg.UpdateData(true));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "Please enter a number.");
}

TEST(NeuronDialogs, PassiveRefusesTheFirstValueOutOfRangeInExchangeOrder) {
    CNeuronData d;
    CPassiveNeuronProps dlg;
    dlg.LoadFrom(d);
    dlg.OnInitDialog();
    dlg.GetControlAs<QLineEdit>(CPassiveNeuronProps::IDC_LEAK_E)->setText("300");
    dlg.GetControlAs<QLineEdit>(CPassiveNeuronProps::IDC_CM)->setText("0");
    DialogRecorder recorder;
    EXPECT_FALSE(dlg.UpdateData(true));
    ASSERT_EQ(recorder.messages.size(), 1u);
    // Capacitance is exchanged before the leak potential.
    EXPECT_TRUE(recorder.messages[0].contains("0.0001")) << recorder.messages[0].toStdString();
}

// The increment adds the step to an amplitude as the Setup form shows it
// (nA; stored in uA), refuses a value beyond the form's range with the
// message, and with no entry chosen (a stored -1) changes nothing.
TEST_F(NeuronResultsTest, IncrementStepsTheShownAmplitudeWithinTheFormsRange) {
    CNeuronData* d = Data();
    CResultsNeuron* v = Results();
    auto* list = Control<QComboBox>(v, IDC_INC_STIM_PARAM);
    ASSERT_TRUE(list->isVisible());
    list->setCurrentIndex(4); // "Amp 2"
    emit list->activated(4);
    EXPECT_EQ(d->m_nCCIncParam, 4);
    Type(Control<QLineEdit>(v, IDC_INC_STIM_STEP), "0.5");
    EXPECT_EQ(d->m_fCCIncStep, 0.5f);
    d->m_dPulse2Amp = 0.002; // 2 nA
    Doc()->SetModifiedFlag(false);
    Click(v, IDC_INC);
    EXPECT_DOUBLE_EQ(d->m_dPulse2Amp, 0.0025);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(dialogs.messages.empty());

    d->m_dPulse2Amp = 0.9998; // 999.8 nA
    Click(v, IDC_INC);
    EXPECT_EQ(d->m_dPulse2Amp, 0.9998);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "Amp 2 would become 1000.3, outside -1000 to 1000; it is left unchanged.");

    d->m_nCCIncParam = -1;
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    EXPECT_EQ(list->currentIndex(), -1);
    d->m_dPulse2Amp = 0.002;
    Click(v, IDC_INC);
    EXPECT_EQ(d->m_dPulse2Amp, 0.002);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

} // namespace
} // namespace apptest
