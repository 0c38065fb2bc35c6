/*
 * Runs the nerve-cell model from its Results pane and draws the traces as they are computed.
 * OnInitialUpdate and OnUpdate copy the document's CNeuronData into the view's members and
 * controls, and the edit and radio handlers write single fields back. OnStart checks the duration,
 * sets g_nRunState and calls BeginRun, which fixes the shown traces, the scale and the results
 * file; IdleStep then advances the engine a step or two at a time until EndRun closes the run. The
 * data object can be replaced by a load, so pointers into it are taken afresh on updates.
 */
#include "models/neuron/ResultsNeuron.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/neuron/NeuronDialogs.h"
#include "models/neuron/NeuronTraceSetupDlg.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/Resources.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/IncrementTool.h"
#include "scope/MeasureDlg.h"
#include "scope/ResultsFile.h"
#include "scope/SpeedDlg.h"
#include "scope/TraceID.h"
#include "scope/TracePlotter.h"

const AxisDescriptor CResultsNeuron::kAxisLimits[kNeuronAxisCount] = {
    {-200, 0, 0, 200, "Volt\n(mV)"},   {-999, 0, 0, 999, "stim\n(nA)"},
    {-9999, 0, 0, 9999, "curr\n(nA)"}, {0, 999, 0.1, 999, "cond\n(uS)"},
    {0, 0.9, 0.05, 1.0, "activ\n(p)"}, {0, 10000, 1, 10000, "[Ca]i\n(nM)"}};

const AxisRecord CResultsNeuron::kAxisRecords[kNeuronAxisCount] = {
    {"Voltage", "mV", FALSE},     {"Stimulus", "nA", FALSE},     {"Current", "nA", FALSE},
    {"Conductance", "uS", FALSE}, {"Activation", "Prob", FALSE}, {"[Ca] internal", "nM", FALSE}};

const char* const CResultsNeuron::kFixedLabels[kNeuronFirstChannelTrace] = {
    "volt ", "iStim", "iLk  ", "iTot ", "[Ca]i", "iSynA", "gSynA", "iSynB",
    "gSynB", "iSynC", "gSynC", "iSynD", "gSynD", "iSynE", "gSynE"};

namespace {
// The parameters an increment changes, with the Setup form's range for each
// (amplitudes as the form shows them, in nA).
using IncParam = IncrementParam<CNeuronData>;
const IncParam kStimInc[kNeuronCurrentClampIncParams] = {
    {"Amp 1", &CNeuronData::m_dPulse1Amp, -1000, 1000, 1000},
    {"Dur 1", &CNeuronData::m_dPulse1Dur, 0, 10000},
    {"Ramp 1", &CNeuronData::m_dPulse1Ramp, 0, 10000},
    {"Delay 1", &CNeuronData::m_dPulse1Delay, 0, 10000},
    {"Amp 2", &CNeuronData::m_dPulse2Amp, -1000, 1000, 1000},
    {"Dur 2", &CNeuronData::m_dPulse2Dur, 0, 1000},
    {"Ramp 2", &CNeuronData::m_dPulse2Ramp, 0, 10000},
    {"Delay 2", &CNeuronData::m_dPulse2Delay, 0, 10000}};
// The data's count and the shared increment table's count must agree; if one of them changes
// alone, the build stops here.
static_assert(kNeuronVoltageClampIncParams == kVoltageClampIncCount);
constexpr auto kClampInc = VoltageClampIncrements<CNeuronData>(
    {&CNeuronData::m_dHoldPot, &CNeuronData::m_dHoldDur, &CNeuronData::m_dClamp1Pot,
     &CNeuronData::m_dClamp1Dur, &CNeuronData::m_dClamp1Ramp, &CNeuronData::m_dClamp2Pot,
     &CNeuronData::m_dClamp2Dur, &CNeuronData::m_dClamp2Ramp, &CNeuronData::m_dInterval});
const CIncrementTool::Layout kIncLayout{.group = {1, 69, 56, 38},
                                        .inc = {4, 78, 20, 12},
                                        .stepLabel = {26, 79, 12, 10},
                                        .list = {3, 93, 52, 12},
                                        .step = {38, 78, 17, 12},
                                        .redSteps = true};

constexpr double kMinDuration = 0.001, kMaxDuration = 1e6;
constexpr double kMaxDelay = 1e6;

// Turns the form's layout units into pixels at two to one: the Sweep group's (1, 109, 56, 55)
// becomes x 2, y 218, 112 wide and 110 high.
QRect Dlu(int x, int y, int w, int h) {
    return QRect(2 * x, 2 * y, 2 * w, 2 * h);
}
// Uses left + width rather than QRect::right(), which is one less, because CRect's right and
// bottom lie just past the area. A group at (2, 218) of 112 x 110 grown by 2 gives edges 0, 216,
// 116 and 330, and ToQ turns that back into 116 x 114.
CRect Inflated(const QRect& g, int d) {
    return CRect(g.left() - d, g.top() - d, g.left() + g.width() + d, g.top() + g.height() + d);
}
QRect ToQ(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Labels draw WindowText on Window while line edits draw Text on Base, so setting all of these
// roles lets one helper serve both kinds of control.
void Colour(QWidget* w, QColor text, QColor back) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::ButtonText, text);
    w->setPalette(pal);
}
} // namespace

CResultsNeuron::CResultsNeuron() : CScopeView(217) {
    setObjectName("resultsView");
    m_pAxisRecords = kAxisRecords;
    CreateForm();
    OnCommand(ID_TRACEID_RESET, [this] { OnResetTraceIDs(); });
    TraceDisplayFollowsButton();
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        // k is captured by value, so every command keeps its own synapse after the loop ends. The
        // menu item is enabled by the same test that OnQuantalContent makes before it opens the
        // list.
        OnCommand(ID_NR_QUANTAL_A + UINT(k), [this, k] { OnQuantalContent(k); });
        OnUpdateCommand(ID_NR_QUANTAL_A + UINT(k),
                        [this, k](CmdUI& ui) { ui.Enable(QuantalContentAvailable(k)); });
    }
}

