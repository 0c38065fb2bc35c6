#pragma once
// What the patch model's self-drawn child windows share: a logical space
// stretched over the client area (the anisotropic mapping of the drawings),
// and a window that keeps its picture in an off-screen image, draws into it
// at once and is repainted from it at the display's pace.

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

// Drawing in a logical space of w x h units over a device of cx x cy pixels.
class LogicalDC {
public:
    LogicalDC(CDC& dc, int w, int h, int cx, int cy)
        : m_dc(dc), m_w(w), m_h(h), m_cx(cx), m_cy(cy) {}
    CDC& DC() { return m_dc; }
    int X(int x) const { return MapTo(x, m_cx, m_w); }
    int Y(int y) const { return MapTo(y, m_cy, m_h); }
    QPoint P(int x, int y) const { return QPoint(X(x), Y(y)); }
    // A pen width of `units` logical units, at least one pixel.
    int Width(int units) const {
        const int v = MapTo(units, m_cx, m_w);
        return v < 1 ? 1 : v;
    }
    void MoveTo(int x, int y) { m_dc.MoveTo(X(x), Y(y)); }
    void LineTo(int x, int y) { m_dc.LineTo(X(x), Y(y)); }
    void Line(int x0, int y0, int x1, int y1) {
        MoveTo(x0, y0);
        LineTo(x1, y1);
    }
    // (l, t) inclusive, (r, b) exclusive, in logical units.
    QRect Rect(int l, int t, int r, int b) const {
        return QRect(QPoint(X(l), Y(t)), QPoint(X(r) - 1, Y(b) - 1));
    }
    void Fill(int l, int t, int r, int b, COLORREF c) { m_dc.FillSolidRect(Rect(l, t, r, b), c); }
    void Rectangle(int l, int t, int r, int b) { m_dc.Rectangle(X(l), Y(t), X(r), Y(b)); }
    void Ellipse(int l, int t, int r, int b) { m_dc.Ellipse(X(l), Y(t), X(r), Y(b)); }
    void Polygon(const std::vector<QPoint>& pts, int dx = 0, int dy = 0);
    void Polyline(const std::vector<QPoint>& pts);
    void Text(int x, int y, const std::string& text) { m_dc.TextOut(X(x), Y(y), text); }

    static int MapTo(int v, int device, int logical) {
        // Rounded to the nearest pixel, as the mapping modes do.
        const long long n = 2LL * v * device + (v >= 0 ? logical : -logical);
        return int(n / (2LL * logical));
    }

private:
    CDC& m_dc;
    int m_w, m_h, m_cx, m_cy;
};

// A child window with a control id whose picture lives in an image of its
// size, border included, at its screen's pixel ratio, so that lines and text
// are drawn at the device's pixels. Redraw() repaints the whole picture at
// once; drawing between repaints goes into Image() (client coordinates in
// logical pixels for a window without border) or FillClientRect(), followed
// by Touch().
class CImageWnd : public QWidget, public Wnd {
    Q_OBJECT
public:
    CImageWnd(QWidget* parent, int id, const char* name, bool border);

    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }
    // The whole picture again, now; then shown at the next paint.
    void Redraw();
    // Asks for one repaint from the image (many calls make one).
    void Touch() {
        if (!m_touched) {
            m_touched = true;
            update();
        }
    }
    // The client area in logical pixels: the window less its border.
    int ClientWidth() const { return m_client.width(); }
    int ClientHeight() const { return m_client.height(); }
    // Fills a rectangle of the client area (logical pixels) in the image,
    // pixel by pixel (no painter: the live histograms draw a bar per
    // sojourn), covering the device pixels a painter would.
    void FillClientRect(const QRect& r, COLORREF c);

protected:
    // Draws the whole picture on a white client area of the client size.
    virtual void DrawAll(CDC& dc) = 0;
    // False for a picture that grows step by step beyond what DrawAll
    // draws: on a device of another pixel ratio it shows magnified rather
    // than drawn afresh.
    virtual bool DrawsWhole() const { return true; }
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The border and the whole picture at `ratio` device pixels to ours.
    QImage Picture(qreal ratio);

    QImage m_image;
    QSize m_client;
    bool m_border;
    bool m_touched = false;
};
