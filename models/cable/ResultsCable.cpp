/*
 * Shows a cable run either as traces against time or as one bar per electrode against distance,
 * and handles the form around the plot. BeginRun fixes the horizontal scale, the bar columns and
 * the results file headings; IdleStep then takes one engine step per call and passes its values to
 * the plotters or bars and to the file, until EndRun. Settings live in CCableData, and members
 * such as m_dDuration are working copies for the edit fields, which the handlers write back. The
 * data object can be replaced by a load, so it is fetched through CableData at each use and
 * PointIntoData renews the stored pointers.
 */
#include "models/cable/ResultsCable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/cable/CableResultsDialogs.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MdiFrame.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/MeasureDlg.h"
#include "scope/ResultsFile.h"
#include "scope/TraceID.h"
#include "scope/TracePlotter.h"

const AxisDescriptor CResultsCable::kAxisLimits[kCableAxisCount] = {
    {-200, 0, 0, 200, "Volt\n(mV)"}, {-999, 0, 0, 999, "stim\n(nA)"}};

const AxisRecord CResultsCable::kAxisRecords[kCableAxisCount] = {{"Voltage", "mV", FALSE},
                                                                 {"Stimulus", "nA", FALSE}};

namespace {
// The trace labels keep the address of these strings, so they must outlive the view. The padding
// gives each name five characters.
const std::string kTraceLabels[kCableTraceCount] = {"iStim", "v1   ", "v2   ",
                                                    "v3   ", "v4   ", "v5   "};
// This is a named object because a trace label takes the address of a colour, also when there is
// no model to point into.
const COLORREF kNoColour = RGB(0, 0, 0);
constexpr QRgb kWhite = 0xFFFFFFFF;

// Form units become pixels at a fixed factor of two: the mode group at 1, 104 sized 66 by 32 lands
// at 2, 208 sized 132 by 64.
QRect Dlu(int x, int y, int w, int h) {
    return QRect(2 * x, 2 * y, 2 * w, 2 * h);
}

// Sets the text and background roles that labels, edit fields and buttons draw with, so one call
// suits each kind of control. A null widget is ignored, which lets callers pass a FindControl
// result directly.
void SetColours(QWidget* w, const QColor& text, const QColor& back) {
    if (!w) return;
    QPalette pal = w->palette();
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(r, text);
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Button, back);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Column x, rows [y0, y1) of a 32-bit image, clipped.
void FillColumn(QImage& img, int x, int y0, int y1, QRgb argb) {
    // An electrode beyond the displayed length has its column to the right of the image, and its
    // bar is dropped here.
    if (x < 0 || x >= img.width()) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, img.height());
    for (int y = y0; y < y1; ++y)
        reinterpret_cast<QRgb*>(img.scanLine(y))[x] = argb;
}
} // namespace

CResultsCable::CResultsCable() : CScopeView(166) {
    setObjectName("resultsView");
    m_pAxisRecords = kAxisRecords;
    CreateForm();
    OnCommand(ID_TRACEID_RESET, [this] { OnResetTraceIDs(); });
    OnCommand(ID_CABLE_MODE_TIME, [this] { SetDisplayMode(CABLE_MODE_TIME); });
    OnCommand(ID_CABLE_MODE_DIST, [this] { SetDisplayMode(CABLE_MODE_DISTANCE); });
    // The entries switch to the other mode only, in run state 0, and only
    // while the display modes may be switched at all.
    auto modeUpdate = [this](int mode) {
        // The mode is captured by value because the returned handler outlives this call; the model
        // is looked up afresh at each menu update.
        return [this, mode](CmdUI& ui) {
            const CCableData* d = CableData();
            const bool current = d && d->m_nDisplayMode == mode;
            ui.SetCheck(current ? 1 : 0);
            ui.Enable(d && !current && g_nRunState == RUN_IDLE &&
                      d->m_bShow[CABLE_SHOW_DISPLAY_MODES]);
        };
    };
    OnUpdateCommand(ID_CABLE_MODE_TIME, modeUpdate(CABLE_MODE_TIME));
    OnUpdateCommand(ID_CABLE_MODE_DIST, modeUpdate(CABLE_MODE_DISTANCE));
}

CResultsCable::~CResultsCable() {
    // OnInitialUpdate gave the application a pointer to this view, which has to be withdrawn
    // before the view is gone.
    if (CVoltarisApp* app = VoltarisApp()) app->UnregisterResultsView(this);
}

CCableData* CResultsCable::CableData() const {
    // The result is null when there is no data or it belongs to another model, so callers test it
    // before use.
    return dynamic_cast<CCableData*>(Data());
}

bool CResultsCable::IsDistanceDisplay() const {
    const CCableData* d = CableData();
    return d && d->m_nDisplayMode != CABLE_MODE_TIME;
}

// The elapsed time field is not listed, since it is read-only and takes no typing.
bool CResultsCable::IsEditControl(int nID) const {
    return CScopeView::IsEditControl(nID) || nID == IDC_CABLE_MAX_TIME ||
           nID == IDC_CABLE_AXIS_LENGTH;
}

