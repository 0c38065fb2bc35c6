/*
 * Draws an x-y graph whose axis limits can be typed into four edits, with series of points laid
 * over it. The limits, log flags and autoscale flags are shared by the edits, the scaling and the
 * painting, and UpdateData carries the limits to and from the edits. A paint draws the frame
 * first, which stores the plot rectangle, then clips to it and calls Draw to turn values into
 * pixels. An edit losing the focus posts a message, upon which the limits are read, checked and
 * the y axis perhaps refitted. A right-click goes from pixel to values, which are sent to the
 * parent.
 */
#include "models/goldman/GraphWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "app/NumericalHelpers.h"
#include "framework/SmallControls.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"

namespace {

const char* const kLogRefused = "All axis scales must be greater than zero for a log plot.";

// Beyond this a pixel offset is no place on any screen (and near the int range).
constexpr double kMaxPixelOffset = 1e9;

// A very large value is cut to the 63 characters that fit, not written past the buffer.
std::string Format2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2lf", v);
    return buf;
}

// On a log axis the middle is the geometric mean: for 0.1 to 1000 the logs are -1 and 3, their
// mean is 1, and the result is 10. The linear middle would be 500.05. The log case needs both
// limits above zero.
double MiddleValue(double lo, double hi, bool log) {
    return log ? std::pow(10.0, (std::log10(lo) + std::log10(hi)) / 2.0) : (lo + hi) / 2.0;
}

// The pixel offset of a value from the axis minimum; false when it is no
// number or too far off to be a pixel.
bool PixelOffset(double v, double min, double perUnit, bool log, int* out) {
    // The log of zero is minus infinity and that of a negative number is NaN, so the finite test
    // turns both away. The size test must come before the conversion, as a double outside the int
    // range has no defined int value.
    const double t = (log ? std::log10(v) - std::log10(min) : v - min) * perUnit;
    if (!std::isfinite(t) || std::fabs(t) > kMaxPixelOffset) return false;
    *out = int(std::trunc(t));
    return true;
}

} // namespace

// ---- CGraphEdit ----

CGraphEdit::CGraphEdit(QWidget* parent) : CTabEdit(parent, WM_GRAPHEDIT_TAB) {}

void CGraphEdit::focusOutEvent(QFocusEvent* e) {
    CTabEdit::focusOutEvent(e);
    // Switching windows or opening a menu does not leave the field.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    // Posted, not sent, so that the graph reacts after this focus change is over; its answer may
    // be a message box.
    if (Wnd* parent = GetParentWnd()) parent->PostMessage(WM_GRAPHEDIT_LEFT, 0, 0);
}

// ---- CGraphWnd ----

CGraphWnd::CGraphWnd(QWidget* parent)
    : QFrame(parent), Wnd(this), m_dXMaxLimit(DBL_MAX), m_dXMinLimit(-DBL_MAX),
      m_dYMaxLimit(DBL_MAX), m_dYMinLimit(-DBL_MAX) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Neither Tab nor a click gives the frame itself the focus; when code does, focusInEvent hands
    // it on to an edit.
    setFocusPolicy(Qt::NoFocus);
    // Eight points in pixels, cut to a whole number: at 96 dpi 8 * 96 / 72 gives 10, so the height
    // passed is -10.
    m_font = MakeFont(FontSpec{"Ms Sans Serif", -(8 * logicalDpiY() / 72), 400});
    // Made in their Tab order: down the y axis, then along the x axis.
    const struct {
        int id;
        CGraphEdit** edit;
    } edits[] = {{IDC_YMAX, &m_pYMaxEdit},
                 {IDC_YMIN, &m_pYMinEdit},
                 {IDC_XMIN, &m_pXMinEdit},
                 {IDC_XMAX, &m_pXMaxEdit}};
    for (const auto& e : edits) {
        auto* edit = SetControlID(new CGraphEdit(this), e.id);
        edit->setFont(m_font);
        edit->setAlignment(Qt::AlignRight);
        // Provisional: resizeEvent gives each edit its real place.
        edit->setGeometry(5, 5, 35, 20);
        QPalette ep = edit->palette();
        ep.setColor(QPalette::Text, Qt::red);
        ep.setColor(QPalette::Base, Qt::white);
        edit->setPalette(ep);
        // Typing only repaints. The limits stay as they are until the edit loses the focus and
        // OnEditLeft reads it.
        connect(edit, &QLineEdit::textChanged, this, [this] { update(); });
        *e.edit = edit;
    }
    OnMessage(WM_GRAPHEDIT_LEFT, [this](WPARAM, LPARAM) -> LRESULT {
        OnEditLeft();
        return 0;
    });
    OnMessage(WM_GRAPHEDIT_TAB, [this](WPARAM shift, LPARAM id) -> LRESULT {
        OnEditTab(shift != 0, int(id));
        return 0;
    });
}

