/*
 * Registering the made-up model gives the registry factories for its data object, its Results view
 * and its Setup pane. On its first update the Results view points the base class's members at the
 * duration and flags held in the data object, so both work on the same values and the data must
 * outlive that use. BeginRun then resets the clock, and each IdleStep moves it on and plots one
 * computed value per trace, calling OnEnd once the duration is reached.
 */
#pragma once
// A sweep Results view of a made-up model: fifteen sine traces on three
// axes, for driving the sweep display's base in tests and benchmarks.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "app/ModelRegistry.h"
#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/BaseView.h"
#include "models/ModelRegistration.h"
#include "platform/ui/Dialog.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/ScopeData.h"
#include "scope/ScopeView.h"
#include "scope/TraceID.h"
#include "scope/TracePlotter.h"

class CSyntheticData : public CScopeData {
public:
    CSyntheticData() {
        m_dDuration = 100.0;
        m_dTimeStep = 0.01;
    }
    BOOL IsTraceShown(int) override { return TRUE; }
    int m_axisShown[3] = {1, 1, 1};
    int m_traceShown[15] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int m_axisUnits[3] = {1, 1, 1};
};

class CSyntheticView : public CScopeView {
public:
    // Trace i belongs to axis i / 5, so trace 7 is on axis 1. A change of this count must go with
    // the flag array, the names and that division.
    static constexpr int kTraces = 15;
    static inline const AxisDescriptor kAxes[3] = {
        {-100, 0, 0, 100, "V\nmV"}, {-10, 0, 0, 10, "I\nnA"}, {0, 0.5, 0.5, 1, "g"}};
    static inline const AxisRecord kRecords[3] = {
        {"V", "mV", FALSE}, {"I", "nA", FALSE}, {"n", "", TRUE}};

    CSyntheticView() : CScopeView(114) {
        // The buttons stand in a column left of the display.
        auto button = [this](const char* text, int id, int row) {
            auto* b = SetControlID(new QPushButton(text, this), id);
            b->setGeometry(4, 8 + 26 * row, 40, 22);
        };
        button("&Start", IDC_RUN_START, 0);
        button("End", IDC_RUN_END, 1);
        button("Clear", IDC_RUN_CLEAR, 2);
        button("Measure", IDC_MEASURE, 3);
        button("Traces", IDC_TRACES, 4);
        SetControlID(new QLabel("0 ms", this), IDC_TIME_LEFT);
        SetControlID(new QLabel("50", this), IDC_TIME_MID);
        SetControlID(new QLineEdit("100", this), IDC_DURATION);
        m_pAxisRecords = kRecords;
    }

    // Null when the view's data is of another type; callers must allow for that.
    CSyntheticData* Synth() const { return dynamic_cast<CSyntheticData*>(Data()); }

    void OnInitialUpdate() override {
        CSyntheticData* d = Synth();
        m_nAxes = 3;
        m_nTraces = kTraces;
        m_pAxisDescriptors = kAxes;
        // The fallback gives IdleStep a duration to read even without synthetic data.
        m_pDuration = d ? &d->m_dDuration : &m_dFallbackDuration;
        m_pAxisShown = d ? d->m_axisShown : nullptr;
        m_pTraceShown = d ? d->m_traceShown : nullptr;
        m_pAxisHeightUnits = d ? d->m_axisUnits : nullptr;
        CScopeView::OnInitialUpdate();
        g_pScopeView = this;
        // Static because each CTraceID is given the addresses of its name and colour, which must
        // stay valid after this method returns.
        static const std::string names[kTraces] = {"V1", "V2", "V3", "V4", "V5", "I1", "I2", "I3",
                                                   "I4", "I5", "g1", "g2", "g3", "g4", "g5"};
        static const COLORREF colour = RGB(0, 0, 255);
        for (int i = 0; i < kTraces; ++i) {
            TraceIDs()->Add(new CTraceID(&names[i], &colour, nullptr));
            Plotter(i)->SetAxis(AxisWindow(i / 5), FALSE);
        }
        if (CVoltarisApp* app = VoltarisApp()) app->RegisterResultsView(MODEL_HH, this);
        m_bLayoutReady = 1;
        UpdateAxisWindows();
    }

    void BeginRun() override {
        m_dTime = 0;
        m_nStep = 0;
        for (int i = 0; i < kTraces; ++i)
            Plotter(i)->SetPen(RGB(20 * i, 0, 255 - 10 * i), Value(i, 0), TRUE, FALSE);
    }
    BOOL IdleStep() override {
        const double dt = Synth() ? Synth()->m_dTimeStep : 0.01;
        // Time is the step count times dt, not a running sum, so rounding errors don't build up
        // over a long run.
        m_dTime = ++m_nStep * dt;
        // PlotTo is passed only the value, so the horizontal position is set here before the loop.
        g_nPlotX = TimeToPlotX(m_dTime);
        for (int i = 0; i < kTraces; ++i)
            Plotter(i)->PlotTo(Value(i, m_dTime));
        FlushTraces();
        // Tested after plotting, so the last point is drawn. Time may step past the end: with a
        // step of 0.03 and a duration of 100, the run stops at 100.02.
        if (m_dTime >= *m_pDuration) {
            OnEnd();
            return FALSE;
        }
        return TRUE;
    }
    void EndRun() override {
        FlushTraces(true);
        CloseResultsFiles();
        g_nRunState = RUN_ENDED;
    }

    // Depends only on trace and time, so runs repeat exactly. The phase keeps the five traces of
    // an axis apart: at time 0, trace 0 gives -50 and trace 1 about -38.2.
    static double Value(int i, double t) {
        const double phase = 0.3 * i;
        switch (i / 5) {
        case 0:
            return -50 + 40 * std::sin(t * 0.1 + phase);
        case 1:
            return 5 * std::sin(t * 0.2 + phase);
        default:
            return 0.5 + 0.4 * std::sin(t * 0.05 + phase);
        }
    }

    long m_nStep = 0;
    double m_dFallbackDuration = 100.0;
};

// The made-up model's Setup pane: an empty form with its title.
class CSyntheticSetupView : public CVoltarisBaseView {
public:
    CSyntheticSetupView() { setObjectName("setupView"); }
    void OnInitialUpdate() override {
        if (CVoltarisApp* app = VoltarisApp()) app->RegisterSetupView(MODEL_HH, this);
        if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Setup");
        CVoltarisBaseView::OnInitialUpdate();
    }
    void OnActivateView(bool active) override {
        // Only activation writes the pane number; deactivation leaves it alone.
        if (CVoltarisApp* app = VoltarisApp(); app && active) app->m_nActivePane = 2;
    }
};

// Puts the made-up model in the Hodgkin-Huxley model's place, with `Data`
// as its model data; RegisterModels() puts the real one back.
template <class Data = CSyntheticData> void RegisterSyntheticModel() {
    ModelClasses c;
    c.shell = GetModelClasses(MODEL_HH).shell; // its panes, title and runs
    // Data should derive from CSyntheticData, or Synth() finds nothing and the view uses its
    // fallbacks.
    c.createData = [] { return std::make_unique<Data>(); };
    c.createResults = [] { return new CSyntheticView; };
    c.createSetup = [] { return new CSyntheticSetupView; };
    RegisterModelClasses(MODEL_HH, std::move(c));
}
