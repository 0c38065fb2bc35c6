// The Hodgkin-Huxley Results view in a whole application: runs started with
// the Start button and drawn into the trace image, results files, the
// trace setup, speed and cartoon dialogs, the increment group and the hints.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <cstring>
#include <fstream>
#include <sstream>

#include "models/hh/ChannelDlg.h"
#include "models/hh/HHDialogs.h"
#include "models/hh/ResultsHH.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/ToolPlacement.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/MeasureDlg.h"
#include "tests/support/AppFixture.h"
#include "tests/support/Placement.h"
#include "tests/support/Render.h"

namespace apptest {
namespace {

class HHResultsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
        ASSERT_NE(View(), nullptr);
        // The Results pane active, so that its menu is the one on the bar.
        Main()->ActivateFrame(Doc()->ResultsFrame());
    }
    CResultsHH* View() const {
        return dynamic_cast<CResultsHH*>(Doc()->ResultsFrame()->GetActiveView());
    }
    CHHData* Data() const { return View()->HHData(); }
    template <class W = QWidget> W* Control(int id) const {
        return qobject_cast<W*>(FindControl(View(), id));
    }
    QPushButton* Button(int id) const { return Control<QPushButton>(id); }

    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    void RunToEnd() {
        Click(IDC_RUN_START);
        ASSERT_EQ(g_nRunState, RUN_RUNNING);
        while (g_nRunState == RUN_RUNNING)
            View()->IdleStep();
    }
    // Types into an edit and leaves it, as the user would with Tab.
    void Type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->setText(text);
        emit e->editingFinished();
    }
    // Rows of the trace image holding a colour, topmost first; -1 when none.
    static int TopRowOf(const QImage& img, QRgb colour, int x0 = 0, int x1 = INT_MAX) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = x0; x < std::min(x1, img.width()); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return y;
        return -1;
    }
};

TEST_F(HHResultsTest, DefaultSweepDrawsTheActionPotentialAndEnds) {
    CResultsHH* v = View();
    EXPECT_EQ(Button(IDC_RUN_START)->text(), "&Start");
    EXPECT_FALSE(Button(IDC_RUN_CLEAR)->isEnabled());
    Click(IDC_RUN_START);
    EXPECT_EQ(Button(IDC_RUN_START)->text(), "&Pause");
    EXPECT_FALSE(Button(IDC_INC)->isEnabled());
    App()->Idle()->RunUntilIdle();
    ASSERT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_EQ(Button(IDC_RUN_START)->text(), "&Start");
    EXPECT_TRUE(Button(IDC_RUN_CLEAR)->isEnabled());
    EXPECT_TRUE(Button(IDC_INC)->isEnabled());
    // The whole sweep at 0.04 ms, the last step at or before 10 ms.
    EXPECT_LE(v->Engine().Time(), 10.0);
    EXPECT_GT(v->Engine().Time(), 10.0 - 0.041);

    // The red voltage trace climbs above 0 mV during the first pulse's spike
    // (about 1 to 3 ms) and rests near -70 mV at the start.
    const QImage img = v->TraceImage().copy();
    CAxisScaleCtrl* volt = v->AxisWindow(HH_AXIS_VOLTAGE);
    const int zeroRow = volt->ValueToRow(0.0);
    const int pxPerMs = int(v->PlotRect().Width() / 10.0);
    const int peak = TopRowOf(img, qRgb(255, 0, 0), pxPerMs, 4 * pxPerMs);
    ASSERT_GE(peak, 0);
    EXPECT_LT(peak, zeroRow);
    EXPECT_LE(std::abs(TopRowOf(img, qRgb(255, 0, 0), 0, pxPerMs / 3) - volt->ValueToRow(-70.0)),
              2);
    // The window shows what the image holds.
    const QImage shown =
        RenderAt(v, 1.0).copy(v->PlotRect().left, v->PlotRect().top, img.width(), img.height());
    EXPECT_EQ(TopRowOf(shown, qRgb(255, 0, 0), pxPerMs, 4 * pxPerMs), peak);

    // Clear blanks it; a hidden trace draws nothing in the next run.
    Click(IDC_RUN_CLEAR);
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    EXPECT_EQ(TopRowOf(v->TraceImage(), qRgb(255, 0, 0)), -1);
    Data()->m_bCCTraceShown[HH_TRACE_V] = 0;
    RunToEnd();
    EXPECT_EQ(TopRowOf(v->TraceImage(), qRgb(255, 0, 0)), -1);
}

