#include "app/AddIn.h"

#include <QKeyEvent>
#include <QWidget>
#include <cmath>

#include "app/SerializeHelpers.h"
#include "platform/ui/MouseLoop.h"
#include "platform/ui/Wnd.h"

DEFINE_SERIAL(CAddIn, Serializable, 1)
DEFINE_SERIAL(CAddInList, Serializable, 1)

namespace {
QRect ToQ(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

void Invalidate(Wnd* pWnd, const CRect& r) {
    if (pWnd && pWnd->Widget() && !r.IsRectEmpty()) pWnd->Widget()->update(ToQ(r));
}
} // namespace

// ---- CAddIn ----

void CAddIn::Serialize(CArchive& ar) {
    // Positions are kept in dialog units, so they land in the same place on
    // screens with other system fonts.
    if (ar.IsStoring()) {
        ar.WriteFloat(float(double(m_x) * 4.0 / kDialogBaseUnitX));
        ar.WriteFloat(float(double(m_y) * 8.0 / kDialogBaseUnitY));
    } else {
        const float fx = ar.ReadFloat();
        const float fy = ar.ReadFloat();
        if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e6f || std::fabs(fy) > 1e6f)
            ar.ThrowFormat("an add-in position is out of range");
        m_x = int(double(fx) * kDialogBaseUnitX * 0.25);
        m_y = int(double(fy) * kDialogBaseUnitY * 0.125);
    }
    SerializeReserved(ar, 1234);
}

CRect* CAddIn::GetRect(CRect* pRect) const {
    *pRect = CRect(1, 1, 1, 1);
    return pRect;
}

CPoint* CAddIn::GetCentre(CPoint* pPt) const {
    const CRect r = Rect();
    *pPt = CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return pPt;
}

CSize* CAddIn::GetSize(CSize* pSize) const {
    *pSize = CSize(1, 1);
    return pSize;
}

void CAddIn::GetPlacementMargins(int* pTop, int* pBottom, int* pLeft, int* pRight) const {
    *pTop = *pBottom = *pLeft = *pRight = 0;
}

void CAddIn::DrawDragFeedback(Wnd* pWnd, int x, int y, bool bStart) {
    if (bStart) {
        const CRect r = Rect();
        m_width = r.Width();
        m_height = r.Height();
        m_grabDx = r.left - x;
        m_grabDy = r.top - y;
    }
    m_lastX = x;
    m_lastY = y;
    if (FeedbackOverlay* o = FeedbackOverlay::For(pWnd ? pWnd->Widget() : nullptr))
        o->SetFrames({QRect(x + m_grabDx, y + m_grabDy, m_width, m_height)});
}

// ---- CAddInList ----

bool CAddInList::Add(CAddIn* p) {
    assert(p && p->IsKindOf(m_pElementClass));
    m_items.emplace_back(p);
    return true;
}

void CAddInList::DeleteAt(int i) {
    if (i >= 0 && i < GetSize()) m_items.erase(m_items.begin() + i);
}

void CAddInList::DrawAll(CDC* pDC) {
    for (int i = 0; i < GetSize(); ++i)
        if (m_items[size_t(i)]) m_items[size_t(i)]->Draw(pDC, i);
}

CAddIn* CAddInList::HitTest(int x, int y, int* pIndex) const {
    for (int i = 0; i < GetSize(); ++i) {
        CAddIn* a = m_items[size_t(i)].get();
        if (a && a->Rect().PtInRect(CPoint(x, y))) {
            *pIndex = i;
            return a;
        }
    }
    return nullptr;
}

void CAddInList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(uint32_t(m_items.size()));
        for (const auto& item : m_items) ar.WriteObject(item.get());
    } else {
        // Read into a fresh array: the list is only replaced once all of it was read.
        const uint32_t n = ar.ReadCount(2);
        std::vector<std::unique_ptr<CAddIn>> items;
        items.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            // The class is checked before the object is made or reads a byte.
            std::unique_ptr<Serializable> p = ar.ReadObject(m_pElementClass);
            if (!p) ar.ThrowFormat("the file is damaged: a list holds an empty entry");
            items.emplace_back(static_cast<CAddIn*>(p.release()));
        }
        m_items = std::move(items);
    }
    SerializeReserved(ar, 1234);
}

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
            pNew->SetPosition(e.pt.x - left, e.pt.y - top);
            Add(pNew);
            Invalidate(pWnd, pNew->Rect());
            placed = true;
            return false;
        case MouseLoopEvent::RButtonDown: return false;
        case MouseLoopEvent::KeyDown: return e.key != Qt::Key_Escape; // other keys are dropped
        case MouseLoopEvent::CaptureLost: return false;
        default: return true;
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
    if (MouseLoop::Active() || QWidget::mouseGrabber()) return false;
    a->DrawDragFeedback(pWnd, x, y, true);
    const bool ran = MouseLoop::Run(w, rcClip, [&](const MouseLoopEvent& e) {
        switch (e.kind) {
        case MouseLoopEvent::MouseMove: a->DrawDragFeedback(pWnd, e.pt.x, e.pt.y, false); return true;
        case MouseLoopEvent::LButtonUp: {
            CRect moved_to = old;
            moved_to.OffsetRect(e.pt.x - x, e.pt.y - y);
            a->DrawDragFeedback(pWnd, x, y, false);
            a->SetPosition(moved_to.left, moved_to.top);
            Invalidate(pWnd, old.Union(a->Rect()));
            moved = true;
            return false;
        }
        case MouseLoopEvent::CaptureLost: return false;
        default: return true; // no cancelling key
        }
    });
    FeedbackOverlay::Remove(w);
    return ran && moved;
}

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
        case MouseLoopEvent::RButtonDown: return false;
        case MouseLoopEvent::KeyDown: return e.key != Qt::Key_Escape;
        case MouseLoopEvent::CaptureLost: return false;
        default: return true;
        }
    });
    return ran ? picked : -1;
}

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
        case MouseLoopEvent::RButtonDown: return false;
        case MouseLoopEvent::KeyDown: return e.key != Qt::Key_Escape;
        case MouseLoopEvent::CaptureLost: return false;
        default: return true;
        }
    });
    FeedbackOverlay::Remove(w);
    return ok;
}
