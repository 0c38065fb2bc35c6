#pragma once
// Registers the patch Results pane's tips and Data menu over the shell's menus for its panes
// (`shell`, the model's record); registering them again adds nothing.

struct ModelShell;

void RegisterPatchResources(const ModelShell& shell);
