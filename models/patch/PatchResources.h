#pragma once
// Registers the patch panes' tips and menus over the shell's menus for its panes (`shell`, the
// model's record); registering them again adds nothing.

struct ModelShell;

void RegisterPatchResources(const ModelShell& shell);
