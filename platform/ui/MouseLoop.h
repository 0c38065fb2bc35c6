#pragma once
// Modal mouse loops: capture the mouse for a window, keep the pointer's
// coordinates inside a confining rectangle, pump the queue and hand mouse
// and key events to a handler until it is done or the capture is lost.
// Feedback is drawn in an overlay above the window.

#include <QLine>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/core/Geometry.h"

struct MouseLoopEvent {
    enum Kind { LButtonDown, LButtonUp, MouseMove, RButtonDown, KeyDown, CaptureLost };
    Kind kind;
    CPoint pt;   // client coordinates of the window, held inside the clip rectangle
    int key = 0; // Qt key code for KeyDown
};

namespace MouseLoop {
// False at once when some window already holds the mouse capture. Otherwise
// runs until `handler` returns false or the capture is lost (the handler
// then sees CaptureLost), and returns true.
bool Run(QWidget* window, const CRect& clip,
         const std::function<bool(const MouseLoopEvent&)>& handler);
// Whether a loop is running now.
bool Active();
// The answer for an event a handler does not take itself: a right click,
// Escape or the lost capture ends the loop (other keys are dropped); anything
// else lets it go on.
bool Continues(const MouseLoopEvent& e);
} // namespace MouseLoop

// Inverting feedback (drag frames, rubber bands) painted above a window's
// own contents; painting the same shape again is not needed to erase it:
// the overlay holds the current shapes and repaints.
class FeedbackOverlay : public QWidget {
    Q_OBJECT
public:
    static FeedbackOverlay* For(QWidget* target); // made on first use
    static void Remove(QWidget* target);
    void SetFrames(std::vector<QRect> frames);
    void SetLines(std::vector<QLine> lines);
    void Clear();
    const std::vector<QRect>& Frames() const { return m_frames; }
    const std::vector<QLine>& Lines() const { return m_lines; }

protected:
    explicit FeedbackOverlay(QWidget* target);
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<QRect> m_frames;
    std::vector<QLine> m_lines;
};
