#include "models/patch/PatchDrawing.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/ui/Dialog.h"

void LogicalDC::Polygon(const std::vector<QPoint>& pts, int dx, int dy) {
    std::vector<QPoint> d;
    d.reserve(pts.size());
    for (const QPoint& p : pts)
        d.push_back(P(p.x() + dx, p.y() + dy));
    m_dc.Polygon(d);
}

void LogicalDC::Polyline(const std::vector<QPoint>& pts) {
    std::vector<QPoint> d;
    d.reserve(pts.size());
    for (const QPoint& p : pts)
        d.push_back(P(p.x(), p.y()));
    m_dc.Polyline(d);
}

CImageWnd::CImageWnd(QWidget* parent, int id, const char* name, bool border)
    : QWidget(parent), Wnd(this), m_border(border) {
    SetDlgCtrlID(id);
    SetWidgetControlID(this, id);
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage CImageWnd::Picture(qreal ratio) {
    const int b = m_border ? 1 : 0;
    m_client = QSize(std::max(1, width() - 2 * b), std::max(1, height() - 2 * b));
    const QSize whole = m_client + QSize(2 * b, 2 * b);
    QImage img(int(std::ceil(whole.width() * ratio)), int(std::ceil(whole.height() * ratio)),
               QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    // Letters of the same size in pixels as on the window.
    img.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    img.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    img.fill(Qt::white);
    CDC dc(&img);
    // The border is painted over the picture where the window is shown.
    if (m_border) dc.SetWindowOrg(-b, -b);
    dc.IntersectClipRect(QRect(QPoint(0, 0), m_client));
    DrawAll(dc);
    return img;
}

void CImageWnd::Redraw() {
    m_image = Picture(devicePixelRatioF());
    m_touched = false;
    Touch();
}

void CImageWnd::FillClientRect(const QRect& r, COLORREF c) {
    const int b = m_border ? 1 : 0;
    const qreal ratio = m_image.devicePixelRatio();
    const QRect logical = r.intersected(QRect(QPoint(0, 0), m_client)).translated(b, b);
    if (logical.isEmpty()) return;
    // A painter's fill covers the device pixels between the rounded edges.
    const QRect a = QRect(QPoint(qRound(logical.left() * ratio), qRound(logical.top() * ratio)),
                          QPoint(qRound((logical.right() + 1) * ratio) - 1,
                                 qRound((logical.bottom() + 1) * ratio) - 1))
                        .intersected(m_image.rect());
    if (a.isEmpty()) return;
    const QRgb v = ToQRgb(c);
    for (int y = a.top(); y <= a.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        std::fill(line + a.left(), line + a.right() + 1, v);
    }
}

void CImageWnd::paintEvent(QPaintEvent*) {
    m_touched = false;
    QPainter p(this);
    const qreal ratio = CDC(&p).DeviceRatio();
    if (ratio != m_image.devicePixelRatio() && !DrawsWhole()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), m_image);
    } else if (ratio != m_image.devicePixelRatio() && ratio != devicePixelRatioF()) {
        // Rendered into an image of another ratio, it is drawn for that.
        p.drawImage(0, 0, Picture(ratio));
    } else {
        // Moved to a screen of another ratio, the picture is made anew for it.
        if (ratio != m_image.devicePixelRatio()) m_image = Picture(ratio);
        p.drawImage(0, 0, m_image);
    }
    if (!m_border) return;
    // Each edge fills the device pixels of its row or column as this window
    // has them: where it starts part-way into a device pixel, the picture
    // lands on whole ones and its last row may lie past the window's.
    const int w = width(), h = height();
    for (const QRect& edge :
         {QRect(0, 0, w, 1), QRect(0, h - 1, w, 1), QRect(0, 0, 1, h), QRect(w - 1, 0, 1, h)})
        p.fillRect(edge, Qt::black);
}

void CImageWnd::resizeEvent(QResizeEvent*) {
    Redraw();
}