CResultsNeuron::~CResultsNeuron() = default;

// Null when the view has no data or data of another type, so callers test the result.
// FillTraceSetup, ApplyTraceSetup and BeginRun do not: they rely on OnTraces and OnStart having
// tested it first.
CNeuronData* CResultsNeuron::NeuronData() const {
    return dynamic_cast<CNeuronData*>(Data());
}

void CResultsNeuron::CreateForm() {
    CreateRunButtons({.top = 3, .pitch = 13});

    // The increment group.
    m_pIncrement = new CIncrementToolFor<CNeuronData>(
        this, kIncLayout, m_bExchanging,
        {.data = [this] { return NeuronData(); },
         .voltageClamp =
             [](const CNeuronData& d) { return d.m_nClampMode != NEURON_CURRENT_CLAMP; },
         .stimulus = kStimInc,
         .clamp = kClampInc,
         .protocolHint = HINT_NEURON_PROTOCOL});

    // The sweep group.
    auto* sweep = SetControlID(new QGroupBox("Sweep", this), IDC_NR_SWEEP_GROUP);
    sweep->setGeometry(Dlu(1, 109, 56, 55));
    const char* sweepTexts[4] = {"Single sweep", "Free run (erase)", "Free run (store)", "Roll"};
    // The four ids run on from IDC_NR_SINGLE and DDX_Radio gives the index of the checked button,
    // which is stored unchanged as the sweep mode. The order of the texts therefore has to match
    // the NEURON_ sweep constants that IdleStep switches on.
    for (int i = 0; i < 4; ++i) {
        auto* r = SetControlID(new QRadioButton(sweepTexts[i], sweep), IDC_NR_SINGLE + i);
        r->setGeometry(Dlu(3, 7 + 9 * i, 52, 9));
        connect(r, &QRadioButton::clicked, this, [this] { OnSweepRadio(); });
    }
    auto* delayLabel = new QLabel("Delay", sweep);
    delayLabel->setGeometry(Dlu(3, 44, 20, 9));
    auto* delay = SetControlID(new QLineEdit(sweep), IDC_NR_DELAY);
    delay->setGeometry(Dlu(24, 43, 28, 11));
    delay->setToolTip("Set the delay from the start of the run to the first sweep (ms)");
    connect(delay, &QLineEdit::editingFinished, this, [this] { OnDelayKillFocus(); });

    // The trigger group.
    auto* trigger = SetControlID(new QGroupBox("Trigger", this), IDC_NR_TRIGGER_GROUP);
    trigger->setGeometry(Dlu(1, 165, 56, 29));
    auto* level = SetControlID(new QRadioButton("Level", trigger), IDC_NR_LEVEL);
    level->setGeometry(Dlu(3, 7, 26, 9));
    // Takes the id after IDC_NR_LEVEL, as the pair is read by DDX_Radio from its first id and the
    // index becomes the trigger mode.
    auto* autoTrig = SetControlID(new QRadioButton("Auto", trigger), IDC_NR_LEVEL + 1);
    autoTrig->setGeometry(Dlu(29, 7, 26, 9));
    for (QRadioButton* r : {level, autoTrig})
        connect(r, &QRadioButton::clicked, this, [this] { OnTriggerRadio(); });
    auto* levelEdit = SetControlID(new QLineEdit(trigger), IDC_NR_TRIGGER_LEVEL);
    levelEdit->setGeometry(Dlu(3, 16, 28, 11));
    levelEdit->setToolTip("Set the potential the membrane must exceed to start a sweep");
    connect(levelEdit, &QLineEdit::editingFinished, this, [this] { OnLevelKillFocus(); });
    auto* mv = new QLabel("(mV)", trigger);
    mv->setGeometry(Dlu(33, 17, 20, 9));

    m_pElapsedLabel = SetControlID(new QLabel("Elapsed delay:", this), IDC_NR_ELAPSED_LABEL);
    m_pElapsedLabel->setGeometry(Dlu(1, 195, 38, 9));
    m_pElapsed = SetControlID(new QLabel("0 ms", this), IDC_NR_ELAPSED);
    m_pElapsed->setGeometry(Dlu(40, 195, 30, 9));
    // Both labels start hidden; ShowElapsed brings them up while a run is still inside its delay.
    for (QLabel* l : {m_pElapsedLabel, m_pElapsed}) {
        Colour(l, Qt::black, ToQColor(kBackground));
        l->hide();
    }
    for (QWidget* w : {static_cast<QWidget*>(sweep), static_cast<QWidget*>(trigger)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        w->setPalette(pal);
    }
    for (QWidget* e : {static_cast<QWidget*>(levelEdit), static_cast<QWidget*>(delay)})
        Colour(e, Qt::red, QColor(255, 255, 192));

    m_pDurationEdit = CreateTimeAxisControls("0 ms", "30", "Set the duration of the sweep",
                                             [this] { OnDurationKillFocus(); });
}

// ---- initial update and hints ----

void CResultsNeuron::OnInitialUpdate() {
    CNeuronData* d = NeuronData();
    // The base is given the address of m_dDuration, not its value, so it sees later changes to the
    // member. The tables, the duration and the clamp pointers are all set before the base's own
    // initial update runs.
    SetDisplayTables(kNeuronAxisCount, kNeuronFixedTraces, kAxisLimits, &m_dDuration);
    if (d) m_dDuration = d->m_dDuration;
    SetClampPointers();
    CScopeView::OnInitialUpdate();
    if (CVoltarisApp* app = VoltarisApp()) app->RegisterResultsView(MODEL_NEURON, this);
    // These rectangles reach 2 pixels past each group box; OnDraw fills them with the form colour
    // behind the groups.
    m_rcIncrement = Inflated(m_pIncrement->Group()->geometry(), 2);
    m_rcSweep = Inflated(FindControl(this, IDC_NR_SWEEP_GROUP)->geometry(), 2);
    m_rcTrigger = Inflated(FindControl(this, IDC_NR_TRIGGER_GROUP)->geometry(), 2);
    // Until this is set OnUpdate returns at once, so updates sent while the view is being built do
    // nothing. The call at the end then makes up for them: HINT_REFRESH has no case of its own and
    // goes through the full reload.
    m_bInitialised = true;
    m_bLayoutReady = 1;
    LayoutDisplay();
    g_pScopeView = this;
    OnUpdate(nullptr, HINT_REFRESH, nullptr);
}

// The axis and trace settings are kept once per clamp mode. These pointers lead into the row of
// the current mode in the current data object, so they must be taken again after a load or a
// change of mode; without data they are null.
void CResultsNeuron::SetClampPointers() {
    CNeuronData* d = NeuronData();
    const int mode = d ? d->Mode() : 0;
    m_pAxisShown = d ? d->m_bAxisShown[mode] : nullptr;
    m_pTraceShown = d ? d->m_bTraceShown[mode] : nullptr;
    m_pAxisHeightUnits = d ? d->m_nAxisSize[mode] : nullptr;
}

AxisRangeStore CResultsNeuron::StoredAxisRange(int axis) {
    CNeuronData* d = NeuronData();
    return d ? AxisRangeStore::In(d->m_dAxisTop, d->m_dAxisBottom, axis) : AxisRangeStore{};
}

void CResultsNeuron::AxisRangeStored() {
    if (CNeuronData* d = NeuronData()) d->StoreAxisRanges();
}

void CResultsNeuron::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    if (!m_bInitialised) return;
    CNeuronData* d = NeuronData();
    // A load may have swapped in a fresh data object: point into it first.
    SetClampPointers();
    CScopeView::OnUpdate(sender, hint, pHint);
    if (!d) return;
    // Hints with a case of their own do a limited amount of work, or none, and return. Any other
    // hint leaves the switch and reloads every field and control from the data.
    switch (hint) {
    case HINT_HIDESHOW:
        // The Traces button works if the data allows it and no run is under way; a paused run
        // counts as under way, since neither RUN_IDLE nor RUN_ENDED holds then.
        if (QWidget* w = FindControl(this, IDC_TRACES))
            w->setEnabled(d->m_bTraceLabelsAllowed &&
                          (g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED));
        RebuildChannelTraceIDs();
        update();
        return;
    case HINT_RUN_STARTS:
    case HINT_RUN_ENDED:
    case HINT_NEURON_PROTOCOL:
    case HINT_NEURON_SYNAPSES:
        return;
    case HINT_NEURON_AXES:
        UpdateAxisWindows();
        return;
    case HINT_NEURON_CHANNEL_LOOK:
    case HINT_NEURON_CHANNELS:
        RebuildChannelTraceIDs();
        return;
    case HINT_NEURON_CLAMP_MODE:
        ShowIncrementControls();
        ClampModeChanged();
        return;
    default:
        break;
    }
    // The members are filled first and UpdateData(false) then sends them to the controls, so a
    // field copied after that call would leave its control showing the old value.
    m_nSweepMode = d->m_nSweepMode;
    m_nTriggerMode = d->m_nTriggerMode;
    m_dLevel = d->m_dTriggerLevel;
    m_dDuration = d->m_dDuration;
    m_pIncrement->LoadFrom(*d);
    ShowIncrementControls();
    RefreshAxisRanges();
    SetMidTimeLabel(m_dDuration);
    UpdateAxisWindows();
    RebuildChannelTraceIDs();
    m_dDelay = d->m_dTriggerDelay;
    UpdateData(false);
    UpdateRunButtons();
    update();
}

