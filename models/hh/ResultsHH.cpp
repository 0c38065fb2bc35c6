/*
 * Shows a Hodgkin-Huxley experiment while it runs and lets the user change its duration,
 * increments and traces. BeginRun prepares the engine, plotters and results file; each IdleStep
 * then advances the engine once and passes its values to the plotters, the channel cartoon and the
 * file, until the engine reports the end or the user stops the run. The base view and the trace
 * labels work through pointers into the model data, which OnUpdate sets anew before anything else
 * uses them. OnInitialUpdate has to finish its set-up before OnUpdate reacts to any hint.
 */
#include "models/hh/ResultsHH.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/hh/ChannelDlg.h"
#include "models/hh/HHDialogs.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/IncrementTool.h"
#include "scope/MeasureDlg.h"
#include "scope/ResultsFile.h"
#include "scope/TraceID.h"
#include "scope/TracePlotter.h"

// A row's position is its axis number, so the rows must stay in step with kAxisRecords and with
// the axis numbers in kHHTraceAxis.
const AxisDescriptor CResultsHH::kAxisLimits[kHHAxisCount] = {
    {-200, 0, 0, 200, "Volt\n(mV)"},   {-999, 0, 0, 999, "stim\n(uA)"},
    {-9999, 0, 0, 9999, "curr\n(uA)"}, {0, 999, 0.1, 999, "cond\n(uS)"},
    {0, 0.9, 0.05, 1.0, "activ\n(p)"}, {0, 250, 1, 250, "patch\n(Na)"},
    {0, 250, 1, 250, "patch\n(K)"}};

const AxisRecord CResultsHH::kAxisRecords[kHHAxisCount] = {
    {"Voltage", "mV", FALSE},         {"Stimulus", "uA/cm2", FALSE}, {"Current", "uA/cm2", FALSE},
    {"Conductance", "mS/cm2", FALSE}, {"Activation", "Prob", FALSE}, {"Na Patch", "count", TRUE},
    {"K Patch", "count", TRUE}};

namespace {
// The trace labels, with their trailing blanks.
const std::string kTraceLabels[kHHTraceCount] = {"volt ", "Na eq", "K eq ", "iStim", "iNa  ",
                                                 "iK   ", "iLk  ", "iTot ", "gNa  ", "gK   ",
                                                 "m    ", "h    ", "n    ", "ch Na", "ch K "};
// Stands in for a trace colour when there is no model data. It is a named constant because
// CTraceID is given its address, not its value.
const COLORREF kNoColour = RGB(0, 0, 0);

// The parameters an increment changes, with the Setup form's range for each.
using IncParam = IncrementParam<CHHData>;
// The ranges agree with those the old-file reader enforces: the second ramp and second delay stop
// at 1000, the first ones at 10000. Change a limit in both places, or a file could bring in a
// value that the increment refuses.
const IncParam kStimInc[kHHCurrentClampIncParams] = {
    {"Amp 1", &CHHData::m_dStimAmp1, -1000, 1000}, {"Dur 1", &CHHData::m_dStimDur1, 0, 10000},
    {"Ramp 1", &CHHData::m_dStimRamp1, 0, 10000},  {"Delay 1", &CHHData::m_dStimDelay1, 0, 10000},
    {"Amp 2", &CHHData::m_dStimAmp2, -1000, 1000}, {"Dur 2", &CHHData::m_dStimDur2, 0, 10000},
    {"Ramp 2", &CHHData::m_dStimRamp2, 0, 1000},   {"Delay 2", &CHHData::m_dStimDelay2, 0, 1000}};
// The old-file reader bounds the stored choice by the model's count, so the build stops if the
// shared table has a different number of entries.
static_assert(kHHVoltageClampIncParams == kVoltageClampIncCount);
// The members are matched by position: holding step, first clamp step, second clamp step,
// interval. They are of one type, so the compiler would not notice two of them swapped.
constexpr auto kClampInc = VoltageClampIncrements<CHHData>(
    {&CHHData::m_dHoldPot, &CHHData::m_dHoldDur, &CHHData::m_dClampPot1, &CHHData::m_dClampDur1,
     &CHHData::m_dClampRamp1, &CHHData::m_dClampPot2, &CHHData::m_dClampDur2,
     &CHHData::m_dClampRamp2, &CHHData::m_dClampInterval});

// The increment group is wider than the buttons above it, so that the lists
// show their longest entries whole; the axes start further right.
const CIncrementTool::Layout kIncLayout{.group = {1, 90, 50, 62},
                                        .inc = {5, 100, 28, 12},
                                        .stepLabel = {4, 132, 14, 10},
                                        .list = {3, 115, 46, 12},
                                        .step = {19, 131, 16, 12}};

} // namespace

