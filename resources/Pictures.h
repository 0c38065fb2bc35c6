#pragma once
// Our own pictures and animations of the shell, drawn in code: the start-up
// chooser's and the About box's picture buttons, their picture and looping
// animation, the web frame's loading animation and the program's icons.

#include <QImage>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace Pictures {
// Picture buttons (three frames side by side: normal, pressed, hover):
// 271 the About box's, 291 the chooser's help button, and the models'
// chooser buttons as registered (RegisterModelButton). 272 is the dialogs'
// picture; 110 the program icon, 213 the tutorial navigator's icon.
// A null image for any other id. The picture buttons are drawn at `ratio`
// device pixels to each of ours (the image carries that ratio, each frame
// a whole number of pixels wide).
QImage Bitmap(UINT id, qreal ratio = 1.0);
// 283 the dialogs' animation, 131 the web frame's; empty for any other id.
std::vector<QImage> Animation(UINT id);
// A model's chooser button `id`: its key, then its name ("1   Hodgkin-Huxley").
void RegisterModelButton(UINT id, char key, const std::string& name);
} // namespace Pictures
