#pragma once
// Our own menus, toolbars, string table and button pictures of the shell.

#include <vector>

#include "platform/ui/Resources.h"

// The notes and HTML panes' menus, the toolbars, the string table and the
// button pictures. Each model's panes get their menus as its record is
// registered (app/ModelRegistry.h), from the menus below.
void RegisterShellResources();

// The menus the models' panes are made of.
namespace ShellMenus {
MenuItem FileMenu(bool modelPane);
MenuItem EditMenu();
MenuItem ViewMenu(bool modelPane);
// A running model's Options menu.
MenuItem OptionsMenu();
// A sweep display's View and Options menus.
MenuItem ResultsViewMenu();
MenuItem ResultsOptionsMenu();
// The Model menu, without its entries: those come from the models' records
// (SetModelEntries).
MenuItem ModelMenu();
MenuItem WindowMenu();
MenuItem HelpMenu();
// A model pane's menu bar: File, Edit, View, Options, Model, Window, Help.
MenuResource ModelPaneMenu();
// A sweep Results pane's: its View and Options menus in place of those.
MenuResource SweepResultsMenu();
// Puts `entries` in the Model menu of `menu`; false when it has none.
bool SetModelEntries(MenuResource& menu, const std::vector<MenuItem>& entries);
} // namespace ShellMenus
