/*
 * Runs the display pane of a sweep experiment: its buttons, axes, trace bitmap, results file and
 * mouse tools. Everything turns on the shared g_nRunState, which goes from idle to running, paused
 * and ended and back to idle when the display is cleared. Plotters draw into m_traceImage;
 * FlushTraces passes their changed areas to the screen, where OnDraw lays the marks, cross,
 * annotations and labels over the bitmap. The buttons and display tables must be set before
 * OnInitialUpdate builds the axes and plotters from them, and UpdateAxisWindows must count the
 * height units before LayoutDisplay shares out the height. While a run is not idle, a resize is
 * held over until the display is cleared.
 */
#include "scope/ScopeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/Annotation.h"
#include "app/CommandIds.h"
#include "app/RunState.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/Dib.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/ToolPlacement.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/DatumLine.h"
#include "scope/MeasureDlg.h"
#include "scope/ResultsFile.h"
#include "scope/ScopeData.h"
#include "scope/TraceID.h"
#include "scope/TracePlotter.h"

CScopeView* g_pScopeView = nullptr;

namespace {
// CRect's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. Going through width and height keeps the size; conversions the other way in this file
// add 1.
QRect ToQ(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
CRect Inflated(CRect r, int d) {
    r.InflateRect(d, d);
    return r;
}
constexpr qint64 kFlushIntervalMs = 15; // about the display's pace

// `source` stretched to `size` so that no one-pixel trace is lost. Along an
// axis that shrinks, the source pixels are shared out among the pixels of
// the result, and each takes the darkest of its share: a trace keeps its
// colour on the white ground. Along one that grows, each pixel takes the
// source pixel under its centre.
QImage StretchKeepingLines(const QImage& source, const QSize& size) {
    // The loops below read pixels as 32-bit QRgb words, so any other format has to be converted
    // first.
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    if (src.isNull() || out.isNull()) return out;
    // The first and last source index of each index of the result.
    const auto shares = [](int from, int to) {
        std::vector<std::pair<int, int>> s(static_cast<size_t>(to));
        for (int64_t i = 0; i < to; ++i) {
            // Growing 2 pixels to 4 gives the sources 0, 0, 1, 1. Shrinking 10 to 4 gives the
            // shares 0-1, 2-4, 5-6 and 7-9: each starts where the one before ended, so no source
            // pixel is skipped or used twice. The 64-bit index keeps the products from
            // overflowing.
            if (to >= from) {
                const int c = int((2 * i + 1) * from / (2 * int64_t(to)));
                s[size_t(i)] = {c, c};
            } else {
                s[size_t(i)] = {int(i * from / to), int(((i + 1) * from) / to) - 1};
            }
        }
        return s;
    };
    const auto columns = shares(src.width(), size.width());
    const auto rows = shares(src.height(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            QRgb darkest = qRgb(255, 255, 255);
            // Starting above any grey value lets the first pixel of the share win even when it is
            // white; among equally dark pixels the first one found stays.
            int darkness = INT_MAX;
            for (int sy = rows[size_t(y)].first; sy <= rows[size_t(y)].second; ++sy) {
                const auto* from = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
                for (int sx = columns[size_t(x)].first; sx <= columns[size_t(x)].second; ++sx)
                    if (const int g = qGray(from[sx]); g < darkness) {
                        darkness = g;
                        darkest = from[sx];
                    }
            }
            line[x] = darkest;
        }
    }
    return out;
}
} // namespace

CScopeView::CScopeView(UINT nIDTemplate, QWidget* parent) : CVoltarisBaseView(parent) {
    (void)nIDTemplate;
    // Making a Results view puts the whole program back to idle, since the run state is shared.
    g_nRunState = RUN_IDLE;
    m_bResultsView = 1;
    RegisterScopeCommands();
    OnMessage(WM_AXIS_CHANGED, [this](WPARAM w, LPARAM l) { return OnAxisScaleChanged(w, l); });
    m_flushClock.start();
}

// Places the button from m_runColumn, which must be filled in first. With a top of 10 and a pitch
// of 15, row 2 starts at pixel 2 * (10 + 30) = 80; each button is 64 by 24 pixels at x = 6.
QPushButton* CScopeView::CreateColumnButton(const char* text, int id, int row, const char* tip) {
    auto* b = SetControlID(new QPushButton(text, this), id);
    // Dialog units to pixels: base units 8 and 16 make both factors 2.
    b->setGeometry(2 * 3, 2 * (m_runColumn.top + row * m_runColumn.pitch), 2 * 32, 2 * 12);
    b->setToolTip(tip);
    return b;
}

// Stores the column before making any button, as CreateColumnButton reads it. The clicks of these
// four are connected in OnInitialUpdate. With tracesAfterOwn set, the Traces button is left for a
// later CreateTracesButton call, which matters because Qt's default tab order follows the order of
// creation.
void CScopeView::CreateRunButtons(const RunButtonColumn& column) {
    m_runColumn = column;
    CreateColumnButton("&Start", IDC_RUN_START, 0, "Click to Start/Pause/Continue an experiment");
    CreateColumnButton("&End", IDC_RUN_END, 1, "Click to terminate experiment");
    CreateColumnButton("&Clear", IDC_RUN_CLEAR, 2, "Click to clear screen");
    CreateColumnButton(column.measure, IDC_MEASURE, 3,
                       "Measure time and parameter values from screen");
    if (!column.tracesAfterOwn) CreateTracesButton();
}

void CScopeView::CreateTracesButton() {
    QPushButton* b =
        CreateColumnButton("&Traces", IDC_TRACES, m_runColumn.tracesRow,
                           "Show/hide axes and traces, set axis size and trace colour");
    connect(b, &QPushButton::clicked, this, [this] { OnTraces(); });
}

// Makes the controls without a place; LayoutDisplay puts them under the plot. The middle label
// shows a filler text until SetMidTimeLabel is called. onLeft runs on editingFinished, which Qt
// sends on Return as well as when the field loses the focus.
QLineEdit* CScopeView::CreateTimeAxisControls(const char* leftText, const char* duration,
                                              const char* tip, std::function<void()> onLeft) {
    SetControlID(new QLabel(leftText, this), IDC_TIME_LEFT);
    SetControlID(new QLabel("mid", this), IDC_TIME_MID);
    auto* edit = SetControlID(new QLineEdit(duration, this), IDC_DURATION);
    edit->setToolTip(tip);
    connect(edit, &QLineEdit::editingFinished, this, std::move(onLeft));
    return edit;
}

// Keeps the pointers, not copies. The duration is read again at every layout and measurement, so
// it must live as long as the view uses it; the counts and descriptors are used when
// OnInitialUpdate builds the axes and plotters.
void CScopeView::SetDisplayTables(int nAxes, int nTraces, const AxisDescriptor* pDescriptors,
                                  double* pDuration) {
    m_nAxes = nAxes;
    m_nTraces = nTraces;
    m_pAxisDescriptors = pDescriptors;
    m_pDuration = pDuration;
}

// A pair of null pointers means the axis has no stored range: OnAxisScaleChanged and
// RefreshAxisRanges then leave that axis alone.
AxisRangeStore CScopeView::StoredAxisRange(int axis) {
    (void)axis;
    return {};
}

// wParam is the control ID of the axis and lParam says which end was edited: 0 for the top,
// anything else for the bottom. Only that end is copied into the model's data. AxisRangeStored is
// called after the copy, so it sees the new value, and the axis is then mapped again to its
// pixels.
LRESULT CScopeView::OnAxisScaleChanged(WPARAM wParam, LPARAM lParam) {
    const int a = int(wParam) - IDC_AXIS_BASE;
    CAxisScaleCtrl* axis = RangeWindow(a);
    const AxisRangeStore store = axis ? StoredAxisRange(a) : AxisRangeStore{};
    if (!store.top || !store.bottom) return 0;
    if (lParam == 0)
        *store.top = axis->m_dTop;
    else
        *store.bottom = axis->m_dBottom;
    AxisRangeStored();
    axis->MapToWindow(this, PlotRect().top);
    if (Doc()) Doc()->SetModifiedFlag();
    return 0;
}

// Reads the duration field into a copy that starts as *pValue. *pValue changes only when the text
// was read and lies between lo and hi, so on false the caller still has its old duration.
bool CScopeView::TypedDuration(double lo, double hi, double* pValue) {
    CDataExchange dx(this, true);
    double v = *pValue;
    DDX_Text(&dx, IDC_DURATION, v);
    DDV_MinMaxDouble(&dx, v, lo, hi);
    if (dx.Failed()) return false;
    *pValue = v;
    return true;
}

void CScopeView::StoreDurationField(double lo, double hi, double& viewDuration,
                                    double& modelDuration, bool& exchanging) {
    // Once a run has begun the field belongs to the display, so edits count only while idle. The
    // flag turns away a second editingFinished arriving during the exchange, as when the field
    // loses the focus to another window.
    if (exchanging || g_nRunState != RUN_IDLE) return;
    ReentryGuard guard(exchanging);
    double v = viewDuration;
    if (!TypedDuration(lo, hi, &v)) return;
    // Compared before the store, so leaving the field without a change does not mark the document
    // as modified.
    if (v != modelDuration) MarkModified();
    viewDuration = modelDuration = v;
    SetMidTimeLabel(v);
}

// Takes in the typed duration when a run is started. False means the entry was refused or an
// exchange is already under way, and neither duration has changed. Unlike StoreDurationField it
// does not look at the run state and does not mark the document. pModelDuration may be null.
bool CScopeView::TypedDurationCountsAtStart(double lo, double hi, double& viewDuration,
                                            double* pModelDuration, bool& exchanging) {
    if (exchanging) return false;
    ReentryGuard guard(exchanging);
    double v = viewDuration;
    const bool typed = TypedDuration(lo, hi, &v);
    // Ends the exchange before the value is stored and the label set, so only the reading of the
    // field is covered by the guard.
    guard.End();
    if (!typed) return false;
    viewDuration = v;
    if (pModelDuration) *pModelDuration = v;
    SetMidTimeLabel(v);
    return true;
}

// Brings the axes into line with the new mode: first their stored ranges, then the Measure
// window's list, and last the choice and layout of the axes. UpdateAxisWindows lays out in any run
// state, so traces already drawn are stretched to the new plot.
void CScopeView::ClampModeChanged() {
    RefreshAxisRanges();
    if (g_nRunState == RUN_ENDED)
        Dialogs::MessageBox(
            "You have changed clamp status with data displayed. You are advised either to clear "
            "the screen, or to return to original clamp mode (then ignore repeat message).");
    if (CMeasureDlg* m = MeasureDialog(); m && m->isVisible()) {
        // Its axis list follows the shown axes of the new mode.
        m->OnHide();
        m->ShowNoActivate();
        if (QWidget* w = Control(IDC_TRACES)) w->setEnabled(false);
        if (QWidget* w = Control(IDC_MEASURE)) w->setEnabled(false);
    }
    UpdateAxisWindows();
}

// Walks up from axis 0 until RangeWindow returns null, so the range windows must have no gap in
// their numbering. An axis without a stored range is skipped and does not end the walk.
void CScopeView::RefreshAxisRanges() {
    for (int a = 0; CAxisScaleCtrl* axis = RangeWindow(a); ++a)
        if (const AxisRangeStore store = StoredAxisRange(a); store.top && store.bottom) {
            axis->SetValues(*store.top, *store.bottom);
            axis->MapToWindow(this, PlotRect().top);
        }
}

CScopeView::~CScopeView() {
    // Frames go later than their replacements are made: only the view that
    // set the capture takes it away.
    CScopeData::ReleasePictureCapture(this);
    // A newer view may already have put itself here; its pointer must survive the end of this one.
    if (g_pScopeView == this) g_pScopeView = nullptr;
}

// Null when there is no data or it is not a sweep model's, so callers test the result before using
// it.
CScopeData* CScopeView::ScopeData() const {
    return dynamic_cast<CScopeData*>(Data());
}

QWidget* CScopeView::Control(int id) const {
    return FindControl(this, id);
}

// Any index is allowed: one outside the list, such as -1 for no selection, gives null.
CAxisScaleCtrl* CScopeView::AxisWindow(int i) const {
    return i >= 0 && i < int(m_axes.size()) ? m_axes[size_t(i)].get() : nullptr;
}

CTracePlotter* CScopeView::Plotter(int i) const {
    return i >= 0 && i < int(m_plotters.size()) ? m_plotters[size_t(i)].get() : nullptr;
}

bool CScopeView::DatumLinesAllowed() const {
    CScopeData* d = ScopeData();
    return d && d->m_bDatumLinesAllowed;
}

bool CScopeView::TraceIDsAllowed() const {
    CScopeData* d = ScopeData();
    return d && d->m_bTraceLabelsAllowed;
}

bool CScopeView::IsEditControl(int nID) const {
    return nID == IDC_DURATION || nID == IDC_AXIS_TOP || nID == IDC_AXIS_BOTTOM;
}

// ---- initial update and layout ----

void CScopeView::OnInitialUpdate() {
    CVoltarisBaseView::OnInitialUpdate();
    CVoltarisApp* app = VoltarisApp();
    // Room for "000000" less the bracket's digit, as text: the edits' frames
    // and margins come on top, so that "-1000" keeps its sign in sight.
    const int editFrame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2;
    // With a default frame of 1 pixel editFrame is 3, and without the application object the width
    // comes to 36 + 2 * 3 = 42 pixels.
    m_nAxisWidth = (app ? app->m_nDigitsWidth : 36) + 2 * editFrame;
    m_nUnitHeight = app ? app->m_nDigitsHeight : 13;
    m_nLineHeight = m_nUnitHeight;
    m_nDigitWidth = app ? app->m_nDigitWidth : 6;
    // The display starts far enough right for two button columns. With Start at x = 6 and 64 wide
    // it is 6 + 2 * 70 = 146: one column covers 6 to 70, a second 76 to 140. This comes before the
    // search below, which counts as column controls only those ending left of the display.
    if (QWidget* start = Control(IDC_RUN_START)) {
        const QRect g = start->geometry();
        m_nDisplayLeft = g.left() + 2 * (g.left() + g.width());
        m_nDisplayTop = g.top();
    }
    // The button column keeps its places whatever the pane's size: a pane
    // shorter than it scrolls rather than cutting its lower controls off.
    int column = 0;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            if (const QRect g = w->geometry(); g.right() < m_nDisplayLeft)
                column = std::max(column, g.bottom() + 1);
    if (column > 0) setMinimumHeight(column + 4);
    // Likewise a pane narrower than the axis and the time row's three
    // labels side by side (Window > Tile) scrolls.
    setMinimumWidth(m_nDisplayLeft + m_nAxisWidth + 10 + 3 * 5 * m_nDigitWidth + 30);
    // The size ReleaseKeptSize goes back to, so it is recorded after both minimum sizes are set
    // and before any resize can raise them.
    m_baseMinimum = minimumSize();
    m_axes.clear();
    for (int i = 0; i < m_nAxes; ++i) {
        auto axis = std::make_unique<CAxisScaleCtrl>();
        axis->Create(this, QRect(m_nDisplayLeft, m_nDisplayTop, m_nAxisWidth, m_nUnitHeight),
                     IDC_AXIS_BASE + i);
        if (m_pAxisDescriptors)
            axis->SetRange(&m_pAxisDescriptors[i], app ? &app->m_fontNormal : nullptr);
        m_axes.push_back(std::move(axis));
    }
    // These have no bitmap yet; LayoutDisplay hands them m_traceImage.
    m_plotters.clear();
    for (int i = 0; i < m_nTraces; ++i)
        m_plotters.push_back(std::make_unique<CTracePlotter>());
    m_dLatest.assign(size_t(m_nTraces), 0.0);

    m_pMeasure = std::make_unique<CMeasureDlg>(this);
    m_pMeasure->m_pView = this;
    m_pMeasure->CreateHidden();
    // A negative x means that no cross is drawn.
    m_nCrossX = m_nCrossY = -1;
    m_pKeyboardTrap = new CMeasureKeyboardTrap(this);
    m_pKeyboardTrap->setGeometry(m_nDisplayLeft, m_nDisplayTop, 2, 2);
    m_pKeyboardTrap->show();

    if (app) {
        for (int id : {IDC_RUN_START, IDC_TIME_MID, IDC_DURATION})
            if (QWidget* w = Control(id)) w->setFont(app->m_fontNormal);
    }
    // Control colours: the time labels black on white, the duration (and the
    // cable's axis length) red on white while editable.
    for (int id : {IDC_TIME_LEFT, IDC_TIME_MID, IDC_DURATION, 1445}) {
        QWidget* w = Control(id);
        if (!w) continue;
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Text, id == IDC_DURATION || id == 1445 ? Qt::red : Qt::black);
        // A label paints the Window colour of its palette only when auto-fill is on.
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
    // Axis windows pass Tab on to the view.
    OnMessage(WM_USER + 14, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnAxisTab(w, l);
        return 0;
    });
    // A button this view does not have is passed over, so models may leave some out.
    auto onClick = [this](int id, std::function<void()> f) {
        if (auto* b = qobject_cast<QAbstractButton*>(Control(id)))
            connect(b, &QAbstractButton::clicked, this, f);
    };
    onClick(IDC_RUN_START, [this] { OnStart(); });
    onClick(IDC_RUN_END, [this] { OnEnd(); });
    onClick(IDC_RUN_CLEAR, [this] { ClearDisplay(); });
    // The tool is placed before it is shown, so it does not appear in one spot and jump to
    // another. Traces and Measure stay disabled until EndMeasure gives them back.
    onClick(IDC_MEASURE, [this] {
        PlaceTool(m_pMeasure.get());
        m_pMeasure->ShowNoActivate();
        if (QWidget* w = Control(IDC_TRACES)) w->setEnabled(false);
        if (QWidget* w = Control(IDC_MEASURE)) w->setEnabled(false);
    });
    // A save stores the picture of the traces and the Results frame's place.
    CScopeData::SetPictureCapture(
        [this](ResultsPlacement* placement, CDib* picture) {
            // Returning false leaves the picture from an earlier load or save in use.
            if (g_nRunState != RUN_ENDED || m_traceImage.isNull()) return false;
            if (FrameWnd* f = GetParentFrame()) {
                // QRect's right and bottom are the last pixels, so 1 is added for the stored
                // rectangle. The show command is 3 for a maximised frame, 2 for a minimised one
                // and 1 otherwise.
                const QRect g = f->geometry();
                placement->rcNormalPosition =
                    CRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
                placement->showCmd = f->isMaximized() ? 3 : f->isMinimized() ? 2 : 1;
            }
            *picture = CDib(m_traceImage, 24, FALSE);
            return true;
        },
        this);
    FocusInPane(Control(IDC_RUN_START));
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Results");
    UpdateRunButtons();
}

