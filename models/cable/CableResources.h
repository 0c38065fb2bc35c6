#pragma once
// Registers the cable Results pane's display modes over the shell's menus for
// its panes (`shell`, the model's record); registering them again adds nothing.

struct ModelShell;

void RegisterCableResources(const ModelShell& shell);