void CResultsCable::CreateForm() {
    CreateRunButtons({.top = 4, .pitch = 14, .tracesRow = 4, .measure = "Measure"});
    connect(CreateColumnButton("Pulse 1", IDC_CABLE_PULSE1, 5, "Add a pulse like pulse 1 now"),
            &QPushButton::clicked, this, [this] { OnPulse1(); });
    connect(CreateColumnButton("Pulse 2", IDC_CABLE_PULSE2, 6, "Add a pulse like pulse 2 now"),
            &QPushButton::clicked, this, [this] { OnPulse2(); });

    m_pModeGroup = SetControlID(new QGroupBox("Display mode", this), IDC_CABLE_MODE_GROUP);
    m_pModeGroup->setGeometry(Dlu(1, 104, 66, 32));
    m_pModeTime = SetControlID(new QRadioButton("Volt vs Time", this), IDC_CABLE_MODE_TIME);
    m_pModeDist = SetControlID(new QRadioButton("Volt vs Dist", this), IDC_CABLE_MODE_DIST);
    m_pModeTime->setGeometry(Dlu(5, 113, 60, 10));
    m_pModeDist->setGeometry(Dlu(5, 124, 60, 10));
    connect(m_pModeTime, &QRadioButton::clicked, this, [this] { OnModeRadio(CABLE_MODE_TIME); });
    connect(m_pModeDist, &QRadioButton::clicked, this,
            [this] { OnModeRadio(CABLE_MODE_DISTANCE); });

    // The distance display's own controls, under the trace labels.
    auto label = [this](const char* text, int id, QRect r) {
        auto* l = SetControlID(new QLabel(text, this), id);
        l->setGeometry(r);
        return l;
    };
    label("Max time (ms)", IDC_CABLE_MAX_TIME_LABEL, Dlu(2, 164, 50, 9));
    m_pMaxTimeEdit = SetControlID(new QLineEdit(this), IDC_CABLE_MAX_TIME);
    m_pMaxTimeEdit->setGeometry(Dlu(53, 163, 18, 11));
    m_pMaxTimeEdit->setToolTip("Set the duration of the experiment");
    // The signal comes on Enter as well as on loss of focus, so the handler must cope with a value
    // that has not changed.
    connect(m_pMaxTimeEdit, &QLineEdit::editingFinished, this, [this] { OnMaxTimeKillFocus(); });
    label("Elapsed time (ms)", IDC_CABLE_ELAPSED_LABEL, Dlu(2, 177, 50, 9));
    m_pElapsedEdit = SetControlID(new QLineEdit(this), IDC_CABLE_ELAPSED);
    m_pElapsedEdit->setGeometry(Dlu(53, 176, 18, 11));
    m_pElapsedEdit->setReadOnly(true);
    m_pMarkPeak = SetControlID(new QCheckBox("Mark peak", this), IDC_CABLE_MARK_PEAK);
    m_pMarkPeak->setGeometry(Dlu(2, 190, 50, 10));
    m_pMarkPeak->setToolTip("Mark the peak of each electrode's bar at the end of a run");
    connect(m_pMarkPeak, &QCheckBox::clicked, this, [this] { OnMarkPeak(); });

    m_pDurationEdit = CreateTimeAxisControls("0 ms", "10", "Set the duration of the experiment",
                                             [this] { OnDurationKillFocus(); });
    // This field shares the place of the duration field, and ApplyDisplayMode shows one of the
    // two.
    m_pAxisLengthEdit = SetControlID(new QLineEdit("10", this), IDC_CABLE_AXIS_LENGTH);
    m_pAxisLengthEdit->setToolTip("Set the length of axon shown");
    m_pAxisLengthEdit->hide();
    connect(m_pAxisLengthEdit, &QLineEdit::editingFinished, this,
            [this] { OnAxisLengthKillFocus(); });
}

void CResultsCable::ApplyColours() {
    const QColor black(Qt::black);
    const QColor teal = ToQColor(kBackground);
    for (int id : {IDC_CABLE_ELAPSED_LABEL, IDC_CABLE_MAX_TIME_LABEL, IDC_CABLE_MARK_PEAK,
                   IDC_CABLE_ELAPSED})
        SetColours(FindControl(this, id), black, teal);
    SetColours(m_pMaxTimeEdit, black, Qt::white);
    const QColor shared =
        VoltarisApp() ? VoltarisApp()->m_formBrush.color() : QColor(230, 230, 230);
    for (int id : {IDC_CABLE_MODE_GROUP, IDC_CABLE_MODE_TIME, IDC_CABLE_MODE_DIST})
        SetColours(FindControl(this, id), black, shared);
}

// ---- initial update and hints ----

