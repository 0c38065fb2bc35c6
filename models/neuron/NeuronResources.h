#pragma once
// Registers the nerve-cell panes' menus over the shell's menus for its panes (`shell`, the
// model's record); registering them again adds nothing.

struct ModelShell;

void RegisterNeuronResources(const ModelShell& shell);
