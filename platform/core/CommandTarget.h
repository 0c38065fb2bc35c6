#pragma once
// Command ids routed to handlers, and update handlers that set the state of
// the menu entries and toolbar buttons carrying those ids. No window system.

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/core/Types.h"

// The state an update handler sets for one command's menu entry or button.
class CmdUI {
public:
    explicit CmdUI(UINT id) : m_nID(id) {}
    virtual ~CmdUI() = default;
    UINT ID() const { return m_nID; }
    virtual void Enable(bool on = true) { m_enabled = on; }
    virtual void SetCheck(int check = 1) { m_checked = check; }
    virtual void SetText(const std::string& text) {
        m_text = text;
        m_textSet = true;
    }

    bool m_enabled = true;
    int m_checked = 0;
    std::string m_text;
    bool m_textSet = false;
    bool m_handled = false;

private:
    UINT m_nID;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Runs the handler of `id`; false when this target has none.
    virtual bool OnCmdMsg(UINT id);
    // Runs the update handler of `ui.ID()`; false when this target has neither
    // an update handler nor a command handler for it. A command handler alone
    // leaves the entry enabled.
    virtual bool OnUpdateCmdUI(CmdUI& ui);

protected:
    void OnCommand(UINT id, std::function<void()> handler) { m_commands[id] = std::move(handler); }
    void OnUpdateCommand(UINT id, std::function<void(CmdUI&)> handler) {
        m_updates[id] = std::move(handler);
    }

private:
    std::unordered_map<UINT, std::function<void()>> m_commands;
    std::unordered_map<UINT, std::function<void(CmdUI&)>> m_updates;
};