void CResultsCable::PointIntoData() {
    // The base class reads these switches and sizes straight from the model through the pointers.
    // After the model object has been replaced they must be set again before anything draws, or
    // they would refer to the old object.
    CCableData* d = CableData();
    m_pAxisShown = d ? d->m_bAxisShown : nullptr;
    m_pAxisHeightUnits = d ? d->m_nAxisSize : nullptr;
    m_pTraceShown = d ? d->m_bTraceShown : nullptr;
    for (int t = 0; t < TraceIDs()->GetSize() && d; ++t)
        if (auto* id = dynamic_cast<CTraceID*>(TraceIDs()->GetAt(t)))
            id->m_pColour = &d->m_traceColour[t];
}

void CResultsCable::OnInitialUpdate() {
    CCableData* d = CableData();
    if (CVoltarisApp* app = VoltarisApp()) app->RegisterResultsView(MODEL_CABLE, this);
    SetDisplayTables(kCableAxisCount, kCableTraceCount, kAxisLimits, &m_dDuration);
    if (d) m_dDuration = m_dMaxTime = d->m_dDuration;
    PointIntoData();
    const QRect g = m_pModeGroup->geometry();
    // The right and bottom edges are exclusive, hence left plus width; QRect's own right() would
    // be one pixel less. The group at 2, 208 sized 132 by 64 gives edges 134 and 272.
    m_rcModeGroup = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    CScopeView::OnInitialUpdate();
    g_pScopeView = this;
    for (int t = 0; t < kCableTraceCount; ++t) {
        // Each label holds a pointer to its trace's colour in the model, so a colour changed there
        // needs only a repaint.
        TraceIDs()->Add(
            new CTraceID(&kTraceLabels[t], d ? &d->m_traceColour[t] : &kNoColour, nullptr));
        Plotter(t)->SetAxis(AxisWindow(CCableData::TraceAxis(t)), t == 0 ? TRUE : FALSE);
    }
    // The label positions are derived from m_rcModeGroup, which therefore has to be set by now.
    OnResetTraceIDs();
    ApplyColours();
    // OnUpdate and LayoutDisplay return at once until these two flags are set, so calls made by
    // the base class during start-up do nothing. The labels and plotters exist now, and the three
    // calls below do the postponed work.
    m_bInitialised = true;
    m_bLayoutReady = 1;
    LayoutDisplay();
    ApplyDisplayMode();
    OnUpdate(nullptr, HINT_REFRESH, nullptr);
}

AxisRangeStore CResultsCable::StoredAxisRange(int axis) {
    CCableData* d = CableData();
    return d ? AxisRangeStore::In(d->m_dAxisTop, d->m_dAxisBottom, axis) : AxisRangeStore{};
}

void CResultsCable::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    if (!m_bInitialised) return;
    // A load may have swapped in a fresh data object: point into it first.
    PointIntoData();
    // The picture flag is sampled before the base class handles the hint, so that the decision
    // below does not depend on what that call does to it.
    const bool picture = hint == HINT_REFRESH && CableData() && CableData()->m_bPictureToShow;
    CScopeView::OnUpdate(sender, hint, pHint);
    CCableData* d = CableData();
    if (!d) return;
    // A reopened picture carries its crosses only as pixels, and their positions have to be
    // recovered for OnDraw. That applies only to a finished run in the distance display with peak
    // marking on.
    if (picture && g_nRunState == RUN_ENDED && d->m_nDisplayMode == CABLE_MODE_DISTANCE &&
        d->m_bMarkPeak)
        FindPeakCrosses();
    // This hint changes only what is enabled. Returning here leaves the edit fields and the axes
    // alone.
    if (hint == HINT_HIDESHOW) {
        if (QWidget* w = FindControl(this, IDC_TRACES))
            w->setEnabled(d->m_bTraceLabelsAllowed != 0);
        UpdateRunButtons();
        return;
    }
    RefreshAxisRanges();
    // The working copies are refreshed first, because UpdateData(false) further down writes them
    // into the controls. The middle label set here is for time; ApplyDisplayMode replaces it with
    // the length in the distance display.
    m_dMaxTime = m_dDuration = d->m_dDuration;
    m_dAxisLength = d->m_dDisplayLength;
    SetMidTimeLabel(m_dDuration);
    UpdateRunButtons();
    UpdateAxisWindows();
    m_bMarkPeak = d->m_bMarkPeak ? 1 : 0;
    m_nDisplayMode = d->m_nDisplayMode;
    UpdateData(false);
    ApplyDisplayMode();
    update();
}