void CResultsNeuron::ShowIncrementControls() {
    CNeuronData* d = NeuronData();
    const bool shown = d && d->m_bShowDetails;
    const bool vc = d && d->m_nClampMode != NEURON_CURRENT_CLAMP;
    m_pIncrement->Show(shown, vc);
    update(ToQ(m_rcIncrement));
}

// Trace numbers run through the fixed traces, then two for each synapse, then
// kNeuronTracesPerChannel for each channel. With five fixed traces, trace 8 gives (8 - 5) / 2 = 1,
// synapse B, which agrees with its label "gSynB". A channel number past the end, as after a
// deletion, gives black.
COLORREF CResultsNeuron::TraceColour(int t) const {
    CNeuronData* d = NeuronData();
    if (!d) return RGB(0, 0, 0);
    if (t < kNeuronFixedTraces) return d->m_traceColour[t];
    if (t < kNeuronFirstChannelTrace) return d->m_synapses[(t - kNeuronFixedTraces) / 2].m_colour;
    const int c = (t - kNeuronFirstChannelTrace) / kNeuronTracesPerChannel;
    return c < d->ChannelCount() ? d->Channel(c)->m_colour : RGB(0, 0, 0);
}

void CResultsNeuron::RebuildChannelTraceIDs() {
    CNeuronData* d = NeuronData();
    CAddInList* ids = TraceIDs();
    // The old ids go first, because they hold pointers into m_labels and m_channelColours, which
    // are about to be filled anew.
    ids->RemoveAll();
    const int channels = d ? d->ChannelCount() : 0;
    // Names and colours live here, so no label points into an object that a
    // load or a deleted channel takes away.
    m_labels.assign(size_t(kNeuronFirstChannelTrace + kNeuronTracesPerChannel * channels),
                    std::string());
    // Both vectors get their full size before any id is made. The ids keep the addresses of
    // elements, and growing a vector afterwards could move them.
    m_channelColours.assign(size_t(kNeuronTracesPerChannel * channels), RGB(0, 0, 0));
    static const COLORREF kBlack = RGB(0, 0, 0);
    for (int t = 0; t < kNeuronFirstChannelTrace; ++t) {
        m_labels[size_t(t)] = kFixedLabels[t];
        const COLORREF* colour = &kBlack;
        if (d)
            colour = t < kNeuronFixedTraces ? &d->m_traceColour[t]
                                            : &d->m_synapses[(t - 5) / 2].m_colour;
        ids->Add(new CTraceID(&m_labels[size_t(t)], colour, nullptr));
    }
    for (int c = 0; c < channels; ++c) {
        // The mnemonic when channel identity is shown, else the number.
        const std::string name =
            d->m_bShow[NEURON_SHOW_CHANNEL_IDENTITY] ? d->ChannelLabel(c) : std::to_string(c + 1);
        for (int j = 0; j < kNeuronTracesPerChannel; ++j) {
            const size_t t = size_t(kNeuronFirstChannelTrace + kNeuronTracesPerChannel * c + j);
            // The letter tells the channel's four traces apart: with identity hidden, j = 1 of the
            // second channel is labelled "g2".
            m_labels[t] = std::string(1, "igmh"[j]) + name;
            m_channelColours[size_t(kNeuronTracesPerChannel * c + j)] = d->Channel(c)->m_colour;
            ids->Add(new CTraceID(
                &m_labels[t], &m_channelColours[size_t(kNeuronTracesPerChannel * c + j)], nullptr));
        }
    }
    OnResetTraceIDs();
}