void CScopeView::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    CVoltarisBaseView::OnUpdate(sender, hint, pHint);
    if (hint != HINT_REFRESH) return;
    // A loaded picture of a finished run: its traces and the frame's place.
    CScopeData* d = ScopeData();
    // TakePictureToShow clears its flag and so is tested last: when an earlier test fails, the
    // picture is still waiting at the next refresh.
    if (!d || g_nRunState != RUN_ENDED || !d->StoredPicture() || !d->TakePictureToShow()) return;
    if (FrameWnd* f = GetParentFrame(); f && f->mdiArea()) {
        const QRect area = f->mdiArea()->viewport()->rect();
        const CRect r =
            ClampPlacement(d->StoredPlacement().rcNormalPosition,
                           CRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1));
        // The normal rectangle is set before the frame is maximised, so that restoring it later
        // has a place to go back to.
        f->MoveWindow(QRect(r.left, r.top, r.Width(), r.Height()));
        if (d->StoredPlacement().showCmd == 3) f->showMaximized();
    }
    // Called directly because the run counts as ended: the resize caused by moving the frame only
    // marked a layout as pending, and the bitmap must have its final size before the picture is
    // drawn.
    LayoutDisplay();
    const QImage img = d->StoredPicture()->MakeDeviceBitmap(nullptr);
    if (!m_traceImage.isNull()) {
        // Nothing of an earlier run stays under (or instead of) the picture.
        m_traceImage.fill(Qt::white);
    }
    if (!img.isNull() && !m_traceImage.isNull()) {
        // The stored picture is in pixels of the trace bitmap it was taken
        // from. One from a maximised frame fills the plot as it is now; any
        // other shows at its own size from the top left, cut where it does
        // not fit: scaled, its one-pixel traces would break up or thicken.
        QPainter p(&m_traceImage);
        if (d->StoredPlacement().IsMaximized())
            p.drawImage(0, 0, StretchKeepingLines(img, m_traceImage.size()));
        else
            p.drawImage(0, 0, img);
    }
    UpdateRunButtons();
    update();
}

