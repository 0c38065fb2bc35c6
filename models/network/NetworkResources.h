#pragma once
// Registers the network panes' menus over the shell's (after the shell's
// resources); registering them again adds nothing.
void RegisterNetworkResources();