// Brings the form into line with the model's display mode: window title, axis captions, the
// visible edit fields and the heading of the measuring table. It changes no model value, so it can
// be called again at any time.
void CResultsCable::ApplyDisplayMode() {
    CCableData* d = CableData();
    const bool distance = IsDistanceDisplay();
    FrameWnd* frame = GetParentFrame();
    QTableWidget* grid = MeasureDialog() ? MeasureDialog()->Grid() : nullptr;
    if (auto* left = qobject_cast<QLabel*>(FindControl(this, IDC_TIME_LEFT)))
        left->setText(distance ? "0 mm" : "0 ms");
    if (distance) {
        if (d) m_dAxisLength = d->m_dDisplayLength;
        if (frame) frame->setWindowTitle("Results: Voltage v Distance");
        SetMidTimeLabel(m_dAxisLength);
        m_pDurationEdit->hide();
        m_pAxisLengthEdit->show();
        // The pointer follows the visible field, so the horizontal axis spans the length in mm
        // here and the duration in ms in the other branch.
        m_pDuration = &m_dAxisLength;
    } else {
        if (frame) frame->setWindowTitle("Results: Voltage v Time");
        SetMidTimeLabel(m_dDuration);
        m_pDurationEdit->show();
        m_pAxisLengthEdit->hide();
        m_pDuration = &m_dDuration;
    }
    // The measuring table may not exist, and its heading item may be missing, so both are tested.
    if (grid && grid->horizontalHeaderItem(2))
        grid->horizontalHeaderItem(2)->setText(distance ? "Dist" : "Time");
    for (int id : {IDC_CABLE_MAX_TIME, IDC_CABLE_ELAPSED_LABEL, IDC_CABLE_ELAPSED,
                   IDC_CABLE_MAX_TIME_LABEL, IDC_CABLE_MARK_PEAK})
        if (QWidget* w = FindControl(this, id)) w->setVisible(distance);
    if (d) m_dMaxTime = m_dDuration = d->m_dDuration;
    m_nDisplayMode = d ? d->m_nDisplayMode : CABLE_MODE_TIME;
    UpdateData(false);
    update();
}

void CResultsCable::UpdateRunButtons() {
    CScopeView::UpdateRunButtons();
    // Only after Clear, and only while the lesson lets the modes be switched.
    const CCableData* d = CableData();
    const bool on = g_nRunState == RUN_IDLE && d && d->m_bShow[CABLE_SHOW_DISPLAY_MODES];
    if (m_pModeTime) m_pModeTime->setEnabled(on);
    if (m_pModeDist) m_pModeDist->setEnabled(on);
    // This comes after the base class has set the buttons, so that its choice cannot enable Traces
    // again where the lesson forbids it.
    if (d && !d->m_bTraceLabelsAllowed)
        if (QWidget* w = FindControl(this, IDC_TRACES)) w->setEnabled(false);
}

void CResultsCable::LayoutDisplay() {
    if (!m_bLayoutReady) return;
    // The crosses stay while the plot does: a layout of the same plot (a
    // reopened picture's frame placed again) leaves them where they were.
    const CRect plot = PlotRect();
    CScopeView::LayoutDisplay();
    // The positions in m_peak are pixels relative to the plot, so they mean nothing once its
    // rectangle has changed. The old rectangle must be taken before the base class lays out the
    // view.
    if (!(PlotRect() == plot)) m_bPeakCrossesShown = false;
    if (m_pAxisLengthEdit && m_pDurationEdit)
        m_pAxisLengthEdit->setGeometry(m_pDurationEdit->geometry());
}

void CResultsCable::OnDraw(CDC* pDC) {
    // The background of the mode group is painted before the base class draws, so that it stays
    // beneath anything drawn later.
    if (CVoltarisApp* app = VoltarisApp(); app && pDC->Painter())
        pDC->Painter()->fillRect(QRect(m_rcModeGroup.left, m_rcModeGroup.top, m_rcModeGroup.Width(),
                                       m_rcModeGroup.Height()),
                                 app->m_formBrush);
    CScopeView::OnDraw(pDC);
    // Whole crosses, also where they reach past the plot's edges; those of
    // electrodes beyond the displayed length stay off the view.
    const CCableData* d = CableData();
    if (!m_bPeakCrossesShown || !d || !IsDistanceDisplay()) return;
    const CRect plot = PlotRect();
    pDC->SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    for (int e = 0; e < kCableElectrodeCount; ++e) {
        if (!d->IsTraceDisplayed(e + 1)) continue;
        // The stored peak is relative to the plot's corner and is shifted to view coordinates only
        // after the range test. The test also rejects the very large column that BeginRun gives a
        // far electrode.
        const int x = m_peak[e].x(), y = m_peak[e].y();
        if (x < 0 || x > plot.Width() || y < 0 || y > plot.Height()) continue;
        const int vx = plot.left + x, vy = plot.top + y;
        pDC->MoveTo(vx - 5, vy - 5);
        pDC->LineTo(vx + 5, vy + 5);
        pDC->MoveTo(vx + 5, vy - 5);
        pDC->LineTo(vx - 5, vy + 5);
    }
}

void CResultsCable::ClearDisplay() {
    m_bPeakCrossesShown = false;
    CScopeView::ClearDisplay();
}

// ---- data exchange and the form's commands ----