CGraphWnd::~CGraphWnd() = default;

// Qt hides a widget when its parent is set, so show comes last, after the edits have been filled
// with the current limits.
bool CGraphWnd::Create(QWidget* pParent, const QRect& rect, int nID, const QString& name) {
    setParent(pParent);
    setObjectName(name);
    setGeometry(rect);
    SetControlID(this, nID);
    m_bCreated = TRUE;
    UpdateData(false);
    show();
    return true;
}

int CGraphWnd::ClientWidth() const {
    return contentsRect().width();
}
int CGraphWnd::ClientHeight() const {
    return contentsRect().height();
}
// The plot in client coordinates, with 70 pixels on the left and 55 below for edits, ticks and
// titles. A client area of 400 by 300 gives 70 to 390 across and 10 to 245 down. PointToValue,
// Draw, PaintFrame and resizeEvent repeat these margins as plain numbers, so they have to change
// together.
CRect CGraphWnd::PlotRect() const {
    return CRect(70, 10, ClientWidth() - 10, ClientHeight() - 55);
}

void CGraphWnd::SetXTitle(const QString& title) {
    m_strXTitle = title;
    update();
}

void CGraphWnd::SetYTitle(const QString& title) {
    m_strYTitle = title;
    update();
}

void CGraphWnd::SetEditsReadOnly(bool x, bool readOnly) {
    (x ? m_pXMinEdit : m_pYMinEdit)->setReadOnly(readOnly);
    (x ? m_pXMaxEdit : m_pYMaxEdit)->setReadOnly(readOnly);
}

// While x autoscaling is on, its edits stay read-only and the wish is only stored;
// AutoScaleX(FALSE) applies it later.
void CGraphWnd::EnableXAxisEdit(BOOL bEnable) {
    m_bXEditsReadOnly = bEnable ? FALSE : TRUE;
    if (!m_bXAutoScale) SetEditsReadOnly(true, m_bXEditsReadOnly);
}

void CGraphWnd::EnableYAxisEdit(BOOL bEnable) {
    m_bYEditsReadOnly = bEnable ? FALSE : TRUE;
    if (!m_bYAutoScale) SetEditsReadOnly(false, m_bYEditsReadOnly);
}

void CGraphWnd::SetLogX(BOOL bLog) {
    // Written as a negation so that a NaN minimum is refused too. The maximum is not tested here;
    // Draw tests both limits before it uses them. A refusal leaves the flag as it was.
    if (bLog && !(m_dXMin > 0.0)) {
        Dialogs::MessageBox(kLogRefused, MB_OK | MB_ICONSTOP);
        return;
    }
    m_bLogX = bLog ? TRUE : FALSE;
    update();
}

void CGraphWnd::SetLogY(BOOL bLog) {
    if (bLog && !(m_dYMin > 0.0)) {
        Dialogs::MessageBox(kLogRefused, MB_OK | MB_ICONSTOP);
        return;
    }
    m_bLogY = bLog ? TRUE : FALSE;
    update();
}

