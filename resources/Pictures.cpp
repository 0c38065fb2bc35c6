/*
 * Paints the shell's pictures with QPainter whenever they are asked for and hands them out as
 * images by number. Pictures::Bitmap sends a fixed id to its drawing function and looks other ids
 * up in the table that RegisterModelButton fills, so a model's button must be registered before it
 * is asked for. Text buttons follow the caller's ratio, while the other pictures have fixed pixel
 * sizes. Pictures::Animation returns a whole loop of frames at once. No image is kept between
 * calls; the table of model buttons is the one state the functions share.
 */
#include "resources/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <map>
#include <utility>

#include "platform/ui/Fonts.h"

namespace {
// Near black: the hover buttons map pure black to the palette's text colour.
const QColor kBlack(1, 1, 1);
const QColor kYellow(255, 255, 0);

// The size is set in pixels, not points, so the text keeps its proportion to the frame whatever
// the screen's DPI.
QFont LabelFont(int pixels, bool bold) {
    QFont f(MappedFamily("Verdana"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Three frames of a text button: plain, pressed (shifted, dimmer), hovered
// (framed), drawn at `ratio` device pixels to each of ours.
QImage TextButton(const QString& text, int frameWidth, int frameHeight, qreal ratio) {
    // Rounded up so that the strip can be cut into three equal frames: 110 at ratio 1.25 is 137.5,
    // so each frame takes 138 device pixels and the image 414.
    const int frameDevice = int(std::ceil(frameWidth * ratio));
    QImage image(frameDevice * 3, int(std::ceil(frameHeight * ratio)), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(kBlack);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(LabelFont(frameHeight * 11 / 20, true));
    for (int frame = 0; frame < 3; ++frame) {
        // Each frame starts on a whole device pixel.
        p.save();
        // Divided by the ratio because the painter works in our units: frame 1 of that strip
        // starts at 110.4, which is device pixel 138.
        p.translate(frame * frameDevice / ratio, 0);
        const QRect r(0, 0, frameWidth, frameHeight);
        QRect textRect = r.adjusted(8, 0, -4, 0);
        if (frame == 1) {
            p.fillRect(r.adjusted(1, 1, -1, -1), QColor(40, 40, 0));
            textRect.translate(1, 1);
            p.setPen(QColor(255, 200, 0));
        } else if (frame == 2) {
            p.fillRect(r.adjusted(1, 1, -1, -1), QColor(24, 24, 64));
            p.setPen(QPen(kYellow, 1));
            p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
            p.setPen(kYellow);
        } else {
            p.setPen(kYellow);
        }
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        p.restore();
    }
    return image;
}

// A nerve cell: dendrites, the soma, and a myelinated axon with its terminals.
QImage NerveCell() {
    QImage image(220, 150, QImage::Format_ARGB32);
    image.fill(kBlack);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF soma(55, 75);
    p.setPen(QPen(QColor(120, 200, 255), 3, Qt::SolidLine, Qt::RoundCap));
    // The angles run from 0.55 to 1.45 pi, so the dendrites all point left, away from the axon.
    // The sine is negated because y grows downwards. For i = 3 the angle is pi: mid is (25, 75)
    // and the branches end at (5, 67) and (5, 83).
    for (int i = 0; i < 7; ++i) {
        const double a = M_PI * (0.55 + i * 0.15);
        const QPointF mid = soma + QPointF(std::cos(a) * 30, -std::sin(a) * 30);
        const QPointF tip = soma + QPointF(std::cos(a) * 50, -std::sin(a) * 50);
        p.drawLine(soma, mid);
        p.drawLine(mid, tip + QPointF(0, -8));
        p.drawLine(mid, tip + QPointF(0, 8));
    }
    p.setPen(QPen(QColor(120, 200, 255), 4));
    p.drawLine(soma, QPointF(200, 75));
    p.setBrush(QColor(60, 120, 220));
    p.setPen(QPen(QColor(160, 220, 255), 2));
    p.drawEllipse(soma, 18, 16);
    p.setBrush(QColor(230, 230, 160));
    p.setPen(Qt::NoPen);
    // Five sheaths, starting at x = 85 to 173 and 17 wide, leave 5 pixel gaps where the axon shows
    // through.
    for (int x = 85; x < 185; x += 22)
        p.drawRoundedRect(QRectF(x, 69, 17, 12), 5, 5);
    p.setPen(QPen(QColor(120, 200, 255), 2));
    for (int dy : {-14, 0, 14})
        p.drawLine(QPointF(196, 75), QPointF(214, 75 + dy));
    p.setBrush(kYellow);
    p.setPen(Qt::NoPen);
    for (int dy : {-14, 0, 14})
        p.drawEllipse(QPointF(214, 75 + dy), 3, 3);
    return image;
}

// One frame of an action potential running along an axon, with its trace above.
QImage Impulse(int frame, int frames) {
    QImage image(220, 64, QImage::Format_ARGB32);
    image.fill(kBlack);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With 24 frames the centre moves from 10 to about 201.7 and the loop then starts over.
    // `frames` must not be zero.
    const double centre = 10 + 200.0 * frame / frames;
    QPainterPath trace;
    for (int x = 0; x <= 220; x += 2) {
        const double d = (x - centre) / 7.0;
        // The two halves meet at the peak: at d = 0 the right one gives 1.15 - 0.15 = 1. Further
        // right its slower negative term wins, so the trace dips below rest, to about -0.025 at d
        // = 5.
        const double v =
            d < 0 ? std::exp(-d * d) : std::exp(-d * d / 6.0) * 1.15 - 0.15 * std::exp(-d / 4.0);
        const QPointF pt(x, 38 - 30 * v);
        if (x == 0)
            trace.moveTo(pt);
        else
            trace.lineTo(pt);
    }
    p.setPen(QPen(kYellow, 2));
    p.drawPath(trace);
    p.setPen(QPen(QColor(120, 200, 255), 4));
    p.drawLine(0, 54, 220, 54);
    p.setBrush(QColor(255, 80, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(centre, 54), 5, 5);
    return image;
}

// A dot going round a ring: the web frame's "loading" frames.
QImage Spinner(int frame, int frames) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 128, 128), 1.5));
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    const double a = 2 * M_PI * frame / frames;
    p.setBrush(QColor(0, 90, 200));
    p.setPen(Qt::NoPen);
    // The dot's outer edge reaches 8 + 5.5 + 2.5 = 16, just the image's width. As y grows
    // downwards, the dot goes clockwise from the right: frame 2 of 8 is at the bottom, (8, 13.5).
    p.drawEllipse(QPointF(8 + 5.5 * std::cos(a), 8 + 5.5 * std::sin(a)), 2.5, 2.5);
    return image;
}

QImage ProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    p.setBrush(QColor(10, 10, 40));
    p.setPen(QPen(QColor(120, 200, 255), 2));
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
    QPainterPath spike;
    spike.moveTo(6, 34);
    spike.lineTo(16, 34);
    spike.cubicTo(19, 34, 19, 8, 22, 8);
    spike.cubicTo(25, 8, 25, 40, 28, 38);
    spike.cubicTo(31, 36, 34, 34, 42, 34);
    // Without this the open path would be filled with the brush still set from the square.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kYellow, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(spike);
    return image;
}

QImage TutorialIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 250, 230));
    p.setPen(QPen(QColor(60, 60, 120), 1.5));
    p.drawRect(QRectF(5, 3, 22, 26));
    p.setPen(QPen(QColor(200, 60, 60), 2));
    for (int y = 10; y <= 22; y += 6)
        p.drawLine(QPointF(9, y), QPointF(23, y));
    return image;
}

