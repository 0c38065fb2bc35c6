#pragma once
// The nerve-cell model's pictures, drawn in code at their resource sizes:
// 144 the calcium equation (204 x 41), 145 the synaptic block equation
// (85 x 23), 120 the cell of the synapse pane (267 x 335) and 127 to 131 the
// terminals of synapses A to E, which the pane combines with the cell by
// exclusive-or. A null image for any other id. Each is drawn at `ratio`
// device pixels to each of ours (its device pixel ratio), so that it shows
// crisp on a scaled screen rather than magnified.

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "platform/core/Types.h"

class QPainter;

namespace NeuronPictures {
QImage Bitmap(UINT id, qreal ratio = 1.0);
// The device pixels to each of ours that `p` paints `w` at.
qreal DeviceRatio(const QPainter& p, const QWidget* w);

// A dialog's placeholder showing picture `id` at its natural size, drawn
// at the device pixels of wherever it is painted.
class Picture : public QWidget {
public:
    Picture(UINT id, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    UINT m_id;
    QImage m_image;
};
// Where the pane puts terminal k (0 for A) on the cell picture's area.
QPoint TerminalPosition(int k);
} // namespace NeuronPictures
