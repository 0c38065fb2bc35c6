#pragma once
// Our own menus, toolbars, string table and button pictures of the shell.
void RegisterShellResources();
