#pragma once
// The reader of old network parameter files (.ntw, five versions): the
// older layouts of the neuron and connexion records it reads through.

class CArchive;
class CNetworkConnexion;
class CNetworkData;
class CNetworkNeuron;

enum NetworkLegacyVersion { NTW_11 = 0, NTW_12, NTW_20A, NTW_21A, NTW_30A, NTW_VERSION_COUNT };

// Set while an old file is read.
struct NetworkLegacyContext {
    int version = NTW_30A;
    int originX = 0, originY = 0; // the editor's grid origin
    bool retainMemory = false;
    bool memoryUnusable = false; // a 2.0a neuron met a memory that cannot be used
    bool memoryUninitialised = false;
    bool memoryRead = false;
};
extern NetworkLegacyContext* g_pNetworkLegacy;

void ReadLegacyNeuron(CArchive& ar, CNetworkNeuron& n);
void ReadLegacyConnexion(CArchive& ar, CNetworkConnexion& c);
void ReadNetworkLegacyFile(CNetworkData& data, CArchive& ar);