void CGraphWnd::RefuseLogAxis(BOOL* pLog) {
    *pLog = FALSE;
    // Not inside painting: the message waits until it is over.
    QMetaObject::invokeMethod(
        this, [] { Dialogs::MessageBox(kLogRefused, MB_OK | MB_ICONSTOP); }, Qt::QueuedConnection);
}

// The inverse of the mapping in Draw. With x from 0.1 to 1000 on a log axis and a plot 320 wide,
// px 230 gives fx = 160 / 320 = 0.5 and x = 10^(-1 + 4 * 0.5) = 10. Pixel rows count downwards, so
// y starts from the maximum and falls.
BOOL CGraphWnd::PointToValue(double* x, double* y, int px, int py) const {
    const CRect plot = PlotRect();
    // An empty plot is refused as well, so neither division below can be by zero.
    if (!plot.PtInRect(CPoint(px, py)) || plot.IsRectEmpty()) return FALSE;
    const double fx = double(px - 70) / plot.Width();
    const double fy = double(py - 10) / plot.Height();
    if (m_bLogX)
        *x = std::pow(10.0, std::log10(m_dXMin) + (std::log10(m_dXMax) - std::log10(m_dXMin)) * fx);
    else
        *x = m_dXMin + (m_dXMax - m_dXMin) * fx;
    if (m_bLogY)
        *y = std::pow(10.0, std::log10(m_dYMax) - (std::log10(m_dYMax) - std::log10(m_dYMin)) * fy);
    else
        *y = m_dYMax - (m_dYMax - m_dYMin) * fy;
    return TRUE;
}

void CGraphWnd::CopyToClipboard() {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Renders the child edits along with the graph, so the limits appear in the picture.
    render(&image);
    QApplication::clipboard()->setImage(image);
}

bool CGraphWnd::UpdateData(bool bSaveAndValidate) {
    // The exchange stores each value before checking it: a refusal puts
    // all four back.
    const double saved[4] = {m_dXMax, m_dXMin, m_dYMax, m_dYMin};
    // While this is set, OnEditLeft returns at once, so a refusal's message box, which takes the
    // focus from the edit, does not start a second exchange.
    ReentryGuard exchanging(m_bExchanging);
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    exchanging.End();
    if (!dx.Failed()) return true;
    // Only the members go back; the edits are not rewritten here.
    m_dXMax = saved[0], m_dXMin = saved[1], m_dYMax = saved[2], m_dYMin = saved[3];
    return false;
}

// When saving, the new maximum is checked against the minimum still held, and then the new minimum
// against the new maximum. With 20 to 30 held, a maximum of 10 is refused until the minimum has
// been lowered.
void CGraphWnd::DoDataExchange(CDataExchange* pDX) {
    DDX_TextDecimals(pDX, IDC_XMAX, m_dXMax, 2);
    DDV_MinMaxDouble(pDX, m_dXMax, m_dXMin + 0.001, m_dXMaxLimit);
    DDX_TextDecimals(pDX, IDC_XMIN, m_dXMin, 2);
    DDV_MinMaxDouble(pDX, m_dXMin, m_dXMinLimit, m_dXMax);
    DDX_TextDecimals(pDX, IDC_YMAX, m_dYMax, 2);
    DDV_MinMaxDouble(pDX, m_dYMax, m_dYMin + 0.001, m_dYMaxLimit);
    DDX_TextDecimals(pDX, IDC_YMIN, m_dYMin, 2);
    DDV_MinMaxDouble(pDX, m_dYMin, m_dYMinLimit, m_dYMax);
}

void CGraphWnd::OnEditLeft() {
    // The refusal's message and the focus going back are not leaving again.
    if (m_bExchanging) return;
    // Other x limits bring other points into range, so only a change of x calls for a new y fit.
    // The second UpdateData shows the fitted limits in the y edits.
    const double xMin = m_dXMin, xMax = m_dXMax;
    if (UpdateData(true) && (xMin != m_dXMin || xMax != m_dXMax) && m_bYAutoScale) {
        AutoScaleYInRange();
        UpdateData(false);
    }
    update();
}

