/*
 * Shows a network run while it is computed, as potential against time (mode 0), as rows of spike
 * marks (mode 1) or as a profile across the neurons (mode 2). BeginRun fixes what the run needs;
 * IdleStep then advances the network one step at a time through the method for the current mode,
 * which draws into the trace image until EndRun. Settings live in CNetworkData and are copied to
 * members for the form, so the edit handlers update both. Times are milliseconds in the data and
 * seconds on the form.
 */
#include "models/network/ResultsNetwork.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/FieldSpec.h"
#include "models/network/NetworkDialogs.h"
#include "platform/core/Random.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MdiFrame.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/MeasureDlg.h"
#include "scope/ResultsFile.h"
#include "scope/TraceID.h"
#include "scope/TracePlotter.h"

namespace {
// Turns form units into pixels at two to one: Dlu(5, 86, 64, 10) gives a rectangle at (10, 172),
// 128 wide and 20 high.
QRect Dlu(int x, int y, int w, int h) {
    return QRect(2 * x, 2 * y, 2 * w, 2 * h);
}

const AxisDescriptor kAxisLimits[kNetworkTraceCount] = {{-200, 0, 0, 200, "N1\n(mV)"},
                                                        {-200, 0, 0, 200, "N2\n(mV)"},
                                                        {-200, 0, 0, 200, "N2\n(mV)"},
                                                        {-200, 0, 0, 200, "N2\n(mV)"},
                                                        {-200, 0, 0, 200, "N2\n(mV)"}};
const AxisDescriptor kNeuronAxisLimits = {-200, 0, 0, 200, "Pot\n(mV)"};
// CTraceID is given a pointer to its colour, so the fallback for a view without data needs an
// address that stays valid.
const COLORREF kNoColour = RGB(0, 0, 0);
// Marks a neuron of the profile as not yet drawn. It is tested before an old marker is erased, so
// it has to lie well outside the rows of a real plot.
constexpr int kNoLevel = 5000;
constexpr int kRowsPerQuestion = 10000;

std::string NeuronLabel(int n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "N%d", n);
    return buf;
}

} // namespace

CResultsNetwork::CResultsNetwork() : CScopeView(169) {
    setObjectName("resultsView");
    for (int i = 0; i < kNetworkTraceCount; ++i)
        m_axisRecords[i] = AxisRecord{m_axisName[i], "mV", FALSE};
    m_pAxisRecords = m_axisRecords;
    CreateForm();
    OnCommand(ID_TRACEID_RESET, [this] {
        ResetTraceIDPositions(TraceRect().top, TraceRect().right - 60, TraceRect().right - 30);
    });
    OnUpdateCommand(ID_TRACEID_RESET, [this](CmdUI& ui) { ui.Enable(m_bShowTraceIDs != 0); });
    TraceDisplayFollowsButton();
    const std::pair<UINT, int> modes[] = {
        {ID_NET_MODE_TIME, 0}, {ID_NET_MODE_SPIKES, 1}, {ID_NET_MODE_NEURON, 2}};
    for (auto [id, mode] : modes) {
        // m = mode makes a copy for the lambda, since a structured binding can't be captured by
        // its plain name before C++20.
        OnCommand(id, [this, m = mode] { SetDisplayMode(m); });
        OnUpdateCommand(id, [this, m = mode](CmdUI& ui) {
            CNetworkData* d = NetData();
            ui.SetCheck(d && d->m_nDisplayMode == m ? 1 : 0);
            // No switching while a results file is chosen: the file commands below are offered
            // only in mode 0, and a switch would get round that.
            ui.Enable(d && g_nRunState == RUN_IDLE && d->m_bAllowModeSwitch && !m_bSaveBinary &&
                      !m_bSaveText);
        });
    }
    OnCommand(ID_NET_SHOW_THRESHOLDS, [this] {
        if (CNetworkData* d = NetData()) d->m_bShowThresholds = !d->m_bShowThresholds;
    });
    OnUpdateCommand(ID_NET_SHOW_THRESHOLDS, [this](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.SetCheck(d && d->m_bShowThresholds ? 1 : 0);
    });
    // The results files only in the potential-against-time mode.
    OnUpdateCommand(ID_SAVE_BINARY, [this](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.SetCheck(m_bSaveBinary ? 1 : 0);
        ui.Enable(!m_bSaveText && d && d->m_nDisplayMode == 0 && g_nRunState != RUN_RUNNING &&
                  g_nRunState != RUN_PAUSED);
    });
    OnUpdateCommand(ID_SAVE_TEXT, [this](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.SetCheck(m_bSaveText ? 1 : 0);
        ui.Enable(!m_bSaveBinary && d && d->m_nDisplayMode == 0 && g_nRunState != RUN_RUNNING &&
                  g_nRunState != RUN_PAUSED);
    });
    RegisterMemoryCommands();
}

CResultsNetwork::~CResultsNetwork() {
    if (CVoltarisApp* app = VoltarisApp()) app->UnregisterResultsView(this);
}

// Null when there is no data or it is of another type. The command handlers test for that; the
// stepping methods rely on the test in IdleStep.
CNetworkData* CResultsNetwork::NetData() const {
    return dynamic_cast<CNetworkData*>(Data());
}

