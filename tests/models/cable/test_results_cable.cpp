// The cable Results view in a whole application: runs in the time and the
// distance display drawn into the trace image, the Pulse buttons, results
// files, the trace setup and speed dialogs and the hints.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>

#include "models/cable/CableResultsDialogs.h"
#include "models/cable/ResultsCable.h"
#include "platform/ui/IdleDriver.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/MeasureDlg.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

// The potential at electrode e (0 to 4) at step k of the default run, by
// superposing the pulse edges with the exact closed form.
double ExactDefaultPotential(const CCableData& d, int e, int k) {
    // The cable constants come from the model's present fields, not its stored derived ones. The
    // electrode's distance divided by the space constant gives X, a pure number.
    const CableConstants c = ComputeCableConstants(d.m_dDiameter, d.m_dRi, d.m_dCm, d.m_dRm);
    // With the default 30 ms sweep in 500 steps, dt is 0.06 ms.
    const double X = d.m_dElectrode[e] / c.spaceConstant, dt = d.m_dDuration / d.m_nStepsPerSweep;
    // R(m) is the response m steps after a 1 nA edge. The 1e-4 ms added to the time matches the
    // first time in the text file, 0.000100, and keeps s above zero, so a never divides by zero
    // even at m = 0.
    const auto R = [&](int m) {
        const double T = (1e-4 + m * dt) / c.timeConstant, s = std::sqrt(T), a = X / (2 * s);
        return c.lambdaCm * c.ra * 2.5e-7 *
               (std::exp(-X) * std::erfc(a - s) - std::exp(X) * std::erfc(a + s));
    };
    double v = 0;
    // The edge steps are the pulse times divided by 0.06 ms and truncated: 2 ms gives 33, 7 ms
    // gives 116. They and the amplitudes are fixed here, so the result holds only for the default
    // pulses, sweep and step count. An edge counts from the step after its own: at k = 116 the
    // first pulse is still fully on and the sum is R(83) alone.
    for (auto [step, amp] : {std::pair{33, 1.0}, {116, -1.0}, {200, 1.0}, {283, -1.0}})
        if (step < k) v += amp * R(k - step);
    return v;
}

// Fixture that starts the application on a cable document with its Results frame in front. The
// helpers press real controls and advance the run themselves, so a test decides exactly how many
// steps have been taken.
class CableResultsTest : public AppTest {
protected:
    // A failed assertion here ends SetUp and keeps the test body from running, so tests may use
    // View() without checking it again.
    void SetUp() override {
        AppTest::SetUp();
        Start({"/4"});
        ASSERT_NE(View(), nullptr);
        Main()->ActivateFrame(Doc()->ResultsFrame());
    }
    // Looked up afresh at each call, because a test may stop the application and start another.
    // The cast gives null when the active view is of another type, and Data() relies on it not
    // being null.
    CResultsCable* View() const {
        return dynamic_cast<CResultsCable*>(Doc()->ResultsFrame()->GetActiveView());
    }
    CCableData* Data() const { return View()->CableData(); }
    // Gives null if the control is missing or is not a W. Callers dereference the result directly,
    // so the id and the type must agree.
    template <class W = QWidget> W* Control(int id) const {
        return qobject_cast<W*>(FindControl(View(), id));
    }
    // The click lands near the top left corner, on a radio button's indicator. The centre of a
    // wide radio button can lie beyond its text, where a click may not count.
    void Click(int id) {
        QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Calls IdleStep directly instead of waiting for the event loop. The loop ends when a step
    // moves the global run state away from RUN_RUNNING.
    void RunToEnd() {
        Click(IDC_RUN_START);
        // A fatal failure here leaves this helper only; the calling test goes on.
        ASSERT_EQ(g_nRunState, RUN_RUNNING);
        while (g_nRunState == RUN_RUNNING)
            View()->IdleStep();
    }
    // setText does not emit editingFinished, which a user causes by leaving the field, so it is
    // emitted by hand to make the view take the value.
    void Type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->setText(text);
        emit e->editingFinished();
    }
    void ToDistanceDisplay() {
        Click(IDC_CABLE_MODE_DIST);
        ASSERT_EQ(Data()->m_nDisplayMode, CABLE_MODE_DISTANCE);
    }
    // Searches columns x0 up to but not including x1, clamped to the image, and compares colours
    // without their alpha. Rows count downwards, so the first hit is the highest point drawn. The
    // result is -1 if the colour is absent.
    static int TopRowOf(const QImage& img, QRgb colour, int x0 = 0, int x1 = INT_MAX) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, img.width()); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return y;
        return -1;
    }
    // Uses the same column range and colour comparison as TopRowOf, so x, x + 1 counts a single
    // column.
    static int CountOf(const QImage& img, QRgb colour, int x0 = 0, int x1 = INT_MAX) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, img.width()); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
        return n;
    }
};