void CResultsNeuron::OnResetTraceIDs() {
    ResetTraceIDPositions(TraceRect().top + 5, TraceRect().right - 70, TraceRect().right - 35);
}

void CResultsNeuron::OnDraw(CDC* pDC) {
    CScopeView::OnDraw(pDC);
    CNeuronData* d = NeuronData();
    CVoltarisApp* app = VoltarisApp();
    if (!app || !pDC->Painter()) return;
    // The increment patch is filled only while the details show, so that no empty coloured block
    // is left when ShowIncrementControls has hidden the tool.
    if (d && d->m_bShowDetails) pDC->Painter()->fillRect(ToQ(m_rcIncrement), app->m_formBrush);
    pDC->Painter()->fillRect(ToQ(m_rcSweep), app->m_formBrush);
    pDC->Painter()->fillRect(ToQ(m_rcTrigger), app->m_formBrush);
}

void CResultsNeuron::UpdateRunButtons() {
    CScopeView::UpdateRunButtons();
    // CreateForm makes the run buttons before the increment tool, hence the test for a tool that
    // is not there yet.
    if (m_pIncrement) m_pIncrement->UpdateIncButton();
}

// ---- data exchange ----

void CResultsNeuron::DoDataExchange(CDataExchange* pDX) {
    // Read into copies, so that a refused value never reaches a member.
    double duration = m_dDuration, delay = m_dDelay, level = m_dLevel;
    int sweep = m_nSweepMode, trigger = m_nTriggerMode;
    DDX_Text(pDX, IDC_DURATION, duration);
    DDV_MinMaxDouble(pDX, duration, kMinDuration, kMaxDuration);
    DDX_Radio(pDX, IDC_NR_SINGLE, sweep);
    DDX_Radio(pDX, IDC_NR_LEVEL, trigger);
    DDX_Text(pDX, IDC_NR_DELAY, delay);
    DDV_MinMaxDouble(pDX, delay, 0.0, kMaxDelay);
    DDX_Text(pDX, IDC_NR_TRIGGER_LEVEL, level);
    m_pIncrement->DoDataExchange(pDX);
    // When the controls are being loaded, or one value was refused, no member changes. Otherwise
    // all five are stored together, so the view does not end up with half of an entry.
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    m_dDuration = duration;
    m_dDelay = delay;
    m_dLevel = level;
    m_nSweepMode = sweep;
    m_nTriggerMode = trigger;
}

void CResultsNeuron::OnSweepRadio() {
    CNeuronData* d = NeuronData();
    CDataExchange dx(this, true);
    // The -1 remains if no button of the group is checked, and the stored mode is then kept.
    int v = -1;
    DDX_Radio(&dx, IDC_NR_SINGLE, v);
    if (d && v >= 0) d->m_nSweepMode = m_nSweepMode = v;
}

void CResultsNeuron::OnTriggerRadio() {
    CNeuronData* d = NeuronData();
    CDataExchange dx(this, true);
    int v = -1;
    DDX_Radio(&dx, IDC_NR_LEVEL, v);
    if (!d || v < 0) return;
    if (Doc()) Doc()->SetModifiedFlag();
    d->m_nTriggerMode = m_nTriggerMode = v;
}

void CResultsNeuron::OnDurationKillFocus() {
    if (CNeuronData* d = NeuronData())
        StoreDurationField(kMinDuration, kMaxDuration, m_dDuration, d->m_dDuration, m_bExchanging);
}

void CResultsNeuron::OnLevelKillFocus() {
    CNeuronData* d = NeuronData();
    // A message about a refused value would take the focus from the edit and could bring this
    // handler in again. The guard holds m_bExchanging for the length of the call, and the nested
    // one returns here.
    if (m_bExchanging || !d) return;
    ReentryGuard exchanging(m_bExchanging);
    CDataExchange dx(this, true);
    double v = m_dLevel;
    DDX_Text(&dx, IDC_NR_TRIGGER_LEVEL, v);
    if (!dx.Failed()) {
        // Compared before the assignment, so that merely leaving the field without a change does
        // not mark the document as modified.
        if (v != d->m_dTriggerLevel && Doc()) Doc()->SetModifiedFlag();
        m_dLevel = d->m_dTriggerLevel = v;
    }
}

void CResultsNeuron::OnDelayKillFocus() {
    CNeuronData* d = NeuronData();
    if (m_bExchanging || !d) return;
    ReentryGuard exchanging(m_bExchanging);
    CDataExchange dx(this, true);
    double v = m_dDelay;
    DDX_Text(&dx, IDC_NR_DELAY, v);
    // The range is the one DoDataExchange uses, 0 to a million ms. A value outside it fails the
    // exchange, and both the member and the data keep the old delay.
    DDV_MinMaxDouble(&dx, v, 0.0, kMaxDelay);
    if (!dx.Failed()) {
        if (v != d->m_dTriggerDelay && Doc()) Doc()->SetModifiedFlag();
        m_dDelay = d->m_dTriggerDelay = v;
    }
}