// Computes every place in the pane from its present size: the trace and plot rectangles, the
// bitmap, the time row, then the axes stacked from the top. It relies on m_nTotalUnits from
// UpdateAxisWindows and does nothing until m_bLayoutReady is set. It ends by clearing the pending
// mark and recording the size it used.
void CScopeView::LayoutDisplay() {
    if (!m_bLayoutReady) return;
    // First of all, because it may change the size of the view, which everything below reads.
    ReleaseKeptSize();
    // The cross is held in pixels of the old layout and would point at another time and value in
    // the new one.
    if (m_pMeasure && m_pMeasure->isVisible()) MoveMeasureCross(-1, -1);
    // At least one, as it divides the height. With a height of 500, a display top of 20 and 4
    // units, a unit is (500 - 20 - 40) / 4 = 110 pixels; what the division leaves over stays empty
    // at the bottom.
    const int units = std::max(1, m_nTotalUnits);
    // Keep a minimum size, so no pixels-per-unit or plot width is zero.
    m_nUnitHeight = std::max(1, (height() - m_nDisplayTop - 40) / units);
    // The two line heights below the plot hold the time axis and its row of labels. In a very
    // narrow pane the lower limits still leave the plot 10 pixels wide.
    m_rcTrace = CRect(m_nDisplayLeft, m_nDisplayTop,
                      std::max(m_nDisplayLeft + m_nAxisWidth + 40, width() - 20),
                      m_nDisplayTop + m_nUnitHeight * units + 2 * m_nLineHeight);
    m_rcPlot = CRect(m_nDisplayLeft + m_nAxisWidth + 10, m_nDisplayTop,
                     std::max(m_nDisplayLeft + m_nAxisWidth + 20, width() - 30),
                     m_nDisplayTop + m_nUnitHeight * units);
    // Set through the class, so all datum lines work with this one rectangle.
    CDatumLine::SetDisplayRect(m_rcPlot);

    QImage image(m_rcPlot.Width(), m_rcPlot.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // When idle the new bitmap simply starts white. In any other state the old one is stretched
    // over it, so a layout during or after a run keeps the traces.
    if (g_nRunState != RUN_IDLE && !m_traceImage.isNull()) {
        // The traces drawn so far follow the resize.
        QPainter p(&image);
        p.drawImage(image.rect(), m_traceImage);
    }
    m_traceImage = std::move(image);
    for (auto& plotter : m_plotters)
        plotter->BeginRun(&m_traceImage);

    m_nTimeAxisY = m_rcPlot.bottom + m_nLineHeight / 10;
    // The time row ends a pixel above the frame's bottom edge: the controls
    // paint over the view, and on a screen scaled by a fraction a control
    // ending on the edge's row fills part of its device pixels.
    const int rowHeight = int(1.3 * m_nLineHeight);
    // With a line height of 13 the row is int(16.9) = 16 pixels high.
    const int y = m_rcTrace.bottom - 1 - rowHeight;
    // Each label is five digits wide. With digits of 6 pixels that is 30, and the middle label
    // starts 15 pixels left of the plot's centre.
    const int w = 5 * m_nDigitWidth;
    if (QWidget* l = Control(IDC_TIME_LEFT)) l->setGeometry(m_rcPlot.left, y, w, rowHeight);
    if (QWidget* m = Control(IDC_TIME_MID))
        m->setGeometry(int(m_rcPlot.left + m_rcPlot.Width() / 2 - 2.5 * m_nDigitWidth), y, w,
                       rowHeight);
    if (QWidget* d = Control(IDC_DURATION)) d->setGeometry(m_rcPlot.right - w, y, w, rowHeight);

    // Without a table every axis is shown at one unit, and a height below 1 counts as 1.
    // UpdateAxisWindows must count by the same rules, or the stack would not fill the plot. With
    // 110 pixels a unit and a top of 20, axes of 2 and 1 units cover 20 to 240 and 240 to 350. A
    // hidden axis takes no room.
    int top = m_nDisplayTop;
    for (int i = 0; i < m_nAxes; ++i) {
        const bool shown = !m_pAxisShown || m_pAxisShown[i];
        const int h = (m_pAxisHeightUnits ? std::max(1, m_pAxisHeightUnits[i]) : 1) * m_nUnitHeight;
        if (shown) {
            m_axes[size_t(i)]->setGeometry(m_nDisplayLeft, top, m_nAxisWidth, h);
            top += h;
        }
    }
    update();
    m_bLayoutPending = false;
    // The size resizeEvent keeps as a minimum while a run or its traces are on the screen.
    m_laidOutSize = size();
    // After the axes have their new geometry, since the mapping ties each one to the plot's top.
    for (auto& axis : m_axes)
        axis->MapToWindow(this, m_rcPlot.top);
    // A missing or non-positive duration counts as 1 ms, so the scale never divides by zero. A
    // plot 600 pixels wide showing 50 ms gives 12 pixels per ms.
    const double duration = m_pDuration && *m_pDuration > 0 ? *m_pDuration : 1.0;
    m_dPixelsPerMs = double(m_rcPlot.Width()) / duration;
}

// Call this whenever the choice or the heights of the axes change. The units are counted first
// because LayoutDisplay divides the height by them. All axes are hidden during the layout and only
// the chosen ones come back afterwards, so none is seen at its old place.
void CScopeView::UpdateAxisWindows() {
    m_nTotalUnits = 0;
    for (int i = 0; i < m_nAxes; ++i)
        if (!m_pAxisShown || m_pAxisShown[i])
            m_nTotalUnits += m_pAxisHeightUnits ? std::max(1, m_pAxisHeightUnits[i]) : 1;
    m_nTotalUnits = std::max(1, m_nTotalUnits);
    for (auto& axis : m_axes) {
        axis->hide();
        axis->m_bShown = false;
    }
    LayoutDisplay();
    for (int i = 0; i < m_nAxes; ++i)
        if (!m_pAxisShown || m_pAxisShown[i]) {
            m_axes[size_t(i)]->show();
            m_axes[size_t(i)]->m_bShown = true;
        }
}

// Undoes the raised minimum size that resizeEvent sets during a run. When nothing was raised it
// returns at once and the view keeps its size.
void CScopeView::ReleaseKeptSize() {
    if (minimumSize() == m_baseMinimum) return;
    setMinimumSize(m_baseMinimum);
    // The layout under way takes the size the pane gives, not the one kept.
    QWidget* viewport = parentWidget();
    // A scroll area holds its widget inside a viewport, so the area is the parent of this view's
    // parent.
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!area || !area->widgetResizable() || area->widget() != this) return;
    // resize() can call resizeEvent before it returns. Without the flag that call would start a
    // second layout inside this one, or raise the minimum size again.
    ReentryGuard guard(m_bReleasingSize);
    // maximumViewportSize is the room there is without scroll bars; the view takes it, but never
    // less than its base minimum.
    resize(area->maximumViewportSize().expandedTo(m_baseMinimum));
}

