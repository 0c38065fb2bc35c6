/*
 * Paints a dwell-time histogram with its axes, bars and title, and manages the edit field for its
 * timebase. DrawAll rebuilds the picture from the bins, while a single grown bar is filled
 * straight into the image; both take their rectangle from BarRect, so they agree to the pixel. The
 * timebase passes from the field through UpdateData into m_dTimebase and on to the patch data. The
 * global run state decides whether the mean is shown and whether a double click sends the
 * subclass's command to the parent.
 */
#include "models/patch/PatchHistogram.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "framework/SmallControls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Resources.h"

// Null until the view sets it, so the methods here test it before use.
CPatchData* g_pPatchData = nullptr;

namespace {
constexpr COLORREF kGrey = RGB(128, 128, 128);

// The format must take a double here and an int in the overload below; text beyond 63 characters
// is cut off.
std::string Printf(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}
std::string Printf(const char* format, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Without an application object the fonts are built here, so the histogram can still draw and
// measure text.
QFont AppFont(bool heading) {
    if (CVoltarisApp* app = VoltarisApp()) return heading ? app->m_fontHeading : app->m_fontNormal;
    FontSpec s;
    s.face = "Ms Sans Serif";
    s.height = heading ? -13 : -11;
    s.weight = heading ? 700 : 400;
    s.italic = heading;
    return MakeFont(s);
}
} // namespace

CRuntimeHistogram::CRuntimeHistogram(QWidget* parent, int id, const char* name)
    : CImageWnd(parent, id, name, true) {
    m_pField = new CTabEdit(this);
    SetControlID(m_pField, IDC_HIST_TIMEBASE);
    m_pField->setAlignment(Qt::AlignRight);
    m_pField->setGeometry(5, 5, 35, 20);
    Resources::RegisterString(IDC_HIST_TIMEBASE, "Set the timebase of the histogram (maximum bin)");
    m_pField->setToolTip("Set the timebase of the histogram (maximum bin)");
    connect(m_pField, &QLineEdit::editingFinished, this, [this] { OnFieldKillFocus(); });
    SetFieldReadOnly(false);
    QPalette pw = palette();
    pw.setColor(QPalette::Window, Qt::white);
    setPalette(pw);
}

CRuntimeHistogram::~CRuntimeHistogram() = default;

void CRuntimeHistogram::Reset(BOOL bDrawBars) {
    std::fill(std::begin(m_nBins), std::end(m_nBins), 0);
    m_nDivisor = 1;
    m_dMean = 0.0;
    m_bDrawBars = bDrawBars;
    Redraw();
    // Redraw only schedules a paint; this shows the emptied histogram before control returns to
    // the caller.
    repaint();
}

void CRuntimeHistogram::SetTimebase(double dTimebase) {
    m_dTimebase = dTimebase;
    UpdateData(false);
}

void CRuntimeHistogram::LoadTimebase() {
    if (g_pPatchData) SetTimebase(*DataTimebase(*g_pPatchData));
}

void CRuntimeHistogram::SetFieldReadOnly(bool bReadOnly) {
    m_bReadOnly = bReadOnly;
    m_pField->setReadOnly(bReadOnly);
    QPalette p = m_pField->palette();
    p.setColor(QPalette::Text, bReadOnly ? Qt::black : Qt::red);
    p.setColor(QPalette::Base, Qt::white);
    m_pField->setPalette(p);
}

bool CRuntimeHistogram::UpdateData(bool bSave) {
    CDataExchange dx(this, bSave);
    // Validation works on a copy, so a refused entry leaves m_dTimebase unchanged.
    double v = m_dTimebase;
    DDX_Text(&dx, IDC_HIST_TIMEBASE, v);
    DDV_MinMaxDouble(&dx, v, kPatchMinTimebase, kPatchMaxTimebase);
    if (dx.Failed()) return false;
    m_dTimebase = v;
    return true;
}

void CRuntimeHistogram::OnFieldKillFocus() {
    // Moving the focus during validation can emit editingFinished again; the flag stops that
    // second entry. A read-only field is never read back.
    if (m_bValidating || m_bReadOnly) return;
    m_bValidating = true;
    if (UpdateData(true)) {
        if (g_pPatchData) *DataTimebase(*g_pPatchData) = m_dTimebase;
        Redraw();
    }
    m_bValidating = false;
}

int CRuntimeHistogram::MinimumWidth() {
    const QFontMetrics fm(AppFont(false));
    const int label = fm.horizontalAdvance("count") + 2;
    // The count label ends at logical x = 33 of 210, so the width must give those 33 units at
    // least the label's pixels. Adding 32 rounds the division up: a label of 30 gives 191, where
    // 190 would be too narrow.
    return (label * kLogicalWidth + 32) / 33;
}

// A bin takes 4 logical units, 2 of them filled, and stands on y = 180. In a client area of 420 x
// 440, bin 0 with h = 10 runs from x = 80 to 84 and y = 340 to 360, which is 4 x 20 pixels; the 1
// is subtracted because QRect includes its last pixel.
QRect CRuntimeHistogram::BarRect(int bin, int h) const {
    const int cx = ClientWidth(), cy = ClientHeight();
    const int l = LogicalDC::MapTo(40 + 4 * bin, cx, kLogicalWidth);
    const int r = LogicalDC::MapTo(42 + 4 * bin, cx, kLogicalWidth);
    const int t = LogicalDC::MapTo(180 - h, cy, kLogicalHeight);
    const int b = LogicalDC::MapTo(180, cy, kLogicalHeight);
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void CRuntimeHistogram::DrawAll(CDC& dc) {
    LogicalDC g(dc, kLogicalWidth, kLogicalHeight, ClientWidth(), ClientHeight());
    DCSaver saved(&dc);
    dc.SelectFont(AppFont(false));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SelectPen({PS_SOLID, 1, RGB(0, 0, 0)});
    g.MoveTo(40, 187);
    g.LineTo(40, 182);
    g.LineTo(196, 182);
    g.LineTo(196, 187);
    g.Line(118, 182, 118, 187);
    g.Text(40, 186, "0 ms");
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    g.Text(118, 186, Printf("%3.0lf", m_dTimebase * 0.5));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    // Marks the left edge of the last bin, 40 + 4 * 39 = 196, which also collects the longer
    // sojourns.
    g.Text(196, 186, "+");

    g.MoveTo(33, 180);
    g.LineTo(38, 180);
    g.LineTo(38, 30);
    g.LineTo(33, 30);
    g.Line(33, 105, 38, 105);
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    g.Text(33, 180, "0");
    g.Text(33, 160, "count");
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    // Halfway up the axis. With a full scale of 150 and divisor 2 this reads 150 and the top reads
    // 300.
    g.Text(33, 105, Printf("%d", m_nFullScale * m_nDivisor / 2));
    g.Text(33, 30, Printf("%d", m_nFullScale * m_nDivisor));

    dc.SelectPen({PS_DOT, 1, kGrey});
    for (int y = 30; y <= 180; y += 30)
        g.Line(40, y, 196, y);
    for (int x = 40; x <= 195; x += 31)
        g.Line(x, 180, x, 30);

    if (m_bDrawBars)
        for (int b = 0; b < kBins; ++b) {
            // Integer division: with divisor 2 a count of 1 gives height 0 and no bar, a count of
            // 5 gives 2.
            const int h = m_nBins[b] / m_nDivisor;
            if (h > 0) dc.FillSolidRect(BarRect(b, h), kBarColour);
        }
    if (g_nRunState == RUN_ENDED) {
        dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
        g.Text(3, 217, Printf("Mean sojourn = %.3lf ms", m_dMean));
    }
    dc.SelectFont(AppFont(true));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    g.Text(5, 5, Title());
}

void CRuntimeHistogram::resizeEvent(QResizeEvent* e) {
    // Has to run first, since its Redraw sets the client size read below.
    CImageWnd::resizeEvent(e);
    const int cx = ClientWidth(), cy = ClientHeight();
    // The font follows the histogram's size up to the 8 points of the axis
    // labels beside it, and the field is as high as that font needs: a
    // large window gives it no taller box.
    FontSpec s;
    s.face = "Ms Sans Serif";
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    const int eightPoints = int(dpi * 8.0 / 72.0 + 0.5);
    // At 96 dpi the upper limit is 11 pixels: a client height of 220 gives 10, a height of 440 is
    // held at 11, and 110 is raised to 6.
    s.height = -std::clamp(int(dpi * cy / kLogicalHeight * 8.0 / 72.0), 6, eightPoints);
    m_pField->setFont(MakeFont(s));
    // The size hint depends on the font, so it is asked for after setFont.
    const int h = std::min(cy * 9 / 110, m_pField->sizeHint().height());
    m_pField->setGeometry(cx * 57 / 70, cy * 93 / 110, cx * 5 / 42, std::max(h, 1));
}

void CRuntimeHistogram::mouseDoubleClickEvent(QMouseEvent* e) {
    // During a run the double click sends no command; the base class gets the event either way.
    if (g_nRunState == RUN_ENDED)
        if (Wnd* parent = GetParentWnd()) parent->OnCmdMsg(DoubleClickCommand());
    QWidget::mouseDoubleClickEvent(e);
}
