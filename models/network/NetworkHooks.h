#pragma once
// Fills the network objects' hooks (NetworkHooksOf, NetworkData.h) with the
// window system: messages, drawing and old-file records.
void ConnectNetworkHooks();