// Makes the controls of the different modes together. The Sweep and Timing groups start at the
// same place, so only one of them may be visible at a time; ApplyDisplayMode sees to that.
void CResultsNetwork::CreateForm() {
    CreateRunButtons({.top = 4, .pitch = 14});

    auto group = [this](int id, const char* title, QRect r) {
        auto* g = SetControlID(new QGroupBox(title, this), id);
        g->setGeometry(r);
        QPalette pal = g->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        g->setPalette(pal);
        return g;
    };
    group(IDC_NET_SWEEP_GROUP, "Sweep", Dlu(1, 76, 70, 54));
    // The position in this list is stored as m_nSweepMode and compared with the NET_SWEEP_ values
    // in EndSweep, so the order must match theirs.
    const char* sweeps[4] = {"Single sweep", "Free run (erase)", "Free run (store)", "Roll"};
    for (int i = 0; i < 4; ++i) {
        auto* r = SetControlID(new QRadioButton(sweeps[i], this), IDC_NET_SWEEP_FIRST + i);
        r->setGeometry(Dlu(5, 86 + 10 * i, 64, 10));
        // All six radio buttons have this view as parent, and Qt would treat them as one exclusive
        // group, so that choosing a trigger cleared the sweep choice. Exclusion is switched off,
        // and DoDataExchange checks the right button of each set from m_nSweepRadio and
        // m_nTriggerRadio.
        r->setAutoExclusive(false);
        connect(r, &QRadioButton::clicked, this, [this, i] {
            m_nSweepRadio = i;
            if (CNetworkData* d = NetData()) d->m_nSweepMode = i;
            UpdateData(false);
        });
    }
    group(IDC_NET_TRIGGER_GROUP, "Trigger", Dlu(1, 132, 70, 42));
    const char* triggers[2] = {"Auto", "Spike"};
    for (int i = 0; i < 2; ++i) {
        auto* r = SetControlID(new QRadioButton(triggers[i], this), IDC_NET_TRIGGER_FIRST + i);
        r->setGeometry(Dlu(5, 142 + 12 * i, 32, 10));
        r->setAutoExclusive(false);
        connect(r, &QRadioButton::clicked, this, [this, i] {
            m_nTriggerRadio = i;
            if (CNetworkData* d = NetData()) d->m_nTriggerMode = i;
            UpdateData(false);
        });
    }
    SetControlID(new QLabel("Neuron", this), IDC_NET_TRIGGER_LABEL)
        ->setGeometry(Dlu(38, 142, 30, 8));
    auto* trig = SetControlID(new QLineEdit(this), IDC_NET_TRIGGER_NEURON);
    trig->setGeometry(Dlu(38, 152, 28, 12));
    trig->setToolTip("Enter the neuron whose spike triggers a sweep");
    connect(trig, &QLineEdit::editingFinished, this, [this] { OnTriggerNeuronLeft(); });

    group(IDC_NET_TIMING_GROUP, "Timing", Dlu(1, 76, 70, 60));
    SetControlID(new QLabel("Max time (s)", this), IDC_NET_MAXTIME_LABEL)
        ->setGeometry(Dlu(5, 86, 62, 8));
    auto* maxTime = SetControlID(new QLineEdit(this), IDC_NET_MAXTIME);
    maxTime->setGeometry(Dlu(5, 96, 40, 12));
    connect(maxTime, &QLineEdit::editingFinished, this, [this] { OnMaxTimeLeft(); });
    SetControlID(new QLabel("Elapsed time (s)", this), IDC_NET_ELAPSED_LABEL)
        ->setGeometry(Dlu(5, 112, 62, 8));
    SetControlID(new QLabel(" 0.00", this), IDC_NET_ELAPSED)->setGeometry(Dlu(5, 122, 40, 10));

    group(IDC_NET_STIM_GROUP, "Stim", Dlu(1, 176, 70, 90));
    // The buttons show only the neuron numbers: each column says which pulse it gives.
    for (int s = 0; s < 2; ++s) {
        auto* caption = SetControlID(new QLabel(s == 0 ? "Pulse 1" : "Pulse 2", this),
                                     s == 0 ? IDC_NET_PULSE1_LABEL : IDC_NET_PULSE2_LABEL);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        caption->setGeometry(Dlu(5 + 32 * s, 186, 30, 8));
    }
    // One row for each trace, one column for each pulse. The control ID is the first ID of the
    // column plus the trace index, by which RefreshLabels and UpdateRunButtons find the buttons
    // again. They start disabled, because a pulse acts only on a run in progress.
    for (int i = 0; i < kNetworkTraceCount; ++i)
        for (int s = 0; s < 2; ++s) {
            auto* b =
                SetControlID(new QPushButton(this), (s == 0 ? IDC_NET_PULSE1 : IDC_NET_PULSE2) + i);
            b->setGeometry(Dlu(5 + 32 * s, 196 + 13 * i, 30, 12));
            b->setToolTip(s == 0 ? "Give the neuron stimulus pulse 1"
                                 : "Give the neuron stimulus pulse 2");
            b->setEnabled(false);
            connect(b, &QPushButton::clicked, this, [this, s, i] { OnPulse(s, i); });
        }

    CreateTimeAxisControls("0 s", "0.3", "Set the duration of the sweep (s)",
                           [this] { OnSweepDurationLeft(); });
}

// ---- initial update and hints ----

void CResultsNetwork::OnInitialUpdate() {
    CNetworkData* d = NetData();
    // The base works from these tables, so they must be set before its OnInitialUpdate runs.
    SetDisplayTables(kNetworkTraceCount, kNetworkTraceCount, kAxisLimits, &m_dSweepMs);
    if (d) {
        m_dSweepMs = d->m_dDuration;
        m_pAxisShown = d->m_bTraceShown;
        m_pTraceShown = d->m_bTraceShown;
        m_pAxisHeightUnits = d->m_nTraceSize;
    }
    CScopeView::OnInitialUpdate();
    for (std::string& l : m_strLabel)
        l = "N999";
    g_pScopeView = this;
    for (int t = 0; t < kNetworkTraceCount; ++t) {
        TraceIDs()->Add(new CTraceID(&m_strLabel[t], d ? &d->m_crTrace[t] : &kNoColour, nullptr));
        Plotter(t)->SetAxis(AxisWindow(t), FALSE);
    }
    m_pNeuronAxis = std::make_unique<CAxisScaleCtrl>();
    m_pNeuronAxis->Create(this, QRect(m_nDisplayLeft, m_nDisplayTop, m_nAxisWidth, m_nUnitHeight),
                          IDC_AXIS_BASE + 5);
    CVoltarisApp* app = VoltarisApp();
    m_pNeuronAxis->SetRange(&kNeuronAxisLimits, app ? &app->m_fontNormal : nullptr);
    if (app) app->RegisterResultsView(MODEL_NETWORK, this);
    // OnUpdate returns at once while this is false, so it has to be set before the refresh at the
    // end.
    m_bInitialised = true;
    m_bLayoutReady = 1;
    LayoutDisplay();
    ResetTraceIDPositions(TraceRect().top, TraceRect().right - 60, TraceRect().right - 30);
    OnUpdate(nullptr, HINT_REFRESH, nullptr);
}

// Adds the neuron axis to the base layout. It takes the height of the view less 40 pixels: in a
// view 600 high with m_nDisplayTop at 20 it gets 540, and in a very low view it keeps
// m_nUnitHeight. The axis is null until OnInitialUpdate has made it, hence the tests.
void CResultsNetwork::LayoutDisplay() {
    CScopeView::LayoutDisplay();
    if (m_pNeuronAxis)
        m_pNeuronAxis->setGeometry(m_nDisplayLeft, m_nDisplayTop, m_nAxisWidth,
                                   std::max(m_nUnitHeight, height() - 40 - m_nDisplayTop));
    if (m_pNeuronAxis) m_pNeuronAxis->MapToWindow(this, PlotRect().top);
}

// Brings the view in line with the data after a change. Two hints need only part of the work, the
// start and end of a run leave the form alone, and any other hint reloads the fields, axes and
// labels.
void CResultsNetwork::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    if (!m_bInitialised) return;
    CNetworkData* d = NetData();
    if (d) {
        // A load may have swapped in a fresh data object.
        m_pAxisShown = d->m_bTraceShown;
        m_pTraceShown = d->m_bTraceShown;
        m_pAxisHeightUnits = d->m_nTraceSize;
        for (int t = 0; t < TraceIDs()->GetSize(); ++t)
            if (auto* id = dynamic_cast<CTraceID*>(TraceIDs()->GetAt(t)))
                id->m_pColour = &d->m_crTrace[t];
    }
    CScopeView::OnUpdate(sender, hint, pHint);
    if (!d) return;
    if (hint == HINT_HIDESHOW) {
        RefreshLabels();
        return;
    }
    if (hint == HINT_NEURONS_DELETED) {
        m_nTriggerNeuronUI = d->m_nTriggerNeuron;
        RefreshLabels();
        UpdateAxisWindows();
        // UpdateAxisWindows can bring the trace axes back, and they belong to the time display
        // alone.
        if (d->m_nDisplayMode != 0)
            for (int i = 0; i < kNetworkTraceCount; ++i)
                AxisWindow(i)->hide();
        UpdateData(false);
        update();
        return;
    }
    if (hint == HINT_RUN_STARTS || hint == HINT_RUN_ENDED) return;
    m_nSweepRadio = d->m_nSweepMode;
    m_nTriggerRadio = d->m_nTriggerMode;
    m_nTriggerNeuronUI = d->m_nTriggerNeuron;
    RefreshAxisRanges();
    m_dSweepMs = d->m_dDuration;
    m_dSweepSeconds = m_dMaxSeconds = d->m_dDuration / 1000.0;
    SetMidTimeLabel(m_dSweepSeconds);
    UpdateRunButtons();
    UpdateAxisWindows();
    ApplyDisplayMode();
    RefreshLabels();
    UpdateData(false);
    update();
}

