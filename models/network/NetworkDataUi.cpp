// The operations of the network data that open dialogs.

#include "models/network/NetworkData.h"
#include "models/network/NetworkLegacy.h"

void CNetworkData::ReadLegacyFile(CArchive& ar) {
    ReadNetworkLegacyFile(*this, ar);
}
void CNetworkData::HideShowParameters() {}
BOOL CNetworkData::EditNeuronProperties(int) {
    return FALSE;
}
void CNetworkData::EditTonicInput(int) {}