void CGraphWnd::OnEditTab(bool shift, int id) {
    const int order[4] = {IDC_YMAX, IDC_YMIN, IDC_XMIN, IDC_XMAX};
    const int* at = std::find(order, order + 4, id);
    if (at == order + 4) return;
    // From IDC_YMIN, at index 1, Tab goes to index 2, IDC_XMIN, and Shift+Tab to index 0,
    // IDC_YMAX. Tab on IDC_XMAX gives 4, which is past the end.
    const int next = int(at - order) + (shift ? -1 : 1);
    if (next >= 0 && next < 4) {
        if (Wnd* w = GetDlgItem(order[next]))
            w->Widget()->setFocus(shift ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return;
    }
    // Past either end: the parent's next or previous control.
    QWidget* edit = GetDlgItem(id) ? GetDlgItem(id)->Widget() : nullptr;
    // Qt moves on from the widget that has the focus, so this is done only while the edit still
    // holds it.
    if (edit && edit->hasFocus()) focusNextPrevChild(!shift);
}

// Coming in backwards lands on the last edit in the Tab order, any other way on the first.
void CGraphWnd::focusInEvent(QFocusEvent* e) {
    QFrame::focusInEvent(e);
    (e->reason() == Qt::BacktabFocusReason ? m_pXMaxEdit : m_pYMaxEdit)->setFocus(e->reason());
}

void CGraphWnd::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // Child geometry counts from the widget's corner, inside which the border lies, while the
    // layout below counts from the client area; this offset joins the two.
    const QPoint o = contentsRect().topLeft();
    const int cx = ClientWidth(), cy = ClientHeight();
    // 40 pixels and the room our edits' frames take beyond a bare border,
    // so that "-1000.00" shows whole: the y limits and x maximum grow to the
    // left and keep their right edges, the x minimum grows to the right.
    constexpr int extra = 8; // the edit's frame and margins, 4 a side
    const auto place = [o](CGraphEdit* edit, int x, int y) {
        edit->setGeometry(o.x() + x, o.y() + y, 40 + extra, 17);
    };
    // The left edge is 10 - 8 = 2 and the width 48, so the edit ends at 50, where PaintFrame
    // starts the axis ticks. The x maximum likewise ends at cx - 10, the right edge of the plot.
    place(m_pYMaxEdit, 10 - extra, 10);
    place(m_pYMinEdit, 10 - extra, cy - 80);
    place(m_pXMinEdit, 60, cy - 35);
    place(m_pXMaxEdit, cx - 50 - extra, cy - 35);
    m_ptXTitle = QPoint((cx - 70) / 2 + 60, m_bTitlesLowered ? cy - 15 : cy - 30);
    m_ptYTitle = QPoint(25, (cy - 55) / 2 - (m_bTitlesLowered ? 20 : 0));
}