void CResultsCable::DoDataExchange(CDataExchange* pDX) {
    CVoltarisBaseView::DoDataExchange(pDX);
    const bool bSaveAndValidate = pDX->m_bSaveAndValidate;
    // The exchange works on locals and copies them to the members only if every field passed. One
    // rejected value thus leaves the members as they were, and UpdateData(false) can restore the
    // old display.
    double maxTime = m_dMaxTime, duration = m_dDuration, axisLength = m_dAxisLength,
           elapsed = m_dElapsed;
    int markPeak = m_bMarkPeak, mode = m_nDisplayMode;
    using namespace CableLimits;
    DDX_Text(pDX, IDC_CABLE_MAX_TIME, maxTime);
    DDV_MinMaxDouble(pDX, maxTime, kSweep.lo, kSweep.hi);
    DDX_Check(pDX, IDC_CABLE_MARK_PEAK, markPeak);
    DDX_Text(pDX, IDC_DURATION, duration);
    DDV_MinMaxDouble(pDX, duration, kSweep.lo, kSweep.hi);
    if (!bSaveAndValidate) {
        // The elapsed field shows whole milliseconds.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%5.0lf", elapsed);
        SetEditText(m_pElapsedEdit, QString::fromLatin1(buf));
    }
    DDX_Radio(pDX, IDC_CABLE_MODE_TIME, mode);
    DDX_Text(pDX, IDC_CABLE_AXIS_LENGTH, axisLength);
    DDV_MinMaxDouble(pDX, axisLength, kDisplayLength.lo, kDisplayLength.hi);
    if (pDX->Failed()) return;
    if (bSaveAndValidate) {
        m_dMaxTime = maxTime, m_dDuration = duration, m_dAxisLength = axisLength;
        m_bMarkPeak = markPeak ? 1 : 0;
        // A negative index means that no radio button is checked, and then the previous mode
        // stays.
        m_nDisplayMode = mode < 0 ? m_nDisplayMode : mode;
    }
}

// Reads and checks a single field, so unfinished text in another field cannot block it. On failure
// it returns false and leaves the target value untouched.
bool CResultsCable::ExchangeDouble(int nID, double* pValue, CableRange range) {
    // Reporting a bad value can take the focus from the field and so trigger its handler again;
    // the flag turns that nested call away.
    if (m_bExchanging) return false;
    ReentryGuard exchanging(m_bExchanging);
    CDataExchange dx(this, true);
    double v = *pValue;
    DDX_Text(&dx, nID, v);
    DDV_MinMaxDouble(&dx, v, range.lo, range.hi);
    exchanging.End();
    if (dx.Failed()) return false;
    *pValue = v;
    return true;
}

// Accepted only before a run, because BeginRun fixes the pixels per ms from this value.
void CResultsCable::OnDurationKillFocus() {
    CCableData* d = CableData();
    if (!d || g_nRunState != RUN_IDLE || !m_pDurationEdit->isVisible()) return;
    if (!ExchangeDouble(IDC_DURATION, &m_dDuration, CableLimits::kSweep)) return;
    // The comparison comes before the assignment, so leaving the field without a change does not
    // mark the document as modified.
    if (d->m_dDuration != m_dDuration && Doc()) Doc()->SetModifiedFlag();
    d->m_dDuration = m_dMaxTime = m_dDuration;
    SetMidTimeLabel(m_dDuration);
    LayoutDisplay();
}

// Unlike the duration field, this one is accepted in any run state. It is visible only in the
// distance display, whose horizontal axis does not depend on the duration, so neither the axis
// label nor the layout has to change.
void CResultsCable::OnMaxTimeKillFocus() {
    CCableData* d = CableData();
    if (!d || !m_pMaxTimeEdit->isVisible()) return;
    if (!ExchangeDouble(IDC_CABLE_MAX_TIME, &m_dMaxTime, CableLimits::kSweep)) return;
    if (d->m_dDuration != m_dMaxTime && Doc()) Doc()->SetModifiedFlag();
    d->m_dDuration = m_dDuration = m_dMaxTime;
}

void CResultsCable::OnAxisLengthKillFocus() {
    CCableData* d = CableData();
    if (!d || !m_pAxisLengthEdit->isVisible()) return;
    if (!ExchangeDouble(IDC_CABLE_AXIS_LENGTH, &m_dAxisLength, CableLimits::kDisplayLength)) return;
    if (d->m_dDisplayLength == m_dAxisLength) return;
    d->m_dDisplayLength = m_dAxisLength;
    SetMidTimeLabel(m_dAxisLength);
    // During or after a run the plot keeps its layout, since the bars stay in the columns BeginRun
    // gave them. The new length sets the columns of the next run.
    if (g_nRunState == RUN_IDLE) LayoutDisplay();
    if (CVoltarisDoc* doc = Doc()) {
        doc->SetModifiedFlag();
        // Passing this view as the sender marks it as the source of the change, which it has
        // already applied to itself.
        doc->UpdateAllViews(this, HINT_CABLE_DISPLAY_LENGTH);
    }
}

void CResultsCable::OnMarkPeak() {
    CCableData* d = CableData();
    if (!d) return;
    m_bMarkPeak = m_pMarkPeak->isChecked() ? 1 : 0;
    if (d->m_bMarkPeak != m_bMarkPeak && Doc()) Doc()->SetModifiedFlag();
    // EndRun reads the flag from the model, so the box still counts when changed in the middle of
    // a run.
    d->m_bMarkPeak = m_bMarkPeak;
}

