// The cable Results pane's switch between its two displays, over the
// shell's sweep Results menu.

#include "models/cable/CableResources.h"

#include "app/CommandIds.h"
#include "app/ModelRegistry.h"
#include "platform/ui/Resources.h"
#include "resources/ShellResources.h"

void RegisterCableResources(const ModelShell& shell) {
    MenuResource menu = ShellMenus::SweepResultsMenu();
    for (MenuItem& popup : menu)
        if (popup.text == "&View")
            popup.items.insert(popup.items.begin() + 7,
                               {"Display mode",
                                0,
                                {{"Voltage vs time", ID_CABLE_MODE_TIME, {}},
                                 {"Voltage vs distance", ID_CABLE_MODE_DIST, {}}}});
    Resources::RegisterMenu(shell.resultsTemplate, std::move(menu));
}