// ---- commands and dialogs ----

void CResultsNeuron::OnIncrement() {
    m_pIncrement->OnIncrement();
}

// Needs a synapse in range that is active and has recorded releases, and the permission to display
// them. It also tells its callers that the data exists.
bool CResultsNeuron::QuantalContentAvailable(int k) const {
    CNeuronData* d = NeuronData();
    if (!d || k < 0 || k >= kNeuronSynapseCount) return false;
    const CSynapse& s = d->m_synapses[k];
    return !s.m_releaseHistogram.empty() && s.m_bActive && d->m_bShow[NEURON_ALLOW_QUANTAL_DISPLAY];
}

void CResultsNeuron::OnQuantalContent(int k) {
    // A true result means NeuronData() is not null and k is in range, which the next line relies
    // on.
    if (!QuantalContentAvailable(k)) return;
    const CSynapse& s = NeuronData()->m_synapses[k];
    CQuantalContentDlg dlg(this);
    dlg.m_strList = CQuantalContentDlg::ListText(s);
    dlg.m_nCount = s.m_nReleaseCount;
    static_cast<void>(dlg.DoModal()); // a list to read: OK and Cancel alike close it
}

void CResultsNeuron::OnSpeedOptions() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    EditSpeedOptions<CNeuronSpeedDlg>(*d, this);
}

void CResultsNeuron::OnTraces() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    CNeuronTraceSetupDlg dlg(this);
    FillTraceSetup(dlg);
    // A cancelled dialog ends here, before ApplyTraceSetup writes any of its fields to the data.
    if (dlg.DoModal() != DialogResult::OK) return;
    ApplyTraceSetup(dlg);
    InvalidateTraceIDs();
    update();
}

void CResultsNeuron::FillTraceSetup(CNeuronTraceSetupDlg& dlg) {
    CNeuronData* d = NeuronData();
    const int mode = d->Mode();
    dlg.m_bShowDetails = d->m_bShowDetails ? 1 : 0;
    for (int a = 0; a < kNeuronAxisCount; ++a) {
        dlg.m_bAxisShown[a] = d->m_bAxisShown[mode][a] ? 1 : 0;
        dlg.m_nAxisSize[a] = d->m_nAxisSize[mode][a];
    }
    // Editing is allowed in RUN_IDLE alone, so a run that has ended but not been reset still locks
    // the axes, just as ApplyTraceSetup ignores axis changes then.
    dlg.m_bEditable = g_nRunState == RUN_IDLE;
    dlg.m_pData = d;
    if (CNeuronTraceSetupDlg::SomeTracesHidden(*d))
        Dialogs::MessageBox(CNeuronTraceSetupDlg::kHiddenNote, MB_OK);
    const BOOL* g = d->m_bTraceGroup;
    // Maps each fixed trace to its group: leak and total both belong to group 2, calcium to group
    // 5. The same table stands in ApplyTraceSetup and in NeuronTraceSetupDlg.cpp, and the three
    // must agree.
    static const int kGroup[kNeuronFixedTraces] = {0, 1, 2, 2, 5};
    for (int t = 0; t < kNeuronFixedTraces; ++t)
        dlg.m_bTraceShown[t] = d->m_bTraceShown[mode][t] && g[kGroup[t]] ? 1 : 0;
    dlg.m_strCurrent.clear();
    dlg.m_strConductance.clear();
    dlg.m_strActivation.clear();
    // Lists name channels by one digit, so only channels 1 to 9.
    if (d->m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE])
        for (int c = 0; c < std::min(d->ChannelCount(), 9); ++c) {
            const CChannel& ch = *d->Channel(c);
            const QString n = QString::asprintf("%d ", c + 1);
            if (ch.m_bShowCurrent[mode] && g[2]) dlg.m_strCurrent += n;
            if (ch.m_bShowConductance[mode] && g[3]) dlg.m_strConductance += n;
            if (ch.m_bShowActivation[mode] && g[4]) dlg.m_strActivation += n;
        }
    // The letters follow the digits in the same lists: channels 1 and 3 with synapse B give "1 3 B
    // ". Unlike the channels, synapses are listed even when channel existence is hidden.
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        const CSynapse& s = d->m_synapses[k];
        const QString letter = QString::asprintf("%c ", 'A' + k);
        if (s.m_bShowCurrent[mode] && g[2]) dlg.m_strCurrent += letter;
        if (s.m_bShowConductance[mode] && g[3]) dlg.m_strConductance += letter;
    }
    dlg.LoadColours(d->m_traceColour, d->m_palette);
}