void CResultsCable::OnModeRadio(int nMode) {
    CCableData* d = CableData();
    if (!d) return;
    // Clicking has already moved the radio button. If a field is invalid the members are still the
    // old ones, and writing them back returns the button to the mode in force.
    if (!UpdateData(true)) {
        UpdateData(false);
        return;
    }
    if (d->m_nDisplayMode == nMode) return;
    d->m_nDisplayMode = nMode;
    if (Doc()) Doc()->SetModifiedFlag();
    ApplyDisplayMode();
}

// The menu's route to a mode change. It tests the run state itself, and it must update
// m_nDisplayMode before UpdateData so that the radio buttons follow.
void CResultsCable::SetDisplayMode(int nMode) {
    CCableData* d = CableData();
    if (!d || g_nRunState != RUN_IDLE || d->m_nDisplayMode == nMode) return;
    d->m_nDisplayMode = m_nDisplayMode = nMode;
    if (Doc()) Doc()->SetModifiedFlag();
    UpdateData(false);
    ApplyDisplayMode();
}

void CResultsCable::OnTraces() {
    CCableData* d = CableData();
    if (!d) return;
    // Axes can be edited only in the idle state; traces and colours can be changed at any time.
    CCableTraceSetupDlg dlg(d, g_nRunState == RUN_IDLE, this);
    if (dlg.DoModal() != DialogResult::OK) return;
    if (Doc()) Doc()->SetModifiedFlag();
    const bool axesChanged = dlg.StoreTo(*d);
    if (axesChanged) UpdateAxisWindows();
    InvalidateTraceIDs();
    update();
}

void CResultsCable::OnSpeedOptions() {
    CCableData* d = CableData();
    if (!d) return;
    CCableSpeedDlg dlg(this);
    dlg.LoadFrom(*d);
    // OK and Cancel alike store the two fields (unchanged after Cancel);
    // a dialog whose data was replaced meanwhile answers neither.
    const DialogResult result = dlg.DoModal();
    if (result != DialogResult::OK && result != DialogResult::Cancel) return;
    // The slow-down factor works from the next step on, because IdleStep reads it each time. The
    // resolution waits for the next run, as the engine fixes its time step in Begin.
    dlg.StoreTo(*d);
    if (Doc()) Doc()->SetModifiedFlag();
}

void CResultsCable::OnResetTraceIDs() {
    // The labels start five pixels below the mode group, at 277 for its bottom edge of 272.
    ResetTraceIDPositions(m_rcModeGroup.bottom + 5, 5, 35);
}

// ---- the run ----

void CResultsCable::OnStart() {
    // In these two states the button begins a new run, and BeginRun uses the model without testing
    // it. In the other states the press goes on to the base class.
    if ((g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED) && !CableData()) return;
    CScopeView::OnStart();
}

void CResultsCable::OnEnd() {
    // The test keeps a run that has already ended from being finished a second time.
    if (g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED) EndRun();
}

void CResultsCable::OnPulse1() {
    // Only a run has a time step and tables to add a pulse to.
    if (g_nRunState != RUN_RUNNING && g_nRunState != RUN_PAUSED) return;
    // When the edge table is full AddPulse adds nothing, and the press has no effect.
    if (const CCableData* d = CableData()) m_engine.AddPulse(*d, 0);
}

void CResultsCable::OnPulse2() {
    if (g_nRunState != RUN_RUNNING && g_nRunState != RUN_PAUSED) return;
    if (const CCableData* d = CableData()) m_engine.AddPulse(*d, 1);
}

