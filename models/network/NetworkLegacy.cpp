#include "models/network/NetworkLegacy.h"

#include "models/network/NetworkData.h"

NetworkLegacyContext* g_pNetworkLegacy = nullptr;

void ReadLegacyNeuron(CArchive& ar, CNetworkNeuron&) {
    ar.ThrowFormat("not yet");
}
void ReadLegacyConnexion(CArchive& ar, CNetworkConnexion&) {
    ar.ThrowFormat("not yet");
}
void ReadNetworkLegacyFile(CNetworkData&, CArchive&) {}
