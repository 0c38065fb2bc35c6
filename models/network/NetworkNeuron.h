#pragma once
// One neuron of the network: a threshold-firing cell with accommodation, an
// afterhyperpolarisation, optional calcium bursting, tonic synaptic input, a
// constant current and noise. It is an add-in drawn in the circuit editor as
// a numbered circle. Its run (reset and one integration step) is in
// NetworkStep.cpp; drawing, which needs the window system, in NetworkDraw.cpp.

#include <string>

#include "app/AddIn.h"
#include "models/network/NetworkSynapse.h"
#include "platform/core/Types.h"

class CNetworkData;
class CNetworkRecolour;

constexpr int kNetworkPaletteSize = 14;
constexpr int kNeuronBaseRadius = 12;
constexpr int kSymbolHalfSize = 9;

// The values all neurons share: one copy for the whole program, stored in
// (and taken from) the document of whichever network is saved or loaded.
struct NetworkSharedValues {
    double dSpikePeak = 0.0;
    double dSpikeStrength = 1.0;
    double dAHPEquil = -70.0;
    double dCaEquil = 200.0;
    double dRefractory = 2.0;
    BOOL bShowDescriptions = 0;
    COLORREF palette[kNetworkPaletteSize];
    NetworkSharedValues();
};
NetworkSharedValues& NetworkShared();

// A neuron's properties, carried between neurons, the palette and the
// Neuron Properties dialog.
struct CNetworkNeuronProps {
    double m_dRest = -60.0, m_dSize = 1.0, m_dTauM = 5.0, m_dThreshold0 = -40.0,
           m_dAccommodation = 0.3, m_dTauAccom = 10.0, m_dAHPCond = 1.0, m_dTauAHP = 3.0,
           m_dCaCondMax = 0.0, m_dActMid = -30.0, m_dActSlope = 0.1, m_dActTau = 20.0,
           m_dInactMid = -90.0, m_dInactSlope = -0.1, m_dInactTau = 7500.0;
    std::string m_strDescription = "normal";
    COLORREF m_crID = RGB(255, 255, 0);
    double m_dAHPEquil = -70.0, m_dSpikePeak = 0.0, m_dSpikeStrength = 1.0, m_dCaEquil = 200.0,
           m_dRefractory = 2.0;
    COLORREF m_palette[kNetworkPaletteSize];
    int m_nFrom = 1, m_nTo = 1, m_nMax = 1;

    CNetworkNeuronProps();
    bool IsEqual(const CNetworkNeuronProps& o) const;
};

class CNetworkNeuron : public CAddIn {
    DECLARE_SERIAL(CNetworkNeuron)
public:
    CNetworkNeuron();
    void Serialize(CArchive& ar) override;
    // Through the window system (NetworkHooksOf): the drawing is Paint, in NetworkDraw.cpp.
    void Draw(CDC* pDC, int nIndex) override;
    void Paint(CDC* pDC, int nIndex);
    // Measures the description as drawing does, so that GetRect holds it;
    // for a neuron whose drawing is skipped.
    void MeasureDescription(CDC* pDC);
    CRect* GetRect(CRect* pRect) const override;
    CPoint* GetCentre(CPoint* pPt) const override;
    void SetPosition(int x, int y) override;
    void GetPlacementMargins(int* pTop, int* pBottom, int* pLeft, int* pRight) const override;

    void SetCentre(int x, int y);
    int GetRadius() const;
    void CopyToProps(CNetworkNeuronProps& props) const;
    void CopyFromProps(const CNetworkNeuronProps& props);
    // 0 when zapped, the spike peak in the step it fired, else V.
    double EffectivePotential() const;

    // The run (NetworkStep.cpp).
    void ResetForRun(const CNetworkData& net);
    void Integrate(CNetworkData& net, CNetworkRecolour* pRecolour, int nIndex);
    void DecayTypeConductances(const CNetworkData& net);

    // Parameters.
    double m_dRest = -60.0, m_dSize = 1.0, m_dTauM = 5.0, m_dThreshold0 = -40.0,
           m_dAccommodation = 0.3, m_dTauAccom = 10.0, m_dAHPCond = 1.0, m_dTauAHP = 3.0,
           m_dCaCondMax = 0.0, m_dActMid = -30.0, m_dActSlope = 0.1, m_dActTau = 20.0,
           m_dInactMid = -90.0, m_dInactSlope = -0.1, m_dInactTau = 7500.0;
    std::string m_strDescription = "normal";
    COLORREF m_crID = RGB(255, 255, 0);
    double m_dTonicInterval[kNetworkTypeCount] = {};
    BOOL m_bTonicRandom[kNetworkTypeCount] = {};
    double m_dConstCurrent = 0.0;
    double m_dNoise = 0.0;

    // State.
    double m_dV = -60.0;
    double m_dVShown = -60.0;
    double m_dThreshold = -40.0;
    BOOL m_bSpike = 0;
    BOOL m_bZapped = 0;
    double m_dStim1Left = 0.0, m_dStim2Left = 0.0;
    double m_dTypeCond[kNetworkTypeCount] = {};
    double m_dTonicCond[kNetworkTypeCount] = {};
    double m_dTypeDecay[kNetworkTypeCount] = {};
    double m_dTonicFacDecay[kNetworkTypeCount] = {};
    double m_dTonicWait[kNetworkTypeCount] = {};
    double m_dElecCurrent = 0.0, m_dElecCond = 0.0;
    double m_dGradedCurrent = 0.0, m_dGradedCond = 0.0;
    double m_dRefractoryLeft = 0.0;
    double m_dAccomDecay = 0.0, m_dAHPDecay = 0.0;
    double m_dAHP = 0.0;
    double m_dTotalCond = 1.0;
    double m_dCaAct = 0.0, m_dCaInact = 0.0;
    int m_nSelfLoops = 0;
    CSize m_sizeDescription;
    // The fill colour last drawn while coloured by potential; the step
    // asks for a redraw only when it changes.
    COLORREF m_crShown = 0xFFFFFFFF;
};
