#pragma once
// Fonts described as the stored and drawn texts expect them, mapped to the
// faces installed here.

#include <QFont>
#include <string>

struct FontSpec {
    std::string face;
    int height = -11; // negative: character height in pixels
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool symbolCharset = false; // drawn as Greek letters
};

QFont MakeFont(const FontSpec& spec);
// The installed family that stands for a face name of the stored texts.
QString MappedFamily(const std::string& face);

#include "platform/core/Geometry.h"
// A font made from a stored logical font.
QFont FontFromLogFont(const LogFont& lf);
// The logical font that describes a Qt font at the screen's resolution.
LogFont LogFontFromFont(const QFont& font);
