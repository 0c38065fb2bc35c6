#pragma once
// A network of given neurons with no default connexion, for the engine
// tests and the window-system ones alike.

#include <memory>

#include "models/network/NetworkData.h"

// A network of n default neurons in a row and no connexions, stimulators off.
inline std::unique_ptr<CNetworkData> MakeNetwork(int n) {
    auto net = std::make_unique<CNetworkData>();
    net->m_Connexions.RemoveAll();
    for (int i = 0; i < n; ++i)
        net->AddNeuron(100 + 50 * i, 100);
    net->m_dStim1Amp = net->m_dStim2Amp = 0.0;
    return net;
}
