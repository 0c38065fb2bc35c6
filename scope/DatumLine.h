#pragma once
// Datum lines: user-placed reference lines across the whole plot, vertical
// (a time mark) or horizontal (a level mark). They are add-ins kept in the
// sweep model data and stored with the document under their class names.

#include <QLine>

#include "app/AddIn.h"

class CDatumLine : public CAddIn {
    DECLARE_SERIAL(CDatumLine)
public:
    CDatumLine() = default;
    CDatumLine(int x, int y) { m_x = x, m_y = y; }

    // The plot rectangle of the current sweep view, shared by every datum
    // line: it gives their length. Empty until a sweep view lays out.
    static void SetDisplayRect(const CRect& rc) { s_rcDisplay = rc; }
    static const CRect& DisplayRect() { return s_rcDisplay; }

private:
    static inline CRect s_rcDisplay;
};

class CVertDatumLine : public CDatumLine {
    DECLARE_SERIAL(CVertDatumLine)
public:
    CVertDatumLine() = default;
    CVertDatumLine(int x, int y) : CDatumLine(x, y) {}

    // A line at x + 3 from the display's top to its bottom, in the current pen.
    void Draw(CDC* pDC, int nIndex) override;
    // (x, display top, x + 7, display bottom).
    CRect* GetRect(CRect* pRect) const override;
    // 3 pixels left and right of the hot spot, so the line lies at the click.
    void GetPlacementMargins(int* pTop, int* pBottom, int* pLeft, int* pRight) const override;
    // The line where it would land, as overlay feedback over pWnd.
    void DrawDragFeedback(Wnd* pWnd, int x, int y, bool bStart) override;

private:
    // The feedback line for a pointer at (x, y), after a drag started.
    QLine FeedbackLine(int x, int y) const;
};

class CHorzDatumLine : public CDatumLine {
    DECLARE_SERIAL(CHorzDatumLine)
public:
    CHorzDatumLine() = default;
    CHorzDatumLine(int x, int y) : CDatumLine(x, y) {}

    // A line at y + 3 from the display's left to its right, in the current pen.
    void Draw(CDC* pDC, int nIndex) override;
    // (display left, y, display right, y + 7).
    CRect* GetRect(CRect* pRect) const override;
    // 3 pixels above and below the hot spot.
    void GetPlacementMargins(int* pTop, int* pBottom, int* pLeft, int* pRight) const override;
    void DrawDragFeedback(Wnd* pWnd, int x, int y, bool bStart) override;

private:
    QLine FeedbackLine(int x, int y) const;
};
