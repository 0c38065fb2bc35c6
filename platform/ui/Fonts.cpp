/*
 * Turns font descriptions into Qt fonts and back. MakeFont is where they meet: DialogFont and
 * FontFromLogFont each fill a FontSpec and hand it over, and MappedFamily swaps the face name for
 * an installed one. UseDialogFont applies the dialog font to the whole application, and
 * LogFontFromFont goes the other way.
 */
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// The Windows faces the stored texts name become the metric-compatible
// Liberation faces, so that a text takes the width it was laid out for.
QString MappedFamily(const std::string& face) {
    // Only the comparison uses the trimmed, lower-case form; a face that matches nothing is
    // returned as it was given.
    const QString f = QString::fromStdString(face).trimmed().toLower();
    if (f == "ms sans serif" || f == "arial" || f == "verdana" || f == "symbol" ||
        f == "helvetica" || f == "ms shell dlg" || f.isEmpty())
        return QStringLiteral("Liberation Sans");
    if (f == "courier new" || f == "courier") return QStringLiteral("Liberation Mono");
    if (f == "times new roman" || f == "times") return QStringLiteral("Liberation Serif");
    return QString::fromStdString(face);
}

QFont DialogFont() {
    const int dpi = QGuiApplication::primaryScreen()
                        ? int(QGuiApplication::primaryScreen()->logicalDotsPerInchY())
                        : 96;
    // Points become pixels at the screen's resolution: 8 points at 96 dpi are 10.67, rounded to a
    // height of -11.
    return MakeFont(
        FontSpec{"MS Sans Serif", -int(std::lround(8.0 * (dpi > 0 ? dpi : 96) / 72.0)), 400});
}

void UseDialogFont() {
    QApplication::setFont(DialogFont());
}

QFont MakeFont(const FontSpec& spec) {
    QFont font(MappedFamily(spec.face));
    font.setPixelSize(std::max(1, std::abs(spec.height)));
    // Only two weights come out: 600 becomes normal, 700 and above bold.
    font.setWeight(spec.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    const QString family = MappedFamily(spec.face);
    font.setStyleHint(family == "Liberation Mono"    ? QFont::TypeWriter
                      : family == "Liberation Serif" ? QFont::Serif
                                                     : QFont::SansSerif);
    return font;
}

QFont FontFromLogFont(const LogFont& lf) {
    FontSpec spec;
    spec.face = std::string(lf.Face());
    // A stored height beyond any sensible size is held to one.
    const int h = lf.height == 0 ? 11 : int(std::min<int64_t>(std::abs(int64_t(lf.height)), 500));
    spec.height = -h;
    spec.weight = lf.weight;
    spec.italic = lf.italic != 0;
    spec.underline = lf.underline != 0;
    spec.symbolCharset = lf.charSet == SYMBOL_CHARSET;
    QFont f = MakeFont(spec);
    f.setStrikeOut(lf.strikeOut != 0);
    return f;
}

LogFont LogFontFromFont(const QFont& font) {
    LogFont lf;
    // A font set in points has no pixel size, so it is converted at 96 dpi: 9 points give -12.
    lf.height =
        -(font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * 96 / 72)));
    lf.weight = font.bold() ? 700 : 400;
    lf.italic = font.italic() ? 1 : 0;
    lf.underline = font.underline() ? 1 : 0;
    lf.strikeOut = font.strikeOut() ? 1 : 0;
    lf.SetFace(font.family().toLatin1().constData());
    return lf;
}
