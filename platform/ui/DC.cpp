/*
 * Draws for its callers through a QPainter while keeping its own copy of the pen, brush, font,
 * raster operation and text settings. Setters for the pen, brush, font and raster operation pass
 * the new value to the painter at once; the text colours, background mode and alignment are only
 * stored and are read when text is drawn. Text arrives as Windows-1252 bytes and goes through
 * Shown, which also applies the symbol set. Methods that borrow the painter's pen, brush or
 * composition mode put it back afterwards, because the Apply methods run only on a selection.
 * DCSaver restores its saved state through the same setters.
 */
#include "platform/ui/DC.h"

#include <QFontMetrics>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Windows-1252 in the range 0x80..0x9F; the rest of the range is Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// The symbol character set: Latin letters stand for Greek ones.
QChar SymbolChar(unsigned char c) {
    // Indexed by the distance from 'a': 'c' takes entry 2, 0x03C7. No code occurs twice in this
    // table and the next, so SymbolByte can find at most one letter for a character.
    static const char16_t lower[26] = {0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
                                       0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD,
                                       0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5,
                                       0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
    static const char16_t upper[26] = {0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
                                       0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D,
                                       0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5,
                                       0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
    if (c >= 'a' && c <= 'z') return QChar(lower[c - 'a']);
    if (c >= 'A' && c <= 'Z') return QChar(upper[c - 'A']);
    if (c == 0xB0) return QChar(0x00B0);
    // Digits, punctuation and the remaining bytes show as the character of the same code, without
    // the Windows-1252 mapping FromAnsi uses.
    return QChar(c);
}

// Below 0x100 a character is its own byte, except the Latin letters: their bytes show Greek, so
// 'A' gives -1. Anything higher is looked up by running SymbolChar over both letter ranges: 0x03B2
// gives 'b'.
int SymbolByte(QChar ch) {
    const char16_t u = ch.unicode();
    if (u < 0x100) return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ? -1 : int(u);
    for (int c = 'A'; c <= 'z'; ++c)
        if ((c <= 'Z' || c >= 'a') && SymbolChar((unsigned char)c) == ch) return c;
    return -1;
}

// Outside 0x80..0x9F the code is the byte. For the rest the position in the table counts: 0x2026
// is entry 5, so its byte is 0x85. U+0080 is not in the table and gives -1.
int AnsiByte(QChar ch) {
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u < 0x100)) return int(u);
    const char16_t* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), u);
    return hit != std::end(kCp1252High) ? 0x80 + int(hit - kCp1252High) : -1;
}

namespace {

// Any unknown style becomes a solid line. The dashes chosen here show on wide lines and shape
// outlines; LineTo lays out its own pattern for thin lines.
Qt::PenStyle QtPenStyle(int style) {
    switch (style) {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
        return Qt::DotLine;
    case PS_DASHDOT:
        return Qt::DashDotLine;
    case PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    case PS_NULL:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

// Gives one character for each byte. Reading the bytes as unsigned keeps those from 0x80 up from
// turning into negative table indices.
QString FromAnsi(const std::string& s) {
    QString out;
    out.reserve(int(s.size()));
    for (unsigned char c : s)
        out.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    return out;
}

// Writes one byte per UTF-16 unit, '?' where Windows-1252 has none, so the length is kept; a
// character stored as a surrogate pair becomes two question marks.
std::string ToAnsi(const QString& s) {
    std::string out;
    out.reserve(size_t(s.size()));
    for (QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out.push_back(char(u));
            continue;
        }
        const char16_t* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), u);
        out.push_back(hit != std::end(kCp1252High) ? char(0x80 + (hit - kCp1252High)) : '?');
    }
    return out;
}

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// m_owned is declared before m_p and so is filled first; the other order would leave m_p reading
// an unset pointer. The font starts as the painter's, while pen and brush start from the defaults
// of LogPen and LogBrush.
CDC::CDC(QPaintDevice* device) : m_owned(std::make_unique<QPainter>(device)), m_p(m_owned.get()) {
    m_font = m_p->font();
    ApplyPen();
    ApplyBrush();
}

// The borrowed painter gets this context's default pen and brush at once, and the destructor does
// not put the old ones back; a caller that needs them later must save them.
CDC::CDC(QPainter* painter) : m_p(painter) {
    m_font = m_p->font();
    ApplyPen();
    ApplyBrush();
}

CDC::~CDC() = default;

