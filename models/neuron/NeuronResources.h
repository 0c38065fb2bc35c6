#pragma once
// Registers the nerve-cell panes' menus over the shell's (after the shell's
// resources); registering them again adds nothing.
void RegisterNeuronResources();