void CResultsNeuron::ApplyTraceSetup(const CNeuronTraceSetupDlg& dlg) {
    CNeuronData* d = NeuronData();
    if (!d->m_bShow[NEURON_TRACE_DISPLAY_EDITABLE]) {
        Dialogs::MessageBox(
            "NOTE: trace editing has been disallowed with the Hide/Show Parameters command of the "
            "View menu. Any changes will be cancelled.",
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int mode = d->Mode();
    // Both sides are reduced to true or false first, because one is the dialog's check state and
    // the other a BOOL.
    if ((dlg.m_bShowDetails != 0) != (d->m_bShowDetails != 0)) {
        d->m_bShowDetails = dlg.m_bShowDetails ? TRUE : FALSE;
        ShowIncrementControls();
    }
    // Axes change only before a run: BeginRun has tied the plotters to the axis windows, which
    // must not be rearranged beneath them. The windows are updated only when some setting really
    // differs.
    if (g_nRunState == RUN_IDLE) {
        bool changed = false;
        for (int a = 0; a < kNeuronAxisCount; ++a)
            changed = changed || (d->m_bAxisShown[mode][a] != 0) != (dlg.m_bAxisShown[a] != 0) ||
                      d->m_nAxisSize[mode][a] != dlg.m_nAxisSize[a];
        if (changed) {
            for (int a = 0; a < kNeuronAxisCount; ++a) {
                d->m_bAxisShown[mode][a] = dlg.m_bAxisShown[a] ? TRUE : FALSE;
                d->m_nAxisSize[mode][a] = dlg.m_nAxisSize[a];
            }
            UpdateAxisWindows();
        }
    }
    const BOOL* g = d->m_bTraceGroup;
    static const int kGroup[kNeuronFixedTraces] = {0, 1, 2, 2, 5};
    // FillTraceSetup shows a trace of a hidden group as unchecked whatever its flag, so storing
    // that check would lose the flag; it is skipped instead.
    for (int t = 0; t < kNeuronFixedTraces; ++t)
        if (g[kGroup[t]]) d->m_bTraceShown[mode][t] = dlg.m_bTraceShown[t] ? TRUE : FALSE;
    dlg.StoreColours(d->m_traceColour, d->m_palette);
    // A group the user may not see had its list left empty and disabled:
    // applying it would clear every flag of that group.
    const QString current = dlg.m_strCurrent.toUpper(),
                  conductance = dlg.m_strConductance.toUpper(),
                  activation = dlg.m_strActivation.toUpper();
    // Each list is searched for single characters, so spaces and commas do not matter and "1,3b"
    // picks channels 1 and 3 and synapse B. It also means that "12" picks channels 1 and 2, not a
    // twelfth. Channels from the tenth on keep their flags.
    if (d->m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE])
        for (int c = 0; c < std::min(d->ChannelCount(), 9); ++c) {
            CChannel& ch = *d->Channel(c);
            const QChar digit('1' + c);
            if (g[2]) ch.m_bShowCurrent[mode] = current.contains(digit) ? TRUE : FALSE;
            if (g[3]) ch.m_bShowConductance[mode] = conductance.contains(digit) ? TRUE : FALSE;
            if (g[4]) ch.m_bShowActivation[mode] = activation.contains(digit) ? TRUE : FALSE;
        }
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        CSynapse& s = d->m_synapses[k];
        const QChar letter('A' + k);
        if (g[2]) s.m_bShowCurrent[mode] = current.contains(letter) ? TRUE : FALSE;
        if (g[3]) s.m_bShowConductance[mode] = conductance.contains(letter) ? TRUE : FALSE;
    }
    if (Doc()) Doc()->SetModifiedFlag();
}

// ---- the run ----