void CGraphWnd::PaintFrame(CDC* dc) {
    const int right = ClientWidth(), bottom = ClientHeight();
    DCSaver saved(dc);
    dc->SelectFont(m_font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetTextAlign(TA_CENTER | TA_TOP);
    dc->TextOut(m_ptXTitle.x(), m_ptXTitle.y(), ToAnsi(m_strXTitle));
    dc->TextOut(m_ptYTitle.x(), m_ptYTitle.y(), ToAnsi(m_strYTitle));

    dc->SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    dc->MoveTo(50, 10);
    dc->LineTo(60, 10);
    dc->LineTo(60, bottom - 55);
    dc->LineTo(50, bottom - 55);
    // Halfway down the axis: with a client height of 300 this is 235 / 2 + 10 = 127.
    const int m = (bottom - 65) / 2 + 10;
    dc->MoveTo(50, m);
    dc->LineTo(60, m);
    dc->TextOut(25, m, Format2(MiddleValue(m_dYMin, m_dYMax, m_bLogY)));
    dc->MoveTo(70, bottom - 35);
    dc->LineTo(70, bottom - 45);
    dc->LineTo(right - 10, bottom - 45);
    dc->LineTo(right - 10, bottom - 35);
    const int c = (right - 80) / 2 + 70;
    dc->MoveTo(c, bottom - 35);
    dc->LineTo(c, bottom - 45);
    dc->TextOut(c, bottom - 35, Format2(MiddleValue(m_dXMin, m_dXMax, m_bLogX)));

    // Stored for paintEvent, which clips to it, so PaintFrame has to run before the curves are
    // drawn.
    m_rcPlot = PlotRect();
    const CRect& p = m_rcPlot;
    // At least two lines each way are needed, as the spacing divides by the count less one. Five
    // columns over 70 to 390 stand 80 pixels apart, the first and last on the plot's edges.
    if (m_bGrid && m_nGridColumns > 1 && m_nGridRows > 1) {
        dc->SelectPen(LogPen{PS_DOT, 1, RGB(128, 128, 128)});
        for (int i = 0; i < m_nGridColumns; ++i) {
            const int x = p.left + (p.Width() * i) / (m_nGridColumns - 1);
            dc->MoveTo(x, p.top);
            dc->LineTo(x, p.bottom);
        }
        for (int j = 0; j < m_nGridRows; ++j) {
            const int y = p.top + (p.Height() * j) / (m_nGridRows - 1);
            dc->MoveTo(p.left, y);
            dc->LineTo(p.right, y);
        }
    }
    // Drawn before Draw runs, so the curves lie over the mark.
    if (m_bShowMark && m_bMarkPlaced) {
        dc->SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
        dc->MoveTo(m_ptMark.x() - 10, m_ptMark.y());
        dc->LineTo(m_ptMark.x() + 10, m_ptMark.y());
        dc->MoveTo(m_ptMark.x(), m_ptMark.y() - 10);
        dc->LineTo(m_ptMark.x(), m_ptMark.y() + 10);
    }
}

void CGraphWnd::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e); // the border
    const QRect c = contentsRect();
    QPainter painter(this);
    painter.setClipRect(c);
    CDC dc(&painter);
    // Moves the drawing origin to the client area's corner, so that PaintFrame and Draw need not
    // know the border's width.
    dc.SetWindowOrg(-c.left(), -c.top());
    PaintFrame(&dc);
    const CRect& p = m_rcPlot;
    // One row more than the plot's height, since Draw puts the y minimum on plot.bottom itself.
    dc.IntersectClipRect(QRect(p.left, p.top, p.Width(), p.Height() + 1));
    Draw(&dc);
}

// Only the flag is cleared, which keeps PaintFrame from drawing the mark; m_ptMark still tells
// which area to repaint.
void CGraphWnd::ClearMark() {
    if (!m_bMarkPlaced) return;
    m_bMarkPlaced = false;
    update(MarkArea(m_ptMark));
}

// Ten pixels each side of the centre make 21, moved from client to widget coordinates for update
// and repaint.
QRect CGraphWnd::MarkArea(QPoint mark) const {
    const QPoint o = contentsRect().topLeft();
    return QRect(mark.x() - 10 + o.x(), mark.y() - 10 + o.y(), 21, 21);
}

void CGraphWnd::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        const QPoint pt = e->position().toPoint() - contentsRect().topLeft();
        double x = 0.0, y = 0.0;
        if (PointToValue(&x, &y, pt.x(), pt.y())) {
            const QPoint old = m_ptMark;
            m_ptMark = pt;
            // Set even while marks are hidden, so that turning them on shows the last point
            // measured.
            m_bMarkPlaced = true;
            if (m_bShowMark) {
                // m_ptMark already holds the new point, so repainting the old area erases the old
                // cross.
                repaint(MarkArea(old));
                repaint(MarkArea(pt));
            }
            // Sent, not posted: the message carries the addresses of two locals, so the parent
            // must take the values before it returns.
            if (Wnd* parent = GetParentWnd())
                parent->SendMessage(WM_GRAPH_POINT, WPARAM(&x), LPARAM(&y));
        }
    }
    QFrame::mousePressEvent(e);
}