// Rebuilds the texts that name each trace's neuron. Neurons count from 0 in the data and from 1 on
// screen, so a stored 11 gives "N12 " as axis name and "12 " on the pulse buttons. The axis name
// keeps at most five characters: neuron 12345 becomes "N1234" there, while its buttons show the
// whole number.
void CResultsNetwork::RefreshLabels() {
    CNetworkData* d = NetData();
    if (!d) return;
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "N%-3d\n(mV)", d->m_nTraceNeuron[i] + 1);
        m_strLabel[i] = buf;
        const std::string first = m_strLabel[i].substr(0, m_strLabel[i].find('\n'));
        std::snprintf(m_axisName[i], sizeof m_axisName[i], "%.5s", first.c_str());
        if (QLabel* l = AxisWindow(i)->Label()) l->setText(QString::fromStdString(m_strLabel[i]));
        const bool shown = d->m_bTraceShown[i] != 0;
        for (int id : {IDC_NET_PULSE1 + i, IDC_NET_PULSE2 + i})
            if (auto* b = qobject_cast<QPushButton*>(FindControl(this, id))) {
                b->setVisible(shown);
                b->setText(QString::fromStdString(first.substr(1)));
            }
    }
    InvalidateTraceIDs();
}

// Shows the controls of the current mode and hides the others: sweep and trigger in modes 0 and 1,
// timing and the neuron axis in mode 2, the trace axes in mode 0 alone. The pulse buttons are left
// to RefreshLabels.
void CResultsNetwork::ApplyDisplayMode() {
    CNetworkData* d = NetData();
    if (!d) return;
    const int mode = d->m_nDisplayMode;
    auto show = [this](int id, bool on) {
        if (QWidget* w = FindControl(this, id)) w->setVisible(on);
    };
    if (mode == 0) UpdateAxisWindows();
    for (int i = 0; i < kNetworkTraceCount && mode != 0; ++i)
        AxisWindow(i)->hide();
    for (int id : {IDC_TIME_LEFT, IDC_TIME_MID, IDC_DURATION})
        show(id, mode != 2);
    m_pNeuronAxis->setVisible(mode == 2);
    m_pNeuronAxis->m_bShown = mode == 2;
    for (int id = IDC_NET_SWEEP_FIRST; id < IDC_NET_SWEEP_FIRST + 4; ++id)
        show(id, mode != 2);
    for (int id : {IDC_NET_SWEEP_GROUP, IDC_NET_TRIGGER_GROUP, IDC_NET_TRIGGER_FIRST,
                   IDC_NET_TRIGGER_FIRST + 1, IDC_NET_TRIGGER_NEURON, IDC_NET_TRIGGER_LABEL})
        show(id, mode != 2);
    for (int id : {IDC_NET_TIMING_GROUP, IDC_NET_MAXTIME_LABEL, IDC_NET_MAXTIME,
                   IDC_NET_ELAPSED_LABEL, IDC_NET_ELAPSED})
        show(id, mode == 2);
    UpdateData(false);
    update();
}

// Refused unless idle, because BeginRun prepares the points or levels only for the mode the run
// starts in.
void CResultsNetwork::SetDisplayMode(int mode) {
    CNetworkData* d = NetData();
    if (!d || g_nRunState != RUN_IDLE) return;
    d->m_nDisplayMode = mode;
    if (Doc()) Doc()->SetModifiedFlag();
    ApplyDisplayMode();
}

void CResultsNetwork::UpdateRunButtons() {
    CScopeView::UpdateRunButtons();
    const bool running = g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED;
    for (int i = 0; i < kNetworkTraceCount; ++i)
        for (int id : {IDC_NET_PULSE1 + i, IDC_NET_PULSE2 + i})
            if (QWidget* b = FindControl(this, id)) b->setEnabled(running);
}

// ---- data exchange ----

void CResultsNetwork::DoDataExchange(CDataExchange* pDX) {
    // The values go through locals, so that a failed check leaves the members as they were; they
    // are copied only after every field has passed.
    double sweep = m_dSweepSeconds, maxTime = m_dMaxSeconds;
    int trigger = m_nTriggerNeuronUI;
    ExchangeField(pDX, {IDC_DURATION, 0.01, 10000000}, sweep);
    ExchangeField(pDX, {IDC_NET_MAXTIME, 0.01, 1000000}, maxTime);
    DDX_Text(pDX, IDC_NET_TRIGGER_NEURON, trigger);
    DDV_MinMaxInt(pDX, trigger, 1, 10000);
    if (pDX->Failed()) return;
    if (pDX->m_bSaveAndValidate) {
        m_dSweepSeconds = sweep, m_dMaxSeconds = maxTime, m_nTriggerNeuronUI = trigger;
        return;
    }
    // Reached only when loading the form. When saving, the radio buttons are not read, since their
    // click handlers have already stored the choice.
    for (int i = 0; i < 4; ++i)
        if (auto* r = qobject_cast<QRadioButton*>(FindControl(this, IDC_NET_SWEEP_FIRST + i)))
            r->setChecked(m_nSweepRadio == i);
    for (int i = 0; i < 2; ++i)
        if (auto* r = qobject_cast<QRadioButton*>(FindControl(this, IDC_NET_TRIGGER_FIRST + i)))
            r->setChecked(m_nTriggerRadio == i);
}

// Takes a typed duration into the data, but only while idle. The two time fields stand for one
// duration, so m_dMaxSeconds follows; OnMaxTimeLeft does the reverse.
void CResultsNetwork::OnSweepDurationLeft() {
    CNetworkData* d = NetData();
    if (m_bExchanging || !d || g_nRunState != RUN_IDLE) return;
    // UpdateData may put up a message, which takes the focus from the field and can make Qt emit
    // editingFinished again; the flag stops that second call at the test above.
    ReentryGuard exchanging(m_bExchanging);
    if (UpdateData(true)) {
        // The comparison must come before the assignment below, or no change would be seen. With
        // 0.5 typed over a stored 300, 300 differs from 500 and the document is marked as
        // modified.
        if (d->m_dDuration != m_dSweepSeconds * 1000.0 && Doc()) Doc()->SetModifiedFlag();
        d->m_dDuration = m_dSweepMs = m_dSweepSeconds * 1000.0;
        m_dMaxSeconds = m_dSweepSeconds;
        SetMidTimeLabel(m_dSweepSeconds);
        LayoutDisplay();
    }
}

void CResultsNetwork::OnMaxTimeLeft() {
    CNetworkData* d = NetData();
    if (m_bExchanging || !d || g_nRunState != RUN_IDLE) return;
    ReentryGuard exchanging(m_bExchanging);
    if (UpdateData(true)) {
        if (d->m_dDuration != m_dMaxSeconds * 1000.0 && Doc()) Doc()->SetModifiedFlag();
        m_dSweepSeconds = m_dMaxSeconds;
        d->m_dDuration = m_dSweepMs = m_dMaxSeconds * 1000.0;
        SetMidTimeLabel(m_dMaxSeconds);
    }
}