TEST_F(CableResultsTest, DefaultSweepDrawsEveryElectrodeAgainstTime) {
    CResultsCable* v = View();
    EXPECT_EQ(Doc()->ResultsFrame()->windowTitle(), "Results: Voltage v Time");
    EXPECT_FALSE(Control(IDC_CABLE_MAX_TIME)->isVisible());
    RunToEnd();
    EXPECT_EQ(v->Engine().StepCount(), 500);
    EXPECT_TRUE(Control<QPushButton>(IDC_RUN_CLEAR)->isEnabled());
    // Electrode 1 (red) peaks at the end of pulse 1, at 7.0 ms, where the
    // closed form puts it; electrode 2 (blue) lower.
    const QImage img = v->TraceImage().copy();
    CAxisScaleCtrl* volt = v->AxisWindow(kCableAxisVoltage);
    // The default sweep of 30 ms fills the plot's width.
    const double pxPerMs = v->PlotRect().Width() / 30.0;
    // The search stops at 11 ms because the second pulse starts at step 200, which is 12 ms, and
    // its response could otherwise supply the top row.
    const int peak = TopRowOf(img, qRgb(255, 0, 0), 0, int(11 * pxPerMs));
    EXPECT_NEAR(peak, volt->ValueToRow(ExactDefaultPotential(*Data(), 0, 116)), 2);
    EXPECT_GT(TopRowOf(img, qRgb(0, 0, 255), 0, int(11 * pxPerMs)), peak);
    // The stimulus trace steps up at 2 ms to 1 nA.
    CAxisScaleCtrl* stim = v->AxisWindow(kCableAxisStimulus);
    EXPECT_EQ(TopRowOf(img, qRgb(128, 128, 0)), stim->ValueToRow(1.0));
    // The display modes stay locked until Clear.
    EXPECT_FALSE(Control(IDC_CABLE_MODE_DIST)->isEnabled());
    Click(IDC_RUN_CLEAR);
    EXPECT_TRUE(Control(IDC_CABLE_MODE_DIST)->isEnabled());
    // Clear must wipe the trace image itself, not just reset the run: no red pixel is left.
    EXPECT_EQ(TopRowOf(v->TraceImage(), qRgb(255, 0, 0)), -1);
}

