#pragma once
// Registers the Goldman panes' menus over the shell's menus for its panes (`shell`, the
// model's record); registering them again adds nothing.

struct ModelShell;

void RegisterGoldmanResources(const ModelShell& shell);