// Allowed during a run too, but BeginRun has looked up the trigger neuron by then, so the new
// number counts from the next run.
void CResultsNetwork::OnTriggerNeuronLeft() {
    CNetworkData* d = NetData();
    if (m_bExchanging || !d) return;
    ReentryGuard exchanging(m_bExchanging);
    if (UpdateData(true)) d->m_nTriggerNeuron = m_nTriggerNeuronUI;
}

// Index kNetworkTraceCount, one past the last trace, stands for the neuron axis. StoredAxisRange
// uses the same numbering, which keeps an axis and its stored limits paired.
CAxisScaleCtrl* CResultsNetwork::RangeWindow(int axis) const {
    return axis == kNetworkTraceCount ? m_pNeuronAxis.get() : AxisWindow(axis);
}

AxisRangeStore CResultsNetwork::StoredAxisRange(int axis) {
    CNetworkData* d = NetData();
    if (!d) return {};
    if (axis == kNetworkTraceCount) return {&d->m_dNeuronAxisTop, &d->m_dNeuronAxisBottom};
    return AxisRangeStore::In(d->m_dTraceTop, d->m_dTraceBottom, axis);
}

// ---- drawing ----

void CResultsNetwork::OnDraw(CDC* pDC) {
    CNetworkData* d = NetData();
    CVoltarisApp* app = VoltarisApp();
    const int mode = d ? d->m_nDisplayMode : 0;
    // The group backgrounds are filled before the base draws, so that its drawing lies on top, and
    // only for the groups visible in this mode.
    if (app && pDC->Painter()) {
        std::vector<int> groups = {IDC_NET_STIM_GROUP};
        if (mode == 2)
            groups.push_back(IDC_NET_TIMING_GROUP);
        else
            groups.insert(groups.end(), {IDC_NET_SWEEP_GROUP, IDC_NET_TRIGGER_GROUP});
        for (int id : groups)
            if (QWidget* g = FindControl(this, id))
                pDC->Painter()->fillRect(g->geometry(), app->m_formBrush);
    }
    CScopeView::OnDraw(pDC);
    if (!d || PlotRect().IsRectEmpty()) return;
    const CRect plot = PlotRect();
    const int n = d->NeuronCount();
    if (n <= 0) return;
    if (app) pDC->SelectFont(app->m_fontNormal);
    pDC->SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    if (mode == 1) {
        // DrawSpikeMarks uses the same row height, so the ticks line up with the marks. The
        // division drops the remainder: a plot 420 high with 30 neurons gives 400 / 30 = 13, so
        // the scale is 390 pixels long and the rest stays empty below it.
        const int h = (plot.Height() - 20) / n;
        pDC->MoveTo(plot.left - 15, plot.top + 10);
        pDC->LineTo(plot.left - 10, plot.top + 10);
        pDC->LineTo(plot.left - 10, plot.top + 11 + n * h);
        for (int k = 1; k <= n; ++k) {
            pDC->MoveTo(plot.left - 15, plot.top + 10 + k * h);
            pDC->LineTo(plot.left - 10, plot.top + 10 + k * h);
        }
        pDC->SetTextAlign(TA_RIGHT | TA_TOP);
        pDC->TextOut(plot.left - 20, plot.top + 10, "N1");
        pDC->SetTextAlign(TA_RIGHT | TA_BOTTOM);
        pDC->TextOut(plot.left - 20, plot.top + 11 + n * h, NeuronLabel(n));
    } else if (mode == 2) {
        const int y = plot.bottom + m_nLineHeight / 10;
        // No time axis in this mode: the neuron axis takes its place.
        pDC->FillSolidRect(QRect(plot.left, y, plot.Width() + 1, 6), RGB(255, 255, 255));
        // StepNeuronMode uses the same column width. A plot 600 wide with 7 neurons gives 85, and
        // the axis ends at 595.
        const int w = plot.Width() / n;
        pDC->MoveTo(plot.left, y + 5);
        pDC->LineTo(plot.left, y);
        pDC->LineTo(plot.left + n * w, y);
        for (int k = 1; k <= n; ++k) {
            pDC->MoveTo(plot.left + k * w, y);
            pDC->LineTo(plot.left + k * w, y + 5);
        }
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
        pDC->TextOut(plot.left, y + 10, "N1");
        pDC->SetTextAlign(TA_RIGHT | TA_TOP);
        pDC->TextOut(plot.left + n * w, y + 10, NeuronLabel(n));
    }
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->SetBkMode(oldMode);
}

// Fills part of the trace image by writing its pixels and reports the area as changed. The
// rectangle is cut to the image first; otherwise a row off the scale would be written outside the
// pixel buffer. The cast needs an image with 32 bits a pixel.
void CResultsNetwork::FillPlotRect(const QRect& r0, COLORREF c) {
    QImage& img = TraceImage();
    const QRect r = r0.intersected(img.rect());
    if (r.isEmpty()) return;
    const uint32_t argb = ToQRgb(c);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
        std::fill(line + r.left(), line + r.right() + 1, argb);
    }
    MarkTraceDirty(r);
}

void CResultsNetwork::ClearPlot() {
    TraceImage().fill(Qt::white);
    MarkTraceDirty(TraceImage().rect());
    FlushTraces(true);
}

// Moves the picture left and fills the freed columns on the right with white. A shift of the whole
// width or more empties it.
void CResultsNetwork::ScrollPlot(int shift) {
    QImage& img = TraceImage();
    const int w = img.width();
    if (shift <= 0 || w <= 0) return;
    shift = std::min(shift, w);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
        // Source and target overlap within the line, which memmove allows and memcpy does not.
        std::memmove(line, line + shift, size_t(w - shift) * sizeof(uint32_t));
        std::fill(line + (w - shift), line + w, 0xFFFFFFFFu);
    }
    // The plotters remember their last point. It has moved with the picture, so the next segment
    // must start from the shifted place.
    for (int i = 0; i < kNetworkTraceCount; ++i)
        Plotter(i)->OffsetLastX(-shift);
    MarkTraceDirty(img.rect());
}

// ---- commands ----