// Idle, the display follows the pane at once. In any other state the layout waits for
// ClearDisplay, and the view is held at the size it was laid out at. A view laid out at 800 by 600
// in a pane shrunk to 500 by 400 stays 800 by 600 and scrolls.
void CScopeView::resizeEvent(QResizeEvent* e) {
    CVoltarisBaseView::resizeEvent(e);
    if (m_bReleasingSize) return;
    if (g_nRunState == RUN_IDLE) {
        LayoutDisplay();
        return;
    }
    m_bLayoutPending = true;
    // The traces and the controls keep the places they were laid out at
    // until the run is cleared: a pane shrunk meanwhile scrolls to them
    // rather than cutting them off.
    const QSize kept = m_baseMinimum.expandedTo(m_laidOutSize);
    if (minimumSize() != kept) setMinimumSize(kept);
}

// Replaces all the plotters, so changed areas the old ones had not yet handed over are lost, and
// sets the latest values back to 0. The new plotters are attached to the bitmap here, as no layout
// need follow. A negative count is taken as 0.
void CScopeView::SetTraceCount(int nTraces) {
    m_nTraces = std::max(0, nTraces);
    m_plotters.clear();
    for (int i = 0; i < m_nTraces; ++i) {
        m_plotters.push_back(std::make_unique<CTracePlotter>());
        m_plotters.back()->BeginRun(&m_traceImage);
    }
    m_dLatest.assign(size_t(m_nTraces), 0.0);
}

// Turns a time into a column of the plot, from 0 to its width inclusive. At 12 pixels per ms and a
// width of 600, 25 ms gives 300, while 60 ms is held at 600. The limit is applied before the
// conversion to int, which would otherwise overflow on a huge value.
int CScopeView::TimeToPlotX(double tMs) const {
    const double x = tMs * m_dPixelsPerMs;
    if (!(x > 0)) return 0; // also NaN
    return int(std::min(x, double(m_rcPlot.Width())));
}

// ---- run buttons and run frame ----

void CScopeView::UpdateRunButtons() {
    // Sets every control from the run state alone, so it can be called at any time and must be
    // called after each change of the state.
    const int s = g_nRunState;
    QWidget* startButton = Control(IDC_RUN_START);
    auto enableWidget = [startButton](QWidget* w, bool on) {
        // A control disabled with the focus hands it on along the main
        // window's chain, which may lead into another pane: it goes to
        // Start, which is never disabled, first.
        const QWidget* f = QApplication::focusWidget();
        if (!on && startButton && w != startButton && f && (f == w || w->isAncestorOf(f)))
            FocusInPane(startButton);
        w->setEnabled(on);
    };
    auto enable = [this, &enableWidget](int id, bool on) {
        if (QWidget* w = Control(id)) enableWidget(w, on);
    };
    if (auto* start = qobject_cast<QAbstractButton*>(Control(IDC_RUN_START)))
        start->setText(s == RUN_RUNNING ? "&Pause" : s == RUN_PAUSED ? "&Continue" : "&Start");
    enable(IDC_RUN_END, s == RUN_RUNNING || s == RUN_PAUSED);
    enable(IDC_RUN_CLEAR, s == RUN_ENDED);
    // While the Measure window is visible both it and Traces stay disabled, even after a finished
    // run.
    enable(IDC_MEASURE, s == RUN_ENDED && !(m_pMeasure && m_pMeasure->isVisible()));
    enable(IDC_TRACES,
           (s == RUN_IDLE || s == RUN_ENDED) && !(m_pMeasure && m_pMeasure->isVisible()));
    for (auto& axis : m_axes)
        enableWidget(axis.get(), s == RUN_IDLE);
    if (auto* d = qobject_cast<QLineEdit*>(Control(IDC_DURATION))) {
        // Read-only instead of disabled, so the text can still be selected and copied during a
        // run; black text shows that it cannot be edited.
        d->setReadOnly(s != RUN_IDLE);
        QPalette pal = d->palette();
        pal.setColor(QPalette::Text, s != RUN_IDLE ? Qt::black : Qt::red);
        d->setPalette(pal);
    }
}

