/*
 * Keeps drawable objects at a position, and the list that owns them. Hit testing, centres and the
 * drag frame go through Rect(), which calls the virtual GetRect, so they follow the extent a
 * derived class reports. A drag must begin with DrawDragFeedback(bStart = true), which records the
 * size and grab offset that the later calls rely on. The list's element class decides what may be
 * added or loaded.
 */
#include "app/AddIn.h"

#include <cmath>

#include "app/SerializeHelpers.h"

DEFINE_SERIAL(CAddIn, Serializable, 1)
DEFINE_SERIAL(CAddInList, Serializable, 1)

namespace {
void (*g_pShowDragFrame)(Wnd* pWnd, const CRect& frame) = nullptr;
} // namespace

void SetAddInDragFramePainter(void (*pShow)(Wnd* pWnd, const CRect& frame)) {
    g_pShowDragFrame = pShow;
}

// ---- CAddIn ----

void CAddIn::Serialize(CArchive& ar) {
    // Positions are kept in dialog units, so they land in the same place on
    // screens with other system fonts.
    if (ar.IsStoring()) {
        // With a base unit of 8, x = 100 is stored as 50.0, and 50.0 loads as 100 again.
        ar.WriteFloat(float(double(m_x) * 4.0 / kDialogBaseUnitX));
        ar.WriteFloat(float(double(m_y) * 8.0 / kDialogBaseUnitY));
    } else {
        const float fx = ar.ReadFloat();
        const float fy = ar.ReadFloat();
        // This test has to come first: NaN compares false with everything, so the range test below
        // would let it pass.
        if (!std::isfinite(fx) || !std::isfinite(fy))
            ar.ThrowFormat("an add-in position is not a number");
        // Bounded before the casts, because converting a floating value beyond the range of int is
        // undefined.
        if (std::fabs(fx) > 1e6f || std::fabs(fy) > 1e6f)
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
        // The offset from the pointer to the top left corner stays fixed for the whole drag: a
        // left edge of 20 grabbed at x = 50 gives -30, so a pointer at 70 puts the frame at 40.
        m_grabDx = r.left - x;
        m_grabDy = r.top - y;
    }
    m_lastX = x;
    m_lastY = y;
    if (g_pShowDragFrame)
        g_pShowDragFrame(pWnd, CRect(x + m_grabDx, y + m_grabDy, x + m_grabDx + m_width,
                                     y + m_grabDy + m_height));
}

// ---- CAddInList ----

const ClassInfo* AddInClassNamed(const char* name) {
    const ClassInfo* c = ClassRegistry::Find(name);
    // An unknown name or an unrelated class falls back to CAddIn, so the result is never null and
    // meets the assertion in the list's constructor.
    return c && c->IsDerivedFrom(&CAddIn::classInfo) ? c : &CAddIn::classInfo;
}

bool CAddInList::Add(CAddIn* p) {
    assert(p && p->IsKindOf(m_pElementClass));
    m_items.emplace_back(p);
    return true;
}

void CAddInList::DeleteAt(int i) {
    // An index out of range is ignored. Erasing destroys the add-in and moves the later ones down
    // by one, so indices kept elsewhere go stale.
    if (i >= 0 && i < GetSize()) m_items.erase(m_items.begin() + i);
}

void CAddInList::DrawAll(CDC* pDC) {
    for (int i = 0; i < GetSize(); ++i)
        if (m_items[size_t(i)]) m_items[size_t(i)]->Draw(pDC, i);
}

// Where add-ins overlap, the lowest index wins. On a miss *pIndex is left untouched, so callers
// preset it.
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
        for (const auto& item : m_items)
            ar.WriteObject(item.get());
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