void CResultsNetwork::OnTraces() {
    CNetworkData* d = NetData();
    if (!d) return;
    // Outside the time display the dialog sets only colour and marker. m_nModeSetting holds both
    // pairs: colour and marker of the neuron profile at 0 and 1, of the spike display at 2 and 3.
    if (d->m_nDisplayMode != 0) {
        const bool profile = d->m_nDisplayMode == 2;
        CModeSetupDlg dlg(profile, this);
        dlg.m_nColour = d->m_nModeSetting[profile ? 0 : 2];
        dlg.m_nMarker = d->m_nModeSetting[profile ? 1 : 3];
        if (dlg.DoModal() != DialogResult::OK) return;
        if (dlg.m_nColour >= 0) d->m_nModeSetting[profile ? 0 : 2] = dlg.m_nColour;
        if (dlg.m_nMarker >= 0) d->m_nModeSetting[profile ? 1 : 3] = dlg.m_nMarker;
        if (Doc()) Doc()->SetModifiedFlag();
        return;
    }
    const BOOL editable = g_nRunState == RUN_IDLE && d->m_bAllowTraceEdit;
    if (!d->m_bAllowTraceEdit)
        Dialogs::MessageBox("Note: you are not allowed to edit traces.",
                            MB_OK | MB_ICONINFORMATION);
    CNetworkTraceSetupDlg dlg(*d, editable, this);
    if (dlg.DoModal() != DialogResult::OK) return;
    bool refused = false;
    // The state is tested again after the dialog. Unless it is idle, only the colours are taken
    // over.
    if (g_nRunState == RUN_IDLE) {
        bool changed = false, any = false;
        for (int i = 0; i < kNetworkTraceCount; ++i) {
            // The dialog counts neurons from 1 and the data from 0, so an entry of 12 equals a
            // stored 11 and is no change.
            changed |= (dlg.m_bAxisShown[i] != 0) != (d->m_bTraceShown[i] != 0) ||
                       dlg.m_nAxisSize[i] != d->m_nTraceSize[i] ||
                       dlg.m_nNeuron[i] - 1 != d->m_nTraceNeuron[i];
            any |= dlg.m_bAxisShown[i] != 0;
        }
        // The warning about having no axis comes only when something was changed. If it turns the
        // choice down, the colours are dropped as well.
        if (changed && !CTraceSetupDlg::AnyAxisOrWarn(any, CTraceSetupDlg::kNoAxisAfterwards)) {
            refused = true;
        } else if (changed) {
            for (int i = 0; i < kNetworkTraceCount; ++i) {
                d->m_bTraceShown[i] = dlg.m_bAxisShown[i] ? 1 : 0;
                d->m_nTraceNeuron[i] = dlg.m_nNeuron[i] - 1;
                d->m_nTraceSize[i] = dlg.m_nAxisSize[i];
            }
            RefreshLabels();
            UpdateAxisWindows();
        }
    }
    if (!refused) {
        dlg.StoreColours(d->m_crTrace, d->m_palette);
        if (Doc()) Doc()->SetModifiedFlag();
    }
    InvalidateTraceIDs();
    update();
}

void CResultsNetwork::OnSpeedOptions() {
    CNetworkData* d = NetData();
    if (!d) return;
    if (EditSpeedOptions<CNetworkSpeedDlg>(*d, this) && Doc()) Doc()->SetModifiedFlag();
}

// Gives a pulse by setting the time left to the full duration, so a second click during a pulse
// starts it afresh and does not add to it. PlotTraces draws the stimulus bar while time is left. A
// trace whose neuron number lies outside the network has a null pointer here and is passed over.
void CResultsNetwork::OnPulse(int stimulator, int trace) {
    CNetworkData* d = NetData();
    if (!d || (g_nRunState != RUN_RUNNING && g_nRunState != RUN_PAUSED)) return;
    CNetworkNeuron* n = m_pTraceNeuron[trace];
    if (!n) return;
    if (stimulator == 0)
        n->m_dStim1Left = d->m_dStim1Dur;
    else
        n->m_dStim2Left = d->m_dStim2Dur;
}

// Sets up the commands for the conductances of Hebbian connexions. They are greyed while the
// network has no such connexion; those that use idle are also greyed during a run.
void CResultsNetwork::RegisterMemoryCommands() {
    auto hebbian = [this] {
        CNetworkData* d = NetData();
        return d ? d->CountHebbianConnexions() : 0;
    };
    auto idle = [] { return g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED; };
    auto resetHebb = [this] {
        CNetworkData* d = NetData();
        if (!d) return;
        for (int i = 0; i < d->ConnexionCount(); ++i) {
            CNetworkConnexion* c = d->Connexion(i);
            // The kind is tested first, because m_nType counts within its kind: type 3 of an
            // electrical connexion says nothing about entry 3 of m_SpikingTypes.
            if (c->m_nKind == NET_SPIKING && d->m_SpikingTypes[c->m_nType].m_bHebbian)
                c->m_dCond = c->m_dFacilCond = d->m_SpikingTypes[c->m_nType].m_dCond;
        }
    };
    OnCommand(ID_NET_RETAIN, [this, resetHebb] {
        CNetworkData* d = NetData();
        if (!d) return;
        d->m_bRetainMemory = !d->m_bRetainMemory;
        // Turning retention off takes each Hebbian connexion back to its type's conductance at
        // once.
        if (!d->m_bRetainMemory) resetHebb();
    });
    OnUpdateCommand(ID_NET_RETAIN, [this, hebbian](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.Enable(hebbian() > 0);
        ui.SetCheck(d && d->m_bRetainMemory ? 1 : 0);
    });
    OnCommand(ID_NET_RESET_HEBB, resetHebb);
    OnUpdateCommand(ID_NET_RESET_HEBB, [hebbian](CmdUI& ui) { ui.Enable(hebbian() > 0); });
    OnCommand(ID_NET_LIST_HEBB, [this] {
        CNetworkData* d = NetData();
        if (!d) return;
        CHebbMemoryDlg dlg(CHebbMemoryDlg::MemoryText(*d), this);
        static_cast<void>(dlg.DoModal()); // a list to read: OK and Cancel alike close it
    });
    OnUpdateCommand(ID_NET_LIST_HEBB, [this, hebbian, idle](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.Enable(d && d->m_bRetainMemory && hebbian() > 0 && idle());
    });
    OnCommand(ID_NET_RANDOMIZE, [this] {
        CNetworkData* d = NetData();
        if (!d) return;
        d->m_bMemoryRandomised = 1;
        for (int i = 0; i < d->ConnexionCount(); ++i) {
            CNetworkConnexion* c = d->Connexion(i);
            if (c->m_nKind != NET_SPIKING) continue;
            const CNetworkSpikingSynapse& t = d->m_SpikingTypes[c->m_nType];
            if (!t.m_bHebbian) continue;
            // r says how far to go from the type's conductance to its largest one: with 0.2, 1.0
            // and r = 0.5 the connexion gets 0.2 + 0.5 * 0.8 = 0.6. The facilitated value is set
            // as well, so both start equal.
            const double r = double(Rand()) / RAND_RANGE_MAX;
            c->m_dCond = c->m_dFacilCond = t.m_dCond + r * (t.m_dMaxAugCond - t.m_dCond);
        }
        d->m_bMemoryUninitialised = 0;
    });
    OnUpdateCommand(ID_NET_RANDOMIZE,
                    [hebbian, idle](CmdUI& ui) { ui.Enable(hebbian() > 0 && idle()); });
    OnCommand(ID_NET_USE_CRITICAL, [this] {
        if (CNetworkData* d = NetData()) d->m_bUseCriticalPeriod = !d->m_bUseCriticalPeriod;
    });
    OnUpdateCommand(ID_NET_USE_CRITICAL, [this, hebbian, idle](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.Enable(hebbian() > 0 && idle());
        ui.SetCheck(d && d->m_bUseCriticalPeriod && hebbian() > 0 ? 1 : 0);
    });
    OnCommand(ID_NET_SET_CRITICAL, [this] {
        CNetworkData* d = NetData();
        if (!d) return;
        CCriticalPeriodDlg dlg(this);
        // The dialog works in seconds and the data in milliseconds: 2500 is shown as 2.5 and
        // turned back on OK.
        dlg.m_dStart = d->m_dCritStart * 0.001;
        dlg.m_dEnd = d->m_dCritEnd * 0.001;
        if (dlg.DoModal() != DialogResult::OK) return;
        d->m_dCritStart = dlg.m_dStart * 1000.0;
        d->m_dCritEnd = dlg.m_dEnd * 1000.0;
        if (Doc()) Doc()->SetModifiedFlag();
    });
    OnUpdateCommand(ID_NET_SET_CRITICAL,
                    [hebbian, idle](CmdUI& ui) { ui.Enable(hebbian() > 0 && idle()); });
    OnCommand(ID_NET_FREEZE, [this] {
        if (CNetworkData* d = NetData()) d->m_bFreezeMemory = !d->m_bFreezeMemory;
    });
    OnUpdateCommand(ID_NET_FREEZE, [this, hebbian](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.Enable(hebbian() > 0);
        ui.SetCheck(d && d->m_bFreezeMemory ? 1 : 0);
    });
}