CResultsHH::CResultsHH() : CScopeView(0) {
    setObjectName("resultsView");
    m_pAxisRecords = kAxisRecords;
    CreateForm();
    OnCommand(ID_TRACEID_RESET, [this] { OnResetTraceIDs(); });
    TraceDisplayFollowsButton();
}

// Defined here, where ChannelDlg.h makes the dialog a complete type; the header only declares it,
// and unique_ptr cannot delete an incomplete type.
CResultsHH::~CResultsHH() = default;

// Gives null when there is no data or when it belongs to another model, so a caller has to test
// the result unless an earlier step has done so.
CHHData* CResultsHH::HHData() const {
    return dynamic_cast<CHHData*>(Data());
}

// The increment tool gets a function that fetches the model data at each use instead of a pointer
// to it, because a load may replace the data object while the form lives on.
void CResultsHH::CreateForm() {
    CreateRunButtons({.top = 4, .pitch = 14, .tracesRow = 5, .tracesAfterOwn = true});
    connect(CreateColumnButton("M&odel", IDC_HH_MODEL, 4, "Show channel gates model cartoon."),
            &QPushButton::clicked, this, [this] { OnModel(); });
    CreateTracesButton();

    // The increment group; its background is the shared brush, its texts black.
    m_pIncrement = new CIncrementToolFor<CHHData>(
        this, kIncLayout, m_bExchanging,
        {.data = [this] { return HHData(); },
         .voltageClamp = [](const CHHData& d) { return d.IsVoltageClamp(); },
         .stimulus = kStimInc,
         .clamp = kClampInc,
         .protocolHint = HINT_HH_SETUP_PROTOCOL});

    // The initial text of 10 agrees with the default of m_dDuration; the first full update
    // replaces it with the model's value.
    m_pDurationEdit = CreateTimeAxisControls("0 ms", "10", "Set the duration of the experiment",
                                             [this] { OnDurationKillFocus(); });
}

// ---- initial update and hints ----

void CResultsHH::OnInitialUpdate() {
    CHHData* d = HHData();
    // The base view gets the address of m_dDuration, not a copy. This call and SelectModeArrays
    // come before the base's OnInitialUpdate so that the tables are in place when it runs.
    SetDisplayTables(kHHAxisCount, kHHTraceCount, kAxisLimits, &m_dDuration);
    if (d) m_dDuration = d->m_dDuration;
    SelectModeArrays();
    CScopeView::OnInitialUpdate();
    const QRect g = m_pIncrement->Group()->geometry();
    // Built from left plus width because QRect::right() is one less than that. With left 5 and
    // width 100 it would give 104, where this rectangle needs 105.
    m_rcIncrement = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    g_pScopeView = this;
    for (int t = 0; t < kHHTraceCount; ++t) {
        // The labels are added in trace order, so that OnUpdate can use the same index to point
        // each one at its colour.
        TraceIDs()->Add(
            new CTraceID(&kTraceLabels[t], d ? &d->m_traceColour[t] : &kNoColour, nullptr));
        // The stimulus and the two channel counts change in jumps, so they are drawn as steps and
        // not as slopes. BeginRun sets the voltage and stimulus modes again for each run.
        const bool stepwise = t == HH_TRACE_STIM || t == HH_TRACE_NA_PATCH || t == HH_TRACE_K_PATCH;
        Plotter(t)->SetAxis(AxisWindow(kHHTraceAxis[t]), stepwise ? TRUE : FALSE);
    }
    // Needs m_rcIncrement, which was set above, as the labels are placed below the increment
    // group.
    OnResetTraceIDs();
    // Created now but not shown. OnUpdate and IdleStep use the dialog without a null test, so it
    // must exist before either can get to work.
    m_pChannelDlg = std::make_unique<CMembraneChannelDlg>(this);
    m_pChannelDlg->OnInitDialog();
    if (CVoltarisApp* app = VoltarisApp()) app->RegisterResultsView(MODEL_HH, this);
    // Must be set before the OnUpdate call below, which would otherwise return at once and leave
    // the form unfilled.
    m_bInitialised = true;
    m_bLayoutReady = 1;
    LayoutDisplay();
    OnUpdate(nullptr, HINT_REFRESH, nullptr);
}