// ---- CSeriesGraphWnd ----

CSeriesGraphWnd::CSeriesGraphWnd(QWidget* parent) : CGraphWnd(parent) {}

CSeriesGraphWnd::~CSeriesGraphWnd() = default;

// Keeps the pointers, not the values, and takes a negative count as zero. Both autoscale settings
// are applied again: one that is on fits its axis to the new points, one that is off leaves the
// limits alone. With both off nothing here asks for a repaint, so the caller has to. Returns the
// number of series now held.
int CSeriesGraphWnd::AddSeries(const double* x, const double* y, int count, COLORREF colour,
                               int marker, BOOL line) {
    m_series.push_back(
        std::make_unique<Series>(Series{x, y, std::max(count, 0), colour, marker, line}));
    AutoScaleX(m_bXAutoScale);
    AutoScaleY(m_bYAutoScale);
    return int(m_series.size());
}

void CSeriesGraphWnd::RemoveAllSeries() {
    m_series.clear();
}

// Changes only the series present now; one added later brings its own line flag.
void CSeriesGraphWnd::SetSeriesStyle(BOOL bLine) {
    for (auto& s : m_series)
        s->line = bLine;
    update();
}

void CSeriesGraphWnd::Draw(CDC* pDC) {
    // This has to precede the scale below: RefuseLogAxis clears the flag, and the rest of this
    // paint then uses the linear scale.
    if (m_bLogX && (m_dXMin <= 0.0 || m_dXMax <= 0.0)) RefuseLogAxis(&m_bLogX);
    if (m_bLogY && (m_dYMin <= 0.0 || m_dYMax <= 0.0)) RefuseLogAxis(&m_bLogY);
    const CRect plot = PlotRect();
    m_dXPixelsPerUnit =
        plot.Width() / (m_bLogX ? std::log10(m_dXMax) - std::log10(m_dXMin) : m_dXMax - m_dXMin);
    // Pixels per unit, or per decade on a log axis. For -75 to 25 over 235 rows it is 2.35, so a y
    // of 0 lies 75 * 2.35 = 176.25, cut to 176, rows above plot.bottom.
    m_dYPixelsPerUnit =
        plot.Height() / (m_bLogY ? std::log10(m_dYMax) - std::log10(m_dYMin) : m_dYMax - m_dYMin);
    // One pixel wider all round, so that points lying exactly on the right and bottom edges count
    // as inside.
    CRect near = plot;
    near.InflateRect(1, 1);
    const int k = m_nMarkerSize;
    // A point is a pixel only when both its offsets are.
    const auto toPixel = [&](double x, double y, QPoint* out) {
        int dx = 0, dy = 0;
        if (!PixelOffset(x, m_dXMin, m_dXPixelsPerUnit, m_bLogX, &dx) ||
            !PixelOffset(y, m_dYMin, m_dYPixelsPerUnit, m_bLogY, &dy))
            return false;
        *out = QPoint(70 + dx, plot.bottom - dy);
        return true;
    };
    for (const auto& s : m_series) {
        pDC->SelectPen(LogPen{PS_SOLID, 1, s->colour});
        pDC->SelectBrush(LogBrush{true, 0});
        QPoint pt;
        for (int i = 0; i < s->count; ++i) {
            if (!toPixel(s->x[i], s->y[i], &pt) || !near.PtInRect(CPoint(pt.x(), pt.y()))) continue;
            const int px = pt.x(), py = pt.y();
            switch (s->marker) {
            case 0:
                // Without a marker or a line the point would not show at all, so it gets a single
                // pixel.
                if (!s->line) pDC->SetPixel(px, py, s->colour);
                break;
            case 1:
                pDC->Ellipse(px - k, py - k, px + k, py + k);
                break;
            case 2:
                pDC->MoveTo(px, py - k);
                pDC->LineTo(px, py + k);
                pDC->MoveTo(px - k, py);
                pDC->LineTo(px + k, py);
                break;
            case 3:
                pDC->MoveTo(px - k, py - k);
                pDC->LineTo(px + k, py + k);
                pDC->MoveTo(px - k, py + k);
                pDC->LineTo(px + k, py - k);
                break;
            default:
                break;
            }
        }
        // The count test also guards the reading of the first point below.
        if (!s->line || s->count == 0) continue;
        // A point that is no pixel breaks the line: the next one starts afresh.
        bool broken = !toPixel(s->x[0], s->y[0], &pt);
        if (!broken) pDC->MoveTo(pt.x(), pt.y());
        for (int i = 1; i < s->count; ++i) {
            if (!toPixel(s->x[i], s->y[i], &pt)) {
                broken = true;
                continue;
            }
            // A segment is drawn when its end point is in the plot, even if its start is not; the
            // clip set in paintEvent cuts off what lies outside. An end point outside only moves
            // the pen there.
            if (!broken && near.PtInRect(CPoint(pt.x(), pt.y())))
                pDC->LineTo(pt.x(), pt.y());
            else
                pDC->MoveTo(pt.x(), pt.y());
            broken = false;
        }
    }
}