// One button, three actions: it starts a run from idle or ended, pauses a running one and
// continues a paused one.
void CScopeView::OnStart() {
    switch (g_nRunState) {
    case RUN_IDLE:
    case RUN_ENDED:
        // The other views are told while the old state still holds; the state changes straight
        // after.
        if (CDocument* d = GetDocument()) d->UpdateAllViews(this, HINT_RUN_STARTS);
        g_nRunState = RUN_RUNNING;
        // Opened before BeginRun, so the model finds the file ready for its header or titles. The
        // state is already running while the file dialog is up, so the save options cannot be
        // switched and a resize is held over.
        OpenResultsFiles();
        if (m_pMeasure && m_pMeasure->isVisible()) MoveMeasureCross(-1, -1);
        BeginRun();
        UpdateRunButtons();
        if (CVoltarisApp* app = VoltarisApp(); app && app->Idle()) app->Idle()->Kick();
        break;
    case RUN_RUNNING:
        g_nRunState = RUN_PAUSED;
        UpdateRunButtons();
        // Forced, because what the clock held back would otherwise stay off the screen for as long
        // as the pause lasts.
        FlushTraces(true);
        break;
    case RUN_PAUSED:
        g_nRunState = RUN_RUNNING;
        UpdateRunButtons();
        if (CVoltarisApp* app = VoltarisApp(); app && app->Idle()) app->Idle()->Kick();
        break;
    default:
        break;
    }
}

// The user's way of ending a run; ignored unless one is running or paused, so a second click does
// nothing. The state changes before EndRun is called, so the model's hook already finds the run
// ended.
void CScopeView::OnEnd() {
    if (g_nRunState != RUN_RUNNING && g_nRunState != RUN_PAUSED) return;
    g_nRunState = RUN_ENDED;
    EndRun();
    if (CDocument* d = GetDocument()) d->UpdateAllViews(this, HINT_RUN_ENDED);
    UpdateRunButtons();
}

// Does what a click on Start does, so calling it during a run pauses that run.
void CScopeView::ActivateAndRun() {
    if (MdiFrameWindow* main = MdiFrameWindow::Instance()) main->ActivateFrame(GetParentFrame());
    OnStart();
}

// The model's data may go before the view is pointed into its successor (a
// load of the same model clears the display in between): nothing here may
// point into it meanwhile. Until the next update all axes show at one unit.
void CScopeView::OnDataReleased() {
    // The layout and drawing code takes a null table to mean every axis shown at one unit, so a
    // repaint in between still works.
    m_pAxisShown = nullptr;
    m_pTraceShown = nullptr;
    m_pAxisHeightUnits = nullptr;
    for (int t = 0; t < TraceIDs()->GetSize(); ++t)
        if (auto* id = dynamic_cast<CTraceID*>(TraceIDs()->GetAt(t))) id->m_pColour = nullptr;
}

// Returns the display to idle. The bitmap is wiped and the state set before any held-over layout,
// so that layout starts from a white bitmap instead of stretching old traces.
void CScopeView::ClearDisplay() {
    if (m_pMeasure && m_pMeasure->isVisible()) MoveMeasureCross(-1, -1);
    if (!m_traceImage.isNull()) m_traceImage.fill(Qt::white);
    g_nRunState = RUN_IDLE;
    UpdateRunButtons();
    // Clear has just been disabled by UpdateRunButtons, so the focus is put on Start.
    FocusInPane(Control(IDC_RUN_START));
    if (m_bLayoutPending) LayoutDisplay();
    repaint();
}

// Asks for a repaint of what the plotters have changed, at most once every 15 ms unless forced.
void CScopeView::FlushTraces(bool force) {
    QRect dirty;
    for (auto& plotter : m_plotters)
        dirty |= plotter->TakeDirtyRect();
    // Taking the areas removes them from the plotters, so they are gathered here before the clock
    // is asked; a call that comes too soon then loses nothing.
    m_pendingDirty |= dirty;
    if (m_pendingDirty.isEmpty()) return;
    if (!force && m_flushClock.elapsed() < kFlushIntervalMs) return;
    // The areas are in pixels of the bitmap. With the plot's corner at (200, 20), a change at
    // (100, 50) is repainted at (300, 70).
    update(m_pendingDirty.translated(m_rcPlot.left, m_rcPlot.top));
    m_pendingDirty = QRect();
    m_flushClock.restart();
}

// ---- results files ----

void CScopeView::OpenResultsFiles() {
    // Drops any file left from an earlier run; its destructor closes it. The menu enables each
    // save option only while the other is off, so normally at most one of the branches below makes
    // a file.
    m_pResults.reset();
    CVoltarisDoc* doc = Doc();
    if (!doc) return;
    // A cancelled dialog (or a file that cannot be made) switches the option
    // off, so the next run writes nothing until the user asks again.
    if (m_bSaveText) {
        if (auto f =
                doc->OpenOutputFile("Data Files (*.txt)|*.txt|All Files (*.*)|*.*||", "txt", false))
            m_pResults = std::make_unique<CResultsFile>(std::move(f), CResultsFile::text);
        else
            m_bSaveText = FALSE;
    }
    if (m_bSaveBinary) {
        int shown = 0;
        if (CScopeData* data = ScopeData())
            for (int t = 0; t < m_nTraces; ++t)
                if (data->IsTraceShown(t)) ++shown;
        // The header of the binary file has room for 16 trace records. This is tested before the
        // dialog, so no file is made for a run that could not be saved.
        if (shown > 16) {
            Dialogs::MessageBox("Warning: Sigmora can only handle 16 traces. Save cancelled.",
                                MB_OK | MB_ICONEXCLAMATION);
            m_bSaveBinary = FALSE;
        } else if (auto f = doc->OpenOutputFile("Data Files (*.flt)|*.flt||", "flt", true)) {
            m_pResults = std::make_unique<CResultsFile>(std::move(f), CResultsFile::binary);
        } else {
            m_bSaveBinary = FALSE;
        }
    }
}

QRect CScopeView::TracesOnScreen() const {
    return QRect(mapToGlobal(QPoint(m_rcTrace.left, m_rcTrace.top)),
                 QSize(m_rcTrace.Width(), m_rcTrace.Height()));
}

// Takes the same controls as OnInitialUpdate does when it measures the button column, but without
// the hidden ones. With none left the result is an empty rectangle.
QRect CScopeView::ButtonsOnScreen() const {
    QRect column;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && !w->isHidden())
            if (const QRect g = w->geometry(); g.right() < m_nDisplayLeft) column |= g;
    return column.isEmpty() ? QRect() : column.translated(mapToGlobal(QPoint(0, 0)));
}

std::vector<QRect> CScopeView::BoxesOnScreen() const {
    std::vector<QRect> boxes;
    for (const auto& axis : m_axes)
        if (!axis->isHidden()) boxes.push_back(GlobalRect(axis.get()));
    if (QWidget* d = Control(IDC_DURATION); d && !d->isHidden()) boxes.push_back(GlobalRect(d));
    return boxes;
}

KeepLevels CScopeView::KeepInView() const {
    // The buttons first, as a tool over them would take the run's controls
    // away; then the boxes the display's ranges are typed into, rather than
    // the plot; then the middle of the traces, where a run shows what it is
    // about; then the traces.
    const QRect traces = TracesOnScreen();
    // The levels run from the most important to the least. The middle of the traces is given as a
    // single pixel.
    return {{ButtonsOnScreen()}, BoxesOnScreen(), {QRect(traces.center(), QSize(1, 1))}, {traces}};
}