TEST_F(CableResultsTest, DistanceDisplayDrawsBarsAndMarksPeaks) {
    CResultsCable* v = View();
    ToDistanceDisplay();
    EXPECT_EQ(Doc()->ResultsFrame()->windowTitle(), "Results: Voltage v Distance");
    EXPECT_EQ(Control<QLabel>(IDC_TIME_LEFT)->text(), "0 mm");
    for (int id : {IDC_CABLE_MAX_TIME, IDC_CABLE_ELAPSED, IDC_CABLE_MARK_PEAK,
                   IDC_CABLE_MAX_TIME_LABEL, IDC_CABLE_ELAPSED_LABEL})
        EXPECT_TRUE(Control(id)->isVisible()) << id;
    EXPECT_FALSE(Control(IDC_DURATION)->isVisible());
    EXPECT_TRUE(Control(IDC_CABLE_AXIS_LENGTH)->isVisible());
    // The two fields share one place on the form, the duration in the time display and the axis
    // length in the distance display.
    EXPECT_EQ(Control(IDC_CABLE_AXIS_LENGTH)->geometry(), Control(IDC_DURATION)->geometry());
    EXPECT_EQ(Control<QLineEdit>(IDC_CABLE_AXIS_LENGTH)->text(), "5");
    EXPECT_EQ(v->MeasureDialog()->Grid()->horizontalHeaderItem(2)->text(), "Dist");

    RunToEnd();
    EXPECT_EQ(Control<QLineEdit>(IDC_CABLE_ELAPSED)->text(), "   30");
    const QImage img = v->TraceImage().copy();
    const int w = v->PlotRect().Width();
    CAxisScaleCtrl* volt = v->AxisWindow(kCableAxisVoltage);
    // Electrode 2 at 1 mm of 5: its bar's column, its peak crossed in black.
    const int x = int(w / 5.0 * 1.0);
    EXPECT_EQ(v->BarPosition(1).x(), x);
    double best = 0;
    // The expected peak is the largest exact value over steps 0 to 499, the same steps the run
    // takes.
    for (int k = 0; k < 500; ++k)
        best = std::max(best, ExactDefaultPotential(*Data(), 1, k));
    EXPECT_NEAR(v->PeakPosition(1).y(), volt->ValueToRow(best), 2);
    const QPoint p = v->PeakPosition(1);
    for (int d : {-4, 4})
        EXPECT_EQ(img.pixel(p.x() + d, p.y() + d) & 0xFFFFFF, 0u) << d;
    // The bar now stands at the last value; what it shrank from is white.
    EXPECT_GT(CountOf(img, qRgb(0, 0, 255), x, x + 1), 0);
    // A bar fills the rows from its top to the zero line, both included: with zero at row 200 and
    // the top at 190 that is 11 pixels. Blue left over from an earlier, taller bar would make the
    // count too large.
    EXPECT_EQ(CountOf(img, qRgb(0, 0, 255), x, x + 1),
              volt->ValueToRow(0.0) + 1 - v->BarPosition(1).y());
}

// Electrode 1 stands at 0 mm, on the plot's left edge: its peak's cross is
// shown whole, not only the half inside the plot; Clear takes it away.
TEST_F(CableResultsTest, ThePeakCrossAtThePlotsEdgeIsShownWhole) {
    CResultsCable* v = View();
    Main()->show();
    ToDistanceDisplay();
    ASSERT_EQ(Data()->m_dElectrode[0], 0.0);
    RunToEnd();
    QCoreApplication::processEvents();
    const QPoint p = v->PeakPosition(0);
    ASSERT_EQ(p.x(), 0);
    // PeakPosition is relative to the plot, while the grabbed picture is of the whole view, so the
    // plot's corner is added.
    const QPoint at = QPoint(v->PlotRect().left, v->PlotRect().top) + p;
    // Captures v by reference and grabs the view anew at each call. After the restart below it
    // therefore reads the new view, but it must not be called between Stop and the new assignment
    // to v.
    const auto ink = [&](int dx, int dy) {
        return v->grab().toImage().pixel(at.x() + dx, at.y() + dy) & 0xFFFFFF;
    };
    // The peak is in column 0 of the plot, so the negative offsets fall outside the plot's left
    // edge, where a drawing clipped to the plot would show nothing.
    for (int d : {-4, -2, 2, 4}) {
        EXPECT_EQ(ink(d, d), 0u) << d;
        EXPECT_EQ(ink(d, -d), 0u) << d;
    }
    // Saved and opened again, the picture shows it as the run did.
    const QRect around(at - QPoint(8, 8), QSize(17, 17));
    // The picture is copied before Stop, since the view it comes from does not outlast the
    // application.
    const QImage live = v->grab().toImage().copy(around);
    SaveAs(Path("peak.vtx"));
    Stop();
    Start({"/4"});
    Main()->show();
    ASSERT_TRUE(App()->OpenDocumentFile(Path("peak.vtx")));
    FlushDeferredDeletes();
    QCoreApplication::processEvents();
    v = View();
    // The pixel comparison below means something only if the new window lays out its plot at the
    // same place.
    ASSERT_EQ(QPoint(v->PlotRect().left, v->PlotRect().top), at - p);
    EXPECT_EQ(v->PeakPosition(0), p);
    EXPECT_EQ(v->grab().toImage().copy(around), live);
    Click(IDC_RUN_CLEAR);
    QCoreApplication::processEvents();
    EXPECT_NE(ink(-4, -4), 0u);
}