// A chooser button: its key, then what it starts.
QImage ChooserButton(char key, const QString& name, qreal ratio) {
    return TextButton(QString(QChar(key)) + "   " + name, 210, 26, ratio);
}

// The models' chooser buttons by picture id: each model's key and name.
std::map<UINT, std::pair<char, QString>>& ModelButtons() {
    // Made on the first call, so registering works even from another file's static initialiser.
    static std::map<UINT, std::pair<char, QString>> buttons;
    return buttons;
}
} // namespace

namespace Pictures {
QImage Bitmap(UINT id, qreal ratio) {
    switch (id) {
    case 110:
        return ProgramIcon(48);
    case 213:
        return TutorialIcon();
    case 271:
        return TextButton("Continue", 110, 26, ratio);
    case 272:
        return NerveCell();
    case 291:
        return ChooserButton('?', "Help", ratio);
    default:
        break;
    }
    // The fixed ids are tried first, so a model registered under one of them would never be shown.
    const auto model = ModelButtons().find(id);
    return model == ModelButtons().end()
               ? QImage()
               : ChooserButton(model->second.first, model->second.second, ratio);
}

// Registering an id again replaces its key and name. The name is read as UTF-8.
void RegisterModelButton(UINT id, char key, const std::string& name) {
    ModelButtons()[id] = {key, QString::fromStdString(name)};
}

std::vector<QImage> Animation(UINT id) {
    std::vector<QImage> frames;
    if (id == 283)
        for (int i = 0; i < 24; ++i)
            frames.push_back(Impulse(i, 24));
    else if (id == 131)
        for (int i = 0; i < 8; ++i)
            frames.push_back(Spinner(i, 8));
    return frames;
}
} // namespace Pictures