// ---- the run ----

CNetworkRecolour* CResultsNetwork::EditorRecolour() const {
    CNetworkData* d = NetData();
    CVoltarisApp* app = VoltarisApp();
    // With both colours taken from the ID there is nothing to recolour. Null is also the result
    // when the setup view does not implement CNetworkRecolour; the pointer goes on to Step as it
    // is.
    if (!d || !app || (d->m_bNeuronColourFromID && d->m_bSynapseColourFromID)) return nullptr;
    return dynamic_cast<CNetworkRecolour*>(app->SetupView(MODEL_NETWORK));
}

void CResultsNetwork::ActivateAndRun() {
    CNetworkData* d = NetData();
    if (!d || d->m_bNeuronColourFromID)
        if (MdiFrameWindow* main = MdiFrameWindow::Instance())
            main->ActivateFrame(GetParentFrame());
    OnStart();
}

// Prepares a new run, or goes straight to the base when one is running or paused. The fields are
// read only from RUN_IDLE; after RUN_ENDED the next run uses the settings already in the data.
void CResultsNetwork::OnStart() {
    if (g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED) {
        CNetworkData* d = NetData();
        if (!d) return;
        if (g_nRunState == RUN_IDLE) {
            // What is typed but not yet confirmed counts for this run.
            if (m_bExchanging || !UpdateData(true)) return;
            // Only one of the two time fields is visible in a given mode, and that one decides.
            const double seconds = d->m_nDisplayMode == 2 ? m_dMaxSeconds : m_dSweepSeconds;
            d->m_dDuration = m_dSweepMs = seconds * 1000.0;
            d->m_nTriggerNeuron = m_nTriggerNeuronUI;
        }
        // A run needs a neuron.
        if (d->NeuronCount() == 0) return;
    }
    CScopeView::OnStart();
}

void CResultsNetwork::OnEnd() {
    if (g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED) EndRun();
}

// The potential to draw for a neuron: the common spike peak while it fires, m_dV otherwise, and 0
// for a zapped or absent one. New sweeps and the neuron profile both use it.
double CResultsNetwork::StartValue(const CNetworkNeuron* n) const {
    if (!n || n->m_bZapped) return 0.0;
    return n->m_bSpike ? NetworkShared().dSpikePeak : n->m_dV;
}

// Sets each pen to the present value, so that a new sweep is not joined to the end of the last
// one.
void CResultsNetwork::RestartTraces() {
    for (int i = 0; i < kNetworkTraceCount; ++i)
        if (m_bShownCopy[i]) Plotter(i)->MoveTo(StartValue(m_pTraceNeuron[i]));
}

// Fixes scale, visible traces, trace neurons and trigger neuron for the whole run, so that later
// edits can't change them midway, and writes the head of a results file. InitialiseRun comes
// first, because the trace values read below for the pens and the first text row belong to the
// starting state.
void CResultsNetwork::BeginRun() {
    CNetworkData* d = NetData();
    // The base has sent the other views the run's start.
    d->InitialiseRun();
    for (int i = 0; i < kNetworkTraceCount; ++i)
        AxisWindow(i)->MapToWindow(this, PlotRect().top);
    m_pNeuronAxis->MapToWindow(this, PlotRect().top);
    // A plot 600 pixels wide and a duration of 300 ms give 2 pixels per millisecond. OnStart has
    // set the duration by now.
    m_dRunPixelsPerMs = double(PlotRect().Width()) / d->m_dDuration;
    const int n = d->NeuronCount();
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        m_bShownCopy[i] = d->m_bTraceShown[i];
        const int k = d->m_nTraceNeuron[i];
        m_pTraceNeuron[i] = k >= 0 && k < n ? d->Neuron(k) : nullptr;
        if (m_bShownCopy[i])
            Plotter(i)->SetPen(d->m_crTrace[i], d->m_dTraceValue[i][0], TRUE, TRUE);
        else
            Plotter(i)->SetPen(d->m_crTrace[i], 0.0, FALSE, TRUE);
    }
    m_nTextRows = 0;
    if (m_pResults && m_pResults->IsText()) {
        if (d->m_nDisplayMode == 1) {
            m_pResults->WriteTextLine("Time (ms)             Neuron");
        } else {
            std::vector<std::string> cells;
            int values = 0;
            for (int i = 0; i < kNetworkTraceCount; ++i)
                if (m_bShownCopy[i]) {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "N%-16d", d->m_nTraceNeuron[i] + 1);
                    cells.push_back(buf);
                    // Only visible traces get a title and a column, in trace order. WriteRows
                    // fills its text rows the same way, so the two must change together.
                    m_row[values++] = d->m_dTraceValue[i][0];
                }
            m_pResults->WriteTextTitles(cells);
            m_pResults->WriteTextRow(d->m_dRunTime, m_row, values);
        }
    } else if (m_pResults && m_pResults->IsBinary()) {
        // The binary header describes every trace, hidden ones included, to match the fixed
        // columns that WriteRows writes.
        SweepTraceRecord records[kNetworkTraceCount];
        for (int i = 0; i < kNetworkTraceCount; ++i)
            records[i] = SweepTraceRecord{d->m_bTraceShown[i] ? 1 : 0, d->m_dTraceTop[i],
                                          d->m_dTraceBottom[i], i};
        m_pResults->WriteBinaryHeader("Voltaris: Network module file", d->m_dTimeStep, records,
                                      kNetworkTraceCount);
    }
    m_dSweepTime = 0.0;
    m_bArmed = false;
    m_bRolling = false;
    m_dRollRemainder = 0.0;
    const int trig = d->m_nTriggerNeuron - 1;
    // A trigger neuron beyond the network never triggers.
    m_pTriggerNeuron = trig >= 0 && trig < n ? d->Neuron(trig) : nullptr;
    // No elapsed time gives -1, so the first call of ShowElapsed is sure to write the label.
    m_nShownElapsed = -1;
    if (d->m_nDisplayMode == 2) {
        m_pNeuronAxis->MapToWindow(this, PlotRect().top);
        if (auto* l = qobject_cast<QLabel*>(FindControl(this, IDC_NET_ELAPSED))) l->setText("0");
        const int w = n > 0 ? PlotRect().Width() / n : 0;
        // Setting 2 draws a short line for each neuron and needs one remembered row apiece. The
        // other settings draw a polyline, kept in two point lists so that the old line can be
        // erased when the new one is drawn. Steps change only y; x is the middle of the column, so
        // with w = 85 the points lie at 42, 127 and 212.
        if (d->m_nModeSetting[1] == 2) {
            m_barLevels.assign(size_t(n), kNoLevel);
        } else {
            for (auto& pts : m_points) {
                pts.resize(size_t(n));
                for (int k = 0; k < n; ++k)
                    pts[size_t(k)] = QPoint(w / 2 + k * w, kNoLevel);
            }
            m_nCurrentPoints = 0;
        }
    }
    UpdateRunButtons();
}