void CResultsCable::BeginRun() {
    m_bPeakCrossesShown = false;
    CCableData* d = CableData();
    // The derived constants the run reads at every step follow the specific
    // parameters as they are now.
    d->CalcDerived();
    m_engine.Begin(*d);
    m_dTime = m_engine.Time();
    std::fill(m_dLatest.begin(), m_dLatest.end(), 0.0);
    const bool distance = IsDistanceDisplay();
    // The scale is fixed here for the whole run. A plot 500 pixels wide showing 10 ms gives 50
    // pixels per ms.
    const double range = distance ? d->m_dDisplayLength : d->m_dDuration;
    const int plotWidth = PlotRect().Width();
    m_dPixelsPerUnitRun = double(plotWidth) / range;
    for (int a = 0; a < kCableAxisCount; ++a)
        AxisWindow(a)->MapToWindow(this, PlotRect().top);
    for (int t = 0; t < kCableTraceCount; ++t)
        Plotter(t)->SetPen(d->m_traceColour[t], 0.0, d->IsTraceShown(t), FALSE);

    if (distance) {
        // No real time rounds to -1, so the call below writes the field even if the last run also
        // stopped at 0.
        m_nElapsedShown = -1;
        ShowElapsed(0.0);
        const int zeroV = AxisWindow(kCableAxisVoltage)->ValueToRow(0.0);
        for (int e = 0; e < kCableElectrodeCount; ++e) {
            // The column is proportional to distance: with 500 pixels for 10 mm, an electrode at
            // 2.5 mm stands at column 125.
            const double x = double(plotWidth) / d->m_dDisplayLength * d->m_dElectrode[e];
            // Converting a double too large for int is undefined, so a far electrode gets a fixed
            // column well outside the plot. Drawing there is clipped away.
            m_bar[e] = QPoint(x < 1e9 ? int(x) : 1000000000, zeroV);
            // The peak starts on the zero line, so an electrode that never rises above rest is
            // marked there.
            m_peak[e] = m_bar[e];
        }
        // The stimulus is injected at distance 0, so its bar stands in the plot's first column.
        m_stimBar = QPoint(0, AxisWindow(kCableAxisStimulus)->ValueToRow(0.0));
    }

    if (m_pResults && m_pResults->IsText()) {
        std::vector<std::string> cells;
        for (int c = 0; c < m_engine.ColumnCount(); ++c)
            cells.push_back(
                CResultsFile::ColumnTitle(CCableEngine::kTextTitles[m_engine.ColumnTrace(c)]));
        m_pResults->WriteTextTitles(cells);
        // The text file gets a row for the starting state before any step is taken. The columns
        // were fixed by the engine's Begin, so titles and rows agree throughout the run.
        const int n = m_engine.GetTextRow(m_row);
        m_pResults->WriteTextRow(m_engine.Time(), m_row, n);
    } else if (m_pResults && m_pResults->IsBinary()) {
        // The step the rows are taken at, whatever the duration field shows.
        m_pResults->WriteBinaryHeader(CCableEngine::kBinaryTitle, m_engine.TimeStep(),
                                      m_engine.BinaryRecords(), kCableTraceCount);
    }
}

void CResultsCable::ShowElapsed(double t) {
    // The field changes once a millisecond, not at every step.
    const long long whole = std::llrint(t);
    if (whole == m_nElapsedShown) return;
    m_nElapsedShown = whole;
    m_dElapsed = t;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5.0lf", t);
    SetEditText(m_pElapsedEdit, QString::fromLatin1(buf));
}

// The point holds the bar's column and its current top row, and only the difference to the new top
// is painted. Rows count downwards: with zero at row 100, a move from 100 to 80 colours rows 81 to
// 100, and a move on to 90 whitens 80 to 89.
void CResultsCable::DrawBar(QPoint* pBar, int newY, int zeroY, COLORREF colour) {
    // The axis has no row for this value, so the bar stays as it is.
    if (newY == CAxisScaleCtrl::kNoRow) return;
    QImage& img = TraceImage();
    const int x = pBar->x(), y = pBar->y();
    if (newY == y) return;
    // From the bar's top to the new top, the last pixel left out: the bar
    // grows in its colour and shrinks in white. Nothing is coloured below
    // the zero line, so a potential under rest leaves no bar there.
    if (newY < y)
        FillColumn(img, x, newY + 1, std::min(y, zeroY) + 1, ToQRgb(colour));
    else
        FillColumn(img, x, y, newY, kWhite);
    MarkTraceDirty(QRect(x, std::min(y, newY), 1, std::abs(newY - y) + 1));
    // The next call paints from this row, so it must be stored even when clipping left nothing to
    // colour.
    pBar->setY(newY);
}

// Performs one step of the run per call. TRUE means there is more to do; FALSE means the run is
// paused, finished or absent.
BOOL CResultsCable::IdleStep() {
    CCableData* d = CableData();
    if (!d || g_nRunState != RUN_RUNNING) return FALSE;
    CVoltarisDoc::SlowDown(d->m_nSlowDown);
    // A false return means that nothing was computed, so the run ends without drawing or writing a
    // row.
    if (!m_engine.Step(*d)) {
        EndRun();
        return FALSE;
    }
    const double t = m_engine.Time();
    m_dTime = t;
    const double* v = m_engine.Values();
    std::copy(v, v + kCableTraceCount, m_dLatest.begin());
    if (!IsDistanceDisplay()) {
        const double x = t * m_dPixelsPerUnitRun;
        // The plotters share this column, so it is set before the first PlotTo. It is held within
        // the plot: at 50 pixels per ms, 2.5 ms gives column 125, and a time past the right edge
        // stays on the edge.
        g_nPlotX = x > 0 ? int(std::min(x, double(PlotRect().Width()))) : 0;
        for (int i = 0; i < kCableTraceCount; ++i)
            Plotter(i)->PlotTo(v[i]);
    } else {
        if (d->m_bAxisShown[kCableAxisVoltage]) {
            const CAxisScaleCtrl* axis = AxisWindow(kCableAxisVoltage);
            for (int e = 0; e < kCableElectrodeCount; ++e) {
                // Electrode e is trace e + 1, because trace 0 is the stimulus. A hidden trace
                // keeps its bar and its peak where they were.
                if (!d->m_bTraceShown[e + 1]) continue;
                DrawBar(&m_bar[e], axis->ValueToRow(v[e + 1]), axis->ValueToRow(0.0),
                        d->m_traceColour[e + 1]);
                // A smaller row is a higher potential, so the minimum keeps the highest point
                // reached. It must follow DrawBar, which has just moved the bar.
                m_peak[e].setY(std::min(m_peak[e].y(), m_bar[e].y()));
            }
        }
        if (d->IsTraceShown(0)) {
            const CAxisScaleCtrl* axis = AxisWindow(kCableAxisStimulus);
            DrawBar(&m_stimBar, axis->ValueToRow(v[0]), axis->ValueToRow(0.0), d->m_traceColour[0]);
        }
    }
    FlushTraces();
    if (m_pResults) {
        if (m_pResults->IsText()) {
            const int n = m_engine.GetTextRow(m_row);
            m_pResults->WriteTextRow(t, m_row, n);
        } else if (m_pResults->IsBinary()) {
            m_engine.GetBinaryRow(*d, m_row);
            m_pResults->WriteBinaryRow(m_row, kCableTraceCount);
        }
    }
    // The field shows the time the run has reached, that of the coming step, while the plot and
    // the file use the time of the values just computed.
    if (IsDistanceDisplay()) ShowElapsed(m_engine.NextTime());
    return TRUE;
}

