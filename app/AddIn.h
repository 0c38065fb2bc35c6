#pragma once
// Persistent objects drawn at a position on a view, and the owning list
// they are kept and stored in.

#include <memory>
#include <vector>

#include "platform/archive/Archive.h"

class CAddIn : public Serializable {
    DECLARE_SERIAL(CAddIn)
public:
    CAddIn() = default;
    ~CAddIn() override = default;
    void Serialize(CArchive& ar) override;

    virtual void SetPosition(int x, int y) { m_x = x, m_y = y; }
    int X() const { return m_x; }
    int Y() const { return m_y; }

protected:
    int m_x = 0;
    int m_y = 0;
    int m_grabDx = 0, m_grabDy = 0;
    int m_lastX = 0, m_lastY = 0;
    int m_width = 0, m_height = 0;
};

class CAddInList : public Serializable {
    DECLARE_SERIAL(CAddInList)
public:
    CAddInList() = default;
    ~CAddInList() override = default;
    void Serialize(CArchive& ar) override;

    int GetSize() const { return int(m_items.size()); }
    // Takes ownership; returns the new index.
    int Add(std::unique_ptr<CAddIn> item);
    CAddIn* GetAt(int i) const { return i >= 0 && i < GetSize() ? m_items[i].get() : nullptr; }
    void DeleteAt(int i);
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<CAddIn>> m_items;
};