TEST_F(CableResultsTest, NegativePotentialsLeaveNoBarBelowTheZeroLine) {
    CResultsCable* v = View();
    ToDistanceDisplay();
    Data()->m_dAmplitude[0] = Data()->m_dAmplitude[1] = -1.0;
    // Without the peak marks no black cross can cover blue pixels in the columns counted.
    Data()->m_bMarkPeak = 0;
    RunToEnd();
    const int x = v->BarPosition(1).x();
    EXPECT_EQ(CountOf(v->TraceImage(), qRgb(0, 0, 255), x - 1, x + 2), 0);
    // The bar's position still follows the value below the zero line, so the missing blue comes
    // from not drawing the bar and not from a potential of zero.
    EXPECT_GT(v->BarPosition(1).y(), v->AxisWindow(kCableAxisVoltage)->ValueToRow(0.0));
}

TEST_F(CableResultsTest, PulseButtonsAddPulsesOnlyDuringARun) {
    CResultsCable* v = View();
    Click(IDC_CABLE_PULSE1); // before any run: nothing, and nothing divides by a step of 0
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    EXPECT_EQ(v->Engine().ExtraEdgeCount(), 0);
    // With both amplitudes at zero the scheduled pulses add nothing, so a potential other than
    // zero could come only from the pressed pulse.
    Data()->m_dAmplitude[0] = Data()->m_dAmplitude[1] = 0;
    Click(IDC_RUN_START);
    for (int i = 0; i < 20; ++i)
        v->IdleStep();
    Click(IDC_CABLE_PULSE2);
    // One press adds two edges, the pulse's start and its end. The start is placed at the step the
    // run has reached, 20 after twenty idle calls.
    EXPECT_EQ(v->Engine().ExtraEdgeCount(), 2);
    EXPECT_EQ(v->Engine().ExtraEdge(0).step, 20);
    for (int i = 0; i < 30; ++i)
        v->IdleStep();
    EXPECT_EQ(v->Engine().Value(0), 0.0) << "the pressed pulse has pulse 2's amplitude as now set";
    Click(IDC_RUN_END);
    // The run is over, so this press leaves the two edges as they were.
    Click(IDC_CABLE_PULSE1);
    EXPECT_EQ(v->Engine().ExtraEdgeCount(), 2);
}

TEST_F(CableResultsTest, MaxTimeRaisedDuringARunEndsItAtTheLastStep) {
    CResultsCable* v = View();
    ToDistanceDisplay();
    Click(IDC_RUN_START);
    for (int i = 0; i < 100; ++i)
        v->IdleStep();
    Type(Control<QLineEdit>(IDC_CABLE_MAX_TIME), "1000");
    EXPECT_EQ(Data()->m_dDuration, 1000.0);
    int steps = 0;
    // Counts the calls that return true. The 100 before the change and the 400 here make up the
    // 500 steps of the sweep: its length is set by the step count, not by the new duration.
    while (v->IdleStep())
        ++steps;
    EXPECT_EQ(steps, 400);
    EXPECT_EQ(g_nRunState, RUN_ENDED);
}

