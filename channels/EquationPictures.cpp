/*
 * Paints the equation pictures into fresh white images with a 10-pixel dialog font. Positions are
 * fixed pixel offsets chosen for the image sizes given here, so a change of font size or image
 * size means moving the text too. Fractions are laid out by a shared helper that measures their
 * text.
 */
#include "channels/EquationPictures.h"

#include <QPainter>

#include "platform/ui/Fonts.h"

namespace {
// A fraction with its bar, centred on x, the bar at y.
void Fraction(QPainter& p, int x, int y, const QString& top, const QString& bottom) {
    // The metrics come from the painter's current font, so the font must be set before the call.
    // The bar is as wide as the wider text plus 6 pixels.
    const QFontMetrics fm = p.fontMetrics();
    const int w = std::max(fm.horizontalAdvance(top), fm.horizontalAdvance(bottom)) + 6;
    p.drawLine(x - w / 2, y, x + w / 2, y);
    p.drawText(QRect(x - w / 2, y - fm.height() - 1, w, fm.height()), Qt::AlignCenter, top);
    p.drawText(QRect(x - w / 2, y + 2, w, fm.height()), Qt::AlignCenter, bottom);
}

QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}
} // namespace

QImage VarTauEquationPicture() {
    QImage img = Blank(287, 104);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = DialogFont();
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(Qt::black);
    const QString inf = QString::fromUtf8("Var\u221E =");
    p.drawText(QRect(4, 14, 60, 14), Qt::AlignLeft | Qt::AlignVCenter, inf);
    Fraction(p, 150, 22, "1", QString::fromUtf8("1 + exp((Vmid \u2212 V) / Smid)"));
    p.drawText(QRect(4, 48, 200, 14), Qt::AlignLeft | Qt::AlignVCenter, "time constant =");
    Fraction(p, 143, 82, QString::fromUtf8("\u03C4max"),
             QString::fromUtf8("exp((V \u2212 Vmid) / 2Smid) + exp((Vmid \u2212 V) / 2Smid)"));
    return img;
}

QImage AlphaBetaEquationPicture() {
    QImage img = Blank(262, 67);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = DialogFont();
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(Qt::black);
    const char* lines[3] = {"type 1:   A / (1 + exp((V + B) / C))",
                            "type 2:   A \u00B7 exp((V + B) / C)",
                            "type 3:   A (V + B) / (exp((V + B) / C) \u2212 1)"};
    // Rows start at 4, 24 and 44; the last ends at 62, inside the 67-pixel height.
    for (int i = 0; i < 3; ++i)
        p.drawText(QRect(4, 4 + 20 * i, 256, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(lines[i]));
    return img;
}
