#pragma once
// The device context: pens, brushes, raster operations, text with background
// modes and alignment, lines with the end-point rule (the last pixel is not
// drawn), rectangles with exclusive right and bottom edges, ellipses,
// polygons, images and blits, clipping and a window-origin mapping, over
// QPainter. Coordinates are logical pixels.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Types.h"

enum PenStyle {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5
};
enum Rop2 {
    R2_BLACK = 1,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTXORPEN = 10,
    R2_COPYPEN = 13,
    R2_WHITE = 16
};
enum BkMode { TRANSPARENT = 1, OPAQUE = 2 };
// Text alignment: horizontal and vertical parts combine.
constexpr UINT TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6;
constexpr UINT TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;
// DrawText formats.
constexpr UINT DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
               DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400;

struct LogPen {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct LogBrush {
    bool null = false; // the hollow brush
    COLORREF colour = RGB(255, 255, 255);
    bool crossHatch = false; // diagonal cross hatch in the colour, gaps left as they are
};

QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
// The opaque pixel of a 32-bit image in that colour, for code that fills
// scan lines directly.
inline QRgb ToQRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class CDC {
public:
    // Paints on `device` (an image, a widget inside its paintEvent, a printer).
    explicit CDC(QPaintDevice* device);
    // Uses a painter that someone else owns and keeps active.
    explicit CDC(QPainter* painter);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter* Painter() { return m_p; }
    // Device pixels to one of ours: the scale the painter draws at, which is
    // the device's pixel ratio, or the scale a widget is rendered at into
    // an image of another ratio (whose painter names the widget as device).
    qreal DeviceRatio() const;
    bool IsPrinting() const { return m_printing; }
    void SetPrinting(bool on) { m_printing = on; }

    LogPen SelectPen(const LogPen& pen);
    LogBrush SelectBrush(const LogBrush& brush);
    QFont SelectFont(const QFont& font);
    // A font of the symbol character set draws Latin letters as Greek.
    void SetSymbolFont(bool on) { m_symbol = on; }
    int SetROP2(int rop);
    int SetBkMode(int mode);
    COLORREF SetBkColor(COLORREF c);
    COLORREF SetTextColor(COLORREF c);
    UINT SetTextAlign(UINT align);

    // The logical point (x, y) maps to device (x - org.x, y - org.y).
    QPoint SetWindowOrg(int x, int y);
    void IntersectClipRect(const QRect& r);
    void SelectClipRect(const QRect& r);

    void MoveTo(int x, int y) { m_cur = QPoint(x, y); }
    QPoint GetCurrentPosition() const { return m_cur; }
    void LineTo(int x, int y);
    void SetPixel(int x, int y, COLORREF c);
    void Polyline(const std::vector<QPoint>& pts);
    void Polygon(const std::vector<QPoint>& pts);
    // (l, t) inclusive, (r, b) exclusive.
    void Rectangle(int l, int t, int r, int b);
    void Rectangle(const QRect& rc) {
        Rectangle(rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1);
    }
    void Ellipse(int l, int t, int r, int b);
    void FillSolidRect(const QRect& rc, COLORREF c);
    void FillRect(const QRect& rc, const LogBrush& brush);
    // Inverts the pixels of a one-pixel frame (drawing it twice erases it).
    void InvertFrame(const QRect& rc);
    void InvertRect(const QRect& rc);

    void TextOut(int x, int y, const std::string& text);
    // Returns the text height; DT_CALCRECT only measures into *rc.
    int DrawText(const std::string& text, QRect* rc, UINT format);
    QSize GetTextExtent(const std::string& text) const;
    int TextHeight() const;

    void DrawImage(int x, int y, const QImage& img);
    void StretchImage(const QRect& dst, const QImage& img, const QRect& src);
    void DrawImage(const QRect& dst, const QImage& img) { StretchImage(dst, img, img.rect()); }

private:
    void ApplyPen();
    void ApplyBrush();
    void ApplyRop();
    QString Shown(const std::string& text) const;
    friend class DCSaver;

    std::unique_ptr<QPainter> m_owned;
    QPainter* m_p;
    LogPen m_pen;
    LogBrush m_brush;
    QFont m_font;
    // The metrics of m_font on this device, made on first use after a font change.
    mutable std::optional<QFontMetrics> m_metrics;
    // Advances of the texts drawn in m_font.
    std::unordered_map<QString, int> m_advances;
    const QFontMetrics& Metrics() const;
    int m_rop = R2_COPYPEN;
    int m_bkMode = OPAQUE;
    COLORREF m_bk = RGB(255, 255, 255);
    COLORREF m_text = 0;
    UINT m_align = TA_LEFT | TA_TOP;
    QPoint m_org;
    QPoint m_cur;
    bool m_symbol = false;
    bool m_printing = false;
};

// Puts back, as it goes out of scope, the pen, brush, font (and whether it is
// the symbol set), raster operation, background mode and colour, and text
// colour and alignment that the context had when it was made, as
// QPainter::save and restore do for a painter. Drawing code that changes
// them makes one first instead of putting each back by hand.
class DCSaver {
public:
    explicit DCSaver(CDC* dc);
    ~DCSaver();
    DCSaver(const DCSaver&) = delete;
    DCSaver& operator=(const DCSaver&) = delete;

private:
    CDC* m_dc;
    LogPen m_pen;
    LogBrush m_brush;
    QFont m_font;
    bool m_symbol;
    int m_rop, m_bkMode;
    COLORREF m_bk, m_text;
    UINT m_align;
};

// Windows-1252 bytes of the stored texts to and from Qt strings.
QString FromAnsi(const std::string& s);
std::string ToAnsi(const QString& s);
// Windows-1252 byte of a character, -1 when it has none.
int AnsiByte(QChar ch);
// The symbol character set: the character a byte shows, and back (-1 when
// no byte shows it).
QChar SymbolChar(unsigned char c);
int SymbolByte(QChar ch);
