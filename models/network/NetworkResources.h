#pragma once
// Registers the network panes' menus over the shell's (after the shell's resources).
void RegisterNetworkResources();
// Connects the network objects' messages, drawing and old-file records to
// the window system (NetworkUiOf).
void ConnectNetworkUi();
