/*
 * Draws the toolbar and program icons in code instead of loading image files. ButtonPicture picks
 * a drawing function for a command, and Drawn wraps it in an icon engine that QIcon calls for each
 * size and mode. The engine sets up a 16 x 16 grid with y growing downwards and runs the function
 * on it, so the drawings use grid units and need not know the real size. Within a drawing, later
 * shapes cover earlier ones.
 */
#include "resources/ButtonPictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter&)>;

// Draws its picture on a 16 x 16 grid scaled to whatever size and device
// pixel ratio is asked for; the disabled form is the same picture in grey.
class DrawnIcon : public QIconEngine {
public:
    explicit DrawnIcon(Drawing draw) : m_draw(std::move(draw)) {}
    // The caller owns the new engine, which carries its own copy of the drawing.
    QIconEngine* clone() const override { return new DrawnIcon(m_draw); }

    // Drawings change pen and brush freely; save and restore keep that, and the scaling, from the
    // caller's painter.
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->translate(rect.topLeft());
        // At 32 x 32 pixels the scale is 2, so a point at 1.5 lands on 3 and a pen of width 1
        // becomes 2 pixels wide. A rectangle that is not square stretches the picture.
        p->scale(rect.width() / 16.0, rect.height() / 16.0);
        if (mode == QIcon::Disabled) p->setOpacity(0.35);
        m_draw(*p);
        p->restore();
    }

    // A plain request counts as ratio 1, with the size taken as pixels.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels already, `scale` the ratio they were made for.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        const QSize device = size;
        QPixmap pm(device);
        // A new pixmap's contents are undefined, and the drawings leave parts of the grid
        // unpainted.
        pm.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished before the pixmap is
            // converted or returned.
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), device), mode, state);
        }
        // paint() has only faded the colours; they are taken out here, so painting straight
        // through paint() gives a pale picture that still has its colours.
        if (mode == QIcon::Disabled) {
            // Grey, keeping the shape's coverage.
            QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x) {
                    // ARGB32 keeps colour apart from alpha, so the grey can be worked out without
                    // regard to how transparent the pixel is.
                    const int g = qGray(line[x]);
                    line[x] = qRgba(g, g, g, qAlpha(line[x]));
                }
            }
            pm = QPixmap::fromImage(img);
        }
        // Set after the painting: with a ratio of 2 set earlier, the painter would scale by it as
        // well and a 32-pixel picture would run to 64. Now it counts as 16 x 16 when drawn.
        pm.setDevicePixelRatio(scale);
        return pm;
    }

private:
    Drawing m_draw;
};

// QIcon takes ownership of the engine.
QIcon Drawn(Drawing d) {
    return QIcon(new DrawnIcon(std::move(d)));
}

// The width is in grid units and grows with the icon. Round joins and caps keep corners and line
// ends soft.
QPen Outline(QColor c = QColor(40, 40, 40), double w = 1.0) {
    QPen pen(c, w);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Cuts the top right corner off the sheet, then draws the two inner edges of the fold. For a sheet
// from 1.5 to 10 across, the cut starts at x = 6.5. It leaves its own pen and brush set, so
// callers choose theirs again afterwards.
void Page(QPainter& p, QRectF r, QColor fill = Qt::white) {
    const double fold = 3.5;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Outline());
    p.setBrush(fill);
    p.drawPath(path);
    p.drawPolyline(
        QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                   QPointF(r.right(), r.top() + fold)}));
}

void Open(QPainter& p) {
    p.setPen(Outline(QColor(120, 80, 0)));
    p.setBrush(QColor(230, 180, 60));
    p.drawPolygon(
        QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}));
    // The lighter front goes over the back and shares its lower left corner, so the folder looks
    // open.
    p.setBrush(QColor(250, 215, 110));
    p.drawPolygon(QPolygonF({{3.5, 7.5}, {15, 7.5}, {13, 13.5}, {1.5, 13.5}}));
}

void Save(QPainter& p) {
    p.setPen(Outline(QColor(20, 40, 90)));
    p.setBrush(QColor(60, 100, 190));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 1.5, 8, 5.5));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    // Without a pen, the small slot has no outline to thicken it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 40, 90));
    p.drawRect(QRectF(9, 2.5, 2, 3.5));
}

