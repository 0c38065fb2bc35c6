/*
 * Measures and draws the movable trace names over the sweep display. The text size is taken once,
 * at construction, and GetRect adds it to the current position, while name, colour and visibility
 * are looked up at each drawing through pointers and the global view. The pointed-to name and
 * colour must therefore outlive the label.
 */
#include "scope/TraceID.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include "app/VoltarisApp.h"
#include "platform/ui/DC.h"
#include "platform/ui/Fonts.h"
#include "scope/ScopeData.h"
#include "scope/ScopeView.h"

DEFINE_SERIAL(CTraceID, CAddIn, 1)

QFont CTraceID::LabelFont() {
    if (CVoltarisApp* app = VoltarisApp(); app && !app->m_fontNormal.family().isEmpty())
        return app->m_fontNormal;
    // Before the main frame made the application's fonts: the same 8 points.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // At 96 dots per inch, 8 points give 10.67 pixels, which rounds to 11; without a screen that
    // resolution is assumed.
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return MakeFont(FontSpec{"Ms Sans Serif", -int(8.0 * dpi / 72.0 + 0.5), 400});
}

CTraceID::CTraceID(const std::string* pName, const COLORREF* pColour, CDC* pDC)
    : m_pName(pName), m_pColour(pColour) {
    const QFont font = LabelFont();
    QSize size;
    if (pDC) {
        const QFont old = pDC->SelectFont(font);
        size = pDC->GetTextExtent(Text());
        pDC->SelectFont(old);
    } else {
        const QFontMetrics fm(font);
        size = QSize(fm.horizontalAdvance(FromAnsi(Text())), fm.height());
    }
    m_extent = CSize(size.width(), size.height());
}

CRect* CTraceID::GetRect(CRect* pRect) const {
    *pRect = CRect(m_x, m_y, m_x + m_extent.cx, m_y + m_extent.cy);
    return pRect;
}

void CTraceID::Draw(CDC* pDC, int nIndex) {
    CScopeData* data = g_pScopeView ? g_pScopeView->ScopeData() : nullptr;
    if (!data || !data->IsTraceShown(nIndex)) return;

    DCSaver saved(pDC);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectFont(LabelFont());
    // Outside the framed trace area the form's background would show through.
    const CRect& trace = g_pScopeView->TraceRect();
    const CRect label = Rect();
    // The union equals the trace rectangle only when the label lies wholly inside it. With a trace
    // area ending at x 400, a label from 390 to 420 widens the union to 420 and gets the patch.
    if (label.Union(trace) != trace)
        pDC->FillSolidRect(QRect(label.left, label.top, label.Width(), label.Height()),
                           RGB(255, 255, 255));
    pDC->SetTextColor(m_pColour ? *m_pColour : RGB(0, 0, 0));
    pDC->TextOut(m_x, m_y, Text());
}
