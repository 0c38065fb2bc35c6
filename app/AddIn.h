#pragma once
// Persistent objects drawn at a position on a view, and the owning list
// they are kept in, drawn, hit-tested, stored, and placed, moved or picked
// with the mouse.

#include <cassert>
#include <memory>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/core/Geometry.h"

class CDC;
class Wnd;

class CAddIn : public Serializable {
    DECLARE_SERIAL(CAddIn)
public:
    CAddIn() = default;
    ~CAddIn() override = default;
    void Serialize(CArchive& ar) override;

    virtual void Draw(CDC* pDC, int nIndex) { (void)pDC, (void)nIndex; }
    virtual CRect* GetRect(CRect* pRect) const;
    virtual CPoint* GetCentre(CPoint* pPt) const;
    virtual CSize* GetSize(CSize* pSize) const;
    virtual void SetPosition(int x, int y) { m_x = x, m_y = y; }
    virtual void GetPlacementMargins(int* pTop, int* pBottom, int* pLeft, int* pRight) const;
    // The drag rectangle, drawn as inverting feedback over pWnd.
    virtual void DrawDragFeedback(Wnd* pWnd, int x, int y, bool bStart);

    CRect Rect() const {
        CRect r;
        return *GetRect(&r);
    }
    int X() const { return m_x; }
    int Y() const { return m_y; }

protected:
    int m_x = 0;
    int m_y = 0;
    int m_grabDx = 0, m_grabDy = 0;
    int m_lastX = 0, m_lastY = 0;
    int m_width = 0, m_height = 0;
};

// How CAddIn::DrawDragFeedback shows its rectangle over a window; the window
// system's half of the add-ins (AddInMouse.cpp) sets it.
void SetAddInDragFramePainter(void (*pShow)(Wnd* pWnd, const CRect& frame));

// A list holds add-ins of one class (and classes derived from it), which
// its owner casts them to: a file whose list holds another class, or an
// empty entry, is refused as damaged.
// The element class stored under `name` for a list's owner that cannot name
// the class itself (it lives with the window system); without it, any add-in.
const ClassInfo* AddInClassNamed(const char* name);

class CAddInList : public Serializable {
    DECLARE_SERIAL(CAddInList)
public:
    explicit CAddInList(const ClassInfo* pElementClass = &CAddIn::classInfo)
        : m_pElementClass(pElementClass) {
        assert(pElementClass->IsDerivedFrom(&CAddIn::classInfo));
    }
    ~CAddInList() override = default;
    void Serialize(CArchive& ar) override;

    int GetSize() const { return int(m_items.size()); }
    bool Add(CAddIn* p); // takes ownership
    CAddIn* GetAt(int i) const {
        return i >= 0 && i < GetSize() ? m_items[size_t(i)].get() : nullptr;
    }
    void DeleteAt(int i);
    void RemoveAll() { m_items.clear(); }
    void DrawAll(CDC* pDC);
    CAddIn* HitTest(int x, int y, int* pIndex) const;

    // Modal mouse operations; points and rectangles are client coordinates of pWnd.
    bool PlaceNew(CAddIn* pNew, Wnd* pWnd, CRect rcClip);
    bool DragMove(Wnd* pWnd, int x, int y, CRect rcClip);
    int PickIndex(Wnd* pWnd, CRect rcClip);
    bool PickPair(Wnd* pWnd, CRect rcClip, int* pFrom, int* pTo);

private:
    const ClassInfo* m_pElementClass;
    std::vector<std::unique_ptr<CAddIn>> m_items;
};
