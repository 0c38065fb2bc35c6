#include "platform/ui/Fonts.h"

#include <QString>
#include <algorithm>
#include <cstdlib>

QString MappedFamily(const std::string& face) {
    const QString f = QString::fromStdString(face).toLower();
    if (f == "ms sans serif" || f == "arial" || f == "verdana" || f == "symbol" || f.isEmpty())
        return QStringLiteral("DejaVu Sans");
    if (f == "courier new" || f == "courier") return QStringLiteral("DejaVu Sans Mono");
    return QString::fromStdString(face);
}

QFont MakeFont(const FontSpec& spec) {
    QFont font(MappedFamily(spec.face));
    font.setPixelSize(std::max(1, std::abs(spec.height)));
    font.setWeight(spec.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStyleHint(spec.face == "Courier New" ? QFont::TypeWriter : QFont::SansSerif);
    return font;
}
