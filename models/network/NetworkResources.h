#pragma once
// Registers the network panes' menus over the shell's menus for its panes (`shell`, the
// model's record); registering them again adds nothing.

struct ModelShell;

void RegisterNetworkResources(const ModelShell& shell);
