// The add-in list's modal mouse operations and the drag rectangle over a
// window: the window-system half of AddIn.h.
#include <QKeyEvent>
#include <QWidget>

#include "app/AddInMouse.h"

#include "app/AddIn.h"
#include "platform/ui/MouseLoop.h"
#include "platform/ui/Wnd.h"

namespace {
QRect ToQ(const CRect& r) {
    // Built from width and height because QRect::right() is left + width - 1: left 10 and right 30
    // give width 20, with right() at 29.
    return QRect(r.left, r.top, r.Width(), r.Height());
}

void Invalidate(Wnd* pWnd, const CRect& r) {
    // update() only schedules the repaint, so the add-in may still be changed before the event
    // loop paints it.
    if (pWnd && pWnd->Widget() && !r.IsRectEmpty()) pWnd->Widget()->update(ToQ(r));
}

} // namespace

void ShowAddInDragFrame(Wnd* pWnd, const CRect& frame) {
    if (FeedbackOverlay* o = FeedbackOverlay::For(pWnd ? pWnd->Widget() : nullptr))
        o->SetFrames({ToQ(frame)});
}

// Ownership passes to the list only on the button press. When this returns false, pNew was not
// added and still belongs to the caller.
bool CAddInList::PlaceNew(CAddIn* pNew, Wnd* pWnd, CRect rcClip) {
    if (!pNew || !pWnd) return false;
    int top, bottom, left, right;
    pNew->GetPlacementMargins(&top, &bottom, &left, &right);
    rcClip.left += left;
    rcClip.top += top;
    rcClip.right -= right;
    bool placed = false;
    MouseLoop::Run(pWnd->Widget(), rcClip, [&](const MouseLoopEvent& e) {
        switch (e.kind) {
        case MouseLoopEvent::LButtonDown:
            // The margins turn the pointer into a top left corner. For a text 60 wide and 14 high
            // the left margin is 30 and the top margin 14, so a press at (100, 50) places it at
            // (70, 36).
            pNew->SetPosition(e.pt.x - left, e.pt.y - top);
            Add(pNew);
            Invalidate(pWnd, pNew->Rect());
            placed = true;
            return false;
        default:
            return MouseLoop::Continues(e);
        }
    });
    return placed;
}

bool CAddInList::DragMove(Wnd* pWnd, int x, int y, CRect rcClip) {
    int index = -1;
    CAddIn* a = pWnd ? HitTest(x, y, &index) : nullptr;
    if (!a) return false;
    const CRect old = a->Rect();
    // The whole add-in stays inside the clip rectangle.
    rcClip.left += x - old.left;
    rcClip.top += y - old.top;
    rcClip.right -= old.right - x;
    rcClip.bottom -= old.bottom - y;
    QWidget* w = pWnd->Widget();
    bool moved = false;
    // Tested before any feedback is drawn, so a drag that cannot start leaves no frame behind.
    if (MouseLoop::Active() || QWidget::mouseGrabber()) return false;
    // Records size and grab offset before the loop, as the calls with bStart = false need them.
    // The list still owns the add-in, so it must not be deleted while the loop runs.
    a->DrawDragFeedback(pWnd, x, y, true);
    const bool ran = MouseLoop::Run(w, rcClip, [&](const MouseLoopEvent& e) {
        switch (e.kind) {
        case MouseLoopEvent::MouseMove:
            a->DrawDragFeedback(pWnd, e.pt.x, e.pt.y, false);
            return true;
        case MouseLoopEvent::LButtonUp: {
            CRect moved_to = old;
            // The add-in moves by the distance the pointer travelled: pressed at 50 and released
            // at 70, a left edge of 20 becomes 40.
            moved_to.OffsetRect(e.pt.x - x, e.pt.y - y);
            a->DrawDragFeedback(pWnd, x, y, false);
            a->SetPosition(moved_to.left, moved_to.top);
            // The union is taken after SetPosition, so it covers both the place left and the place
            // reached.
            Invalidate(pWnd, old.Union(a->Rect()));
            moved = true;
            return false;
        }
        case MouseLoopEvent::CaptureLost:
            // The position is written only on release, so losing the capture leaves the add-in
            // where it was.
            return false;
        default:
            return true; // no cancelling key
        }
    });
    FeedbackOverlay::Remove(w);
    return ran && moved;
}

// Gives -1 for a null window, a press beside all add-ins, or a loop that ended without a press.
int CAddInList::PickIndex(Wnd* pWnd, CRect rcClip) {
    if (!pWnd) return -1;
    int picked = -1;
    const bool ran = MouseLoop::Run(pWnd->Widget(), rcClip, [&](const MouseLoopEvent& e) {
        switch (e.kind) {
        case MouseLoopEvent::LButtonDown: {
            int i = -1;
            if (HitTest(e.pt.x, e.pt.y, &i)) picked = i;
            return false;
        }
        default:
            return MouseLoop::Continues(e);
        }
    });
    return ran ? picked : -1;
}

// One gesture picks both ends: press on the first add-in, drag, release on the second. After a
// failure *pFrom may already be set, so callers must go by the return value. Releasing on the
// add-in that was pressed succeeds with two equal indices.
bool CAddInList::PickPair(Wnd* pWnd, CRect rcClip, int* pFrom, int* pTo) {
    *pFrom = -1;
    *pTo = -1;
    if (!pWnd) return false;
    QWidget* w = pWnd->Widget();
    CPoint start;
    bool ok = false;
    MouseLoop::Run(w, rcClip, [&](const MouseLoopEvent& e) {
        switch (e.kind) {
        case MouseLoopEvent::LButtonDown: {
            int i = -1;
            if (!HitTest(e.pt.x, e.pt.y, &i)) return false;
            *pFrom = i;
            // The line starts at the centre, not at the pressed point, and the move events below
            // reuse it.
            GetAt(i)->GetCentre(&start);
            return true;
        }
        case MouseLoopEvent::MouseMove:
            if (*pFrom >= 0)
                FeedbackOverlay::For(w)->SetLines({QLine(start.x, start.y, e.pt.x, e.pt.y)});
            return true;
        case MouseLoopEvent::LButtonUp: {
            if (*pFrom < 0) return true; // a release before any press
            int i = -1;
            if (HitTest(e.pt.x, e.pt.y, &i)) *pTo = i;
            ok = *pTo >= 0;
            return false;
        }
        default:
            return MouseLoop::Continues(e);
        }
    });
    FeedbackOverlay::Remove(w);
    return ok;
}