// Draws the crosses into the trace image, where they become part of the picture, and sets the flag
// that makes OnDraw repeat them on the view. Peak positions are relative to the plot, so they
// serve as image coordinates unchanged.
void CResultsCable::DrawPeakCrosses() {
    const CCableData* d = CableData();
    if (!d || TraceImage().isNull()) return;
    QPainter p(&TraceImage());
    p.setPen(QPen(Qt::black, 1));
    CDC dc(&p);
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    for (int e = 0; e < kCableElectrodeCount; ++e) {
        if (!d->IsTraceDisplayed(e + 1)) continue;
        const int x = m_peak[e].x(), y = m_peak[e].y();
        dc.MoveTo(x - 5, y - 5);
        dc.LineTo(x + 5, y + 5);
        dc.MoveTo(x + 5, y - 5);
        dc.LineTo(x - 5, y + 5);
        // The rectangle of 11 by 11 pixels covers offsets -5 to 5, the full reach of both strokes.
        MarkTraceDirty(QRect(x - 5, y - 5, 11, 11));
    }
    m_bPeakCrossesShown = true;
    update();
}

// Recovers the cross positions from the pixels of a stored picture. For each displayed electrode
// it searches the column where BeginRun would put the bar, from the top down, and takes the first
// pixel with black diagonal arms.
void CResultsCable::FindPeakCrosses() {
    const CCableData* d = CableData();
    const QImage& img = TraceImage();
    if (!d || img.isNull() || !(d->m_dDisplayLength > 0)) return;
    // The stored picture keeps the part of each cross inside the plot (the
    // picture is the plot's): its centre is where the arms of DrawPeakCrosses
    // leave diagonally on each side that lies inside.
    const auto black = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < img.width() && y < img.height() &&
               (img.pixel(x, y) & 0xFFFFFF) == 0;
    };
    const auto inside = [&](int x) { return x >= 0 && x < img.width(); };
    const int w = PlotRect().Width();
    bool found = false;
    for (int e = 0; e < kCableElectrodeCount; ++e) {
        if (!d->IsTraceDisplayed(e + 1)) continue;
        // The bar's column, as BeginRun places it.
        const double at = double(w) / d->m_dDisplayLength * d->m_dElectrode[e];
        // An electrode beyond the displayed length has no column to search. Testing before the
        // conversion also keeps the value within the range of int.
        if (!(at >= 0 && at <= w)) continue;
        const int x = int(at);
        for (int y = 0; y < img.height(); ++y) {
            if (!black(x, y)) continue;
            // At least one side must offer the full reach of four pixels, or a plain black pixel
            // in a very narrow image would pass for a cross.
            bool cross = inside(x + 4) || inside(x - 4);
            // Four steps stay inside the drawn reach of five, so the stroke ends do not matter. A
            // centre at column 125 needs black diagonals from 121 to 129; at column 2 the left
            // side is checked for two steps only. A black bar fails, as it is a single column
            // without arms.
            for (int k = 1; cross && k <= 4; ++k)
                for (int side : {-1, 1})
                    if (inside(x + side * k))
                        cross = cross && black(x + side * k, y - k) && black(x + side * k, y + k);
            if (!cross) continue;
            m_peak[e] = QPoint(x, y);
            found = true;
            break;
        }
    }
    // With no cross found the flag keeps its value, and OnDraw does not use positions left from
    // elsewhere on this account.
    if (!found) return;
    m_bPeakCrossesShown = true;
    update();
}

// Reached from the End command and from IdleStep when the engine has no further step. The crosses
// go into the image first, so that they are already part of the picture when FinishRun closes the
// run.
void CResultsCable::EndRun() {
    const CCableData* d = CableData();
    if (d && IsDistanceDisplay() && d->m_bMarkPeak) DrawPeakCrosses();
    m_engine.End();
    FinishRun();
}
