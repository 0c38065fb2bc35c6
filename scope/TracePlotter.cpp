/*
 * Turns values into rows through the axis window and draws each trace as joined segments in the
 * off-screen image. PlotTo starts from the remembered last point, clips through Line or FillSpan,
 * and gathers the touched pixels in one dirty rectangle until TakeDirtyRect hands it over. Margin
 * marks never enter the image: they are kept as rows, their changes widen the same rectangle, and
 * PaintMarks draws them. Set the axis before SetPen or MoveTo, since these compute the starting
 * row from it.
 */
#include "scope/TracePlotter.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdint>

#include "platform/ui/DC.h"
#include "scope/AxisScaleCtrl.h"

int g_nPlotX = 0;

namespace {
constexpr int kLimit = CAxisScaleCtrl::kPixelLimit;

// Bounds a coordinate so that differences between two of them stay small enough for the integer
// arithmetic in Line.
int Held(int v) {
    return std::clamp(v, -kLimit, kLimit);
}

// Division in C++ rounds toward zero, but rows above the start need rounding down: -3 / 2 gives
// -1, and the remainder turns it into -2.
int64_t FloorDiv(int64_t a, int64_t b) { // b > 0
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Writes pixels of the colour into the image: 32-bit formats straight into
// their rows, any other (slowly) through QImage's own conversion.
class PixelSink {
public:
    PixelSink(QImage* image, uint32_t argb) : m_image(image), m_argb(argb) {
        const QImage::Format f = image->format();
        m_direct = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                   f == QImage::Format_ARGB32_Premultiplied;
        // bits() detaches a shared image once, so the view's copy is not
        // written behind its back; taken per segment, never kept.
        m_bits = m_direct ? image->bits() : nullptr;
        m_bpl = image->bytesPerLine();
    }
    // Does no bounds check: a direct write outside the image would hit foreign memory, so callers
    // clip x and y first.
    void operator()(int x, int y) const {
        if (m_direct)
            reinterpret_cast<uint32_t*>(m_bits + qsizetype(y) * m_bpl)[x] = m_argb;
        else
            m_image->setPixelColor(x, y, QColor::fromRgb(m_argb));
    }

private:
    QImage* m_image;
    uint32_t m_argb;
    bool m_direct = false;
    uchar* m_bits = nullptr;
    qsizetype m_bpl = 0;
};
} // namespace

CTracePlotter::CTracePlotter() = default;
CTracePlotter::~CTracePlotter() = default;

// The last row stays as computed with the former axis until MoveTo or SetPen computes it anew.
void CTracePlotter::SetAxis(CAxisScaleCtrl* pAxis, BOOL bStep) {
    m_pAxis = pAxis;
    m_bStep = bStep;
}

void CTracePlotter::SetPen(COLORREF colour, double dStart, BOOL bVisible, BOOL bThickPen) {
    m_colour = colour;
    m_argb = ToQRgb(colour);
    m_bVisible = bVisible;
    m_bThickPen = bThickPen;
    MoveTo(dStart);
}

void CTracePlotter::MoveTo(double value) {
    m_nLastX = 0;
    const int y = Row(value);
    // Without a row the pen is lifted, so the first value that has one becomes the start and no
    // line is drawn from x 0.
    m_bPenUp = y == CAxisScaleCtrl::kNoRow;
    if (!m_bPenUp) m_nLastY = y;
}

int CTracePlotter::Row(double value) const {
    return m_pAxis ? m_pAxis->ValueToRow(value) : CAxisScaleCtrl::kNoRow;
}

void CTracePlotter::PlotTo(int x, double value) {
    if (!m_bVisible) return;
    const int y = Row(value);
    if (y == CAxisScaleCtrl::kNoRow) {
        m_bPenUp = true;
        return;
    }
    // The first value after a gap only sets the starting point; nothing appears until the next one
    // differs from it.
    if (m_bPenUp) {
        m_bPenUp = false;
        m_nLastX = x;
        m_nLastY = y;
        return;
    }
    if (x == m_nLastX && y == m_nLastY) return;
    // From (10, 50) to (13, 40) this fills columns 10 to 12 of row 50, then rows 50 to 41 of
    // column 13. The pixel at (13, 40) is left for the next segment to begin with.
    if (m_bStep) {
        Line(m_nLastX, m_nLastY, x, m_nLastY);
        Line(x, m_nLastY, x, y);
    } else {
        Line(m_nLastX, m_nLastY, x, y);
    }
    m_nLastX = x;
    m_nLastY = y;
}

// The last x is read but not advanced, so this has to run before PlotTo for the same sample;
// afterwards both x values would be equal and no bar would appear.
void CTracePlotter::DrawBaseBar(int x) {
    if (!m_bThickPen || !m_pAxis || x == m_nLastX) return;
    const int y = m_pAxis->m_nBottomPixel;
    const int from = std::min(x, m_nLastX), to = std::max(x, m_nLastX);
    FillSpan(from, to, y - 1);
    FillSpan(from, to, y);
}

void CTracePlotter::FillSpan(int x0, int x1, int y) {
    if (!m_pImage || m_pImage->isNull()) return;
    if (y < 0 || y >= m_pImage->height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_pImage->width());
    if (x0 >= x1) return;
    const PixelSink put(m_pImage, m_argb);
    for (int x = x0; x < x1; ++x)
        put(x, y);
    // The span excludes x1 while dirty bounds are inclusive, hence the minus one.
    Dirty(x0, y, x1 - 1, y);
}

// The pixels from (x0, y0) toward (x1, y1), the end pixel left out: along
// the longer axis one pixel per step, the other coordinate rounded. Only
// the steps that fall inside the image are visited.
void CTracePlotter::Line(int x0, int y0, int x1, int y1) {
    if (!m_pImage || m_pImage->isNull()) return;
    x0 = Held(x0), y0 = Held(y0), x1 = Held(x1), y1 = Held(y1);
    const int dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;
    // Level segments take the faster span fill. Going left from 10 to 7 must draw 10, 9 and 8, so
    // the half-open span becomes 8 to 11.
    if (dy == 0) {
        if (dx > 0)
            FillSpan(x0, x1, y0);
        else
            FillSpan(x1 + 1, x0 + 1, y0);
        return;
    }
    const int w = m_pImage->width(), h = m_pImage->height();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t n = xMajor ? std::abs(dx) : std::abs(dy);
    const int major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const int majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int majorSize = xMajor ? w : h, minorSize = xMajor ? h : w;

    // Steps i in [0, n) whose major coordinate lies in [0, majorSize).
    int64_t iLo, iHi;
    // Clipping picks step numbers instead of moving the end points, so the visible part keeps the
    // slope and rounding of the whole line. From x -5 to 20 in an image 10 wide, steps 5 to 14
    // remain, which are columns 0 to 9.
    if (majorStep > 0) {
        iLo = std::max<int64_t>(0, -major0);
        iHi = std::min<int64_t>(n - 1, majorSize - 1 - major0);
    } else {
        iLo = std::max<int64_t>(0, major0 - (majorSize - 1));
        iHi = std::min<int64_t>(n - 1, major0);
    }
    if (iLo > iHi) return;

    // minor(i) = minor0 + floor((2 i d + n) / 2n), kept as quotient and
    // remainder so that each step only adds.
    const int64_t twoN = 2 * n, step = 2 * minorDelta;
    // Starts the sum at the first visible step. A line from (0, 0) to (4, 2) has n 4 and begins
    // with quotient 0 and remainder 4; adding 4 per step gives rows 0, 1, 1, 2.
    const int64_t num = 2 * iLo * minorDelta + n;
    int64_t q = FloorDiv(num, twoN);
    int64_t r = num - q * twoN;
    const PixelSink put(m_pImage, m_argb);
    int loX = INT32_MAX, loY = INT32_MAX, hiX = INT32_MIN, hiY = INT32_MIN;
    for (int64_t i = iLo; i <= iHi; ++i) {
        const int major = major0 + int(i) * majorStep;
        const int minor = minor0 + int(q);
        // Only the longer axis was clipped beforehand, so the other coordinate is tested for each
        // pixel.
        if (minor >= 0 && minor < minorSize) {
            const int x = xMajor ? major : minor, y = xMajor ? minor : major;
            put(x, y);
            loX = std::min(loX, x), hiX = std::max(hiX, x);
            loY = std::min(loY, y), hiY = std::max(hiY, y);
        }
        // The step is at most twoN in size, because the minor distance never exceeds the major
        // one, so a single correction brings the remainder back into [0, twoN).
        r += step;
        if (r >= twoN)
            r -= twoN, ++q;
        else if (r < 0)
            r += twoN, --q;
    }
    if (loX <= hiX) Dirty(loX, loY, hiX, hiY);
}

void CTracePlotter::Dirty(int x0, int y0, int x1, int y1) {
    // An empty rectangle is replaced, not merged, or its placeholder bounds near the origin would
    // be repainted too.
    if (m_dirtyL > m_dirtyR) {
        m_dirtyL = x0, m_dirtyT = y0, m_dirtyR = x1, m_dirtyB = y1;
        return;
    }
    m_dirtyL = std::min(m_dirtyL, x0), m_dirtyT = std::min(m_dirtyT, y0);
    m_dirtyR = std::max(m_dirtyR, x1), m_dirtyB = std::max(m_dirtyB, y1);
}

// Columns -15 to -1 cover both the ticks and the wider inverted mark, so one rectangle serves for
// every kind.
void CTracePlotter::DirtyMarkRow(int y) {
    if (y != kNoMarker) Dirty(-15, y, -1, y);
}

QRect CTracePlotter::TakeDirtyRect() {
    if (m_dirtyL > m_dirtyR) return QRect();
    const QRect r(QPoint(m_dirtyL, m_dirtyT), QPoint(m_dirtyR, m_dirtyB));
    m_dirtyL = 1, m_dirtyR = 0;
    return r;
}

void CTracePlotter::DrawLevelMarker(double value) {
    if (!m_bVisible) return;
    const int y = Row(value);
    if (y == CAxisScaleCtrl::kNoRow || y == m_nLevelY) return;
    // Both the old and the new row are marked, since the old tick disappears only when its row is
    // repainted.
    DirtyMarkRow(m_nLevelY);
    m_nLevelY = y;
    DirtyMarkRow(y);
}

void CTracePlotter::EraseLevelMarker() {
    if (!m_bVisible) return;
    DirtyMarkRow(m_nLevelY);
    m_nLevelY = kNoMarker;
}

void CTracePlotter::DrawLevelTick(double value, BOOL bBlack) {
    if (!m_bVisible) return;
    const int y = Row(value);
    if (y == CAxisScaleCtrl::kNoRow) return;
    int* const end = m_ticks.data() + m_nTicks;
    int* const hit = std::find(m_ticks.data(), end, y);
    if (bBlack) {
        if (hit != end) return;
        // Full: the newest tick takes the last place.
        if (m_nTicks < kMaxTicks)
            m_ticks[size_t(m_nTicks++)] = y;
        else
            m_ticks.back() = y;
    } else {
        if (hit == end) return;
        *hit = m_ticks[size_t(--m_nTicks)];
    }
    DirtyMarkRow(y);
}

void CTracePlotter::DrawXorMarker(double value) {
    const int y = Row(value);
    if (y == CAxisScaleCtrl::kNoRow || y == m_nXorY) return;
    DirtyMarkRow(m_nXorY);
    m_nXorY = y;
    DirtyMarkRow(y);
}

void CTracePlotter::EraseXorMarker() {
    DirtyMarkRow(m_nXorY);
    m_nXorY = kNoMarker;
}

// The rows are marked dirty before they are forgotten, as nothing else records where the marks
// were.
void CTracePlotter::ClearMarks() {
    for (int i = 0; i < m_nTicks; ++i)
        DirtyMarkRow(m_ticks[size_t(i)]);
    m_nTicks = 0;
    DirtyMarkRow(m_nLevelY);
    DirtyMarkRow(m_nXorY);
    m_nLevelY = m_nXorY = kNoMarker;
}

void CTracePlotter::PaintMarks(CDC* pDC) const {
    if (!pDC) return;
    // Each tick is a one-pixel row from its left x up to, not including,
    // its right x, filled as a rectangle so that exactly those pixels change.
    for (int i = 0; i < m_nTicks; ++i)
        pDC->FillSolidRect(QRect(-8, m_ticks[size_t(i)], 7, 1), RGB(0, 0, 0));
    if (m_nLevelY != kNoMarker) pDC->FillSolidRect(QRect(-8, m_nLevelY, 7, 1), m_colour);
    // Inverted last, because its columns overlap the ticks at -8 to -6 and a tick filled later on
    // the same row would cover it.
    if (m_nXorY != kNoMarker) pDC->InvertRect(QRect(-15, m_nXorY, 10, 1));
}