TEST_F(CableResultsTest, BinaryFileHoldsFiveHundredRowsAtTheRunsStep) {
    ToDistanceDisplay();
    // "Max time" changes the sweep duration; the header's step follows it.
    Type(Control<QLineEdit>(IDC_CABLE_MAX_TIME), "60");
    // Index 0 is the stimulus and 1 to 5 are the electrodes, so this hides electrode 3.
    Data()->m_bTraceShown[3] = 0;
    const std::string path = Path("run.flt");
    // Queues the name that the file dialog will return when the run asks where to save.
    dialogs.files.push_back(QString::fromStdString(path));
    View()->m_bSaveBinary = TRUE;
    RunToEnd();
    const Bytes b = ReadFile(path);
    const size_t title = 27; // "Voltaris: Cable module file"
    // The fixed part is 58 bytes and the 16 trace records of 24 bytes bring the header to 442.
    // Each row holds six 4-byte floats, so the whole file is 442 + 12000 bytes.
    const size_t header = 2 + 1 + title + 8 + 4 + 4 + 4 + 8 + 16 * 24;
    ASSERT_EQ(b.size(), header + 500 * 24);
    double dt = 0;
    // The step starts at byte 30, which is not aligned for a double, so the fields are copied out
    // and not read through a cast pointer.
    std::memcpy(&dt, &b[3 + title], 8);
    EXPECT_DOUBLE_EQ(dt, 60.0 / 500);
    int32_t traces = 0, count = 0;
    std::memcpy(&traces, &b[3 + title + 8], 4);
    std::memcpy(&count, &b[3 + title + 12], 4);
    // The hidden trace still counts: the file keeps all six, and the flags checked below are 1 for
    // the hidden one too.
    EXPECT_EQ(traces, 6);
    EXPECT_EQ(count, 500);
    const size_t records = 3 + title + 8 + 4 + 4 + 4 + 8;
    const int32_t codes[6] = {1, 0, 0, 5, 0, 0};
    for (int t = 0; t < 6; ++t) {
        int32_t flag = 0, code = 0;
        double top = 0;
        std::memcpy(&flag, &b[records + 24 * t], 4);
        std::memcpy(&top, &b[records + 24 * t + 4], 8);
        std::memcpy(&code, &b[records + 24 * t + 20], 4);
        EXPECT_EQ(flag, 1) << t;
        EXPECT_EQ(code, codes[t]) << t;
        EXPECT_EQ(top, t == 0 ? 2.0 : 5.0) << t;
    }
    // Electrode 3's column is 0.0 in every row; electrode 1's is not.
    float e3 = 1, e1 = 0;
    // A row is the stimulus followed by the five electrodes, so electrode 1 is at byte 4 and
    // electrode 3 at byte 12.
    for (int r = 0; r < 500; ++r) {
        float v = 0;
        std::memcpy(&v, &b[header + 24 * r + 12], 4);
        EXPECT_EQ(v, 0.0f) << r;
        // The comma joins both assignments under the if. At 0.12 ms a step, row 116 is close to
        // 13.9 ms, inside the second pulse, so electrode 1 is well above zero. The starting values
        // 1 and 0 would fail the checks below if this row were never reached.
        if (r == 116) std::memcpy(&e1, &b[header + 24 * r + 4], 4), e3 = v;
    }
    EXPECT_GT(e1, 1.0f);
    EXPECT_EQ(e3, 0.0f);
}

TEST_F(CableResultsTest, TextFileHoldsTheShownTracesFromTheFirstRow) {
    Data()->m_bTraceShown[2] = 0;
    const std::string path = Path("run.txt");
    dialogs.files.push_back(QString::fromStdString(path));
    View()->m_bSaveText = TRUE;
    RunToEnd();
    std::ifstream f(path);
    std::string titles, first, line, row117;
    std::getline(f, titles);
    std::getline(f, first);
    // The first row is already read, so counting starts at 1. Row 0 is the extra first row and
    // step k is row k + 1, which puts step 116 in row 117.
    int rows = 1;
    while (std::getline(f, line)) {
        if (rows == 117) row117 = line;
        ++rows;
    }
    // Unlike in the binary file, a hidden trace has no column here: V3 follows V1 directly. Each
    // column is 17 characters wide.
    EXPECT_EQ(
        titles,
        "Time (ms)        Stim (nA)        V1 (mV)          V3 (mV)          V4 (mV)          "
        "V5 (mV)          ");
    EXPECT_EQ(
        first,
        "0.000100         0.000000         0.000000         0.000000         0.000000         "
        "0.000000         ");
    EXPECT_EQ(rows, 501) << "the first row, then one a step";
    // Step 116 at 6.9601 ms: the stimulus still on, electrode 1 at its peak.
    EXPECT_EQ(row117.substr(0, 17), "6.960100         ");
    EXPECT_EQ(row117.substr(17, 17), "1.000000         ");
    // Time and stimulus take the first 34 characters, so V1 starts there.
    EXPECT_NEAR(std::stod(row117.substr(34, 17)), ExactDefaultPotential(*Data(), 0, 116), 6e-3);
}

TEST_F(CableResultsTest, ARunTakesDerivedConstantsFromTheParametersAsTheyAre) {
    CCableData* d = Data();
    d->m_dDiameter = 80.0; // stored without a refresh
    RunToEnd();
    // Four times the default diameter of 20 doubles the space constant, as it grows with the
    // diameter's root: from 2.24 to 4.47 mm. The engine holds the same length in cm, hence the
    // division by 10 below.
    EXPECT_NEAR(d->m_dSpaceConstant, 2 * 10.0 * std::sqrt(0.05), 1e-9);
    EXPECT_NEAR(View()->Engine().LambdaCm(), d->m_dSpaceConstant / 10.0, 1e-12);
}

