#pragma once
// The synaptic types of the network: 26 of each kind ('a' to 'z'), held by
// value in the network data. A connexion names its kind and type; the
// properties live here. No window system.

#include <string>

#include "platform/archive/Archive.h"
#include "platform/core/Types.h"

constexpr int kNetworkTypeCount = 26;
enum NetworkKind { NET_SPIKING = 0, NET_NONSPIKING = 1, NET_ELECTRICAL = 2, NET_KIND_COUNT = 3 };

class CNetworkSynapse : public Serializable {
    DECLARE_SERIAL(CNetworkSynapse)
public:
    CNetworkSynapse() = default;
    ~CNetworkSynapse() override = default;
    // The record is written with no class name and no marker.
    void Serialize(CArchive& ar) override;
    virtual void CopyFrom(const CNetworkSynapse& other);
    virtual bool IsEqual(const CNetworkSynapse& other) const;
    virtual int Kind() const { return -1; }
    char Letter() const { return char('a' + m_nIndex); }

    std::string m_strDescription;
    COLORREF m_crID = RGB(0, 255, 255);
    int m_nIndex = 0;
};

class CNetworkSpikingSynapse : public CNetworkSynapse {
    DECLARE_SERIAL(CNetworkSpikingSynapse)
public:
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNetworkSynapse& other) override;
    bool IsEqual(const CNetworkSynapse& other) const override;
    int Kind() const override { return NET_SPIKING; }

    double m_dEquil = -10.0;
    double m_dCond = 0.0; // 0: the type takes no part
    double m_dDecay = 3.0;
    double m_dFacil = 1.5;
    double m_dFacilDecay = 100.0;
    BOOL m_bVoltageDep = 0;
    double m_dMaxRelCond = 5.0;
    double m_dSatPSP = -30.0;
    double m_dThreshPSP = -60.0;
    BOOL m_bHebbian = 0;
    double m_dMaxAugCond = 1.0;
    double m_dLearnIncrement = 10.0; // percent, as typed
    double m_dLearnWindow = 20.0;
    BOOL m_bForgetting = 1;
    double m_dForgetWindow = 10000.0;
    double m_dConsolidation = 1.0;
};

class CNetworkNonSpikingSynapse : public CNetworkSynapse {
    DECLARE_SERIAL(CNetworkNonSpikingSynapse)
public:
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNetworkSynapse& other) override;
    bool IsEqual(const CNetworkSynapse& other) const override;
    int Kind() const override { return NET_NONSPIKING; }

    double m_dEquil = -10.0;
    double m_dMaxCond = 0.5;
    double m_dPreThresh = -65.0;
    double m_dPreSat = -20.0;
};

class CNetworkElectricalSynapse : public CNetworkSynapse {
    DECLARE_SERIAL(CNetworkElectricalSynapse)
public:
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CNetworkSynapse& other) override;
    bool IsEqual(const CNetworkSynapse& other) const override;
    int Kind() const override { return NET_ELECTRICAL; }

    double m_dLowCoupling = 0.2;
    double m_dHighCoupling = 0.2;
    double m_dOnThresh = 0.0;
    double m_dOnSat = 0.0;
};