TEST_F(HHResultsTest, StartPausesAndContinuesEndStops) {
    CResultsHH* v = View();
    Click(IDC_RUN_START);
    for (int i = 0; i < 10; ++i)
        v->IdleStep();
    const double t = v->Engine().Time();
    Click(IDC_RUN_START);
    EXPECT_EQ(g_nRunState, RUN_PAUSED);
    EXPECT_EQ(Button(IDC_RUN_START)->text(), "&Continue");
    EXPECT_FALSE(v->IdleStep());
    EXPECT_EQ(v->Engine().Time(), t);
    Click(IDC_RUN_START);
    EXPECT_EQ(Button(IDC_RUN_START)->text(), "&Pause");
    EXPECT_TRUE(v->IdleStep());
    Click(IDC_RUN_END);
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_TRUE(Button(IDC_MEASURE)->isEnabled());
    // A second Start draws over the first run's picture.
    Click(IDC_RUN_START);
    EXPECT_EQ(g_nRunState, RUN_RUNNING);
    EXPECT_NE(TopRowOf(v->TraceImage(), qRgb(255, 0, 0)), -1);
}

TEST_F(HHResultsTest, TextResultsFileHoldsTitlesAndTwoRowsAtTimeZero) {
    const std::string path = Path("run.txt");
    dialogs.files.push_back(QString::fromStdString(path));
    View()->m_bSaveText = TRUE;
    RunToEnd();
    std::ifstream f(path);
    std::string titles, first, second, line, last;
    std::getline(f, titles);
    std::getline(f, first);
    std::getline(f, second);
    int rows = 2;
    while (std::getline(f, line))
        last = line, ++rows;
    // Current clamp shows voltage, stimulus, Na and K currents and conductances.
    EXPECT_EQ(
        titles,
        "Time (ms)        Voltage (mV)     Stim (uA/cm2)    I [Na] (uA/cm2)  I [K] (uA/cm2)   "
        "G [Na] (mS/cm2)  G [K] (mS/cm2)   ");
    EXPECT_EQ(first.size(), 7 * 17u);
    EXPECT_EQ(first.substr(0, 17), "0.000000         ");
    EXPECT_EQ(second.substr(0, 17), "0.000000         ");
    EXPECT_EQ(first.substr(17, 17), "-70.000000       ");
    EXPECT_EQ(rows, 1 + int(View()->Engine().StepCount())); // the initial row, then one a step
    EXPECT_LE(std::stod(last.substr(0, 17)), 10.0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(HHResultsTest, BinaryFileUnderScorpionToxinGivesTheStepItsRowsAreTakenAt) {
    const std::string path = Path("run.flt");
    dialogs.files.push_back(QString::fromStdString(path));
    View()->m_bSaveBinary = TRUE;
    Data()->m_bScorpion = 1;
    RunToEnd();
    const Bytes b = ReadFile(path);
    const size_t header = 2 + 1 + 24 + 8 + 4 + 4 + 4 + 8 + 16 * 24;
    ASSERT_GT(b.size(), header);
    double dt = 0;
    std::memcpy(&dt, &b[27], 8);
    uint32_t count = 0;
    std::memcpy(&count, &b[39], 4);
    EXPECT_DOUBLE_EQ(dt, 0.01);
    // Four times the steps of the plain sweep.
    EXPECT_EQ(count, uint32_t(View()->Engine().StepCount()));
    EXPECT_NEAR(double(count), 4 * 10.0 / 0.04, 2);
    EXPECT_EQ(b.size(), header + size_t(count) * 60);
}

// The save dialog offers the file kinds of each option; cancelling it runs
// without a file and switches the option off, so the next run asks nothing.
TEST_F(HHResultsTest, CancelledResultsFileDialogSwitchesTheOptionOff) {
    const struct {
        BOOL CScopeView::*option;
        const char* filter;
        const char* ext;
    } cases[] = {
        {&CScopeView::m_bSaveText, "Data Files (*.txt)|*.txt|All Files (*.*)|*.*||", "txt"},
        {&CScopeView::m_bSaveBinary, "Data Files (*.flt)|*.flt||", "flt"}};
    for (const auto& c : cases) {
        dialogs.fileRequests.clear();
        View()->*c.option = TRUE;
        RunToEnd(); // no file queued: the dialog is cancelled
        ASSERT_EQ(dialogs.fileRequests.size(), 1u) << c.ext;
        EXPECT_EQ(dialogs.fileRequests[0].filter.toStdString(), c.filter);
        EXPECT_EQ(dialogs.fileRequests[0].defaultExt.toStdString(), c.ext);
        EXPECT_TRUE(dialogs.fileRequests[0].save);
        EXPECT_FALSE(View()->*c.option) << c.ext;
        EXPECT_EQ(g_nRunState, RUN_ENDED); // the run went on without a file
        RunToEnd();
        EXPECT_EQ(dialogs.fileRequests.size(), 1u) << c.ext;
    }
}

// The modeless tools open clear of the traces (here the screen has room
// only where they cover the least of them: never their middle).
TEST_F(HHResultsTest, MeasureAndCartoonOpenWithTheTracesInView) {
    Main()->show();
    RunToEnd();
    const QRect traces = View()->TracesOnScreen();
    ASSERT_FALSE(traces.isEmpty());
    Click(IDC_MEASURE);
    Click(IDC_HH_MODEL);
    for (QWidget* tool : {static_cast<QWidget*>(View()->MeasureDialog()),
                          static_cast<QWidget*>(View()->ChannelDialog())}) {
        ASSERT_TRUE(tool->isVisible());
        const QRect g = tool->frameGeometry();
        const QRect screen = tool->screen()->availableGeometry();
        EXPECT_FALSE(g.intersects(View()->ButtonsOnScreen())) << tool->windowTitle().toStdString();
        // The test platform's screen, 800 device pixels square unless told
        // otherwise, has no place off the traces' centre at the largest
        // scales.
        const QPoint c = traces.center();
        const bool room =
            g.width() <= c.x() - screen.left() || g.width() <= screen.right() - c.x() ||
            g.height() <= c.y() - screen.top() || g.height() <= screen.bottom() - c.y();
        if (room) {
            EXPECT_FALSE(g.contains(traces.center())) << tool->windowTitle().toStdString();
        }
    }
    // Nor over the menu bar and the toolbar: where the screen has a place
    // clear of them, the buttons and the traces, the tools open in one.
    const std::vector<QRect> keep = {View()->ButtonsOnScreen(), traces,
                                     GlobalRect(Main()->menuBar()),
                                     GlobalRect(Main()->MainToolBar())};
    for (QWidget* tool : {static_cast<QWidget*>(View()->MeasureDialog()),
                          static_cast<QWidget*>(View()->ChannelDialog())})
        EXPECT_EQ(CoveredWithRoomElsewhere(tool, keep), "") << tool->windowTitle().toStdString();
    // Moved by the user, a tool opens where it was left.
    CMeasureDlg* m = View()->MeasureDialog();
    m->move(m->pos() + QPoint(5, 7));
    const QPoint left = m->pos();
    m->OnHide();
    Click(IDC_MEASURE);
    EXPECT_EQ(m->pos(), left);
}

TEST_F(HHResultsTest, DurationEditRefusesOutOfRangeAndSetsTheMidLabel) {
    auto* e = Control<QLineEdit>(IDC_DURATION);
    Type(e, "0.05");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Please enter a number between 0.1 and 10000.");
    EXPECT_EQ(Data()->m_dDuration, 10.0);
    // Start with the refused value pending starts nothing.
    Click(IDC_RUN_START);
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    Type(e, "20");
    EXPECT_EQ(Data()->m_dDuration, 20.0);
    EXPECT_EQ(Control<QLabel>(IDC_TIME_MID)->text(), "10");
    RunToEnd();
    EXPECT_GT(View()->Engine().Time(), 19.9);
}

TEST_F(HHResultsTest, IncrementChangesTheChosenParameterWithinItsRange) {
    CHHData* d = Data();
    auto* combo = Control<QComboBox>(IDC_INC_STIM_PARAM);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_FALSE(Control<QComboBox>(IDC_INC_CLAMP_PARAM)->isVisible());
    combo->setCurrentIndex(4); // "Amp 2"
    emit combo->activated(4);
    Type(Control<QLineEdit>(IDC_INC_STIM_STEP), "2.5");
    EXPECT_EQ(d->m_nCCIncParam, 4);
    EXPECT_EQ(d->m_fCCIncStep, 2.5f);
    Doc()->SetModifiedFlag(false);
    Click(IDC_INC);
    EXPECT_EQ(d->m_dStimAmp2, 52.5);
    EXPECT_TRUE(Doc()->IsModified());
    // Beyond the Setup form's range: refused, unchanged.
    d->m_dStimAmp2 = 999.0;
    Click(IDC_INC);
    EXPECT_EQ(d->m_dStimAmp2, 999.0);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    // In voltage clamp the clamp list and step apply.
    d->m_nClampMode = HH_VOLTAGE_CLAMP;
    Doc()->UpdateAllViews(nullptr, HINT_CLAMP_MODE);
    EXPECT_TRUE(Control<QComboBox>(IDC_INC_CLAMP_PARAM)->isVisible());
    EXPECT_FALSE(combo->isVisible());
    Click(IDC_INC); // "Clamp 1 pot" by 10
    EXPECT_EQ(d->m_dClampPot1, 10.0);
}

TEST_F(HHResultsTest, ClampSwitchAfterARunAdvisesAndTakesTheNewRanges) {
    RunToEnd();
    const QImage before = View()->TraceImage().copy();
    CHHData* d = Data();
    d->m_nClampMode = HH_VOLTAGE_CLAMP;
    d->LoadClampRanges();
    Doc()->UpdateAllViews(nullptr, HINT_CLAMP_MODE);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(
        dialogs.messages[0].startsWith("You have changed clamp status with data displayed."));
    EXPECT_EQ(View()->AxisWindow(HH_AXIS_VOLTAGE)->m_dTop, 20.0);
    EXPECT_EQ(View()->AxisWindow(HH_AXIS_CURRENT)->m_dTop, 1500.0);
    // Voltage clamp hides the stimulus axis; the traces stay drawn.
    EXPECT_FALSE(View()->AxisWindow(HH_AXIS_STIMULUS)->isVisible());
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_NE(TopRowOf(View()->TraceImage(), qRgb(255, 0, 0)), -1);
    EXPECT_EQ(View()->TraceImage().size(), before.size());
}

TEST_F(HHResultsTest, TypedVoltageRangeInVoltageClampChangesOnlyThatPair) {
    CHHData* d = Data();
    d->m_nClampMode = HH_VOLTAGE_CLAMP;
    d->LoadClampRanges();
    Doc()->UpdateAllViews(nullptr, HINT_CLAMP_MODE);
    // The axis window reports a typed top value.
    CAxisScaleCtrl* axis = View()->AxisWindow(HH_AXIS_VOLTAGE);
    ASSERT_TRUE(axis->SetValues(60.0, axis->m_dBottom));
    View()->SendMessage(WM_AXIS_CHANGED, IDC_AXIS_BASE + HH_AXIS_VOLTAGE, 0);
    EXPECT_EQ(d->m_dAxisTop[HH_AXIS_VOLTAGE], 60.0);
    EXPECT_EQ(d->m_dStoredRange[2], 60.0); // voltage-clamp voltage top
    EXPECT_EQ(d->m_dStoredRange[0], 40.0); // current-clamp voltage top unchanged
}

TEST_F(HHResultsTest, TraceSetupLocksAxesAfterARunAndRefusesNoAxis) {
    struct Case {
        const char* name;
        bool afterRun;
        int clamp;
        bool axisEnabled, stimEnabled;
    } cases[] = {
        {"idle, current clamp", false, HH_CURRENT_CLAMP, true, true},
        {"idle, voltage clamp", false, HH_VOLTAGE_CLAMP, true, false},
        {"after a run", true, HH_CURRENT_CLAMP, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(IDC_RUN_CLEAR);
        Data()->m_nClampMode = c.clamp;
        Doc()->UpdateAllViews(nullptr, HINT_CLAMP_MODE);
        if (c.afterRun) RunToEnd();
        dialogs.Clear();
        bool seen = false;
        ScopedModalHook hook([&](CDialog& dlg) {
            seen = true;
            EXPECT_EQ(
                dlg.GetControl(CHHTraceSetupDlg::IDC_AXIS_CHECK + HH_AXIS_VOLTAGE)->isEnabled(),
                c.axisEnabled);
            EXPECT_EQ(
                dlg.GetControl(CHHTraceSetupDlg::IDC_AXIS_SIZE + HH_AXIS_CURRENT)->isEnabled(),
                c.axisEnabled);
            EXPECT_EQ(
                dlg.GetControl(CHHTraceSetupDlg::IDC_AXIS_CHECK + HH_AXIS_STIMULUS)->isEnabled(),
                c.stimEnabled);
            EXPECT_TRUE(
                dlg.GetControl(CHHTraceSetupDlg::IDC_TRACE_CHECK + HH_TRACE_M)->isEnabled());
            return IDCANCEL;
        });
        Click(IDC_TRACES);
        EXPECT_TRUE(seen);
    }

    // With every axis unchecked OK warns and the dialog stays.
    Click(IDC_RUN_CLEAR);
    const int shownBefore = Data()->CountShownAxes();
    int okClicks = 0;
    ScopedModalHook hook([&](CDialog& dlg) {
        for (int a = 0; a < kHHAxisCount; ++a)
            dlg.GetControlAs<QCheckBox>(CHHTraceSetupDlg::IDC_AXIS_CHECK + a)->setChecked(false);
        dlg.OnOK();
        ++okClicks;
        EXPECT_FALSE(dlg.IsEnded());
        return IDCANCEL;
    });
    dialogs.Clear();
    Click(IDC_TRACES);
    EXPECT_EQ(okClicks, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "WARNING: you must display at least one axis.");
    EXPECT_EQ(dialogs.types[0], UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Data()->CountShownAxes(), shownBefore);
}

TEST_F(HHResultsTest, TraceSetupStoresAxesColoursAndDetails) {
    CHHData* d = Data();
    ScopedModalHook hook([&](CDialog& dlg) {
        dlg.GetControlAs<QCheckBox>(CHHTraceSetupDlg::IDC_AXIS_CHECK + HH_AXIS_ACTIVATION)
            ->setChecked(true);
        dlg.GetControlAs<QCheckBox>(CHHTraceSetupDlg::IDC_TRACE_CHECK + HH_TRACE_M)
            ->setChecked(true);
        dlg.GetControlAs<QLineEdit>(CHHTraceSetupDlg::IDC_AXIS_SIZE + HH_AXIS_VOLTAGE)
            ->setText("3");
        dlg.GetControlAs<QCheckBox>(CHHTraceSetupDlg::IDC_SHOW_DETAILS)->setChecked(false);
        // Palette entry 10 (blue) becomes current, then the voltage trace takes it.
        QTest::mouseClick(dlg.GetControlAs<QPushButton>(CHHTraceSetupDlg::IDC_PALETTE + 10),
                          Qt::LeftButton);
        QTest::mouseClick(
            dlg.GetControlAs<QPushButton>(CHHTraceSetupDlg::IDC_TRACE_COLOUR + HH_TRACE_V),
            Qt::LeftButton);
        QTest::mouseClick(dlg.GetControlAs<QPushButton>(IDOK), Qt::LeftButton);
        return IDCANCEL;
    });
    Click(IDC_TRACES);
    EXPECT_EQ(d->m_bCCAxisShown[HH_AXIS_ACTIVATION], 1);
    EXPECT_TRUE(d->IsTraceShown(HH_TRACE_M));
    EXPECT_EQ(d->m_nCCAxisSize[HH_AXIS_VOLTAGE], 3);
    EXPECT_EQ(d->m_traceColour[HH_TRACE_V], d->m_palette[10]);
    EXPECT_TRUE(View()->AxisWindow(HH_AXIS_ACTIVATION)->isVisible());
    // The voltage axis is three units of the seven now shown.
    EXPECT_NEAR(View()->AxisWindow(HH_AXIS_VOLTAGE)->height(), View()->PlotRect().Height() * 3 / 7,
                3);
    // "Show details" cleared: the increment group and its controls go.
    EXPECT_EQ(d->m_bShowIncrement, 0);
    for (int id :
         {IDC_INC_GROUP, IDC_INC, IDC_INC_STEP_LABEL, IDC_INC_STIM_PARAM, IDC_INC_STIM_STEP})
        EXPECT_FALSE(Control(id)->isVisible()) << id;
    // Its background goes too: the form colour shows where the group was.
    const QImage shot = RenderAt(View(), 1.0);
    const CRect& g = View()->IncrementRect();
    EXPECT_EQ(shot.pixel(g.left + 4, g.bottom - 4) & 0xFFFFFF, qRgb(0, 128, 128) & 0xFFFFFF);
}

TEST_F(HHResultsTest, TraceSetupCustomAndDefaultColours) {
    dialogs.colours.push_back(RGB(1, 2, 3));
    ScopedModalHook hook([&](CDialog& dlg) {
        auto& t = static_cast<CHHTraceSetupDlg&>(dlg);
        EXPECT_EQ(t.m_currentColour, t.m_palette[0]);
        QTest::mouseClick(dlg.GetControlAs<QPushButton>(CHHTraceSetupDlg::IDC_CUSTOM),
                          Qt::LeftButton);
        EXPECT_EQ(t.m_palette[0], RGB(1, 2, 3));
        EXPECT_EQ(t.m_currentColour, RGB(1, 2, 3));
        QTest::mouseClick(dlg.GetControlAs<QPushButton>(CHHTraceSetupDlg::IDC_DEFAULT),
                          Qt::LeftButton);
        EXPECT_EQ(t.m_palette[0], CScopeData::kDefaultPalette[0]);
        EXPECT_EQ(t.m_currentColour, RGB(0, 0, 0));
        return IDCANCEL;
    });
    Click(IDC_TRACES);
}

TEST_F(HHResultsTest, SpeedOptionsStoreOrRefuse) {
    CHHData* d = Data();
    struct Case {
        const char* step;
        const char* slow;
        bool stored;
    } cases[] = {{"0.01", "5", true}, {"6", "5", false}, {"0.02", "-1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        d->m_dTimeStep = 0.04;
        d->m_nSlowDown = 0;
        ScopedModalHook hook([&](CDialog& dlg) {
            dlg.GetControlAs<QLineEdit>(CHHSpeedDlg::IDC_TIME_STEP)->setText(c.step);
            dlg.GetControlAs<QLineEdit>(CHHSpeedDlg::IDC_SLOW_DOWN)->setText(c.slow);
            dlg.OnOK();
            return IDCANCEL;
        });
        dialogs.Clear();
        Menu(ID_OPTIONS_SPEED);
        EXPECT_EQ(d->m_dTimeStep, c.stored ? 0.01 : 0.04);
        EXPECT_EQ(d->m_nSlowDown, c.stored ? 5 : 0);
        EXPECT_EQ(dialogs.messages.size(), c.stored ? 0u : 1u);
    }
}

TEST_F(HHResultsTest, ModelButtonShowsTheCartoonThatFollowsTheFirstChannels) {
    CHHData* d = Data();
    d->m_bShowParam[HH_SHOW_DRUGS] = 0;
    Click(IDC_HH_MODEL);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.types[0], UINT(MB_OK | MB_ICONSTOP));
    EXPECT_FALSE(View()->ChannelDialog()->isVisible());

    d->m_bShowParam[HH_SHOW_DRUGS] = 1;
    d->m_bTTX = 1;
    Doc()->UpdateAllViews(nullptr, HINT_HH_DRUGS);
    Click(IDC_HH_MODEL);
    CMembraneChannelDlg* c = View()->ChannelDialog();
    ASSERT_TRUE(c->isVisible());
    EXPECT_TRUE(c->TTX());
    // Patch traces hidden: one channel of each is simulated for the cartoon.
    Click(IDC_RUN_START);
    for (int i = 0; i < 250 && g_nRunState == RUN_RUNNING; ++i) {
        View()->IdleStep();
        const int* k = View()->Engine().Patches().KGates();
        for (int g = 0; g < 4; ++g)
            ASSERT_EQ(c->KGatesShown()[g], k[g]);
        EXPECT_FALSE(c->NaArrowDrawn()); // TTX blocks the Na channel
        EXPECT_EQ(c->KArrowDrawn(), k[0] && k[1] && k[2] && k[3]);
    }
    EXPECT_EQ(View()->Engine().Value(HH_TRACE_NA_PATCH), 0.0);
    // Close hides it; it lives on with the view.
    QTest::mouseClick(qobject_cast<QPushButton*>(c->GetControl(IDCANCEL)), Qt::LeftButton);
    EXPECT_FALSE(c->isVisible());
}

// The cartoon's logical 380 x 240 space is its template's size: it opens at
// that size with its Close button inside, not shrunk to its one button.
TEST_F(HHResultsTest, ModelButtonOpensTheCartoonAtItsTemplateSize) {
    Main()->show();
    Click(IDC_HH_MODEL);
    CMembraneChannelDlg* c = View()->ChannelDialog();
    ASSERT_TRUE(c->isVisible());
    EXPECT_EQ(c->size(), QSize(CMembraneChannelDlg::kWidth, CMembraneChannelDlg::kHeight));
    std::string misplaced;
    for (const MisplacedControl& m : FindMisplacedControls(c))
        misplaced += m.Describe().toStdString() + "\n";
    EXPECT_TRUE(misplaced.empty()) << misplaced;
}

// The axis fields show their widest values whole, on screen and as they are
// copied and printed (a picture of the widget): the sign of "-1000" too.
TEST_F(HHResultsTest, AxisFieldsShowTheirWidestValuesWhole) {
    Main()->show();
    QCoreApplication::processEvents();
    for (int axis = 0; axis < kHHAxisCount; ++axis) {
        CAxisScaleCtrl* a = View()->AxisWindow(axis);
        SCOPED_TRACE(axis);
        for (const auto& [top, bottom] : {std::pair{1000.0, -1000.0}, {9999.0, -9999.0}}) {
            ASSERT_TRUE(a->SetValues(top, bottom));
            for (const int id : {int(CAxisScaleCtrl::IDC_TOP), int(CAxisScaleCtrl::IDC_BOTTOM)}) {
                auto* e = qobject_cast<QLineEdit*>(FindControl(a, id));
                ASSERT_NE(e, nullptr);
                const int room = e->contentsRect().width() - 2 * 2 -
                                 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
                EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()) + 1, room)
                    << e->text().toStdString();
            }
        }
    }
}

TEST_F(HHResultsTest, ResetPositionsPlacesLabelsBelowTheIncrementGroup) {
    Menu(ID_TRACEID_SHOW);
    Menu(ID_TRACEID_RESET);
    const int y0 = View()->IncrementRect().bottom + 5;
    CAddInList* ids = View()->TraceIDs();
    ASSERT_EQ(ids->GetSize(), kHHTraceCount);
    EXPECT_EQ(ids->GetAt(0)->X(), 5);
    EXPECT_EQ(ids->GetAt(0)->Y(), y0);
    EXPECT_EQ(ids->GetAt(3)->X(), 35);
    EXPECT_EQ(ids->GetAt(3)->Y(), y0 + 15);
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {
TEST_F(HHResultsTest, AnEndedSweepSavedAndLoadedShowsItsTracesAgain) {
    RunToEnd();
    const QImage drawn = View()->TraceImage().convertToFormat(QImage::Format_RGB32);
    SaveAs(Path("ap.vtx"));
    Menu(ID_MODEL_GOLDMAN);
    FlushDeferredDeletes();
    ASSERT_TRUE(App()->OpenDocumentFile(Path("ap.vtx")));
    FlushDeferredDeletes();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_TRUE(Button(IDC_RUN_CLEAR)->isEnabled());
    ASSERT_EQ(View()->TraceImage().size(), drawn.size());
    EXPECT_EQ(View()->TraceImage().convertToFormat(QImage::Format_RGB32), drawn);
}
// A results file the disk cannot take is not passed off as whole.
TEST_F(HHResultsTest, AResultsFileCutShortIsSaidSoAtTheEnd) {
    View()->m_bSaveText = TRUE;
    dialogs.files.push_back("/dev/full");
    RunToEnd();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(), "The results file could not be written completely.");
    EXPECT_EQ(dialogs.types.back(), UINT(MB_OK | MB_ICONSTOP));
}

} // namespace
} // namespace apptest