// The model chooses the arrays for its present clamp mode, so these pointers are out of date as
// soon as the mode or the data object changes. Without data they become null.
void CResultsHH::SelectModeArrays() {
    CHHData* d = HHData();
    m_pAxisShown = d ? d->AxisShown() : nullptr;
    m_pTraceShown = d ? d->TraceShown() : nullptr;
    m_pAxisHeightUnits = d ? d->AxisSize() : nullptr;
}

AxisRangeStore CResultsHH::StoredAxisRange(int axis) {
    CHHData* d = HHData();
    return d ? AxisRangeStore::In(d->m_dAxisTop, d->m_dAxisBottom, axis) : AxisRangeStore{};
}

void CResultsHH::AxisRangeStored() {
    if (CHHData* d = HHData()) d->SaveClampRanges();
}

void CResultsHH::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    if (!m_bInitialised) return;
    CHHData* d = HHData();
    // A load may have swapped in a fresh data object: point into it first.
    SelectModeArrays();
    for (int t = 0; t < TraceIDs()->GetSize() && d; ++t)
        if (auto* id = dynamic_cast<CTraceID*>(TraceIDs()->GetAt(t)))
            id->m_pColour = &d->m_traceColour[t];
    CScopeView::OnUpdate(sender, hint, pHint);
    if (!d) return;
    // The hints listed here touch one part of the display and return early; any other hint falls
    // through to the full refresh below.
    switch (hint) {
    case HINT_HIDESHOW:
        return;
    case HINT_HH_DRUGS:
        m_pChannelDlg->SetDrugs(d->m_bTTX, d->m_bTEA, d->m_bScorpion);
        return;
    case HINT_HH_AXES:
        UpdateAxisWindows();
        return;
    // The two clamp modes have separate increment lists, so the visible controls change along with
    // the mode.
    case HINT_CLAMP_MODE:
        ShowIncrementControls();
        ClampModeChanged();
        return;
    default:
        break;
    }
    RefreshAxisRanges();
    m_dDuration = d->m_dDuration;
    SetMidTimeLabel(m_dDuration);
    UpdateRunButtons();
    UpdateAxisWindows();
    m_pChannelDlg->SetDrugs(d->m_bTTX, d->m_bTEA, d->m_bScorpion);
    m_pIncrement->LoadFrom(*d);
    ShowIncrementControls();
    // Writes the members to the controls, so it has to follow the loading of the duration and of
    // the increment tool; earlier it would show the old values.
    UpdateData(false);
    update();
}

// The group's rectangle is repainted even when the group is hidden, since OnDraw fills its
// background only while it is shown and the old fill has to go.
void CResultsHH::ShowIncrementControls() {
    CHHData* d = HHData();
    m_pIncrement->Show(d && d->m_bShowIncrement, d && d->IsVoltageClamp());
    update(QRect(m_rcIncrement.left, m_rcIncrement.top, m_rcIncrement.Width(),
                 m_rcIncrement.Height()));
}

void CResultsHH::OnDraw(CDC* pDC) {
    CScopeView::OnDraw(pDC);
    CHHData* d = HHData();
    CVoltarisApp* app = VoltarisApp();
    // Painted after the base view's drawing so that the brush covers whatever was drawn in this
    // rectangle; the controls are child widgets and appear above it.
    if (d && d->m_bShowIncrement && app && pDC->Painter())
        pDC->Painter()->fillRect(QRect(m_rcIncrement.left, m_rcIncrement.top, m_rcIncrement.Width(),
                                       m_rcIncrement.Height()),
                                 app->m_formBrush);
}

void CResultsHH::UpdateRunButtons() {
    CScopeView::UpdateRunButtons();
    // The run buttons are created before the increment tool, so a call in between would find a
    // null pointer.
    if (m_pIncrement) m_pIncrement->UpdateIncButton();
}

// ---- data exchange ----

void CResultsHH::DoDataExchange(CDataExchange* pDX) {
    // Read into copies, so that a refused value never reaches a member.
    double duration = m_dDuration;
    DDX_Text(pDX, IDC_DURATION, duration);
    DDV_MinMaxDouble(pDX, duration, kHHMinDuration, kHHMaxDuration);
    m_pIncrement->DoDataExchange(pDX);
    // A refusal in the increment group also counts, so m_dDuration changes only when every field
    // of the form was accepted.
    if (pDX->Failed()) return;
    if (pDX->m_bSaveAndValidate) m_dDuration = duration;
}