TEST_F(CableResultsTest, TraceSetupLocksAxesAfterARunAndRefusesNoAxis) {
    int seen = 0;
    bool axisEnabled = true;
    // The hook acts as the user in each modal dialog while it is in scope. It serves both visits:
    // the first with the axes free, the second after a run with them locked.
    ScopedModalHook hook([&](CDialog& dlg) {
        ++seen;
        axisEnabled = dlg.GetControl(CCableTraceSetupDlg::IDC_VOLTAGE_AXIS)->isEnabled();
        dlg.GetControlAs<QCheckBox>(CCableTraceSetupDlg::IDC_TRACE_CHECK + 4)->setChecked(false);
        if (axisEnabled) {
            dlg.GetControlAs<QCheckBox>(CCableTraceSetupDlg::IDC_VOLTAGE_AXIS)->setChecked(false);
            dlg.GetControlAs<QCheckBox>(CCableTraceSetupDlg::IDC_STIMULUS_AXIS)->setChecked(false);
            // This OK is refused with a warning and leaves the dialog open, so the stimulus axis
            // can be checked before the second OK.
            dlg.OnOK();
            EXPECT_FALSE(dlg.IsEnded()) << "no axis: the dialog stays";
            dlg.GetControlAs<QCheckBox>(CCableTraceSetupDlg::IDC_STIMULUS_AXIS)->setChecked(true);
        }
        dlg.OnOK();
        // The choices are stored by OnOK; the checks after the first visit expect them in the
        // model in spite of this return value.
        return IDCANCEL;
    });
    Click(IDC_TRACES);
    EXPECT_TRUE(axisEnabled);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "WARNING: you must display at least one axis.");
    EXPECT_EQ(Data()->m_bAxisShown[kCableAxisVoltage], 0);
    EXPECT_FALSE(View()->AxisWindow(kCableAxisVoltage)->isVisible());
    EXPECT_EQ(Data()->m_bTraceShown[4], 0);
    EXPECT_TRUE(Doc()->IsModified());

    Data()->m_bAxisShown[kCableAxisVoltage] = 1;
    RunToEnd();
    Click(IDC_TRACES);
    // Shows that the dialog did open again; otherwise axisEnabled would still hold its value from
    // the first visit.
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(axisEnabled) << "after a run only traces and colours change";
}

TEST_F(CableResultsTest, SpeedOptionsCancelKeepsValuesButMarksModified) {
    ScopedModalHook hook([&](CDialog& dlg) {
        dlg.GetControlAs<QLineEdit>(CCableSpeedDlg::IDC_RESOLUTION)->setText("2000");
        dlg.OnCancel();
        return IDCANCEL;
    });
    // Cleared first, so that the flag found afterwards can come only from the dialog.
    Doc()->SetModifiedFlag(false);
    View()->OnSpeedOptions();
    EXPECT_EQ(Data()->m_nStepsPerSweep, 500);
    EXPECT_TRUE(Doc()->IsModified());

    // This newer hook takes over from the one above, which is still in scope, for the second call
    // of OnSpeedOptions.
    ScopedModalHook ok([&](CDialog& dlg) {
        // 50 is below the lower limit of 100, so OK is refused and the same dialog goes on to take
        // valid values.
        dlg.GetControlAs<QLineEdit>(CCableSpeedDlg::IDC_RESOLUTION)->setText("50");
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
        dlg.GetControlAs<QLineEdit>(CCableSpeedDlg::IDC_RESOLUTION)->setText("1000");
        dlg.GetControlAs<QLineEdit>(CCableSpeedDlg::IDC_SLOW_DOWN)->setText("3");
        dlg.OnOK();
        return IDOK;
    });
    View()->OnSpeedOptions();
    EXPECT_EQ(dialogs.messages.back(), "Please enter an integer between 100 and 10000.");
    EXPECT_EQ(Data()->m_nStepsPerSweep, 1000);
    EXPECT_EQ(Data()->m_nSlowDown, 3);
}

