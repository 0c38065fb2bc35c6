#pragma once
// The nerve-cell model's pictures, drawn in code at their resource sizes:
// 144 the calcium equation (204 x 41), 145 the synaptic block equation
// (85 x 23), 120 the cell of the synapse pane (267 x 335) and 127 to 131 the
// terminals of synapses A to E, which the pane combines with the cell by
// exclusive-or. A null image for any other id.

#include <QImage>
#include <QPoint>

#include "platform/core/Types.h"

namespace NeuronPictures {
QImage Bitmap(UINT id);
// Where the pane puts terminal k (0 for A) on the cell picture's area.
QPoint TerminalPosition(int k);
} // namespace NeuronPictures