// Adds the present step to the results file, if there is one. False means that the user chose to
// stop, and the caller must then end the run.
bool CResultsNetwork::WriteRows() {
    CNetworkData* d = NetData();
    if (!m_pResults) return true;
    if (m_pResults->IsText()) {
        int values = 0;
        for (int i = 0; i < kNetworkTraceCount; ++i)
            if (m_bShownCopy[i]) m_row[values++] = d->m_dTraceValue[i][0];
        m_pResults->WriteTextRow(d->m_dRunTime, m_row, values);
        // The counter is raised before the test, so the question comes after rows 10000, 20000 and
        // so on. The row written by BeginRun is not counted.
        if (++m_nTextRows % kRowsPerQuestion == 0 &&
            Dialogs::MessageBox(
                QString("%1 time-bins have been written to file. Continue?").arg(m_nTextRows),
                MB_YESNO | MB_ICONQUESTION) == IDNO)
            return false;
    } else if (m_pResults->IsBinary()) {
        // Every trace has its column; a hidden one holds 0.
        for (int i = 0; i < kNetworkTraceCount; ++i)
            m_row[i] = m_bShownCopy[i] ? d->m_dTraceValue[i][0] : 0.0;
        m_pResults->WriteBinaryRow(m_row, kNetworkTraceCount);
    }
    return true;
}

void CResultsNetwork::PlotTraces(double x) {
    CNetworkData* d = NetData();
    // PlotTo takes only the value; the column goes through the global g_nPlotX, which must
    // therefore be set before the loop. The limit is applied before the conversion to int, so even
    // a huge x stays within the plot.
    g_nPlotX = x > 0 ? int(std::min(x, double(PlotRect().Width()))) : 0;
    const bool thresholds = d->m_bShowThresholds;
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        if (!m_bShownCopy[i]) continue;
        CTracePlotter* p = Plotter(i);
        const CNetworkNeuron* n = m_pTraceNeuron[i];
        if (n && (n->m_dStim1Left > 0.0 || n->m_dStim2Left > 0.0)) p->DrawBaseBar();
        p->PlotTo(d->m_dTraceValue[i][0]);
        if (thresholds) p->DrawXorMarker(d->m_dTraceValue[i][1]);
    }
}

// One call makes one step of the network. The return value says whether more calls are wanted:
// FALSE when the state is not RUN_RUNNING, as in a pause, or when the step has ended the run.
BOOL CResultsNetwork::IdleStep() {
    CNetworkData* d = NetData();
    if (!d || g_nRunState != RUN_RUNNING) return FALSE;
    CVoltarisDoc::SlowDown(d->m_nSlowDown);
    CNetworkRecolour* rec = EditorRecolour();
    BOOL more = TRUE;
    switch (d->m_nDisplayMode) {
    case 1:
        more = StepSpikeMode(rec);
        break;
    case 2:
        more = StepNeuronMode(rec);
        break;
    default:
        more = StepTimeMode(rec);
        break;
    }
    if (more) FlushTraces();
    return more;
}

BOOL CResultsNetwork::StepTimeMode(CNetworkRecolour* rec) {
    CNetworkData* d = NetData();
    const double dt = d->m_dTimeStep;
    // A sweep stops one step short of the duration. With 10 ms and steps of 1 ms T is 9, so nine
    // steps are drawn and the tenth call ends the sweep.
    const double T = d->m_dDuration - dt;
    const bool thresholds = d->m_bShowThresholds;
    if (d->m_dRunTime == 0.0 && thresholds)
        for (int i = 0; i < kNetworkTraceCount; ++i)
            if (m_bShownCopy[i]) Plotter(i)->EraseXorMarker();
    // While waiting for the trigger the network runs on, but sweep time stands still and nothing
    // goes to the results file. Without a usable trigger neuron the wait lasts until the run is
    // stopped. Rolling skips the wait.
    if (!m_bRolling && d->m_nTriggerMode == 1 && !m_bArmed) {
        d->Step(rec);
        if (thresholds)
            for (int i = 0; i < kNetworkTraceCount; ++i)
                if (m_bShownCopy[i]) {
                    Plotter(i)->DrawLevelMarker(d->m_dTraceValue[i][0]);
                    Plotter(i)->DrawXorMarker(d->m_dTraceValue[i][1]);
                }
        if (m_pTriggerNeuron && !m_pTriggerNeuron->m_bZapped && m_pTriggerNeuron->m_bSpike) {
            m_bArmed = true;
            m_dSweepTime = 0.0;
            RestartTraces();
            for (int i = 0; i < kNetworkTraceCount; ++i)
                if (m_bShownCopy[i]) Plotter(i)->EraseLevelMarker();
        }
        return TRUE;
    }
    if (!m_bRolling && m_dSweepTime >= T) return EndSweep(true);
    if (!m_bRolling) {
        m_dSweepTime += dt;
        d->Step(rec);
        PlotTraces(m_dRunPixelsPerMs * m_dSweepTime);
    } else {
        d->Step(rec);
        // The picture moves only by whole pixels, so time not yet shown is carried over. At 2
        // pixels per millisecond and steps of 0.2 ms, the third step has 0.6 ms saved up, or 1.2
        // pixels: the picture moves by 1 and 0.1 ms is left.
        m_dRollRemainder += dt;
        const int shift = int(m_dRunPixelsPerMs * m_dRollRemainder);
        if (shift > 0) {
            ScrollPlot(shift);
            m_dRollRemainder -= shift / m_dRunPixelsPerMs;
        }
        PlotTraces(T * m_dRunPixelsPerMs - std::max(shift, 0));
    }
    if (!WriteRows()) {
        EndRun();
        return FALSE;
    }
    return TRUE;
}

// A sweep that reached its end: the run ends, the next sweep starts, or the
// display starts rolling (the spike marks at once by a pixel).
BOOL CResultsNetwork::EndSweep(bool traces) {
    CNetworkData* d = NetData();
    // In trigger mode the next sweep has to wait for a spike of its own.
    m_bArmed = false;
    switch (d->m_nSweepMode) {
    case NET_SWEEP_SINGLE:
        EndRun();
        return FALSE;
    case NET_SWEEP_ERASE:
    case NET_SWEEP_STORE:
        m_dSweepTime = 0.0;
        if (traces) RestartTraces();
        // Stored sweeps are drawn over one another; only the erase mode clears the plot between
        // them.
        if (d->m_nSweepMode == NET_SWEEP_ERASE) ClearPlot();
        return TRUE;
    default:
        m_bRolling = true;
        m_dRollRemainder = 0.0;
        // In the spike display the column of new marks follows from m_dSweepTime, so it is set
        // back by the same pixel that the picture has moved.
        if (!traces) {
            ScrollPlot(1);
            m_dSweepTime -= 1.0 / m_dRunPixelsPerMs;
        }
        return TRUE;
    }
}