// Hands over both the view's and the model's duration, so that the plot and the next run work with
// the same value.
void CResultsHH::OnDurationKillFocus() {
    if (CHHData* d = HHData())
        StoreDurationField(kHHMinDuration, kHHMaxDuration, m_dDuration, d->m_dDuration,
                           m_bExchanging);
}

void CResultsHH::OnSelChangeStimParam() {
    m_pIncrement->OnSelChange(CIncrementTool::kCurrentClamp);
}

void CResultsHH::OnSelChangeClampParam() {
    m_pIncrement->OnSelChange(CIncrementTool::kVoltageClamp);
}

void CResultsHH::OnKillFocusStimStep() {
    m_pIncrement->OnStepLeft(CIncrementTool::kCurrentClamp);
}

void CResultsHH::OnKillFocusClampStep() {
    m_pIncrement->OnStepLeft(CIncrementTool::kVoltageClamp);
}

// ---- buttons and dialogs ----

void CResultsHH::OnIncrement() {
    m_pIncrement->OnIncrement();
}

void CResultsHH::OnModel() {
    CHHData* d = HHData();
    if (!d) return;
    // The cartoon is told which drugs are applied, so showing it would give away a status that the
    // Hide/Show settings conceal.
    if (!d->m_bShowParam[HH_SHOW_DRUGS]) {
        Dialogs::MessageBox(
            "The drug status has been hidden, and consequently the model cannot be displayed.",
            MB_OK | MB_ICONSTOP);
        return;
    }
    // Has to be set before show() to have effect; it leaves the keyboard focus where it was.
    m_pChannelDlg->setAttribute(Qt::WA_ShowWithoutActivating);
    PlaceTool(m_pChannelDlg.get());
    m_pChannelDlg->show();
    // During a run the engine takes it up at the next step; between runs it
    // keeps its last picture.
}

void CResultsHH::OnTraces() {
    CHHData* d = HHData();
    if (!d) return;
    CHHTraceSetupDlg dlg(d, g_nRunState == RUN_IDLE, this);
    if (dlg.DoModal() != DialogResult::OK) return;
    // StoreTo reports whether the axes were affected, and only then are the axis windows laid out
    // again. After Cancel this point is not reached, so the document is not marked as modified.
    const bool axesChanged = dlg.StoreTo(*d);
    if (Doc()) Doc()->SetModifiedFlag();
    if (axesChanged) UpdateAxisWindows();
    ShowIncrementControls();
    InvalidateTraceIDs();
    update();
}

void CResultsHH::OnSpeedOptions() {
    CHHData* d = HHData();
    if (!d) return;
    if (EditSpeedOptions<CHHSpeedDlg>(*d, this) && Doc()) Doc()->SetModifiedFlag();
}

void CResultsHH::OnResetTraceIDs() {
    // The labels start 5 below the increment group: a bottom edge at 240 puts them at 245.
    ResetTraceIDPositions(m_rcIncrement.bottom + 5, 5, 35);
}

// ---- the run ----

void CResultsHH::OnStart() {
    if (g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED) {
        // A duration typed but not yet confirmed counts for this run, and a
        // refused one starts nothing.
        if (g_nRunState == RUN_IDLE) {
            CHHData* d = HHData();
            if (!TypedDurationCountsAtStart(kHHMinDuration, kHHMaxDuration, m_dDuration,
                                            d ? &d->m_dDuration : nullptr, m_bExchanging))
                return;
        }
        // BeginRun uses the data pointer without a test, so a start without model data has to stop
        // here.
        if (!HHData()) return;
    }
    CScopeView::OnStart();
}

void CResultsHH::OnEnd() {
    if (g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED) EndRun();
}

