// The Goldman panes' menus: they have no run, so no Options menu; the
// Results pane offers only the password and the Hide/Show dialog of the
// View commands.

#include "models/goldman/GoldmanResources.h"

#include "app/ModelRegistry.h"
#include "platform/ui/Resources.h"
#include "resources/ShellResources.h"

namespace {
using namespace ShellMenus;

MenuResource GoldmanMenu(bool setup) {
    MenuItem view{
        "&View", 0, {{"&Toolbar", 32930, {}}, {"&Status Bar", 59393, {}}, MenuItem::Separator()}};
    if (setup) {
        view = ViewMenu(true);
    } else {
        view.items.push_back({"&Hide/Show parameters...", 32842, {}});
        view.items.push_back({"Set/change &password", 32808, {}});
        view.items.push_back(MenuItem::Separator());
        view.items.push_back({"Print options...", 32816, {}});
    }
    return {FileMenu(true), EditMenu(), view, ModelMenu(), WindowMenu(), HelpMenu()};
}
} // namespace

void RegisterGoldmanResources(const ModelShell& shell) {
    Resources::RegisterMenu(shell.resultsTemplate, GoldmanMenu(false));
    Resources::RegisterMenu(shell.setupTemplate, GoldmanMenu(true));
}
