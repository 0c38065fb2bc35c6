#include "models/patch/PatchDrawing.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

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

void FillImageRect(QImage& img, const QRect& r, COLORREF c) {
    const QRect a = r.intersected(img.rect());
    if (a.isEmpty()) return;
    const QRgb v = ToQRgb(c);
    for (int y = a.top(); y <= a.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::fill(line + a.left(), line + a.right() + 1, v);
    }
}

CImageWnd::CImageWnd(QWidget* parent, int id, const char* name, bool border)
    : QWidget(parent), Wnd(this), m_border(border) {
    SetDlgCtrlID(id);
    SetWidgetControlID(this, id);
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CImageWnd::Redraw() {
    const int b = m_border ? 1 : 0;
    const QSize s(std::max(1, width() - 2 * b), std::max(1, height() - 2 * b));
    if (m_image.size() != s) m_image = QImage(s, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    {
        CDC dc(&m_image);
        DrawAll(dc);
    }
    m_touched = false;
    Touch();
}

void CImageWnd::paintEvent(QPaintEvent*) {
    m_touched = false;
    QPainter p(this);
    const int b = m_border ? 1 : 0;
    if (m_border) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.drawImage(b, b, m_image);
}

void CImageWnd::resizeEvent(QResizeEvent*) {
    Redraw();
}