void Cut(QPainter& p) {
    p.setPen(Outline(QColor(90, 90, 100), 1.3));
    p.drawLine(QPointF(4, 1.5), QPointF(10.5, 11));
    p.drawLine(QPointF(12, 1.5), QPointF(5.5, 11));
    p.setPen(Outline(QColor(170, 20, 20), 1.4));
    // No fill, so the handles stay rings with the background showing through.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12.5), 2.4, 2.4);
    p.drawEllipse(QPointF(11.5, 12.5), 2.4, 2.4);
}

void Copy(QPainter& p) {
    Page(p, QRectF(1.5, 1.5, 8.5, 10));
    // Drawn second, so it hides the part of the first sheet behind it.
    Page(p, QRectF(6, 5, 8.5, 10));
    p.setPen(Outline(QColor(120, 120, 140), 0.8));
    for (double y : {9.0, 11.0, 13.0})
        p.drawLine(QPointF(7.5, y), QPointF(12.5, y));
}

void Paste(QPainter& p) {
    p.setPen(Outline(QColor(90, 50, 10)));
    p.setBrush(QColor(180, 120, 60));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(4, 1, 5, 3), 1, 1);
    Page(p, QRectF(6.5, 6, 8, 9));
}

void Setup(QPainter& p) {
    // A form: labels and their fields.
    p.setPen(Outline());
    p.setBrush(QColor(0, 128, 128));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    for (int row = 0; row < 3; ++row) {
        // The rows start at 3.5, 7.3 and 11.1; the last field ends at 13.9, just inside the
        // frame's edge at 14.5.
        const double y = 3.5 + 3.8 * row;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(QRectF(3, y + 0.7, 4, 1.4));
        p.setPen(Outline(QColor(20, 20, 20), 0.7));
        p.setBrush(row == 1 ? QColor(0, 255, 255) : QColor(0, 255, 0));
        p.drawRect(QRectF(8, y, 5, 2.8));
    }
}

void Results(QPainter& p) {
    // The sweep display: a trace with an action potential.
    p.setPen(Outline());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Outline(QColor(60, 60, 60), 0.7));
    p.drawLine(QPointF(3, 12.5), QPointF(13.5, 12.5));
    QPainterPath trace;
    trace.moveTo(2.5, 10.5);
    trace.lineTo(5, 10.5);
    // Up from the baseline at 10.5 to the peak at 3, then below the baseline to 11.8 and back.
    // Each curve starts where the last one ended, so moving one point means moving its neighbour's
    // handles too.
    trace.cubicTo(5.8, 10.5, 6, 3, 6.8, 3);
    trace.cubicTo(7.6, 3, 7.8, 11.8, 9, 11.8);
    trace.cubicTo(10, 11.8, 11, 10.5, 13.5, 10.5);
    p.setPen(Outline(QColor(220, 0, 0), 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trace);
}

void Notes(QPainter& p) {
    p.setPen(Outline(QColor(120, 100, 20)));
    p.setBrush(QColor(255, 245, 160));
    p.drawRect(QRectF(2.5, 2.5, 11, 12));
    p.setPen(Outline(QColor(150, 150, 200), 0.8));
    for (double y : {6.5, 9.0, 11.5})
        p.drawLine(QPointF(4, y), QPointF(12, y));
    p.setPen(Outline(QColor(60, 60, 60), 1.1));
    // The strokes run from 1 to 4 across the sheet's top edge at 2.5, like a binding.
    for (double x : {5.0, 8.0, 11.0})
        p.drawLine(QPointF(x, 1), QPointF(x, 4));
}

void Html(QPainter& p) {
    p.setPen(Outline(QColor(10, 60, 120)));
    p.setBrush(QColor(120, 180, 240));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    // Cleared before the inner ellipse, which would otherwise paint over the disc.
    p.setBrush(Qt::NoBrush);
    p.setPen(Outline(QColor(10, 60, 120), 0.8));
    p.drawEllipse(QPointF(8, 8), 3, 6.5);
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
    // At 3.5 from the centre a circle of radius 6.5 reaches about 5.5 to each side, so ends at 2.8
    // and 13.2 stay just inside it.
    p.drawLine(QPointF(2.8, 4.5), QPointF(13.2, 4.5));
    p.drawLine(QPointF(2.8, 11.5), QPointF(13.2, 11.5));
}

