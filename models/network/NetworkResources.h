#pragma once
// Registers the network panes' menus over the shell's (after the shell's resources).
void RegisterNetworkResources();