// Marks the neurons that fire in this step, at column x of the trace image. Neuron k owns h rows
// from 10 + k * h on: with h = 13, index 2 has rows 36 to 48. A bar fills them all, a dot sits at
// 36 + 6 = 42.
void CResultsNetwork::DrawSpikeMarks(int x) {
    CNetworkData* d = NetData();
    const int n = int(d->m_runNeurons.size());
    if (n == 0) return;
    const int h = (PlotRect().Height() - 20) / n;
    // A bar is about as wide as one time step: 0.5 ms at 6 pixels per millisecond gives 3. Without
    // the minimum of 1, short steps would leave no mark.
    const int markW = std::max(1, int(d->m_dTimeStep * m_dRunPixelsPerMs));
    const bool black = d->m_nModeSetting[2] == 1;
    const bool bars = d->m_nModeSetting[3] == 1;
    for (int k = 0; k < n; ++k) {
        const CNetworkNeuron* nn = d->m_runNeurons[size_t(k)];
        if (nn->m_bZapped || !nn->m_bSpike) continue;
        const COLORREF c = black ? RGB(0, 0, 0) : nn->m_crID;
        if (bars)
            FillPlotRect(QRect(QPoint(x, 10 + k * h), QPoint(x + markW - 1, 10 + (k + 1) * h - 1)),
                         c);
        else
            FillPlotRect(QRect(x, 10 + k * h + h / 2, 1, 1), c);
    }
}

// Follows the same course as StepTimeMode, but draws nothing while it waits for the trigger and
// writes no rows.
BOOL CResultsNetwork::StepSpikeMode(CNetworkRecolour* rec) {
    CNetworkData* d = NetData();
    const double dt = d->m_dTimeStep;
    const double T = d->m_dDuration - dt;
    if (!m_bRolling && d->m_nTriggerMode == 1 && !m_bArmed) {
        d->Step(rec);
        if (m_pTriggerNeuron && !m_pTriggerNeuron->m_bZapped && m_pTriggerNeuron->m_bSpike) {
            m_bArmed = true;
            m_dSweepTime = 0.0;
        }
        return TRUE;
    }
    if (!m_bRolling && m_dSweepTime >= T) return EndSweep(false);
    m_dSweepTime += dt;
    d->Step(rec);
    if (m_bRolling) {
        m_dRollRemainder += dt;
        const int shift = int(m_dRollRemainder * m_dRunPixelsPerMs);
        if (shift > 0) {
            ScrollPlot(shift);
            // Sweep time goes on growing while rolling, and each scroll takes off what it moved,
            // so new marks stay near the right edge.
            m_dSweepTime -= shift / m_dRunPixelsPerMs;
            m_dRollRemainder -= shift / m_dRunPixelsPerMs;
        }
    }
    DrawSpikeMarks(int(m_dSweepTime * m_dRunPixelsPerMs));
    return TRUE;
}

// Writes the label only when the whole hundredths of a second have changed, not at each step. At
// 1234.5 ms the count is 123 and the text shows 1.23.
void CResultsNetwork::ShowElapsed() {
    CNetworkData* d = NetData();
    const int hundredths = int(d->m_dRunTime / 10.0);
    if (hundredths == m_nShownElapsed) return;
    m_nShownElapsed = hundredths;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5.2lf", d->m_dRunTime / 1000.0);
    if (auto* l = qobject_cast<QLabel*>(FindControl(this, IDC_NET_ELAPSED))) l->setText(buf);
}

// Makes one step of the neuron profile. This mode has no sweeps and no trigger; the run ends when
// its time reaches the duration.
BOOL CResultsNetwork::StepNeuronMode(CNetworkRecolour* rec) {
    CNetworkData* d = NetData();
    if (d->m_dRunTime >= d->m_dDuration) {
        EndRun();
        return FALSE;
    }
    d->Step(rec);
    const int n = int(d->m_runNeurons.size());
    if (n == 0) return TRUE;
    const int w = PlotRect().Width() / n;
    const bool black = d->m_nModeSetting[0] == 1;
    QImage& img = TraceImage();
    if (d->m_nModeSetting[1] == 2) {
        for (int k = 0; k < n; ++k) {
            const CNetworkNeuron* nn = d->m_runNeurons[size_t(k)];
            const int row = m_pNeuronAxis->ValueToRow(StartValue(nn));
            int& level = m_barLevels[size_t(k)];
            // The old line is wiped only when the neuron has moved to another row, and not at the
            // first drawing, when level is still kNoLevel.
            if (row != level) {
                if (level != kNoLevel) FillPlotRect(QRect(k * w, level, w, 1), RGB(255, 255, 255));
                level = row;
            }
            FillPlotRect(QRect(k * w, row, w, 1), black ? RGB(0, 0, 0) : nn->m_crID);
        }
    } else {
        std::vector<QPoint>& old = m_points[size_t(m_nCurrentPoints)];
        std::vector<QPoint>& now = m_points[size_t(1 - m_nCurrentPoints)];
        for (int k = 0; k < n; ++k)
            now[size_t(k)].setY(m_pNeuronAxis->ValueToRow(StartValue(d->m_runNeurons[size_t(k)])));
        QPainter p(&img);
        // The points of a list are set together, so the first one tells whether the list has been
        // drawn. The old line is painted over in white before the new one is drawn; the other way
        // round, it would cut gaps where the two cross.
        if (old[0].y() != kNoLevel) {
            p.setPen(Qt::white);
            p.drawPolyline(old.data(), int(old.size()));
        }
        p.setPen(Qt::black);
        p.drawPolyline(now.data(), int(now.size()));
        // From here on m_nCurrentPoints names the line just drawn, which the next step erases.
        m_nCurrentPoints = 1 - m_nCurrentPoints;
        MarkTraceDirty(img.rect());
    }
    ShowElapsed();
    return TRUE;
}

// Ends a run for whatever reason: a single sweep is done, the duration is reached, OnEnd is called
// or the user declines to write more rows. The state becomes RUN_ENDED before FinishRun, so the
// closing work already sees the run as over.
void CResultsNetwork::EndRun() {
    CNetworkData* d = NetData();
    if (d) d->ResetQueues();
    g_nRunState = RUN_ENDED;
    if (d && d->m_nDisplayMode == 2) {
        if (d->m_nModeSetting[1] == 0 && !m_points[0].empty()) {
            QImage& img = TraceImage();
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, false);
            const std::vector<QPoint>& pts = m_points[size_t(1 - m_nCurrentPoints)];
            const bool black = d->m_nModeSetting[0] == 1;
            for (size_t k = 0; k < pts.size() && k < d->m_runNeurons.size(); ++k) {
                const COLORREF c = black ? RGB(0, 0, 0) : d->m_runNeurons[k]->m_crID;
                p.setPen(ToQColor(c));
                // Black circles stay hollow; those in the neuron's own colour are filled.
                if (!black) p.setBrush(ToQColor(c));
                p.drawEllipse(pts[k], 3, 3);
            }
            MarkTraceDirty(img.rect());
        }
        // The lists are emptied only after the drawing above has used them; BeginRun sizes them
        // again for the next run.
        m_barLevels.clear();
        for (auto& pts : m_points)
            pts.clear();
    }
    FinishRun();
}
