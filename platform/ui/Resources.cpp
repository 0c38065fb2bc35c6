/*
 * Keeps four maps from identifier to menu, toolbar, string and icon, filled by the Register calls
 * and read by the lookups. Registering an identifier again replaces its entry.
 */
#include "platform/ui/Resources.h"

#include <map>

namespace {
struct Tables {
    std::map<UINT, MenuResource> menus;
    std::map<UINT, ToolbarResource> toolbars;
    std::map<UINT, std::string> strings;
    std::map<UINT, QIcon> icons;
};
// Built on the first call, so the tables are ready however early something registers.
Tables& T() {
    static Tables t;
    return t;
}
} // namespace

namespace Resources {
void RegisterMenu(UINT id, MenuResource menu) {
    T().menus[id] = std::move(menu);
}
// The pointer stays good while other menus are added, since map nodes do not move; registering the
// same id changes the menu behind it.
const MenuResource* FindMenu(UINT id) {
    auto it = T().menus.find(id);
    return it == T().menus.end() ? nullptr : &it->second;
}
void RegisterToolbar(UINT id, ToolbarResource bar) {
    T().toolbars[id] = std::move(bar);
}
const ToolbarResource* FindToolbar(UINT id) {
    auto it = T().toolbars.find(id);
    return it == T().toolbars.end() ? nullptr : &it->second;
}
void RegisterString(UINT id, std::string text) {
    T().strings[id] = std::move(text);
}
std::string LoadString(UINT id) {
    auto it = T().strings.find(id);
    return it == T().strings.end() ? std::string() : it->second;
}
void RegisterButtonIcon(UINT commandId, QIcon icon) {
    T().icons[commandId] = std::move(icon);
}
QIcon ButtonIcon(UINT commandId) {
    auto it = T().icons.find(commandId);
    return it == T().icons.end() ? QIcon() : it->second;
}
} // namespace Resources