void CScopeView::PlaceTool(QWidget* tool) const {
    PlaceToolOffTheBars(tool, window(), KeepInView(), KeptBeforeOtherTools());
}

// Ends a run without calling the EndRun hook, unlike OnEnd. The last traces are forced onto the
// screen and the file is closed before the other views hear that the run has ended. The state is
// set first, so a message box shown while closing the file already finds the run over.
void CScopeView::FinishRun() {
    g_nRunState = RUN_ENDED;
    FlushTraces(true);
    CloseResultsFiles();
    if (CDocument* doc = GetDocument()) doc->UpdateAllViews(this, HINT_RUN_ENDED);
    UpdateRunButtons();
}

void CScopeView::CloseResultsFiles() {
    if (!m_pResults) return;
    // Asked before Close, since a cancelled dialog leaves an object that was never open, and that
    // is no failure to report.
    const bool open = m_pResults->IsOpen();
    const bool ok = m_pResults->Close();
    // Let go before the message box, so nothing can write to the closed file while the box waits
    // for an answer.
    m_pResults.reset();
    // A file cut short must not pass for a whole one.
    if (open && !ok)
        Dialogs::MessageBox("The results file could not be written completely.",
                            MB_OK | MB_ICONSTOP);
}

// ---- drawing ----

void CScopeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(kBackground));
    CDC dc(&p);
    OnDraw(&dc);
}

// Draws in layers, each over the one before: frame and time axis, trace bitmap, marks, measuring
// cross, annotations and datum lines, trace labels. Only the bitmap holds the traces; the rest is
// drawn afresh each time and so does not get into the picture a save stores. Before the first
// layout the plot is empty and nothing is drawn.
void CScopeView::OnDraw(CDC* pDC) {
    if (m_rcPlot.IsRectEmpty()) return;
    pDC->SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    pDC->SelectBrush(LogBrush{false, RGB(255, 255, 255)});
    pDC->Rectangle(ToQ(Inflated(m_rcTrace, 1)));
    // The time axis is a line along the plot's width with ticks 5 pixels down at both ends and in
    // the middle, above the three time labels.
    const int y = m_nTimeAxisY;
    pDC->MoveTo(m_rcPlot.left, y + 5);
    pDC->LineTo(m_rcPlot.left, y);
    pDC->LineTo(m_rcPlot.right, y);
    pDC->LineTo(m_rcPlot.right, y + 5);
    const int mid = m_rcPlot.left + m_rcPlot.Width() / 2;
    pDC->MoveTo(mid, y + 5);
    pDC->LineTo(mid, y);
    {
        // On a screen scaled by a fraction the traces are smoothed as they
        // are enlarged, so that every line shows equally thick.
        QPainter* p = pDC->Painter();
        const qreal ratio = pDC->DeviceRatio();
        const bool smooth = p && ratio != std::floor(ratio);
        if (smooth) p->setRenderHint(QPainter::SmoothPixmapTransform, true);
        pDC->DrawImage(m_rcPlot.left, m_rcPlot.top, m_traceImage);
        if (smooth) p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    // Screen-only marks left of the plot.
    const QPoint oldOrg = pDC->SetWindowOrg(-m_rcPlot.left, -m_rcPlot.top);
    // Under the shifted origin the plotters draw in plot coordinates. With the plot's corner at
    // (200, 20), a mark at (-5, 10) appears at (195, 30). The old origin is put back for the
    // layers that follow, which use view coordinates.
    for (auto& plotter : m_plotters)
        plotter->PaintMarks(pDC);
    pDC->SetWindowOrg(oldOrg.x(), oldOrg.y());
    if (m_nCrossX >= 0) {
        pDC->MoveTo(m_nCrossX - 10, m_nCrossY);
        pDC->LineTo(m_nCrossX + 10, m_nCrossY);
        pDC->MoveTo(m_nCrossX, m_nCrossY - 10);
        pDC->LineTo(m_nCrossX, m_nCrossY + 10);
    }
    if (CScopeData* d = ScopeData()) {
        d->m_pResultsAnnotations->DrawAll(pDC);
        d->m_pVertDatumLines->DrawAll(pDC);
        d->m_pHorzDatumLines->DrawAll(pDC);
    }
    if (m_bShowTraceIDs && TraceIDsAllowed()) m_traceIDs.DrawAll(pDC);
}

// Renders the whole view and then cuts out the trace area with its frame. render() includes child
// widgets, so the axis boxes and time labels are in the picture. Without colour capture it is
// reduced to one bit per pixel.
void CScopeView::CaptureViewBitmap() {
    const QRect r = ToQ(Inflated(m_rcTrace, 1));
    QImage full(size(), QImage::Format_RGB32);
    full.fill(Qt::white);
    render(&full);
    m_capture = full.copy(r);
    CVoltarisDoc* doc = Doc();
    if (doc && !doc->m_nColourCapture) m_capture = m_capture.convertToFormat(QImage::Format_Mono);
}

void CScopeView::OnEditCopy() {
    // Text selected in an edit field is copied first; only without a selection does the command
    // copy the picture.
    if (auto* e = qobject_cast<QLineEdit*>(FocusedEdit()); e && e->hasSelectedText()) {
        e->copy();
        return;
    }
    QImage full(size(), QImage::Format_RGB32);
    full.fill(Qt::white);
    render(&full);
    QApplication::clipboard()->setImage(full.copy(ToQ(Inflated(m_rcTrace, 1))));
}

// Moves the measuring cross; (-1, -1) takes it away. The arms reach 10 pixels each way, so a
// square of 22 pixels starting 10 up and left covers them.
void CScopeView::MoveMeasureCross(int x, int y) {
    if (m_nCrossX >= 0) repaint(QRect(m_nCrossX - 10, m_nCrossY - 10, 22, 22));
    const int oldX = m_nCrossX, oldY = m_nCrossY;
    // Stored before the old square is repainted: repaint() draws at once, and with the old
    // position still set OnDraw would put the cross back.
    m_nCrossX = x;
    m_nCrossY = y;
    if (oldX >= 0) repaint(QRect(oldX - 10, oldY - 10, 22, 22));
    if (x >= 0) repaint(QRect(x - 10, y - 10, 22, 22));
}

void CScopeView::SetMidTimeLabel(double dDuration) {
    // The middle of the axis is half the duration. The format drops trailing zeros, so 25 gives
    // 12.5 and 100 gives 50.
    if (auto* l = qobject_cast<QLabel*>(Control(IDC_TIME_MID)))
        l->setText(QString::number(dDuration / 2, 'g', 15));
}

void CScopeView::LoadScreenImage(CArchive& ar) {
    CDib dib;
    // Read even when it cannot be shown, so the archive stands at the next item afterwards.
    dib.Serialize(ar);
    if (dib.IsEmpty() || m_traceImage.isNull()) return;
    const QImage img = dib.MakeDeviceBitmap(nullptr);
    QPainter p(&m_traceImage);
    // Drawn from the top left at its own size, and cut where it is larger than the view or the
    // bitmap.
    p.drawImage(QPoint(0, 0), img, QRect(0, 0, width(), height()));
}

// Reads trace label positions from files of legacy modules 1 and 4; for any other module, and when
// storing, it touches nothing. Each position is a pair of words, y before x.
void CScopeView::SerializeLegacy(CArchive& ar) {
    if (ar.IsStoring() || (g_nLegacyModule != 1 && g_nLegacyModule != 4)) return;
    m_bShowTraceIDs = ar.ReadWord() ? TRUE : FALSE;
    auto place = [this](int i, int x, int y) {
        if (CAddIn* a = m_traceIDs.GetAt(i)) a->SetPosition(x, y);
    };
    const int y0 = ar.ReadWord();
    const int x0 = ar.ReadWord();
    place(0, x0, y0);
    // Module 1 goes from label 0 straight to 3: with 6 traces it holds positions for 0, 3, 4 and
    // 5. The number of pairs read depends on m_nTraces, which must therefore match the file by
    // now. A pair for a label that does not exist is still read, to keep the place in the file.
    for (int i = g_nLegacyModule == 1 ? 3 : 1; i < m_nTraces; ++i) {
        const int y = ar.ReadWord();
        const int x = ar.ReadWord();
        place(i, x, y);
    }
}

// ---- trace labels ----

void CScopeView::ResetTraceIDPositions(int y0, int xEven, int xOdd) {
    CRect dirty;
    for (int i = 0; i < m_traceIDs.GetSize(); ++i) {
        CAddIn* a = m_traceIDs.GetAt(i);
        dirty = dirty.Union(a->Rect());
        a->SetPosition(i % 2 ? xOdd : xEven, y0 + 15 * (i / 2));
        dirty = dirty.Union(a->Rect());
    }
    update(ToQ(dirty));
}

// Without model data every label counts as shown.
void CScopeView::InvalidateTraceIDs() {
    CRect dirty;
    CScopeData* d = ScopeData();
    for (int i = 0; i < m_traceIDs.GetSize(); ++i)
        if (!d || d->IsTraceShown(i)) dirty = dirty.Union(m_traceIDs.GetAt(i)->Rect());
    update(ToQ(dirty));
}

// Lines the shown labels up with the topmost one: they take its x and keep their own y. Of labels
// equally high the lowest numbered is the guide. Hidden labels neither guide nor move, and with
// none shown nothing happens.
void CScopeView::AlignTraceIDs() {
    CScopeData* d = ScopeData();
    int best = -1;
    for (int i = 0; i < m_traceIDs.GetSize(); ++i) {
        if (d && !d->IsTraceShown(i)) continue;
        if (best < 0 || m_traceIDs.GetAt(i)->Y() < m_traceIDs.GetAt(best)->Y()) best = i;
    }
    if (best < 0) return;
    const int x = m_traceIDs.GetAt(best)->X();
    CRect dirty;
    for (int i = 0; i < m_traceIDs.GetSize(); ++i) {
        if (d && !d->IsTraceShown(i)) continue;
        CAddIn* a = m_traceIDs.GetAt(i);
        dirty = dirty.Union(a->Rect());
        a->SetPosition(x, a->Y());
        dirty = dirty.Union(a->Rect());
    }
    update(ToQ(dirty));
}

// ---- measure ----

void CScopeView::MeasureAtPoint(int x, int y) {
    if (!m_rcPlot.PtInRect(CPoint(x, y)) || !m_pMeasure) return;
    MoveMeasureCross(x, y);
    CAxisScaleCtrl* axis = AxisWindow(m_pMeasure->SelectedAxis());
    // The cross has moved by now, but without a selected axis or a scale there is no value to
    // record.
    if (!axis || axis->m_dPixelsPerUnit == 0) return;
    // Pixels count downwards and values upwards, so y is subtracted. With the zero at pixel 100,
    // the plot's top at 20 and 2 pixels per unit, a click at y = 80 gives (100 + 20 - 80) / 2 =
    // 20. Time goes by the share of the width: 300 of 600 pixels in a 50 ms sweep is 25 ms.
    const double value = (axis->m_nZeroPixel + m_rcPlot.top - y) / axis->m_dPixelsPerUnit;
    const double duration = m_pDuration ? *m_pDuration : 0.0;
    const double time = duration * (x - m_rcPlot.left) / std::max(1, m_rcPlot.Width());
    m_pMeasure->AddMeasurement(time, value);
}

// Gives Traces and Measure back by the same run states as UpdateRunButtons, but without asking
// whether the Measure window is visible, so it also works while that window is still up.
void CScopeView::EndMeasure() {
    MoveMeasureCross(-1, -1);
    if (QWidget* w = Control(IDC_TRACES))
        w->setEnabled(g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED);
    if (QWidget* w = Control(IDC_MEASURE)) w->setEnabled(g_nRunState == RUN_ENDED);
}

// ---- mouse ----

void CScopeView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        CVoltarisBaseView::mousePressEvent(e);
        return;
    }
    const QPoint q = e->position().toPoint();
    const CPoint pt(q.x(), q.y());
    // The click is offered in a fixed order: measuring, trace labels, annotations, vertical and
    // then horizontal datum lines. The first to take it ends the search, so while the Measure
    // window is visible nothing inside the plot can be dragged.
    CScopeData* d = ScopeData();
    if (m_pMeasure && m_pMeasure->isVisible() && m_rcPlot.PtInRect(pt)) {
        MeasureAtPoint(pt.x, pt.y);
        return;
    }
    if (m_bShowTraceIDs && TraceIDsAllowed() && m_traceIDs.DragMove(this, pt.x, pt.y, ClientRect()))
        return;
    if (d && d->m_bAnnotationsAllowed &&
        TrackAnnotation(d->m_pResultsAnnotations.get(), pt, m_rcTrace))
        return;
    if (d && DatumLinesAllowed()) {
        // Each kind of line gets 3 extra pixels across its own direction, so one lying on the edge
        // of the plot can still be grabbed.
        CRect vclip = m_rcPlot;
        vclip.left -= 3, vclip.right += 3;
        CRect hclip = m_rcPlot;
        hclip.top -= 3, hclip.bottom += 3;
        if (d->m_pVertDatumLines->DragMove(this, pt.x, pt.y, vclip) ||
            d->m_pHorzDatumLines->DragMove(this, pt.x, pt.y, hclip)) {
            if (Doc()) Doc()->SetModifiedFlag();
            return;
        }
    }
    // Not the base view's handling: that would reach the Setup view's annotations.
    CView::mousePressEvent(e);
}

