#include "models/neuron/NeuronPictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <climits>
#include <cmath>
#include <vector>

namespace {
// An image of w x h of our pixels at `ratio` device pixels to each, which a
// painter draws on in our pixels.
QImage Blank(int w, int h, qreal ratio, Qt::GlobalColor colour = Qt::white) {
    QImage image(int(std::ceil(w * ratio)), int(std::ceil(h * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(colour);
    return image;
}

QFont Face(int pixels, bool italic = false) {
    QFont f("Liberation Serif");
    f.setPixelSize(pixels);
    f.setItalic(italic);
    return f;
}

// One piece of a line of an equation: text in a font, its baseline `drop`
// pixels of ours below the line's (a subscript's).
struct Piece {
    QString text;
    QFont font;
    qreal drop = 0;
};

// The device columns a glyph inks when its origin lies at device column 0
// on a device row: [left, right], or empty (a space); and the device rows,
// [top, bottom] from the baseline's row. Measured from the glyph drawn
// alone at `ratio`, as the painter draws it there, since an italic glyph's
// ink reaches past its advance, and a glyph's past the font's ascent or
// descent, by amounts the font's hinting at that size decides.
struct Ink {
    int left = 0, right = -1;
    int top = 0, bottom = -1;
    bool Empty() const { return right < left; }
};

Ink GlyphInk(const QString& glyph, const QFont& font, qreal ratio) {
    const QFontMetricsF m(font);
    const int pad = int(std::ceil(m.height() * ratio));
    const int w = int(std::ceil(m.horizontalAdvance(glyph) * ratio)) + 2 * pad;
    const int h = int(std::ceil((m.ascent() + m.descent()) * ratio)) + 2 * pad;
    QImage scratch(w, h, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter p(&scratch);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(ratio, ratio);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(pad / ratio, (pad + std::ceil(m.ascent() * ratio)) / ratio), glyph);
    }
    const int baseline = pad + int(std::ceil(m.ascent() * ratio));
    Ink ink;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if ((scratch.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                if (ink.Empty()) ink.left = x - pad, ink.top = y - baseline, ink.bottom = ink.top;
                ink.right = x - pad;
                ink.top = std::min(ink.top, y - baseline);
                ink.bottom = std::max(ink.bottom, y - baseline);
            }
    return ink;
}

// Draws a line of pieces glyph by glyph on device pixels: each glyph at
// least its font's advance on from the last, and further where its ink
// would come within a device column of the last glyph's, so that no two
// glyphs touch at any scale (drawn as one string, "u/" in italic runs into
// a "w"). The line's ink is placed in `box` as `align` says (left or
// centred across, centred down on the first piece's font), and moved up or
// down as far as it takes to lie within the box's device rows: a glyph
// reaching past the font's descent is not cut by the picture's edge.
void DrawSpaced(QPainter& p, qreal ratio, const QRectF& box, Qt::Alignment align,
                const std::vector<Piece>& pieces) {
    struct Placed {
        QString glyph;
        const Piece* piece;
        int x; // device column of the origin
        Ink ink;
    };
    std::vector<Placed> placed;
    int inkLeft = INT_MAX, inkRight = INT_MIN;
    // `tight`, for a line its advances make too wide for the box: each
    // glyph just clear of the last, a space adding a third of its advance.
    const auto layOut = [&](bool tight) {
        placed.clear();
        inkLeft = INT_MAX, inkRight = INT_MIN;
        int pen = 0, lastInk = INT_MIN, spaces = 0;
        for (const Piece& piece : pieces) {
            const QFontMetricsF m(piece.font);
            for (const QChar c : piece.text) {
                const QString glyph(c);
                const Ink ink = GlyphInk(glyph, piece.font, ratio);
                const int advance = int(std::lround(m.horizontalAdvance(glyph) * ratio));
                int x = pen;
                if (ink.Empty()) {
                    spaces += tight ? (advance + 2) / 3 : advance;
                } else {
                    if (lastInk != INT_MIN) {
                        const int clear = lastInk + 2 - ink.left;
                        x = tight ? clear + spaces : std::max(x, clear);
                    }
                    spaces = 0;
                    lastInk = x + ink.right;
                    inkLeft = std::min(inkLeft, x + ink.left);
                    inkRight = std::max(inkRight, lastInk);
                }
                placed.push_back({glyph, &piece, x, ink});
                pen = x + advance;
            }
        }
    };
    layOut(false);
    if (inkRight + 1 - inkLeft > box.width() * ratio - 2) layOut(true);
    if (placed.empty() || inkLeft == INT_MAX) return;
    const int width = inkRight + 1 - inkLeft;
    const qreal left = box.left() * ratio;
    const int shift =
        int(std::lround(align & Qt::AlignHCenter ? left + (box.width() * ratio - width) / 2
                                                 : left)) -
        inkLeft;
    const QFontMetricsF first(pieces.front().font);
    const qreal baseline =
        box.top() + (box.height() - first.ascent() - first.descent()) / 2 + first.ascent();
    const auto row = [&](const Placed& g) {
        return int(std::lround((baseline + g.piece->drop) * ratio));
    };
    int inkTop = INT_MAX, inkBottom = INT_MIN;
    for (const Placed& g : placed)
        if (!g.ink.Empty()) {
            inkTop = std::min(inkTop, row(g) + g.ink.top);
            inkBottom = std::max(inkBottom, row(g) + g.ink.bottom);
        }
    // A whole number of device rows, so every glyph keeps its place on them.
    const int firstRow = int(std::ceil(box.top() * ratio));
    const int lastRow = int(std::ceil((box.top() + box.height()) * ratio)) - 1;
    int down = 0;
    if (inkBottom > lastRow) down = lastRow - inkBottom;
    if (inkTop + down < firstRow) down = firstRow - inkTop;
    // Origins on whole device pixels, as the ink was measured at.
    for (const Placed& g : placed) {
        p.setFont(g.piece->font);
        p.drawText(QPointF((g.x + shift) / ratio, (row(g) + down) / ratio), g.glyph);
    }
}

// d[Ca]/dt = B.I_Ca - ([Ca] - [Ca]min)/tau
QImage CalciumEquation(qreal ratio) {
    QImage image = Blank(204, 41, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    const QFont text = Face(13, true), sub = Face(9, true);
    // The derivative as a fraction.
    DrawSpaced(p, ratio, QRectF(2, 2, 40, 16), Qt::AlignCenter, {{"d[Ca]", text}});
    p.drawLine(4, 20, 40, 20);
    DrawSpaced(p, ratio, QRectF(2, 22, 40, 16), Qt::AlignCenter, {{"dt", text}});
    DrawSpaced(p, ratio, QRectF(44, 12, 14, 16), Qt::AlignCenter, {{"=", text}});
    DrawSpaced(p, ratio, QRectF(58, 12, 38, 16), Qt::AlignLeft | Qt::AlignVCenter,
               {{QString::fromUtf8("B\u00b7I"), text}, {"Ca", sub, 4.5}});
    DrawSpaced(p, ratio, QRectF(96, 12, 12, 16), Qt::AlignCenter,
               {{QString::fromUtf8("\u2212"), text}});
    DrawSpaced(p, ratio, QRectF(108, 2, 96, 16), Qt::AlignCenter,
               {{"[Ca] - [Ca]", text}, {"min", sub, 3.5}});
    p.drawLine(110, 20, 200, 20);
    DrawSpaced(p, ratio, QRectF(108, 22, 94, 16), Qt::AlignCenter,
               {{QString::fromUtf8("\u03c4"), text}});
    return image;
}

// g = g_max . u / (u + b), u = A_u exp(V/C_u), b = A_b exp(V/C_b)
QImage BlockEquation(qreal ratio) {
    QImage image = Blank(85, 23, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    // Each line clear of the picture's edges and of the other line by a
    // row of ours.
    DrawSpaced(p, ratio, QRectF(0, 1, 85, 11), Qt::AlignCenter,
               {{"k = A exp(V/C)", Face(11, true)}});
    DrawSpaced(p, ratio, QRectF(0, 12, 85, 10), Qt::AlignCenter, {{"f = u/(u+b)", Face(9, true)}});
    return image;
}

// The cell of the synapse pane: a soma with its dendrites, the axon leaving
// to the right, and a recording electrode.
QImage Cell(qreal ratio) {
    QImage image = Blank(267, 335, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF soma(90, 175);
    p.setPen(QPen(QColor(0, 128, 0), 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i) {
        const double a = M_PI * (0.6 + 0.2 * i);
        const QPointF mid = soma + QPointF(std::cos(a) * 55, -std::sin(a) * 55);
        p.drawLine(soma, mid);
        p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(mid, mid + QPointF(std::cos(a + 0.4) * 30, -std::sin(a + 0.4) * 30));
        p.drawLine(mid, mid + QPointF(std::cos(a - 0.4) * 30, -std::sin(a - 0.4) * 30));
        p.setPen(QPen(QColor(0, 128, 0), 5, Qt::SolidLine, Qt::RoundCap));
    }
    // Dendrites toward the terminals on the right.
    for (int y : {70, 115, 190, 250, 300})
        p.drawLine(soma, QPointF(128, y));
    p.setBrush(QColor(0, 255, 0));
    p.setPen(QPen(QColor(0, 100, 0), 2));
    p.drawEllipse(soma, 38, 34);
    p.setBrush(QColor(0, 160, 0));
    p.drawEllipse(soma, 10, 9);
    // The axon, downward.
    p.setPen(QPen(QColor(0, 128, 0), 6));
    p.drawLine(soma + QPointF(0, 34), QPointF(90, 330));
    // The recording electrode.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(20, 10), QPointF(75, 160));
    return image;
}

// A presynaptic axon from the right edge ending in a bouton, with its letter.
QImage Terminal(int k, qreal ratio) {
    static const int kSize[5][2] = {{135, 72}, {96, 64}, {78, 45}, {93, 60}, {134, 68}};
    const int w = kSize[k][0], h = kSize[k][1];
    // Black combines with the cell as nothing.
    QImage image = Blank(w, h, ratio, Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn in white-complement colours: exclusive-or on the white cell
    // background gives the colour's complement, which is what shows.
    const QColor axon(255, 128, 255); // shows as green-ish dark
    p.setPen(QPen(axon, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w - 4, h / 2.0), QPointF(22, h / 2.0));
    p.setBrush(QColor(0, 200, 200)); // shows as red
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(14, h / 2.0), 10, 10);
    QFont f("Liberation Sans");
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 0)); // shows as blue
    p.drawText(QRect(w - 24, 0, 22, h / 2 - 2), Qt::AlignCenter, QString(QChar('A' + k)));
    return image;
}
} // namespace

namespace NeuronPictures {
QImage Bitmap(UINT id, qreal ratio) {
    switch (id) {
    case 144:
        return CalciumEquation(ratio);
    case 145:
        return BlockEquation(ratio);
    case 120:
        return Cell(ratio);
    case 127:
    case 128:
    case 129:
    case 130:
    case 131:
        return Terminal(int(id) - 127, ratio);
    default:
        return QImage();
    }
}

qreal DeviceRatio(const QPainter& p, const QWidget* w) {
    const QTransform t = p.deviceTransform();
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m11() == t.m22()) return t.m11();
    return w->devicePixelRatioF();
}

Picture::Picture(UINT id, QWidget* parent) : QWidget(parent), m_id(id) {
    setFixedSize(Bitmap(id).size());
}

void Picture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal ratio = DeviceRatio(p, this);
    if (m_image.isNull() || m_image.devicePixelRatio() != ratio) m_image = Bitmap(m_id, ratio);
    p.drawImage(0, 0, m_image);
}

QPoint TerminalPosition(int k) {
    static const QPoint kAt[5] = {{133, 47}, {171, 97}, {190, 173}, {172, 230}, {132, 280}};
    return k >= 0 && k < 5 ? kAt[k] : QPoint();
}
} // namespace NeuronPictures
