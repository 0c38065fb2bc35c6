#pragma once
// Registers the patch panes' tips and menus over the shell's (after the
// shell's resources); registering them again adds nothing.
void RegisterPatchResources();
