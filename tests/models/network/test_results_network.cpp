// The network Results view in a whole application: the default run from
// Start, the results files row by row, the raster and profile modes, the
// editor recoloured by potential during a run, trace setup, the pulse
// buttons, the Memory menu and a trigger neuron that never fires.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <fstream>

#include "models/network/NetworkDialogs.h"
#include "models/network/ResultsNetwork.h"
#include "models/network/SetupNetwork.h"
#include "platform/ui/DC.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/TracePlotter.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

class NetworkResultsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start({"/5"});
        ASSERT_NE(View(), nullptr);
        Main()->ActivateFrame(Doc()->ResultsFrame());
    }
    CResultsNetwork* View() const {
        return dynamic_cast<CResultsNetwork*>(Doc()->ResultsFrame()->GetActiveView());
    }
    CSetupNetwork* Editor() const {
        return dynamic_cast<CSetupNetwork*>(Doc()->SetupFrame()->GetActiveView());
    }
    CNetworkData* Data() const { return View()->NetData(); }
    QPushButton* Button(int id) const {
        return qobject_cast<QPushButton*>(FindControl(View(), id));
    }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // Runs to the end, recording at which run times each neuron fired, and
    // when neuron 2 first left its resting potential.
    std::vector<std::vector<double>> RunRecordingSpikes() {
        std::vector<std::vector<double>> spikes(size_t(Data()->NeuronCount()));
        m_dFirstMove = -1.0;
        Click(IDC_RUN_START);
        EXPECT_EQ(g_nRunState, RUN_RUNNING);
        while (g_nRunState == RUN_RUNNING && View()->IdleStep()) {
            for (int n = 0; n < Data()->NeuronCount(); ++n)
                if (Data()->Neuron(n)->m_bSpike) spikes[size_t(n)].push_back(Data()->m_dRunTime);
            if (m_dFirstMove < 0 && Data()->NeuronCount() > 1 && Data()->Neuron(1)->m_dV != -60.0)
                m_dFirstMove = Data()->m_dRunTime;
        }
        return spikes;
    }
    double m_dFirstMove = -1.0;
    static int CountColour(const QImage& img, QRgb c, QRect r = QRect()) {
        if (r.isNull()) r = img.rect();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) ++n;
        return n;
    }
};

TEST_F(NetworkResultsTest, TheDefaultRunFiresNeuronOneInThePulseAndNeuronTwoAnswers) {
    ASSERT_EQ(Data()->NeuronCount(), 2);
    const auto spikes = RunRecordingSpikes();
    ASSERT_EQ(g_nRunState, RUN_ENDED);
    ASSERT_FALSE(spikes[0].empty());
    // The 30 nA pulse from 50 ms for 100 ms; nothing before it.
    EXPECT_GE(spikes[0].front(), 50.0);
    EXPECT_LE(spikes[0].back(), 150.5);
    // Neuron 2 answers through the 3 ms synapse (7 steps later) with a PSP
    // of (1 - exp(-0.15)) x 25 / 1.5 mV in its first step, below its threshold.
    EXPECT_EQ(m_dFirstMove, spikes[0].front() + 3.5);
    EXPECT_TRUE(spikes[1].empty());
    EXPECT_LE(Data()->m_dRunTime, 300.0);
    // Both traces reach the spike peak row of their axes.
    const QImage img = View()->TraceImage().copy();
    const int peakRow = View()->AxisWindow(0)->ValueToRow(0.0);
    bool red = false;
    for (int x = 0; x < img.width() && !red; ++x)
        red = (img.pixel(x, std::max(0, peakRow + 1)) & 0xFFFFFF) == 0xFF0000;
    EXPECT_TRUE(red);
    EXPECT_GT(CountColour(img, qRgb(0, 128, 0)), 0);
    EXPECT_EQ(Button(IDC_RUN_START)->text(), "&Start");
}