// After a run the display-mode radios are disabled, and drawn so: their
// text in the disabled grey, none of it in the enabled black.
TEST_F(CableResultsTest, TheDisabledModeRadiosAreDrawnDisabled) {
    Main()->show();
    QCoreApplication::processEvents();
    // Counts pixels with a grey value below 80: black text falls under it, the grey of disabled
    // text does not.
    const auto darkPixels = [](QWidget* w) {
        const QImage img = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 80) ++n;
        return n;
    };
    // Proves that the enabled text yields dark pixels at all, without which the zero expected
    // after the run would mean nothing.
    for (int id : {IDC_CABLE_MODE_TIME, IDC_CABLE_MODE_DIST})
        EXPECT_GT(darkPixels(Control(id)), 20) << id;
    RunToEnd();
    for (int id : {IDC_CABLE_MODE_TIME, IDC_CABLE_MODE_DIST}) {
        ASSERT_FALSE(Control(id)->isEnabled());
        EXPECT_EQ(darkPixels(Control(id)), 0) << id;
    }
}

TEST_F(CableResultsTest, HiddenPermissionsDisableTracesAndModeSwitches) {
    CCableData* d = Data();
    d->m_bTraceLabelsAllowed = 0;
    d->m_bShow[CABLE_SHOW_DISPLAY_MODES] = 0;
    // The flags were written straight into the model; the hint makes the views apply them to their
    // controls.
    Doc()->UpdateAllViews(nullptr, HINT_HIDESHOW);
    EXPECT_FALSE(Control(IDC_TRACES)->isEnabled());
    EXPECT_FALSE(Control(IDC_CABLE_MODE_DIST)->isEnabled());
    // Clear after a run does not give the hidden switches back.
    RunToEnd();
    // Clear normally unlocks the display modes, so it has to respect the permission as well as the
    // run state.
    Click(IDC_RUN_CLEAR);
    EXPECT_FALSE(Control(IDC_CABLE_MODE_DIST)->isEnabled());
    EXPECT_FALSE(Control(IDC_TRACES)->isEnabled());
    d->m_bShow[CABLE_SHOW_DISPLAY_MODES] = 1;
    Doc()->UpdateAllViews(nullptr, HINT_HIDESHOW);
    EXPECT_TRUE(Control(IDC_CABLE_MODE_DIST)->isEnabled());
}

TEST_F(CableResultsTest, DisplayModeMenuAndFieldsStoreIntoTheModel) {
    QAction* dist = Main()->FindMenuAction(ID_CABLE_MODE_DIST);
    ASSERT_NE(dist, nullptr);
    OpenMenuOf(dist);
    EXPECT_TRUE(dist->isEnabled());
    Menu(ID_CABLE_MODE_DIST);
    EXPECT_EQ(Data()->m_nDisplayMode, CABLE_MODE_DISTANCE);
    EXPECT_TRUE(Control<QRadioButton>(IDC_CABLE_MODE_DIST)->isChecked());
    // The menu is opened again before its state is read, as a user would see it: the current mode
    // is checked and cannot be chosen again.
    OpenMenuOf(dist);
    EXPECT_TRUE(dist->isChecked());
    EXPECT_FALSE(dist->isEnabled());

    Doc()->SetModifiedFlag(false);
    Type(Control<QLineEdit>(IDC_CABLE_AXIS_LENGTH), "0.001");
    EXPECT_EQ(dialogs.messages.back(), "Please enter a number between 0.01 and 10000.");
    EXPECT_EQ(Data()->m_dDisplayLength, 5.0);
    Type(Control<QLineEdit>(IDC_CABLE_AXIS_LENGTH), "20");
    EXPECT_EQ(Data()->m_dDisplayLength, 20.0);
    EXPECT_TRUE(Doc()->IsModified());
    // The middle label stands at half the axis length, 10 of 20 mm.
    EXPECT_EQ(Control<QLabel>(IDC_TIME_MID)->text(), "10");
    // The mark is on by default, so one click turns it off.
    Control<QCheckBox>(IDC_CABLE_MARK_PEAK)->click();
    EXPECT_EQ(Data()->m_bMarkPeak, 0);

    // Max time and the time display's duration are the one sweep duration.
    Type(Control<QLineEdit>(IDC_CABLE_MAX_TIME), "45");
    Menu(ID_CABLE_MODE_TIME);
    EXPECT_EQ(Control<QLineEdit>(IDC_DURATION)->text(), "45");
}

} // namespace
} // namespace apptest
