// The network objects' hooks on the window system: messages as message
// boxes, the drawing of neurons and connexions (NetworkDraw.cpp) and the
// old file's neuron and connexion records (NetworkLegacy.cpp).

#include "models/network/NetworkHooks.h"

#include "models/network/NetworkData.h"
#include "models/network/NetworkLegacy.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialogs.h"

void ConnectNetworkHooks() {
    NetworkHooks& ui = NetworkHooksOf();
    ui.message = [](const std::string& text, UINT type) {
        return Dialogs::MessageBox(FromAnsi(text), type);
    };
    ui.drawNeuron = [](CNetworkNeuron& n, CDC* pDC, int nIndex) { n.Paint(pDC, nIndex); };
    ui.drawConnexion = [](CNetworkConnexion& c, CDC* pDC, int nIndex) { c.Paint(pDC, nIndex); };
    ui.readLegacyNeuron = &ReadLegacyNeuron;
    ui.readLegacyConnexion = &ReadLegacyConnexion;
}
