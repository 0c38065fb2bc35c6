#pragma once
// A widget rendered as on a screen at a scale factor: its logical layout,
// with that many device pixels per logical one.

#include <QImage>
#include <QSizeF>
#include <QWidget>

namespace apptest {

inline QImage RenderAt(QWidget* w, double scale) {
    QImage img((QSizeF(w->size()) * scale).toSize(), QImage::Format_RGB32);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::white);
    w->render(&img);
    return img;
}

} // namespace apptest
