/*
 * Draws the two kinds of datum line, gives their grab bands and shows them as overlay feedback
 * during a drag. A line stores only its position; its length is taken from the shared display
 * rectangle at each call, so a changed plot size needs no update of the lines. A drag must begin
 * with a bStart call, which records the grip that later feedback positions add back.
 */
#include "scope/DatumLine.h"

#include "platform/ui/DC.h"
#include "platform/ui/MouseLoop.h"
#include "platform/ui/Wnd.h"

DEFINE_SERIAL(CDatumLine, CAddIn, 1)
DEFINE_SERIAL(CVertDatumLine, CDatumLine, 1)
DEFINE_SERIAL(CHorzDatumLine, CDatumLine, 1)

namespace {
// The line is drawn 3 pixels inside its 7-pixel grab band.
constexpr int kLineOffset = 3;
// Three pixels on each side of a one-pixel line make 7, so the line lies in the middle of its
// band.
constexpr int kGrabWidth = 7;

void ShowFeedback(Wnd* pWnd, const QLine& line) {
    if (FeedbackOverlay* o = FeedbackOverlay::For(pWnd ? pWnd->Widget() : nullptr))
        o->SetLines({line});
}
} // namespace

// ---- CVertDatumLine ----

void CVertDatumLine::Draw(CDC* pDC, int nIndex) {
    (void)nIndex;
    const CRect& d = DisplayRect();
    pDC->MoveTo(m_x + kLineOffset, d.top);
    pDC->LineTo(m_x + kLineOffset, d.bottom);
}

CRect* CVertDatumLine::GetRect(CRect* pRect) const {
    const CRect& d = DisplayRect();
    *pRect = CRect(m_x, d.top, m_x + kGrabWidth, d.bottom);
    return pRect;
}

void CVertDatumLine::GetPlacementMargins(int* pTop, int* pBottom, int* pLeft, int* pRight) const {
    *pTop = *pBottom = 0;
    *pLeft = *pRight = kLineOffset;
}

QLine CVertDatumLine::FeedbackLine(int x, int y) const {
    (void)y;
    const CRect& d = DisplayRect();
    // With m_x 100 taken hold of at x 102, m_grabDx is -2; a pointer at 150 then puts the band at
    // 148 and the line at 151.
    const int lineX = x + m_grabDx + kLineOffset;
    // The last pixel of a line is not drawn; the overlay's ends are inclusive.
    return QLine(lineX, d.top, lineX, d.bottom - 1);
}

void CVertDatumLine::DrawDragFeedback(Wnd* pWnd, int x, int y, bool bStart) {
    if (bStart) {
        // The grip: where on the line the pointer took hold.
        m_grabDx = m_x - x;
        m_grabDy = m_y - y;
    }
    m_lastX = x;
    m_lastY = y;
    ShowFeedback(pWnd, FeedbackLine(x, y));
}

// ---- CHorzDatumLine ----

void CHorzDatumLine::Draw(CDC* pDC, int nIndex) {
    (void)nIndex;
    const CRect& d = DisplayRect();
    pDC->MoveTo(d.left, m_y + kLineOffset);
    pDC->LineTo(d.right, m_y + kLineOffset);
}

CRect* CHorzDatumLine::GetRect(CRect* pRect) const {
    const CRect& d = DisplayRect();
    *pRect = CRect(d.left, m_y, d.right, m_y + kGrabWidth);
    return pRect;
}

void CHorzDatumLine::GetPlacementMargins(int* pTop, int* pBottom, int* pLeft, int* pRight) const {
    *pTop = *pBottom = kLineOffset;
    *pLeft = *pRight = 0;
}

QLine CHorzDatumLine::FeedbackLine(int x, int y) const {
    (void)x;
    const CRect& d = DisplayRect();
    const int lineY = y + m_grabDy + kLineOffset;
    return QLine(d.left, lineY, d.right - 1, lineY);
}

void CHorzDatumLine::DrawDragFeedback(Wnd* pWnd, int x, int y, bool bStart) {
    if (bStart) {
        m_grabDx = m_x - x;
        // Taken once per drag, so the band keeps its distance from the pointer: m_y 80 held at 84
        // gives -4.
        m_grabDy = m_y - y;
    }
    m_lastX = x;
    m_lastY = y;
    ShowFeedback(pWnd, FeedbackLine(x, y));
}
