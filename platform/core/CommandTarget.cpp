/*
 * Looks up a command id in two maps, one to run its handler and one to set the state of its entry.
 */
#include "platform/core/CommandTarget.h"

bool CommandTarget::OnCmdMsg(UINT id) {
    auto it = m_commands.find(id);
    if (it == m_commands.end()) return false;
    // Copy: the handler may replace itself or destroy this target's maps.
    auto handler = it->second;
    handler();
    return true;
}

bool CommandTarget::OnUpdateCmdUI(CmdUI& ui) {
    auto it = m_updates.find(ui.ID());
    if (it != m_updates.end()) {
        // Set before the call, so the handler can still clear it.
        ui.m_handled = true;
        it->second(ui);
        return true;
    }
    if (m_commands.count(ui.ID())) {
        ui.m_handled = true;
        ui.Enable(true);
        return true;
    }
    return false;
}