void CResultsNeuron::OnStart() {
    // Start has two meanings: from idle or ended it begins a new run, and from any other state the
    // base's OnStart pauses or continues the present one.
    CNeuronData* d = NeuronData();
    if (g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED) {
        if (!d) return;
        if (g_nRunState == RUN_IDLE) {
            // A duration typed but not yet confirmed counts for this run, and
            // a refused one starts nothing.
            if (!TypedDurationCountsAtStart(kMinDuration, kMaxDuration, m_dDuration,
                                            &d->m_dDuration, m_bExchanging))
                return;
        }
        // A sweep shorter than one step would never draw a step, and free
        // run would go round it for ever.
        if (d->m_dDuration < d->m_dTimeStep) {
            Dialogs::MessageBox(
                QString("The sweep (%1 ms) is shorter than the time step (%2 ms). Lengthen the "
                        "sweep, or shorten the time step in Options > Speed.")
                    .arg(FormatDouble15(d->m_dDuration), FormatDouble15(d->m_dTimeStep)),
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (CDocument* doc = GetDocument()) doc->UpdateAllViews(this, HINT_RUN_STARTS);
        // Must come before BeginRun, which checks for this state after building the engine's
        // tables to find out whether the run was ended meanwhile.
        g_nRunState = RUN_RUNNING;
        if (CMeasureDlg* m = MeasureDialog(); m && m->isVisible()) MoveMeasureCross(-1, -1);
        BeginRun();
        UpdateRunButtons();
        // The run advances from idle calls, so the driver is woken here rather than left to wait
        // for some other event.
        if (CVoltarisApp* app = VoltarisApp(); app && app->Idle()) app->Idle()->Kick();
        return;
    }
    CScopeView::OnStart(); // pause and continue
}

void CResultsNeuron::BeginRun() {
    CNeuronData* d = NeuronData();
    const int traces = d->TraceCount();
    SetTraceCount(traces);
    m_bRunPrepared = false;
    // Idle steps rest while the tables are built: their progress window is
    // a modal scope.
    m_engine.BeginRun(*d);
    // Ended while its tables were built (the events their progress window
    // lets through): nothing to prepare for.
    if (g_nRunState != RUN_RUNNING) return;
    // Trace 0 is the voltage and trace 1 the stimulus. They are drawn as steps when no ramp is
    // set, the voltage only under voltage clamp, where it follows the command instead of the cell.
    const bool vc = d->m_nClampMode != NEURON_CURRENT_CLAMP;
    for (int t = 0; t < traces; ++t) {
        BOOL step = FALSE;
        if (t == 0) step = vc && d->m_dClamp1Ramp == 0 && d->m_dClamp2Ramp == 0;
        if (t == 1) step = d->m_dPulse1Ramp == 0 && d->m_dPulse2Ramp == 0;
        Plotter(t)->SetAxis(AxisWindow(CNeuronData::GetTraceAxis(t)), step);
    }
    for (int a = 0; a < kNeuronAxisCount; ++a)
        AxisWindow(a)->MapToWindow(this, PlotRect().top);
    m_dDuration = d->m_dDuration;
    // Fixed for the whole run: a plot 600 pixels wide and a sweep of 30 ms give 20 pixels per ms.
    m_dPixelsPerMsRun = double(PlotRect().Width()) / d->m_dDuration;
    // The list of shown traces is settled here for the run. Plotting, the file's column titles and
    // its rows all go by it, so the columns stay the same even if the trace flags are edited
    // later; m_row holds one value for each entry.
    m_shown.clear();
    for (int t = 0; t < traces; ++t) {
        const bool shown = d->IsTraceShown(t);
        Plotter(t)->SetPen(TraceColour(t), m_engine.Value(t), shown ? TRUE : FALSE, FALSE);
        if (shown) m_shown.push_back(t);
    }
    m_row.assign(m_shown.size(), 0.0);
    std::copy(m_engine.State(), m_engine.State() + traces, m_dLatest.begin());
    m_bInSweep = m_bRolling = false;
    m_dRollRemainder = 0.0;
    m_dNextDelayLabel = 50.0;
    // The latest sweep time at which another step may start. With a duration of 10 ms and a step
    // of 0.1 it is 9.9; with the two equal it is 0, which leaves one step. A duration below the
    // step would make it negative and no step would qualify, which is why OnStart refuses that.
    m_dSweepEnd = d->m_dDuration - d->m_dTimeStep;
    m_nSteps = 0;

    // A binary row carries no time, just the one step size in the header, so rows at uneven
    // intervals could not be placed. The flag is cleared before OpenResultsFiles so that the file
    // is not begun.
    if (m_bSaveBinary && m_engine.Method() == NEURON_ADAPTIVE) {
        Dialogs::MessageBox(
            "Warning: you cannot save Sigmora files with adaptive step size. Cancelling save.",
            MB_OK | MB_ICONEXCLAMATION);
        m_bSaveBinary = FALSE;
    }
    OpenResultsFiles();
    m_nRowCount = 0;
    // A label of five characters and 13 spaces makes a column 18 wide, the same as the blank title
    // used when there is no label. A text file also gets a row for time 0, the state before the
    // first step.
    if (m_pResults && m_pResults->IsText()) {
        std::string line(CResultsFile::kTimeTitle);
        for (int t : m_shown)
            line += m_labels.size() > size_t(t) ? m_labels[size_t(t)] + std::string(13, ' ')
                                                : std::string(18, ' ');
        m_pResults->WriteTextLine(line);
        WriteRow(0.0);
    } else if (m_pResults && m_pResults->IsBinary()) {
        std::vector<SweepTraceRecord> records;
        for (int t : m_shown) {
            const int a = CNeuronData::GetTraceAxis(t);
            records.push_back({1, d->m_dAxisTop[a], d->m_dAxisBottom[a], a});
        }
        m_pResults->WriteBinaryHeader(kBinaryTitle, d->m_dTimeStep, records.data(),
                                      int(records.size()));
    }
    // Stands as the message for a failed step unless something more exact replaces it during the
    // run.
    g_strCalcError = CNeuronEngine::kUnknownError;
    // Set last, since IdleStep ends any running state for which this is still false.
    m_bRunPrepared = true;
}

// On failure the run has already been ended when this returns false, so callers must return at
// once and not touch the engine or the results file.
bool CResultsNeuron::Step() {
    if (m_engine.Step()) {
        ++m_nSteps;
        return true;
    }
    // The text is copied before EndRun can affect it, and the box comes after EndRun because it
    // lets events through: an idle call arriving meanwhile finds the run over and returns.
    const QString message = QString::fromStdString(g_strCalcError);
    EndRun();
    Dialogs::MessageBox(message, MB_OK | MB_ICONSTOP);
    return false;
}

void CResultsNeuron::PlotShown() {
    // The horizontal place is not passed: IdleStep sets g_nPlotX before it calls here.
    const double* v = m_engine.State();
    for (int t : m_shown)
        Plotter(t)->PlotTo(v[t]);
}

// Moves the pens to the present values without drawing, so that a new sweep is not joined to the
// end of the last one.
void CResultsNeuron::RestartShown() {
    const double* v = m_engine.State();
    for (int t : m_shown)
        Plotter(t)->MoveTo(v[t]);
}

void CResultsNeuron::WriteRow(double tRow) {
    if (!m_pResults) return;
    const double* v = m_engine.State();
    // Puts the values in the order of m_shown, which is also the order of the titles or records
    // written by BeginRun. The time goes into text rows only.
    for (size_t i = 0; i < m_shown.size(); ++i)
        m_row[i] = v[m_shown[i]];
    if (m_pResults->IsText())
        m_pResults->WriteTextRow(tRow, m_row.data(), int(m_row.size()));
    else if (m_pResults->IsBinary())
        m_pResults->WriteBinaryRow(m_row.data(), int(m_row.size()));
}

// Asks at every 50000th row, so at 50000, 100000 and so on, and returns false if the user
// declines. IdleStep calls it while rolling, a mode that has no end of its own and could otherwise
// fill the disk unnoticed.
bool CResultsNeuron::CountResultsRow() {
    ++m_nRowCount;
    if (m_nRowCount % 50000 != 0) return true;
    return Dialogs::MessageBox(
               QString("%1 time-bins have been written to file. Continue?").arg(long(m_nRowCount)),
               MB_YESNO | MB_ICONQUESTION) != IDNO;
}

void CResultsNeuron::ShowElapsed(bool shown) {
    // IdleStep calls this at every step of the delay; without this return the text would be set
    // back to "0 ms" each time.
    if (m_pElapsed->isVisible() == shown) return;
    if (shown) m_pElapsed->setText("0 ms");
    m_pElapsedLabel->setVisible(shown);
    m_pElapsed->setVisible(shown);
}

void CResultsNeuron::ScrollTraces(int shift) {
    QImage& img = TraceImage();
    if (img.isNull() || shift <= 0) return;
    const int w = img.width(), h = img.height();
    // With 600 columns and a shift of 5, columns 5 to 599 move to 0 to 594 and the last five turn
    // white. A shift of the full width or more keeps nothing and clears the row. The ranges
    // overlap, hence memmove.
    const int keep = std::max(0, w - shift);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        if (keep > 0) std::memmove(row, row + (w - keep), size_t(keep) * sizeof(uint32_t));
        std::fill(row + keep, row + w, 0xFFFFFFFFu);
    }
    // The plotters remember where their last line ended; moving that along with the picture lets
    // the next line join on.
    for (int t : m_shown)
        Plotter(t)->OffsetLastX(-shift);
    update(ToQ(PlotRect()));
}

// Returns TRUE while the run wants more idle calls and FALSE once it is over or not running. A
// call goes through the first phase that applies: the delay, the wait for the trigger, the sweep,
// the end of a sweep, or rolling.
BOOL CResultsNeuron::IdleStep() {
    CNeuronData* d = NeuronData();
    if (!d || g_nRunState != RUN_RUNNING) return FALSE;
    // A run state set without Start has nothing to step: it ends at once.
    if (!m_bRunPrepared) {
        EndRun();
        return FALSE;
    }
    CVoltarisDoc::SlowDown(d->m_nSlowDown);
    if (g_bChannelInitFailed) {
        EndRun();
        return FALSE;
    }
    const bool trace0 = d->IsTraceShown(0);
    if (!m_bRolling) {
        if (trace0) {
            const bool level = d->m_nTriggerMode == NEURON_TRIGGER_LEVEL;
            // Drawn again on each call before rolling starts, so a level or trigger mode changed
            // during the run shows at the next step.
            Plotter(0)->DrawLevelTick(d->m_dTriggerLevel, level ? TRUE : FALSE);
            if (!level) Plotter(0)->EraseLevelMarker();
        }
        // The cell is computed during the delay, but nothing is plotted or written. The test uses
        // the run time, which a new sweep does not set back, so free run does not repeat the
        // delay.
        if (m_engine.RunTime() < d->m_dTriggerDelay) {
            ShowElapsed(true);
            if (!Step()) return FALSE;
            m_engine.AdvanceRunTime();
            // The label is renewed about every 50 ms of model time instead of at every step, which
            // would be too often to read.
            if (m_engine.RunTime() > m_dNextDelayLabel) {
                m_pElapsed->setText(QString::asprintf("%ld ms", long(m_engine.RunTime())));
                m_dNextDelayLabel += 50.0;
            }
            FlushTraces();
            return TRUE;
        }
        ShowElapsed(false);
        // Skipped once a sweep is under way, so a potential that falls below the level again does
        // not interrupt it.
        if (d->m_nTriggerMode == NEURON_TRIGGER_LEVEL && !m_bInSweep) {
            if (!Step()) return FALSE;
            m_engine.AdvanceRunTime();
            const double V = m_engine.Value(0);
            if (trace0) Plotter(0)->DrawLevelMarker(V);
            // The potential must exceed the level; one that just equals it goes on waiting.
            if (!(V > d->m_dTriggerLevel)) {
                FlushTraces();
                return TRUE;
            }
            Plotter(0)->EraseLevelMarker();
            // The traces start from the state that met the trigger, and the first step of the
            // sweep follows in this same call.
            RestartShown();
        }
        m_bInSweep = true;
        if (m_engine.SweepTime() <= m_dSweepEnd) {
            const double tRow = m_engine.RunTime();
            const double x = m_dPixelsPerMsRun * m_engine.SweepTime();
            if (!Step()) return FALSE;
            g_nPlotX = x > 0 ? int(x) : 0;
            PlotShown();
            WriteRow(tRow);
            m_engine.AdvanceRunTime();
            // Advances by the step the engine really took, which can differ from m_dTimeStep when
            // the method is adaptive.
            m_engine.SetSweepTime(m_engine.SweepTime() + m_engine.StepUsed());
            FlushTraces();
            return TRUE;
        }
        switch (d->m_nSweepMode) {
        case NEURON_SINGLE:
            m_bInSweep = false;
            EndRun();
            return FALSE;
        case NEURON_FREE_ERASE:
        case NEURON_FREE_STORE:
            m_engine.SetSweepTime(0.0);
            // Makes the next sweep wait for the level again if that trigger mode is set. The
            // results file stays open across free-run sweeps.
            m_bInSweep = false;
            RestartShown();
            if (d->m_nSweepMode == NEURON_FREE_ERASE) {
                TraceImage().fill(Qt::white);
                update(ToQ(PlotRect()));
            }
            return TRUE;
        // Roll mode draws its first sweep from left to right like the others and starts scrolling
        // when the plot is full. From then on the trigger is no longer consulted.
        default:
            m_dRollRemainder = 0.0;
            m_bRolling = true;
            return TRUE;
        }
    }
    // Rolling: each step scrolls the display left by the pixels it covers.
    m_engine.SetSweepTime(0.0);
    const double tRow = m_engine.RunTime();
    if (!Step()) return FALSE;
    // Time too short for a whole pixel is carried over. At 20 pixels per ms a step of 0.03 ms
    // covers 0.6 pixel and shifts nothing; the next makes 0.06 ms, or 1.2 pixels, which shifts by
    // 1 (0.05 ms) and leaves 0.01 ms. Dropping the rest would make the display lag behind the run.
    m_dRollRemainder += m_engine.StepUsed();
    const int shift = int(m_dRollRemainder * m_dPixelsPerMsRun);
    if (shift > 0) {
        ScrollTraces(shift);
        m_dRollRemainder -= shift / m_dPixelsPerMsRun;
    }
    g_nPlotX = std::max(0, int(m_dPixelsPerMsRun * m_dSweepEnd - shift));
    PlotShown();
    if (m_pResults) {
        WriteRow(tRow);
        if (!CountResultsRow()) {
            EndRun();
            return FALSE;
        }
    }
    m_engine.AdvanceRunTime();
    m_engine.SetSweepTime(m_dSweepEnd);
    FlushTraces();
    return TRUE;
}

void CResultsNeuron::EndRun() {
    // The state changes before the other views are told, so that they and the run buttons already
    // find the run ended.
    g_nRunState = RUN_ENDED;
    m_bRunPrepared = false;
    m_engine.EndRun();
    if (CDocument* doc = GetDocument()) doc->UpdateAllViews(this, HINT_RUN_ENDED);
    // A layout still pending from the run is carried out now that no more steps will be drawn into
    // the old one.
    if (m_bLayoutReady && LayoutPending()) LayoutDisplay();
    FlushTraces(true);
    UpdateRunButtons();
    ShowElapsed(false);
    CloseResultsFiles();
}