void CResultsHH::BeginRun() {
    CHHData* d = HHData();
    const bool dialogVisible = m_pChannelDlg && m_pChannelDlg->isVisible();
    // Comes first because the values, step modes and columns used below are read from the engine.
    m_engine.Begin(*d, dialogVisible);
    m_dDuration = d->m_dDuration;
    for (int a = 0; a < kHHAxisCount; ++a)
        AxisWindow(a)->MapToWindow(this, PlotRect().top);
    // Fixed for the whole run. A plot 500 pixels wide and a sweep of 10 ms give 50 pixels per ms,
    // so a time of 2.5 ms falls at pixel 125.
    m_dPixelsPerMsRun = double(PlotRect().Width()) / d->m_dDuration;
    Plotter(HH_TRACE_V)->SetStepMode(m_engine.VoltageStepwise() ? TRUE : FALSE);
    Plotter(HH_TRACE_STIM)->SetStepMode(m_engine.StimulusStepwise() ? TRUE : FALSE);
    for (int t = 0; t < kHHTraceCount; ++t)
        Plotter(t)->SetPen(d->m_traceColour[t], m_engine.Value(t), d->IsTraceShown(t), FALSE);
    m_dTime = m_engine.Time();
    std::copy(m_engine.Values(), m_engine.Values() + kHHTraceCount, m_dLatest.begin());

    if (m_pResults && m_pResults->IsText()) {
        std::vector<std::string> cells;
        for (int c = 0; c < m_engine.ColumnCount(); ++c) {
            // 17 characters each; a title that fills them gets a blank after
            // it, so that no two titles run together.
            std::string_view title = CHHEngine::kTextTitles[m_engine.ColumnTrace(c)];
            while (!title.empty() && title.back() == ' ')
                title.remove_suffix(1);
            cells.push_back(CResultsFile::ColumnTitle(title));
        }
        m_pResults->WriteTextTitles(cells);
        // The text file gets the state at the start as its first row. A binary file gets only its
        // header here and its first row from the first IdleStep.
        const int n = m_engine.GetTextRow(m_row);
        m_pResults->WriteTextRow(m_engine.Time(), m_row, n);
    } else if (m_pResults && m_pResults->IsBinary()) {
        // The header's step is the one the rows are taken at (a quarter of
        // the model's under scorpion toxin), so the viewer's time axis is right.
        m_pResults->WriteBinaryHeader(CHHEngine::kBinaryTitle, m_engine.TimeStep(),
                                      m_engine.BinaryRecords(), kHHTraceCount);
    }
    if (dialogVisible) {
        m_pChannelDlg->UpdateNa(m_engine.Patches().NaGates());
        m_pChannelDlg->UpdateK(m_engine.Patches().KGates());
    }
}

BOOL CResultsHH::IdleStep() {
    CHHData* d = HHData();
    if (!d || g_nRunState != RUN_RUNNING) return FALSE;
    CVoltarisDoc::SlowDown(d->m_nSlowDown);
    const bool dialogVisible = m_pChannelDlg->isVisible();
    // Told at every step because the user can open or close the cartoon in the middle of a run.
    m_engine.SetChannelDialogVisible(dialogVisible);
    // False means that the sweep is over; nothing more is plotted or written, and the run ends in
    // the same way as through OnEnd.
    if (!m_engine.Step()) {
        EndRun();
        return FALSE;
    }
    m_dTime = m_engine.Time();
    const double* v = m_engine.Values();
    std::copy(v, v + kHHTraceCount, m_dLatest.begin());
    const double x = m_dTime * m_dPixelsPerMsRun;
    // PlotTo takes only a value, so the position goes through this global and must be set before
    // the loop. It is held between 0 and the plot width, so rounding at the end of the sweep
    // cannot push it past the edge: 500.4 on a width of 500 gives 500.
    g_nPlotX = x > 0 ? int(std::min(x, double(PlotRect().Width()))) : 0;
    for (int t = 0; t < kHHTraceCount; ++t)
        Plotter(t)->PlotTo(v[t]);
    FlushTraces();
    // Uses the visibility read before the step, the same that the engine was told, and not a fresh
    // query.
    if (dialogVisible) {
        m_pChannelDlg->UpdateNa(m_engine.Patches().NaGates());
        m_pChannelDlg->UpdateK(m_engine.Patches().KGates());
    }
    if (m_pResults) {
        if (m_pResults->IsText()) {
            // The row can hold fewer values than there are traces, so the count returned here goes
            // on to the writer; m_row has room for all of them.
            const int n = m_engine.GetTextRow(m_row);
            m_pResults->WriteTextRow(m_dTime, m_row, n);
        } else if (m_pResults->IsBinary()) {
            // A binary row has all the traces, to match the kHHTraceCount given in the header.
            m_engine.GetBinaryRow(m_row);
            m_pResults->WriteBinaryRow(m_row, kHHTraceCount);
        }
    }
    return TRUE;
}

void CResultsHH::EndRun() {
    m_engine.End();
    FinishRun();
}