void CScopeView::mouseDoubleClickEvent(QMouseEvent* e) {
    CScopeData* d = ScopeData();
    if (e->button() == Qt::LeftButton && d && d->m_bAnnotationsAllowed) {
        const QPoint q = e->position().toPoint();
        if (EditAnnotationAt(d->m_pResultsAnnotations.get(), CPoint(q.x(), q.y()))) return;
    }
    CView::mouseDoubleClickEvent(e);
}

void CScopeView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint q = e->position().toPoint();
    if (m_pMeasure && m_pMeasure->isVisible() && m_rcPlot.PtInRect(CPoint(q.x(), q.y()))) {
        setCursor(Qt::CrossCursor);
        // The mouse passing over a pane behind the active one takes no keys.
        if (m_pKeyboardTrap && InActivePane(this)) m_pKeyboardTrap->setFocus();
    } else {
        unsetCursor();
    }
    CView::mouseMoveEvent(e);
}

void CScopeView::contextMenuEvent(QContextMenuEvent* e) {
    ShowPopupMenu(e, {{"&Add annotation", ID_RESULTS_ANNOTATION_ADD},
                      {"&Del annotation", ID_RESULTS_ANNOTATION_DEL},
                      {"De&l all annotations", ID_RESULTS_ANNOTATION_DELALL},
                      {nullptr, 0},
                      {"Add vert datum line", ID_DATUM_ADD_VERT},
                      {"Add horz datum line", ID_DATUM_ADD_HORZ},
                      {"Del all datum lines", ID_DATUM_DEL_ALL}});
}