// Turning it off keeps the present limits and gives the edits back the state chosen by
// EnableXAxisEdit. Turning it on fits the axis to the finite x values of all series; if there are
// none, the x limits stay.
void CSeriesGraphWnd::AutoScaleX(BOOL bOn) {
    m_bXAutoScale = bOn ? TRUE : FALSE;
    if (!bOn) {
        SetEditsReadOnly(true, m_bXEditsReadOnly);
        return;
    }
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (const auto& s : m_series)
        for (int i = 0; i < s->count; ++i) {
            const double x = s->x[i];
            if (!std::isfinite(x)) continue;
            lo = any ? std::min(lo, x) : x;
            hi = any ? std::max(hi, x) : x;
            any = true;
        }
    if (any) {
        m_dXMin = std::max(RoundDownSignificant(lo, 2), m_dXMinLimit);
        m_dXMax = std::min(RoundUpSignificant(hi, 2), m_dXMaxLimit);
    }
    // Must follow the new x limits, because the y fit counts only points between them.
    if (m_bYAutoScale) AutoScaleYInRange();
    UpdateData(false);
    update();
    SetEditsReadOnly(true, true);
}

void CSeriesGraphWnd::AutoScaleY(BOOL bOn) {
    m_bYAutoScale = bOn ? TRUE : FALSE;
    if (!bOn) {
        SetEditsReadOnly(false, m_bYEditsReadOnly);
        return;
    }
    AutoScaleYInRange();
    UpdateData(false);
    update();
    SetEditsReadOnly(false, true);
}

// Sets the y limits and nothing else; the callers refresh the edits and repaint.
void CSeriesGraphWnd::AutoScaleYInRange() {
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (const auto& s : m_series)
        for (int i = 0; i < s->count; ++i) {
            const double x = s->x[i], y = s->y[i];
            if (x > m_dXMax) break; // the points come in ascending x
            if (x < m_dXMin || !std::isfinite(y)) continue;
            lo = any ? std::min(lo, y) : y;
            hi = any ? std::max(hi, y) : y;
            any = true;
        }
    // With no point in range the axis falls back to 0 to 1.
    if (!any) {
        m_dYMin = 0.0;
        m_dYMax = 1.0;
        return;
    }
    m_dYMax = std::min(RoundUpSignificant(hi, 2), m_dYMaxLimit);
    m_dYMin = std::max(RoundDownSignificant(lo, 2), m_dYMinLimit);
    // A flat curve would leave Draw dividing by zero: if both limits come out as 5, the axis
    // becomes 4.999 to 5.001.
    if (m_dYMax - m_dYMin < 0.001) {
        m_dYMax += 0.001;
        m_dYMin -= 0.001;
    }
}