// An even, positive scale is taken from the transform: scaled by 2 both ways gives 2. A rotation,
// a mirroring or an uneven scale has no single factor, so the device's own ratio answers, or 1
// without a device.
qreal CDC::DeviceRatio() const {
    const QTransform t = m_p->deviceTransform();
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m11() == t.m22()) return t.m11();
    return m_p->device() ? m_p->device()->devicePixelRatioF() : 1.0;
}

void CDC::ApplyPen() {
    if (m_pen.style == PS_NULL) {
        m_p->setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(m_pen.colour), std::max(0, m_pen.width), QtPenStyle(m_pen.style));
    // Flat caps end a wide line at its end points instead of beyond them, and miter joins keep the
    // corners of outlines sharp.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // A cosmetic pen keeps its width on the device whatever the painter's scale is.
    if (m_pen.width <= 1) pen.setCosmetic(true);
    m_p->setPen(pen);
}

void CDC::ApplyBrush() {
    if (m_brush.null)
        m_p->setBrush(Qt::NoBrush);
    else
        m_p->setBrush(QBrush(ToQColor(m_brush.colour),
                             m_brush.crossHatch ? Qt::DiagCrossPattern : Qt::SolidPattern));
}

// The three modes listed undo themselves when the same shape is drawn twice: not(s xor d), applied
// again with the same s, gives d back.
void CDC::ApplyRop() {
    switch (m_rop) {
    case R2_NOT:
        m_p->setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    case R2_XORPEN:
        m_p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case R2_NOTXORPEN:
        m_p->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        break;
    default:
        m_p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
}

LogPen CDC::SelectPen(const LogPen& pen) {
    LogPen old = m_pen;
    m_pen = pen;
    ApplyPen();
    return old;
}

LogBrush CDC::SelectBrush(const LogBrush& brush) {
    LogBrush old = m_brush;
    m_brush = brush;
    ApplyBrush();
    return old;
}

// The cached metrics and advances belong to the old font and must go with it, or TextOut would
// align text by the wrong widths. The symbol flag is separate and stays as it was.
QFont CDC::SelectFont(const QFont& font) {
    QFont old = m_font;
    m_font = font;
    m_metrics.reset();
    m_advances.clear();
    m_p->setFont(font);
    return old;
}

int CDC::SetROP2(int rop) {
    const int old = m_rop;
    m_rop = rop;
    ApplyRop();
    return old;
}

// Nothing goes to the painter here; TextOut and DrawText look at the mode when they run. The same
// holds for the text colours, while the alignment is read by TextOut alone.
int CDC::SetBkMode(int mode) {
    const int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF c) {
    const COLORREF old = m_bk;
    m_bk = c;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF c) {
    const COLORREF old = m_text;
    m_text = c;
    return old;
}

UINT CDC::SetTextAlign(UINT align) {
    const UINT old = m_align;
    m_align = align;
    return old;
}

// The window origin, the clip and the current position are not among the saved values. The context
// must outlive the saver, which writes to it in its destructor.
DCSaver::DCSaver(CDC* dc)
    : m_dc(dc), m_pen(dc->m_pen), m_brush(dc->m_brush), m_font(dc->m_font), m_symbol(dc->m_symbol),
      m_rop(dc->m_rop), m_bkMode(dc->m_bkMode), m_bk(dc->m_bk), m_text(dc->m_text),
      m_align(dc->m_align) {}

DCSaver::~DCSaver() {
    m_dc->SetROP2(m_rop);
    m_dc->SelectPen(m_pen);
    m_dc->SelectBrush(m_brush);
    // Selecting a font throws away the cached metrics and advances, so an unchanged font is left
    // alone.
    if (m_font != m_dc->m_font) m_dc->SelectFont(m_font);
    m_dc->SetSymbolFont(m_symbol);
    m_dc->SetBkMode(m_bkMode);
    m_dc->SetBkColor(m_bk);
    m_dc->SetTextColor(m_text);
    m_dc->SetTextAlign(m_align);
}

// The painter is moved by the difference between the old and new origin, which keeps any transform
// it already had. From (0, 0) to (10, 20) it moves by (-10, -20); on to (30, 20) by another (-20,
// 0).
QPoint CDC::SetWindowOrg(int x, int y) {
    const QPoint old = m_org;
    m_p->translate(m_org.x() - x, m_org.y() - y);
    m_org = QPoint(x, y);
    return old;
}

// This can only narrow the clip; widening it again takes SelectClipRect.
void CDC::IntersectClipRect(const QRect& r) {
    m_p->setClipRect(r, Qt::IntersectClip);
}
void CDC::SelectClipRect(const QRect& r) {
    m_p->setClipRect(r, Qt::ReplaceClip);
}

// The current position moves even when nothing is drawn, so a chain of calls stays connected under
// a null pen.
void CDC::LineTo(int x, int y) {
    const QPoint from = m_cur;
    m_cur = QPoint(x, y);
    if (m_pen.style == PS_NULL || from == m_cur) return;
    if (m_pen.width > 1) {
        m_p->drawLine(from, m_cur);
        return;
    }
    // One-pixel lines are walked here: the last pixel is left out whichever
    // way the line runs, and the dash pattern follows the pixels.
    static std::vector<QPoint> pts;
    // The buffer is kept between calls to spare an allocation per line. All contexts share it, so
    // two threads must not be in here at once.
    pts.clear();
    int x0 = from.x(), y0 = from.y();
    // Bresenham's walk, with dy held negative so that one error term serves both axes. From (0, 0)
    // to (4, 2) the error starts at 2 and the pixels are (0, 0), (1, 1), (2, 1), (3, 2); the loop
    // stops on reaching (4, 2) before storing it.
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    for (int i = 0; !(x0 == x && y0 == y); ++i) {
        bool on = true;
        // i counts from the start of this line, so the pattern begins anew with each call. Every
        // pattern has pixel 0 on, hence pts holds at least one point below.
        switch (m_pen.style) {
        case PS_DOT:
            on = i % 2 == 0;
            break;
        case PS_DASH:
            on = i % 24 < 18;
            break;
        case PS_DASHDOT:
            // Of each 24 pixels, 0 to 8 are drawn, 9 to 14 left out, 15 to 17 drawn and 18 to 23
            // left out.
            on = i % 24 < 9 || (i % 24 >= 15 && i % 24 < 18);
            break;
        case PS_DASHDOTDOT:
            on = i % 24 < 9 || (i % 24 >= 12 && i % 24 < 15) || (i % 24 >= 18 && i % 24 < 21);
            break;
        default:
            break;
        }
        if (on) pts.push_back(QPoint(x0, y0));
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
    const QPen old = m_p->pen();
    QPen dotPen(old);
    // The pattern is already in the choice of pixels; a dashed pen would break them up a second
    // time.
    dotPen.setStyle(Qt::SolidLine);
    dotPen.setCosmetic(true);
    const qreal ratio = DeviceRatio();
    if (ratio == 1.0) {
        dotPen.setWidth(0);
        m_p->setPen(dotPen);
        m_p->drawPoints(pts.data(), int(pts.size()));
    } else {
        // On a scaled screen a pixel of ours covers more than one of the
        // device's: each run of pixels is one segment of even width, so that
        // lines stay solid and traces even (points would leave gaps).
        dotPen.setWidthF(std::max(1.0, std::round(ratio)));
        // The width is in whole device pixels: ratio 1.25 gives 1, 1.5 gives 2. Flat caps keep
        // neighbouring runs from overlapping, since pixels painted twice would cancel out under an
        // inverting raster operation.
        dotPen.setCapStyle(Qt::FlatCap);
        m_p->setPen(dotPen);
        const bool aa = m_p->testRenderHint(QPainter::Antialiasing);
        m_p->setRenderHint(QPainter::Antialiasing, false);
        const QPointF centre(0.5, 0.5);
        // dy is negative, so this compares the width with the height; an exact diagonal counts as
        // running along x.
        const bool alongX = dx >= -dy;
        size_t start = 0;
        // Goes one step past the last pixel, where joined is false, so that the final run is drawn
        // too.
        for (size_t i = 1; i <= pts.size(); ++i) {
            // A run goes on while the next pixel touches the last and the step stays the same. Its
            // first two pixels set the step, and the test for fewer than two also keeps i - 2
            // inside the run. For (0, 0), (1, 1), (2, 1), (3, 2) the step changes at the third
            // pixel, giving two runs of two.
            const bool joined = i < pts.size() && std::abs(pts[i].x() - pts[i - 1].x()) <= 1 &&
                                std::abs(pts[i].y() - pts[i - 1].y()) <= 1 &&
                                (i - start < 2 || pts[i] - pts[i - 1] == pts[i - 1] - pts[i - 2]);
            if (joined) continue;
            if (start == i - 1) {
                // A pixel alone is as thick across the line as the runs are,
                // on the same device rows or columns, so that a trace drawn a
                // pixel at a time stays one straight line.
                const qreal thick = dotPen.widthF() / ratio;
                const QPointF p(pts[start]);
                // At ratio 1.25 the pen is 1 device pixel wide and thick is 0.8, so a lone pixel
                // on a horizontal line fills from y + 0.1 to y + 0.9.
                m_p->fillRect(alongX ? QRectF(p.x(), p.y() + 0.5 - thick / 2, 1, thick)
                                     : QRectF(p.x() + 0.5 - thick / 2, p.y(), thick, 1),
                              dotPen.color());
            } else {
                // From edge to edge of the run's pixels, so that runs meet.
                const QPointF half = QPointF(pts[start + 1] - pts[start]) * 0.5;
                // For the run (0, 0) to (3, 0) half is (0.5, 0), and the segment goes from (0,
                // 0.5) to (4, 0.5), exactly where a run starting at pixel 4 begins.
                m_p->drawLine(QPointF(pts[start]) + centre - half,
                              QPointF(pts[i - 1]) + centre + half);
            }
            start = i;
        }
        m_p->setRenderHint(QPainter::Antialiasing, aa);
    }
    m_p->setPen(old);
}

// The pixel is combined by the current raster operation, and the current position stays where it
// was.
void CDC::SetPixel(int x, int y, COLORREF c) {
    const QPen old = m_p->pen();
    m_p->setPen(QPen(ToQColor(c), 0));
    m_p->drawPoint(x, y);
    m_p->setPen(old);
}

// With a thin pen each joint is painted once, by the segment that starts there, which matters when
// drawing inverts. The pixel of the last point stays unpainted, and a single point only moves the
// position.
void CDC::Polyline(const std::vector<QPoint>& pts) {
    if (pts.empty()) return;
    MoveTo(pts[0].x(), pts[0].y());
    for (size_t i = 1; i < pts.size(); ++i)
        LineTo(pts[i].x(), pts[i].y());
}

void CDC::Polygon(const std::vector<QPoint>& pts) {
    if (pts.size() < 2) return;
    m_p->drawPolygon(pts.data(), int(pts.size()));
}

void CDC::Rectangle(int l, int t, int r, int b) {
    if (r <= l || b <= t) return;
    if (!m_brush.null) m_p->fillRect(QRect(l, t, r - l, b - t), ToQColor(m_brush.colour));
    if (m_pen.style == PS_NULL) return;
    // The inside is filled already; with the brush still set, drawRect would paint it again and
    // undo the fill under an inverting mode.
    const QBrush old = m_p->brush();
    m_p->setBrush(Qt::NoBrush);
    // A thin outline covers one pixel more than the size given. Rectangle(0, 0, 10, 5) passes 9 by
    // 4 and touches columns 0 to 9 and rows 0 to 4.
    m_p->drawRect(QRect(l, t, r - l - 1, b - t - 1));
    m_p->setBrush(old);
}

void CDC::Ellipse(int l, int t, int r, int b) {
    if (r <= l || b <= t) return;
    m_p->drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
}

// Sets the raster operation aside, so opaque text backgrounds stay solid while lines are being
// drawn in an inverting mode.
void CDC::FillSolidRect(const QRect& rc, COLORREF c) {
    const QPainter::CompositionMode mode = m_p->compositionMode();
    m_p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_p->fillRect(rc, ToQColor(c));
    m_p->setCompositionMode(mode);
}

void CDC::FillRect(const QRect& rc, const LogBrush& brush) {
    if (!brush.null) FillSolidRect(rc, brush.colour);
}

void CDC::InvertRect(const QRect& rc) {
    const QPainter::CompositionMode mode = m_p->compositionMode();
    m_p->setCompositionMode(QPainter::RasterOp_NotDestination);
    m_p->fillRect(rc, Qt::black);
    m_p->setCompositionMode(mode);
}

// Each pixel must be inverted exactly once, or it would turn back. The corners belong to the top
// and bottom rows, and the size checks stop a thin frame from drawing one side twice. A frame of 4
// by 3 inverts 4 + 4 + 1 + 1 pixels.
void CDC::InvertFrame(const QRect& rc) {
    if (rc.width() <= 0 || rc.height() <= 0) return;
    InvertRect(QRect(rc.left(), rc.top(), rc.width(), 1));
    if (rc.height() > 1) InvertRect(QRect(rc.left(), rc.bottom(), rc.width(), 1));
    if (rc.height() > 2) {
        InvertRect(QRect(rc.left(), rc.top() + 1, 1, rc.height() - 2));
        if (rc.width() > 1) InvertRect(QRect(rc.right(), rc.top() + 1, 1, rc.height() - 2));
    }
}

QString CDC::Shown(const std::string& text) const {
    if (!m_symbol) return FromAnsi(text);
    QString out;
    for (unsigned char c : text)
        out.append(SymbolChar(c));
    return out;
}

QSize CDC::GetTextExtent(const std::string& text) const {
    const QFontMetrics fm(m_font, m_p->device());
    return QSize(fm.horizontalAdvance(Shown(text)), fm.height());
}

int CDC::TextHeight() const {
    return QFontMetrics(m_font, m_p->device()).height();
}

// The reference is good until the next SelectFont, which resets the cached object.
const QFontMetrics& CDC::Metrics() const {
    if (!m_metrics) m_metrics.emplace(m_font, m_p->device());
    return *m_metrics;
}

void CDC::TextOut(int x, int y, const std::string& text) {
    const QString s = Shown(text);
    const QFontMetrics& fm = Metrics();
    // Drawings repeat the same short texts (numbers, letters) many times over.
    auto known = m_advances.find(s);
    // The key is the text as shown, so the same bytes in the symbol set get an entry of their own.
    if (known == m_advances.end()) known = m_advances.emplace(s, fm.horizontalAdvance(s)).first;
    const int w = known->second;
    int left = x;
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the full mask is tested first; otherwise
    // centred text would be set to the right. TA_BASELINE (24) and TA_BOTTOM (8) need the same
    // order below.
    if ((m_align & TA_CENTER) == TA_CENTER)
        left = x - w / 2;
    else if (m_align & TA_RIGHT)
        left = x - w;
    int top = y;
    if ((m_align & TA_BASELINE) == TA_BASELINE)
        top = y - fm.ascent();
    else if (m_align & TA_BOTTOM)
        top = y - fm.height();
    if (m_bkMode == OPAQUE) FillSolidRect(QRect(left, top, w, fm.height()), m_bk);
    const QPen old = m_p->pen();
    m_p->setPen(ToQColor(m_text));
    // drawText wants the baseline. With TA_BASELINE, y 100 and an ascent of 12, top is 88 and the
    // text lands on 100 again.
    m_p->drawText(left, top + fm.ascent(), s);
    m_p->setPen(old);
}

int CDC::DrawText(const std::string& text, QRect* rc, UINT format) {
    int flags = 0;
    flags |= (format & DT_CENTER)  ? Qt::AlignHCenter
             : (format & DT_RIGHT) ? Qt::AlignRight
                                   : Qt::AlignLeft;
    flags |= (format & DT_VCENTER)  ? Qt::AlignVCenter
             : (format & DT_BOTTOM) ? Qt::AlignBottom
                                    : Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
    const QString s = Shown(text);
    const QFontMetrics fm(m_font, m_p->device());
    const QRect bound = fm.boundingRect(*rc, flags, s);
    // Measuring ends here with nothing painted. The top left corner of *rc stays, and with
    // DT_WORDBREAK the width passed in decides where the lines broke.
    if (format & DT_CALCRECT) {
        rc->setWidth(bound.width());
        rc->setHeight(bound.height());
        return bound.height();
    }
    if (m_bkMode == OPAQUE) FillSolidRect(bound, m_bk);
    const QPen old = m_p->pen();
    m_p->setPen(ToQColor(m_text));
    if (!(format & DT_NOCLIP)) {
        // Saving around the draw is what brings the caller's clip back, since the intersection
        // cannot be undone by another one.
        m_p->save();
        m_p->setClipRect(*rc, Qt::IntersectClip);
        m_p->drawText(*rc, flags, s);
        m_p->restore();
    } else {
        m_p->drawText(*rc, flags, s);
    }
    m_p->setPen(old);
    return bound.height();
}

// Images go through the current raster operation, unlike FillSolidRect.
void CDC::DrawImage(int x, int y, const QImage& img) {
    m_p->drawImage(x, y, img);
}

void CDC::StretchImage(const QRect& dst, const QImage& img, const QRect& src) {
    m_p->drawImage(dst, img, src);
}
