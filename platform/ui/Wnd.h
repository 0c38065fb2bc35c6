#pragma once
// The window base: a control id, a parent, numbered messages sent at once or
// posted, and a command map (through CommandTarget). Mixed into QWidgets.

#include <functional>
#include <unordered_map>

#include "platform/core/CommandTarget.h"

class QWidget;

class Wnd : public CommandTarget {
public:
    explicit Wnd(QWidget* self) : m_self(self) {}
    ~Wnd() override = default;
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;

    QWidget* Widget() const { return m_self; }
    int GetDlgCtrlID() const { return m_nID; }
    void SetDlgCtrlID(int id) { m_nID = id; }
    // The nearest enclosing widget that is a Wnd, or null.
    Wnd* GetParentWnd() const;
    // The child Wnd with this control id, searched through the widget tree.
    Wnd* GetDlgItem(int id) const;

    // Handled at once by this window's message map (0 when unhandled).
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued; dropped if the window is destroyed before it is delivered.
    void PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

    static Wnd* FromWidget(QWidget* w);

protected:
    void OnMessage(UINT msg, std::function<LRESULT(WPARAM, LPARAM)> handler) {
        m_messages[msg] = std::move(handler);
    }

private:
    QWidget* m_self;
    int m_nID = 0;
    std::unordered_map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messages;
};