void Synapse(QPainter& p) {
    // A terminal bouton with its vesicles over the next cell.
    p.setPen(Outline(QColor(100, 20, 100)));
    p.setBrush(QColor(230, 170, 230));
    QPainterPath bouton;
    bouton.moveTo(6, 0.5);
    bouton.lineTo(10, 0.5);
    bouton.lineTo(10, 3);
    // The two curves mirror each other about x = 8 in rough outline and meet at the bottom at (8,
    // 10), leaving a gap above the lower cell, which starts at 11.8.
    bouton.cubicTo(15, 4, 14.5, 10, 8, 10);
    bouton.cubicTo(1.5, 10, 1, 4, 6, 3);
    bouton.closeSubpath();
    p.drawPath(bouton);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(100, 20, 100));
    for (const QPointF c : {QPointF(6, 6), QPointF(8.5, 5), QPointF(10, 7.5), QPointF(7, 8.3)})
        p.drawEllipse(c, 0.9, 0.9);
    p.setPen(Outline(QColor(20, 90, 40)));
    p.setBrush(QColor(150, 220, 160));
    p.drawRoundedRect(QRectF(1, 11.8, 14, 3.5), 1.5, 1.5);
}

void Tutorial(QPainter& p) {
    // An open book.
    p.setPen(Outline(QColor(20, 60, 20)));
    p.setBrush(Qt::white);
    // Both pages share the edge at x = 8, which forms the spine.
    p.drawPolygon(QPolygonF({{8, 4}, {1.5, 2.5}, {1.5, 13}, {8, 14.5}}));
    p.drawPolygon(QPolygonF({{8, 4}, {14.5, 2.5}, {14.5, 13}, {8, 14.5}}));
    p.setPen(Outline(QColor(120, 120, 140), 0.7));
    for (double y : {6.0, 8.5, 11.0}) {
        // The lines drop by 0.8 towards the spine, following the slant of the pages.
        p.drawLine(QPointF(3, y - 1), QPointF(6.8, y - 0.2));
        p.drawLine(QPointF(9.2, y - 0.2), QPointF(13, y - 1));
    }
}

void About(QPainter& p) {
    p.setPen(Outline(QColor(10, 40, 120)));
    p.setBrush(QColor(40, 90, 200));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot and the bar below it make the letter i.
    p.drawEllipse(QPointF(8, 4.7), 1.2, 1.2);
    p.drawRoundedRect(QRectF(7, 6.8, 2, 6), 0.6, 0.6);
}

void Program(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 128));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QPainterPath spike;
    // Starts and ends at the same height, 11, with the peak at 2.5 and the dip at 13, all within
    // the rounded square.
    spike.moveTo(1.5, 11);
    spike.lineTo(5, 11);
    spike.cubicTo(6, 11, 6.2, 2.5, 7.2, 2.5);
    spike.cubicTo(8.2, 2.5, 8.4, 13, 9.8, 13);
    spike.cubicTo(11, 13, 12, 11, 14.5, 11);
    p.setPen(Outline(QColor(255, 255, 120), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(spike);
}

} // namespace

// Builds a new icon on each call. A command without a picture gets a null icon, which the caller
// can test with isNull().
QIcon ButtonPicture(UINT commandId) {
    switch (commandId) {
    case 57601:
        return Drawn(Open);
    case 57604:
        return Drawn(Save);
    case 57635:
        return Drawn(Cut);
    case 57634:
        return Drawn(Copy);
    case 57637:
        return Drawn(Paste);
    case 32779:
        return Drawn(Setup);
    case 32780:
        return Drawn(Results);
    case 32781:
        return Drawn(Notes);
    case 32888:
        return Drawn(Html);
    case 32901:
        return Drawn(Synapse);
    case 32883:
        return Drawn(Tutorial);
    case 57664:
        return Drawn(About);
    default:
        return QIcon();
    }
}

QIcon ProgramIcon() {
    return Drawn(Program);
}