TEST_F(NetworkResultsTest, TheTextFileHoldsSixHundredRowsAndTheBinaryFileFiveHundredNinetyNine) {
    const std::string text = Path("run.txt");
    dialogs.files.push_back(QString::fromStdString(text));
    View()->m_bSaveText = TRUE;
    RunRecordingSpikes();
    std::ifstream f(text);
    std::string title, line;
    std::getline(f, title);
    EXPECT_EQ(title, "Time (ms)        N1               N2               ");
    std::vector<std::string> rows;
    while (std::getline(f, line))
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 600u);
    EXPECT_EQ(rows[0], "0.000000         -60.000000       -60.000000       ");
    for (size_t i = 0; i < rows.size(); i += 97) {
        char time[32];
        std::snprintf(time, sizeof time, "%-17f", 0.5 * double(i));
        EXPECT_EQ(rows[i].substr(0, 17), time) << i;
    }
    EXPECT_EQ(rows.back().substr(0, 17), "299.500000       ");

    const std::string binary = Path("run.flt");
    dialogs.files.push_back(QString::fromStdString(binary));
    View()->m_bSaveText = FALSE;
    View()->m_bSaveBinary = TRUE;
    Click(IDC_RUN_CLEAR);
    RunRecordingSpikes();
    const Bytes b = ReadFile(binary);
    const std::string title2 = "Voltaris: Network module file";
    ASSERT_GT(b.size(), 40u);
    EXPECT_EQ(std::string(b.begin() + 3, b.begin() + 3 + long(title2.size())), title2);
    const size_t header = 2 + 1 + title2.size() + 8 + 4 + 4 + 4 + 8 + 16 * 24;
    ASSERT_EQ(b.size(), header + 599u * 5 * 4);
    // Traces 3 to 5 are hidden: their columns hold 0, the shown ones the
    // potentials, at rest (-60 mV) before the pulse.
    auto value = [&](size_t row, size_t trace) {
        float v;
        std::memcpy(&v, b.data() + header + (row * 5 + trace) * 4, 4);
        return v;
    };
    EXPECT_EQ(value(0, 0), -60.0f);
    EXPECT_EQ(value(0, 1), -60.0f);
    for (size_t row = 0; row < 599; ++row)
        for (size_t trace = 2; trace < 5; ++trace)
            ASSERT_EQ(value(row, trace), 0.0f) << row << " " << trace;
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(NetworkResultsTest, TheRasterMarksEachSpikeOnItsNeuronsRow) {
    Data()->m_nDisplayMode = 1;
    Data()->m_nModeSetting[2] = 1; // black
    Data()->m_nModeSetting[3] = 1; // bars
    View()->ApplyDisplayMode();
    EXPECT_FALSE(View()->AxisWindow(0)->isVisible());
    const auto spikes = RunRecordingSpikes();
    const QImage img = View()->TraceImage().copy();
    const int h = (View()->PlotRect().Height() - 20) / 2;
    const double ppm = View()->PlotRect().Width() / 300.0;
    // A bar in row 1 at the first spike of neuron 1, none in row 2 there.
    const int x = int(spikes[0].front() * ppm);
    EXPECT_EQ(img.pixel(x, 10 + h / 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(x, 10 + h + h / 2) & 0xFFFFFF, 0xFFFFFFu);
    // Before the pulse no marks at all.
    EXPECT_EQ(CountColour(img, qRgb(0, 0, 0), QRect(0, 0, int(49 * ppm), img.height())), 0);
}

TEST_F(NetworkResultsTest, TheProfileRunsForTheMaximumTimeAndShowsTheElapsedTime) {
    Data()->m_nDisplayMode = 2;
    View()->ApplyDisplayMode();
    EXPECT_TRUE(View()->NeuronAxis()->isVisible());
    EXPECT_TRUE(FindControl(View(), IDC_NET_TIMING_GROUP)->isVisible());
    EXPECT_FALSE(FindControl(View(), IDC_NET_SWEEP_GROUP)->isVisible());
    auto* maxTime = qobject_cast<QLineEdit*>(FindControl(View(), IDC_NET_MAXTIME));
    maxTime->setText("0.02");
    emit maxTime->editingFinished();
    EXPECT_EQ(Data()->m_dDuration, 20.0);
    RunRecordingSpikes();
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_EQ(Data()->m_dRunTime, 20.0);
    EXPECT_EQ(qobject_cast<QLabel*>(FindControl(View(), IDC_NET_ELAPSED))->text(), " 0.02");
    // Bars in the neurons' ID colour.
    EXPECT_GT(CountColour(View()->TraceImage(), qRgb(255, 255, 0)), 0);
}

TEST_F(NetworkResultsTest, ASpikeTriggerThatNeverFiresStepsWithoutPlotting) {
    Data()->m_nTriggerMode = 1;
    Data()->m_nTriggerNeuron = 2;
    Data()->m_dStim1Amp = 0.0;
    Click(IDC_RUN_START);
    for (int i = 0; i < 700; ++i)
        ASSERT_TRUE(View()->IdleStep());
    EXPECT_FALSE(View()->Armed());
    EXPECT_EQ(View()->SweepTime(), 0.0);
    EXPECT_GT(Data()->m_dRunTime, 300.0);
    // A trigger neuron beyond the network never triggers either.
    Click(IDC_RUN_END);
    Data()->m_dStim1Amp = 30.0;
    Data()->m_nTriggerNeuron = 9999;
    Click(IDC_RUN_START);
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(View()->IdleStep());
    EXPECT_FALSE(View()->Armed());
    Click(IDC_RUN_END);
    EXPECT_EQ(g_nRunState, RUN_ENDED);
}

TEST_F(NetworkResultsTest, ColouredByPotentialTheEditorIsAskedToRepaintDuringTheRun) {
    Data()->m_bNeuronColourFromID = 0;
    const auto spikes = RunRecordingSpikes();
    ASSERT_FALSE(spikes[0].empty());
    // After the run the neurons are painted in the colours of their last potentials.
    const QImage shot = Editor()->grab().toImage();
    CPoint c;
    Data()->Neuron(0)->GetCentre(&c);
    const QRgb px = shot.pixel(c.x - 4, c.y - 4);
    EXPECT_EQ(px & 0xFFFFFF,
              ToQColor(Data()->PotentialColour(Data()->Neuron(0)->m_dV)).rgb() & 0xFFFFFF);
}

// The sweep is timed in seconds; the pulse buttons show only neuron
// numbers, so each column is captioned with the pulse it gives.
TEST_F(NetworkResultsTest, TheTimeAxisSaysSecondsAndThePulseColumnsAreCaptioned) {
    Main()->show();
    Doc()->ResultsFrame()->showMaximized();
    QCoreApplication::processEvents();
    auto label = [this](int id) { return qobject_cast<QLabel*>(FindControl(View(), id)); };
    ASSERT_NE(label(IDC_TIME_LEFT), nullptr);
    EXPECT_EQ(label(IDC_TIME_LEFT)->text(), "0 s");
    EXPECT_EQ(label(IDC_TIME_MID)->text(), "0.15");
    ASSERT_NE(label(IDC_NET_PULSE1_LABEL), nullptr);
    ASSERT_NE(label(IDC_NET_PULSE2_LABEL), nullptr);
    EXPECT_EQ(label(IDC_NET_PULSE1_LABEL)->text(), "Pulse 1");
    EXPECT_EQ(label(IDC_NET_PULSE2_LABEL)->text(), "Pulse 2");
    // Each caption stands above its own column of buttons, inside the group.
    const QRect group = FindControl(View(), IDC_NET_STIM_GROUP)->geometry();
    for (int s = 0; s < 2; ++s) {
        const QRect caption =
            label(s == 0 ? IDC_NET_PULSE1_LABEL : IDC_NET_PULSE2_LABEL)->geometry();
        const QRect top = Button((s == 0 ? IDC_NET_PULSE1 : IDC_NET_PULSE2))->geometry();
        EXPECT_LE(caption.bottom(), top.top());
        EXPECT_EQ(caption.center().x(), top.center().x());
        EXPECT_TRUE(group.contains(caption));
        EXPECT_TRUE(
            group.contains(Button((s == 0 ? IDC_NET_PULSE1 : IDC_NET_PULSE2) + 4)->geometry()));
    }
}

TEST_F(NetworkResultsTest, APulseButtonStimulatesTheTracedNeuronAndDrawsItsBar) {
    Data()->m_dStim1Amp = 0.0;
    Data()->m_dStim2Amp = 0.0;
    Data()->m_dStim1Amp = 10.0;
    Data()->m_dStim1Start = 1000.0; // never by itself
    EXPECT_FALSE(Button(IDC_NET_PULSE1)->isEnabled());
    EXPECT_TRUE(Button(IDC_NET_PULSE1)->isVisible());
    EXPECT_FALSE(Button(IDC_NET_PULSE1 + 2)->isVisible());
    Click(IDC_RUN_START);
    View()->IdleStep();
    ASSERT_TRUE(Button(IDC_NET_PULSE1 + 1)->isEnabled());
    Click(IDC_NET_PULSE1 + 1);
    EXPECT_EQ(Data()->Neuron(1)->m_dStim1Left, Data()->m_dStim1Dur);
    for (int i = 0; i < 20; ++i)
        View()->IdleStep();
    EXPECT_GT(Data()->Neuron(1)->m_dV, -60.0);
    // The 2-pixel bar along the bottom of trace 2's axis in its colour.
    const int bottom = View()->AxisWindow(1)->m_nBottomPixel;
    const QImage img = View()->TraceImage().copy();
    EXPECT_GT(CountColour(img, qRgb(0, 128, 0), QRect(0, bottom - 1, 40, 2)), 0);
    Click(IDC_RUN_END);
}

TEST_F(NetworkResultsTest, ATraceSetupWithNoAxisIsRefusedAndAColourAloneAppliesInAPause) {
    {
        ScopedModalHook hook([](CDialog& d) {
            for (int i = 0; i < kNetworkTraceCount; ++i)
                qobject_cast<QCheckBox*>(d.GetControl(CNetworkTraceSetupDlg::IDC_SHOW + i))
                    ->setChecked(false);
            d.OnOK();
            return IDOK;
        });
        Click(IDC_TRACES);
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Warning: you must display at least one axis.");
    EXPECT_TRUE(Data()->m_bTraceShown[0]);
    dialogs.Clear();
    Click(IDC_RUN_START);
    View()->IdleStep();
    Click(IDC_RUN_START); // pause
    ASSERT_EQ(g_nRunState, RUN_PAUSED);
    {
        ScopedModalHook hook([](CDialog& d) {
            auto& dlg = static_cast<CNetworkTraceSetupDlg&>(d);
            dlg.m_traceColour[0] = RGB(1, 2, 3);
            qobject_cast<QLineEdit*>(d.GetControl(CNetworkTraceSetupDlg::IDC_NEURON))->setText("2");
            d.OnOK();
            return IDOK;
        });
        View()->OnTraces();
    }
    EXPECT_EQ(Data()->m_crTrace[0], RGB(1, 2, 3));
    EXPECT_EQ(Data()->m_nTraceNeuron[0], 0);
    Click(IDC_RUN_END);
}

TEST_F(NetworkResultsTest, TheMemoryMenuRetainsResetsListsAndSetsTheCriticalPeriod) {
    Data()->SetDefaultConnexion(NET_SPIKING, 4, 0.0); // Hebbian e: 0.1 to 1.0
    Data()->AddConnexion(0, 1);
    CNetworkConnexion* c = Data()->Connexion(1);
    c->m_dCond = c->m_dFacilCond = 0.7;
    Menu(ID_NET_RETAIN);
    EXPECT_TRUE(Data()->m_bRetainMemory);
    Data()->m_bMemoryUninitialised = 1;
    QString listed;
    {
        ScopedModalHook hook([&listed](CDialog& d) {
            listed = qobject_cast<QPlainTextEdit*>(d.GetControl(CHebbMemoryDlg::IDC_TEXT))
                         ->toPlainText();
            return IDOK;
        });
        Menu(ID_NET_LIST_HEBB);
    }
    // Uninitialised: the base conductance stands for the current one.
    EXPECT_EQ(listed, "       2         1        0.100000        0.100000        1.000000\n\n");
    Menu(ID_NET_RETAIN); // off: every Hebbian conductance back to its base
    EXPECT_EQ(c->m_dCond, 0.1);
    EXPECT_EQ(c->m_dFacilCond, 0.1);
    {
        ScopedModalHook hook([](CDialog& d) {
            qobject_cast<QLineEdit*>(d.GetControl(CCriticalPeriodDlg::IDC_START))->setText("0.5");
            qobject_cast<QLineEdit*>(d.GetControl(CCriticalPeriodDlg::IDC_END))->setText("2");
            d.OnOK();
            return IDOK;
        });
        Menu(ID_NET_SET_CRITICAL);
    }
    EXPECT_EQ(Data()->m_dCritStart, 500.0);
    EXPECT_EQ(Data()->m_dCritEnd, 2000.0);
    Menu(ID_NET_RANDOMIZE);
    EXPECT_TRUE(Data()->m_bMemoryRandomised);
    EXPECT_GE(c->m_dCond, 0.1);
    EXPECT_LE(c->m_dCond, 1.0);
}

TEST_F(NetworkResultsTest, TheDisplayModeIsFixedWhileAResultsFileIsChosen) {
    QAction* mode = Main()->FindMenuAction(ID_NET_MODE_SPIKES);
    ASSERT_NE(mode, nullptr);
    OpenMenuOf(mode);
    EXPECT_TRUE(mode->isEnabled());
    View()->m_bSaveText = TRUE;
    OpenMenuOf(mode);
    EXPECT_FALSE(mode->isEnabled());
    View()->m_bSaveText = FALSE;
    Data()->m_nDisplayMode = 1;
    QAction* text = Main()->FindMenuAction(ID_SAVE_TEXT);
    OpenMenuOf(text);
    EXPECT_FALSE(text->isEnabled());
}

// The network's speed dialog is the Hodgkin-Huxley one with its own ids
// and ranges: OK stores both fields and marks the document, a refused field
// keeps the dialog open and stores nothing.
TEST_F(NetworkResultsTest, SpeedOptionsStoreOrRefuse) {
    struct Case {
        const char* step;
        const char* slow;
        bool stored;
    } cases[] = {{"0.25", "7", true}, {"11", "7", false}, {"0.25", "1000001", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Data()->m_dTimeStep = 0.5;
        Data()->m_nSlowDown = 0;
        Doc()->SetModifiedFlag(false);
        bool shown = false;
        ScopedModalHook hook([&](CDialog& d) {
            auto* step = qobject_cast<QLineEdit*>(d.GetControl(CNetworkSpeedDlg::IDC_TIME_STEP));
            shown = step->text() == "0.5";
            step->setText(c.step);
            qobject_cast<QLineEdit*>(d.GetControl(CNetworkSpeedDlg::IDC_SLOW_DOWN))
                ->setText(c.slow);
            d.OnOK();
            return c.stored ? IDOK : IDCANCEL;
        });
        dialogs.Clear();
        Menu(ID_OPTIONS_SPEED);
        EXPECT_TRUE(shown);
        EXPECT_EQ(Data()->m_dTimeStep, c.stored ? 0.25 : 0.5);
        EXPECT_EQ(Data()->m_nSlowDown, c.stored ? 7 : 0);
        EXPECT_EQ(Doc()->IsModified(), c.stored);
        EXPECT_EQ(dialogs.messages.size(), c.stored ? 0u : 1u);
    }
}

} // namespace
} // namespace apptest
