/*
 * Runs a nested event loop for a drag or pick in one window, and offers an overlay widget that
 * inverts the pixels under frames and lines. Run grabs the mouse and installs a LoopFilter on the
 * application; the filter turns Qt events into MouseLoopEvents and quits the loop once the handler
 * returns false, the capture goes or the window is destroyed. g_active stays set meanwhile, so a
 * handler that calls Run again is refused. The overlay works without the loop: it is given shapes
 * and repaints what the old and new ones cover.
 */
#include "platform/ui/MouseLoop.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/Lifetime.h"

namespace {
bool g_active = false;

// What the feedback shapes cover, so that a change repaints them alone and
// not the whole window beneath: frames whole, lines piece by piece (a long
// diagonal band is not taken for the whole box it spans).
QRegion ShapesRegion(const std::vector<QRect>& frames, const std::vector<QLine>& lines) {
    QRegion region;
    for (const QRect& r : frames)
        if (r.width() > 0 && r.height() > 0) region += r.adjusted(-1, -1, 1, 1);
    for (const QLine& l : lines) {
        // One piece, plus one for every full 32 pixels along the longer axis: a line from (0,0) to
        // (100,40) gives 100 / 32 + 1 = 4 pieces, and the first box spans (0,0) to (25,10) before
        // it grows by 2 on each side.
        const int pieces = std::max(1, std::max(std::abs(l.dx()), std::abs(l.dy())) / 32 + 1);
        QPoint a = l.p1();
        for (int i = 1; i <= pieces; ++i) {
            const QPoint b(l.x1() + int(std::lround(double(l.dx()) * i / pieces)),
                           l.y1() + int(std::lround(double(l.dy()) * i / pieces)));
            region += QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                            QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
                          .adjusted(-2, -2, 2, 2);
            a = b;
        }
    }
    return region;
}

class LoopFilter : public QObject {
public:
    LoopFilter(QWidget* w, const CRect& clip, const std::function<bool(const MouseLoopEvent&)>& h,
               QEventLoop* loop)
        : m_w(w), m_clip(clip), m_handler(h), m_loop(loop) {}

    void Finish() {
        // From here on the filter lets events through and no longer touches the handler or the
        // window, which may already be on its way out.
        m_done = true;
        m_loop->quit();
    }
    void Deliver(const MouseLoopEvent& e) {
        if (!m_done && !m_handler(e)) Finish();
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (m_done) return false;
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            // Qt sends a mouse event to the native window object before the widget; letting that
            // first one pass means the handler sees the event once.
            if (!obj->isWidgetType()) return false;
            auto* me = static_cast<QMouseEvent*>(ev);
            // The event may be aimed at another widget, hence the way through global coordinates.
            // With a clip from 10 to 110, x = 200 becomes 109; an empty clip yields its left or
            // top edge, because the inner max keeps the bounds of clamp in order.
            const QPoint local = m_w->mapFromGlobal(me->globalPosition().toPoint());
            // The pointer cannot be confined here, so its coordinates are.
            const CPoint pt(
                std::clamp(local.x(), m_clip.left, std::max(m_clip.left, m_clip.right - 1)),
                std::clamp(local.y(), m_clip.top, std::max(m_clip.top, m_clip.bottom - 1)));
            MouseLoopEvent e{MouseLoopEvent::MouseMove, pt, 0};
            if (ev->type() == QEvent::MouseMove) {
                e.kind = MouseLoopEvent::MouseMove;
            } else if (ev->type() == QEvent::MouseButtonRelease) {
                if (me->button() != Qt::LeftButton) return true;
                e.kind = MouseLoopEvent::LButtonUp;
            } else if (me->button() == Qt::LeftButton) {
                e.kind = MouseLoopEvent::LButtonDown;
            } else if (me->button() == Qt::RightButton) {
                e.kind = MouseLoopEvent::RButtonDown;
            } else {
                return true;
            }
            Deliver(e);
            return true;
        }
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(ev);
            // A key event carries a default point, not the pointer's position.
            Deliver({MouseLoopEvent::KeyDown, {}, ke->key()});
            return true;
        }
        // Swallowed, so that no shortcut, scrolling or context menu acts while the loop runs.
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        case QEvent::UngrabMouse:
        case QEvent::ApplicationDeactivate:
            // A grab lost by some other widget does not count. Finish follows whatever the handler
            // answers, so a lost capture cannot be survived.
            if (obj == m_w || ev->type() == QEvent::ApplicationDeactivate)
                Deliver({MouseLoopEvent::CaptureLost, {}, 0}), Finish();
            return false;
        default:
            return false;
        }
    }

