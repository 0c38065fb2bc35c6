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
// The installed family that stands for a face name of the stored texts:
// "MS Sans Serif", "Arial" and "Verdana" are Liberation Sans, "Courier New"
// Liberation Mono, "Times New Roman" Liberation Serif.
QString MappedFamily(const std::string& face);
// The font the dialogs and forms are laid out for: "MS Sans Serif", 8 points.
QFont DialogFont();
// Makes it the application's default font; called before any window is made.
void UseDialogFont();

#include "platform/core/Geometry.h"
// A font made from a stored logical font.
QFont FontFromLogFont(const LogFont& lf);
// The logical font that describes a Qt font at the screen's resolution.
LogFont LogFontFromFont(const QFont& font);
