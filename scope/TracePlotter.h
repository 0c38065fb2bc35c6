#pragma once
// Draws one trace of the sweep display incrementally, one segment per step.
// A step writes the newest segment straight into the pixels of the view's
// off-screen trace image (this is the hot path of the sweep models: no
// painter, no allocation) and widens a dirty rectangle, which the view takes
// at the display's pace and passes to update(); the window is then painted
// from the image. The markers in the margin left of the plot are overlay
// state: the plotter keeps their rows and the view paints them in its
// paintEvent with PaintMarks.
//
// Coordinates are plot coordinates: the origin at the plot rectangle's
// top-left corner, which is the trace image's origin too. Markers lie at
// negative x. Lines follow the end-point rule: the last pixel is not drawn.

#include <QRect>
#include <array>

#include "platform/core/Types.h"

class CAxisScaleCtrl;
class CDC;
class QImage;

// The x pixel (plot coordinates) of the current sample; each model's step
// sets it before calling PlotTo or DrawBaseBar.
extern int g_nPlotX;

class CTracePlotter {
public:
    // The row of a marker that is not shown.
    static constexpr int kNoMarker = 32000;

    CTracePlotter();
    virtual ~CTracePlotter();
    CTracePlotter(const CTracePlotter&) = delete;
    CTracePlotter& operator=(const CTracePlotter&) = delete;

    // The axis window that scales the trace, and step mode. Without an axis
    // nothing is drawn.
    void SetAxis(CAxisScaleCtrl* pAxis, BOOL bStep);
    void SetStepMode(BOOL bStep) { m_bStep = bStep; }
    // Colour and visibility (bThickPen: the base bar may be drawn); the trace
    // restarts at x 0 at the row of dStart.
    void SetPen(COLORREF colour, double dStart, BOOL bVisible, BOOL bThickPen);
    // Restarts the trace at x 0 at the row of value.
    void MoveTo(double value);

    // The image every segment goes to; 32-bit images (Format_RGB32, the
    // ARGB32 formats) are written directly, others pixel by pixel. Null
    // draws nothing. The image may be remade in place (same object).
    void BeginRun(QImage* pTraceImage) { m_pImage = pTraceImage; }

    // Draws the segment to (g_nPlotX, row of value): nothing when hidden, or
    // when neither x nor row changed; in step mode across, then down. NaN
    // draws nothing and lifts the pen: the next value starts afresh there.
    void PlotTo(double value) { PlotTo(g_nPlotX, value); }
    void PlotTo(int x, double value);
    // A 2-pixel bar along the axis's bottom row from the last x to g_nPlotX
    // (rows bottom - 1 and bottom); the last point stays. Only with the
    // thick pen asked for in SetPen.
    void DrawBaseBar() { DrawBaseBar(g_nPlotX); }
    void DrawBaseBar(int x);
    // Rolling display: the image was scrolled by dx pixels.
    void OffsetLastX(int dx) { m_nLastX += dx; }

    // Margin markers (overlay state; each change widens the dirty rect).
    // The level marker: a tick from x -8 to -1 in the trace colour; only
    // when visible; an unchanged row changes nothing.
    void DrawLevelMarker(double value);
    void EraseLevelMarker();
    // A black tick from x -8 to -1 at the row of value (bBlack), or the
    // removal of a black tick there (white); only when visible.
    void DrawLevelTick(double value, BOOL bBlack);
    // An inverted tick from x -15 to -5 (no visibility test).
    void DrawXorMarker(double value);
    void EraseXorMarker();
    // Forgets every marker (the display was cleared).
    void ClearMarks();
    // Paints the markers; pDC's origin must be the plot's top-left corner.
    void PaintMarks(CDC* pDC) const;

    // What changed since the last call, in plot coordinates (markers at
    // negative x included); empty when nothing. Resets it.
    QRect TakeDirtyRect();

    COLORREF Colour() const { return m_colour; }
    int LastX() const { return m_nLastX; }
    int LastY() const { return m_nLastY; }
    int LevelMarkerY() const { return m_nLevelY; }
    int XorMarkerY() const { return m_nXorY; }
    BOOL IsVisible() const { return m_bVisible; }
    BOOL StepMode() const { return m_bStep; }
    CAxisScaleCtrl* Axis() const { return m_pAxis; }

private:
    static constexpr int kMaxTicks = 8;

    int Row(double value) const;
    void Line(int x0, int y0, int x1, int y1);
    void FillSpan(int x0, int x1, int y); // columns [x0, x1) of one row, clipped
    void Dirty(int x0, int y0, int x1, int y1);
    void DirtyMarkRow(int y);

    COLORREF m_colour = RGB(0, 0, 0);
    uint32_t m_argb = 0xFF000000;
    int m_nLastX = 0;
    int m_nLastY = 0;
    int m_nLevelY = kNoMarker;
    int m_nXorY = kNoMarker;
    BOOL m_bStep = FALSE;
    BOOL m_bThickPen = FALSE;
    BOOL m_bVisible = TRUE;
    bool m_bPenUp = false; // the last value was not a number
    CAxisScaleCtrl* m_pAxis = nullptr;
    QImage* m_pImage = nullptr;
    std::array<int, kMaxTicks> m_ticks{};
    int m_nTicks = 0;
    // Dirty rectangle, inclusive bounds; empty while left > right.
    int m_dirtyL = 1, m_dirtyT = 1, m_dirtyR = 0, m_dirtyB = 0;
};