// Tab goes to the top field of the next shown axis, Shift+Tab to the bottom field of the previous
// one, so hidden axes are passed over. Past the last or before the first, the focus moves on along
// Qt's ordinary chain.
void CScopeView::OnAxisTab(WPARAM shift, LPARAM axisId) {
    const int index = int(axisId) - IDC_AXIS_BASE;
    auto shown = [this](int i) { return !m_pAxisShown || m_pAxisShown[i]; };
    if (!shift) {
        for (int i = index + 1; i < m_nAxes; ++i)
            if (shown(i)) {
                if (QWidget* e = FindControl(m_axes[size_t(i)].get(), IDC_AXIS_TOP))
                    e->setFocus(Qt::TabFocusReason);
                return;
            }
        focusNextChild();
    } else {
        for (int i = index - 1; i >= 0; --i)
            if (shown(i)) {
                if (QWidget* e = FindControl(m_axes[size_t(i)].get(), IDC_AXIS_BOTTOM))
                    e->setFocus(Qt::BacktabFocusReason);
                return;
            }
        focusPreviousChild();
    }
}

// ---- commands ----

void CScopeView::AddDatumLine(bool vertical) {
    CScopeData* d = ScopeData();
    if (!d) return;
    CRect clip = m_rcPlot;
    CAddIn* line = nullptr;
    if (vertical) {
        clip.left -= 3, clip.right += 3;
        line = new CVertDatumLine;
    } else {
        clip.top -= 3, clip.bottom += 3;
        line = new CHorzDatumLine;
    }
    CAddInList* list = vertical ? d->m_pVertDatumLines.get() : d->m_pHorzDatumLines.get();
    if (!list->PlaceNew(line, this, clip)) delete line;
}

void CScopeView::DeleteDatumLine(bool vertical) {
    CScopeData* d = ScopeData();
    if (!d) return;
    CAddInList* list = vertical ? d->m_pVertDatumLines.get() : d->m_pHorzDatumLines.get();
    const int i = list->PickIndex(this, Inflated(m_rcPlot, 3));
    // A negative index means no line was picked, and the document stays unmarked.
    if (i < 0) return;
    // Copied before DeleteAt, since the line cannot be asked for its rectangle afterwards.
    const CRect r = list->GetAt(i)->Rect();
    list->DeleteAt(i);
    update(ToQ(r));
    if (Doc()) Doc()->SetModifiedFlag();
}

// Ties the menu commands to this view. The handlers look up the model's data each time they run
// instead of keeping a pointer, so they follow the document when its data is replaced.
void CScopeView::RegisterScopeCommands() {
    // Copied into the handlers that use it, because this local is gone once the function returns.
    auto annotationsOn = [this] {
        CScopeData* d = ScopeData();
        return d && d->m_bAnnotationsAllowed && d->m_pResultsAnnotations->GetSize() > 0;
    };
    OnCommand(ID_RESULTS_ANNOTATION_ADD, [this] {
        if (CScopeData* d = ScopeData()) AddAnnotation(d->m_pResultsAnnotations.get(), m_rcTrace);
    });
    // Adding is refused while annotations are not allowed: not offered either.
    OnUpdateCommand(ID_RESULTS_ANNOTATION_ADD,
                    [this](CmdUI& ui) { ui.Enable(AnnotationsAllowed()); });
    OnCommand(ID_RESULTS_ANNOTATION_DEL, [this] {
        if (CScopeData* d = ScopeData())
            DeleteAnnotation(d->m_pResultsAnnotations.get(), m_rcTrace);
    });
    OnUpdateCommand(ID_RESULTS_ANNOTATION_DEL,
                    [annotationsOn](CmdUI& ui) { ui.Enable(annotationsOn()); });
    OnCommand(ID_RESULTS_ANNOTATION_DELALL, [this] {
        if (CScopeData* d = ScopeData()) DeleteAllAnnotations(d->m_pResultsAnnotations.get());
    });
    OnUpdateCommand(ID_RESULTS_ANNOTATION_DELALL,
                    [annotationsOn](CmdUI& ui) { ui.Enable(annotationsOn()); });
    OnCommand(ID_RESULTS_ANNOTATION_EDIT, [this] {
        if (CScopeData* d = ScopeData()) EditAnnotation(d->m_pResultsAnnotations.get(), m_rcTrace);
    });
    OnUpdateCommand(ID_RESULTS_ANNOTATION_EDIT,
                    [annotationsOn](CmdUI& ui) { ui.Enable(annotationsOn()); });

    OnCommand(ID_DATUM_ADD_VERT, [this] { AddDatumLine(true); });
    OnCommand(ID_DATUM_ADD_HORZ, [this] { AddDatumLine(false); });
    OnCommand(ID_DATUM_DEL_VERT, [this] { DeleteDatumLine(true); });
    OnCommand(ID_DATUM_DEL_HORZ, [this] { DeleteDatumLine(false); });
    OnUpdateCommand(ID_DATUM_DEL_VERT, [this](CmdUI& ui) {
        // DatumLinesAllowed is true only when there is sweep data, so it must stay the first test:
        // it keeps ScopeData() from being used when null. The other datum line commands rely on
        // the same order.
        ui.Enable(DatumLinesAllowed() && ScopeData()->m_pVertDatumLines->GetSize() > 0);
    });
    OnUpdateCommand(ID_DATUM_DEL_HORZ, [this](CmdUI& ui) {
        ui.Enable(DatumLinesAllowed() && ScopeData()->m_pHorzDatumLines->GetSize() > 0);
    });
    OnCommand(ID_DATUM_DEL_ALL, [this] {
        if (CScopeData* d = ScopeData()) {
            d->m_pVertDatumLines->RemoveAll();
            d->m_pHorzDatumLines->RemoveAll();
        }
        update();
    });
    OnUpdateCommand(ID_DATUM_DEL_ALL, [this](CmdUI& ui) {
        ui.Enable(DatumLinesAllowed() && (ScopeData()->m_pVertDatumLines->GetSize() > 0 ||
                                          ScopeData()->m_pHorzDatumLines->GetSize() > 0));
    });

    OnCommand(ID_TRACEID_SHOW, [this] {
        m_bShowTraceIDs = !m_bShowTraceIDs;
        update();
    });
    OnUpdateCommand(ID_TRACEID_SHOW, [this](CmdUI& ui) { ui.SetCheck(m_bShowTraceIDs ? 1 : 0); });
    OnCommand(ID_TRACEID_ALIGN, [this] { AlignTraceIDs(); });
    OnUpdateCommand(ID_TRACEID_ALIGN, [this](CmdUI& ui) { ui.Enable(m_bShowTraceIDs); });
    OnUpdateCommand(ID_TRACEID_RESET, [this](CmdUI& ui) { ui.Enable(m_bShowTraceIDs); });

    // Neither option can change while a run is under way: the open file
    // belongs to the run.
    OnCommand(ID_SAVE_BINARY, [this] { m_bSaveBinary = !m_bSaveBinary; });
    OnUpdateCommand(ID_SAVE_BINARY, [this](CmdUI& ui) {
        ui.SetCheck(m_bSaveBinary ? 1 : 0);
        // Each option is disabled by the other one, not by itself, so the one that is on can still
        // be switched off between runs.
        ui.Enable(!m_bSaveText && g_nRunState != RUN_RUNNING && g_nRunState != RUN_PAUSED);
    });
    OnCommand(ID_SAVE_TEXT, [this] { m_bSaveText = !m_bSaveText; });
    OnUpdateCommand(ID_SAVE_TEXT, [this](CmdUI& ui) {
        ui.SetCheck(m_bSaveText ? 1 : 0);
        ui.Enable(!m_bSaveBinary && g_nRunState != RUN_RUNNING && g_nRunState != RUN_PAUSED);
    });
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnCommand(ID_VIEW_TRACE_DISPLAY, [this] { OnTraces(); });
}

// Ties the menu command to the Traces button, looked up at each update: it is enabled exactly when
// the button is, and disabled in a view that has no such button.
void CScopeView::TraceDisplayFollowsButton() {
    OnUpdateCommand(ID_VIEW_TRACE_DISPLAY, [this](CmdUI& ui) {
        QWidget* traces = FindControl(this, IDC_TRACES);
        ui.Enable(traces && traces->isEnabled());
    });
}
