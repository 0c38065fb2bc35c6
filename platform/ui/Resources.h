#pragma once
// Resource tables looked up by identifier: menus, toolbars, the string table
// and toolbar button pictures. Filled by resources/ at start-up.

#include <QIcon>
#include <string>
#include <vector>

#include "platform/core/Types.h"

struct MenuItem {
    std::string text; // "&Open...\tCtrl+O"; empty with id 0 for a separator
    UINT id = 0;
    std::vector<MenuItem> items; // non-empty for a popup

    static MenuItem Separator() { return {}; }
    bool IsSeparator() const { return text.empty() && id == 0 && items.empty(); }
    bool IsPopup() const { return !items.empty(); }
};
using MenuResource = std::vector<MenuItem>; // the popups of a menu bar

struct ToolbarResource {
    std::vector<UINT> buttons; // 0 is a separator
};

// The placeholder entry that stands for the recent-file list in a File menu.
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr int kMaxRecentFiles = 4;

namespace Resources {
void RegisterMenu(UINT id, MenuResource menu);
const MenuResource* FindMenu(UINT id);
void RegisterToolbar(UINT id, ToolbarResource bar);
const ToolbarResource* FindToolbar(UINT id);
void RegisterString(UINT id, std::string text);
// Empty when the table has no such string.
std::string LoadString(UINT id);
void RegisterButtonIcon(UINT commandId, QIcon icon);
QIcon ButtonIcon(UINT commandId);
} // namespace Resources