private:
    QWidget* m_w;
    CRect m_clip;
    const std::function<bool(const MouseLoopEvent&)>& m_handler;
    QEventLoop* m_loop;
    bool m_done = false;
};
} // namespace

namespace MouseLoop {
bool Continues(const MouseLoopEvent& e) {
    switch (e.kind) {
    case MouseLoopEvent::RButtonDown:
    case MouseLoopEvent::CaptureLost:
        return false;
    case MouseLoopEvent::KeyDown:
        return e.key != Qt::Key_Escape;
    // A left button release goes on too, so a drag's handler must itself return false there.
    default:
        return true;
    }
}

bool Active() {
    return g_active;
}

bool Run(QWidget* window, const CRect& clip,
         const std::function<bool(const MouseLoopEvent&)>& handler) {
    if (!window || g_active || QWidget::mouseGrabber()) return false;
    QPointer<QWidget> guard(window);
    window->repaint(); // pending paints come first
    window->grabMouse(Qt::UpArrowCursor);
    g_active = true;
    // A bus call during the drag must not delete the window under it, and
    // idle work rests until the drag ends.
    ModalState::ModalScope modal(
        QStringLiteral("the pick or drag with the mouse to end (Escape ends it)"));
    QEventLoop loop;
    LoopFilter filter(window, clip, handler, &loop);
    qApp->installEventFilter(&filter);
    // Without this a window deleted during the loop would leave exec waiting for events that no
    // longer come.
    QObject::connect(window, &QObject::destroyed, &loop, [&filter] { filter.Finish(); });
    loop.exec();
    // Removed before the mouse is released, so that this release is not reported as a lost
    // capture.
    qApp->removeEventFilter(&filter);
    if (guard) guard->releaseMouse();
    g_active = false;
    return true;
}
} // namespace MouseLoop

FeedbackOverlay::FeedbackOverlay(QWidget* target) : QWidget(target) {
    setObjectName("feedbackOverlay");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(target->rect());
    target->installEventFilter(this);
    show();
    raise();
}

FeedbackOverlay* FeedbackOverlay::For(QWidget* target) {
    if (!target) return nullptr;
    // Direct children only: an overlay belonging to a nested widget is not taken for this one.
    // Later calls share the same overlay and its shapes.
    if (auto* o = target->findChild<FeedbackOverlay*>(QString(), Qt::FindDirectChildrenOnly))
        return o;
    return new FeedbackOverlay(target);
}

void FeedbackOverlay::Remove(QWidget* target) {
    if (!target) return;
    if (auto* o = target->findChild<FeedbackOverlay*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The overlay starts at the target's origin, so its shapes need no mapping.
        target->update(ShapesRegion(o->m_frames, o->m_lines));
        delete o;
    }
}

void FeedbackOverlay::SetFrames(std::vector<QRect> frames) {
    QRegion changed = ShapesRegion(m_frames, {});
    m_frames = std::move(frames);
    update(changed + ShapesRegion(m_frames, {}));
}

void FeedbackOverlay::SetLines(std::vector<QLine> lines) {
    QRegion changed = ShapesRegion({}, m_lines);
    m_lines = std::move(lines);
    update(changed + ShapesRegion({}, m_lines));
}

void FeedbackOverlay::Clear() {
    // The region must be worked out before the shapes are dropped.
    update(ShapesRegion(m_frames, m_lines));
    m_frames.clear();
    m_lines.clear();
}

bool FeedbackOverlay::eventFilter(QObject* o, QEvent* e) {
    if (o == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void FeedbackOverlay::paintEvent(QPaintEvent*) {
    // Drawn by inversion over what the window painted beneath.
    QPainter p(this);
    // This mode ignores the source colour, so black is arbitrary; a pixel drawn twice returns to
    // what it was.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::black, 0));
    for (const QRect& r : m_frames) {
        if (r.width() <= 0 || r.height() <= 0) continue;
        // The four edges share no pixel, or the corners would cancel out. A 10 by 5 frame fills
        // rows 0 and 4 in full and the sides over rows 1 to 3.
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::black);
        if (r.height() > 1) p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::black);
        if (r.height() > 2) {
            p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), Qt::black);
            if (r.width() > 1)
                p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), Qt::black);
        }
    }
    for (const QLine& l : m_lines)
        p.drawLine(l);
}
