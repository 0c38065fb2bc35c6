/*
 * Holds one neuron's parameters, position and state, and the values that the neurons have in
 * common. CopyToProps and CopyFromProps carry both sorts to and from a property set, so writing
 * back one neuron's properties can change the others too. The position functions derive their
 * results from the relative size and the last measured description. Serialize stores and loads the
 * current record and passes old ones to a hook, and Draw goes through a hook as well, which keeps
 * this code free of the window system.
 */
#include "models/network/NetworkNeuron.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/SerializeHelpers.h"
#include "models/network/NetworkData.h"
#include "scope/ScopeData.h"

DEFINE_SERIAL(CNetworkNeuron, CAddIn, 1)

NetworkSharedValues::NetworkSharedValues() {
    std::copy(std::begin(CScopeData::kDefaultPalette), std::end(CScopeData::kDefaultPalette),
              palette);
}

// Built on the first call, so it is ready whichever code asks first. The reference is to the one
// set in use, and a change through it is seen by every neuron.
NetworkSharedValues& NetworkShared() {
    static NetworkSharedValues shared;
    return shared;
}

CNetworkNeuronProps::CNetworkNeuronProps() {
    std::copy(std::begin(CScopeData::kDefaultPalette), std::end(CScopeData::kDefaultPalette),
              m_palette);
}

// The numbers are compared exactly, without a tolerance, so the smallest edit counts as a change.
bool CNetworkNeuronProps::IsEqual(const CNetworkNeuronProps& o) const {
    return m_dRest == o.m_dRest && m_dSize == o.m_dSize && m_dTauM == o.m_dTauM &&
           m_dThreshold0 == o.m_dThreshold0 && m_dAccommodation == o.m_dAccommodation &&
           m_dTauAccom == o.m_dTauAccom && m_dAHPCond == o.m_dAHPCond && m_dTauAHP == o.m_dTauAHP &&
           m_dCaCondMax == o.m_dCaCondMax && m_dActMid == o.m_dActMid &&
           m_dActSlope == o.m_dActSlope && m_dActTau == o.m_dActTau &&
           m_dInactMid == o.m_dInactMid && m_dInactSlope == o.m_dInactSlope &&
           m_dInactTau == o.m_dInactTau && m_strDescription == o.m_strDescription &&
           m_crID == o.m_crID && m_dAHPEquil == o.m_dAHPEquil && m_dSpikePeak == o.m_dSpikePeak &&
           m_dSpikeStrength == o.m_dSpikeStrength && m_dCaEquil == o.m_dCaEquil &&
           m_dRefractory == o.m_dRefractory;
}

CNetworkNeuron::CNetworkNeuron() = default;

// The square root makes the circle's area follow the size: size 4 doubles the radius. The lower
// bound keeps the root from giving NaN, and the upper one keeps the result within int.
int CNetworkNeuron::GetRadius() const {
    const double r = std::sqrt(std::max(m_dSize, 0.0)) * kNeuronBaseRadius;
    return int(std::min(r, 10000.0));
}

// With descriptions shown the box takes in the text too. For r = 20 and a text of 60 by 12 it
// grows by 12 at the bottom and by (60 - 40) / 2 = 10 on each side.
CRect* CNetworkNeuron::GetRect(CRect* pRect) const {
    const int r = GetRadius();
    CRect rc(m_x, m_y, m_x + 2 * r, m_y + 2 * r);
    if (NetworkShared().bShowDescriptions) {
        rc.bottom += m_sizeDescription.cy;
        if (m_sizeDescription.cx > 2 * r) {
            const int half = (m_sizeDescription.cx - 2 * r) / 2;
            rc.left -= half;
            rc.right += half;
        }
    }
    *pRect = rc;
    return pRect;
}

CPoint* CNetworkNeuron::GetCentre(CPoint* pPt) const {
    const int r = GetRadius();
    *pPt = CPoint(m_x + r, m_y + r);
    return pPt;
}

// x is the left edge of the whole box, description included, and not of the circle. With r = 20
// and a text 60 wide, m_x becomes x + 30 - 20 = x + 10, which undoes the widening in GetRect.
void CNetworkNeuron::SetPosition(int x, int y) {
    if (NetworkShared().bShowDescriptions) {
        const int r = GetRadius();
        const int width = std::max(2 * r, int(m_sizeDescription.cx));
        m_x = x + width / 2 - r;
        m_y = y;
    } else {
        m_x = x;
        m_y = y;
    }
}

void CNetworkNeuron::GetPlacementMargins(int* pTop, int* pBottom, int* pLeft, int* pRight) const {
    *pTop = *pBottom = *pLeft = *pRight = GetRadius();
}

// The radius comes from m_dSize, so the size must be set before this is called.
void CNetworkNeuron::SetCentre(int x, int y) {
    const int r = GetRadius();
    m_x = x - r;
    m_y = y - r;
}

double CNetworkNeuron::EffectivePotential() const {
    // Zapping goes before spiking, so a zapped neuron gives 0 even with m_bSpike set.
    if (m_bZapped) return 0.0;
    return m_bSpike ? NetworkShared().dSpikePeak : m_dV;
}

void CNetworkNeuron::CopyToProps(CNetworkNeuronProps& p) const {
    p.m_dRest = m_dRest, p.m_dSize = m_dSize, p.m_dTauM = m_dTauM, p.m_dThreshold0 = m_dThreshold0;
    p.m_dAccommodation = m_dAccommodation, p.m_dTauAccom = m_dTauAccom, p.m_dAHPCond = m_dAHPCond;
    p.m_dTauAHP = m_dTauAHP, p.m_dCaCondMax = m_dCaCondMax, p.m_dActMid = m_dActMid;
    p.m_dActSlope = m_dActSlope, p.m_dActTau = m_dActTau, p.m_dInactMid = m_dInactMid;
    p.m_dInactSlope = m_dInactSlope, p.m_dInactTau = m_dInactTau;
    p.m_strDescription = m_strDescription, p.m_crID = m_crID;
    // The shared values go into the set beside the neuron's own, so that both can be edited
    // together.
    const NetworkSharedValues& s = NetworkShared();
    p.m_dAHPEquil = s.dAHPEquil, p.m_dSpikePeak = s.dSpikePeak,
    p.m_dSpikeStrength = s.dSpikeStrength;
    p.m_dCaEquil = s.dCaEquil, p.m_dRefractory = s.dRefractory;
    std::copy(std::begin(s.palette), std::end(s.palette), p.m_palette);
}

void CNetworkNeuron::CopyFromProps(const CNetworkNeuronProps& p) {
    m_dRest = p.m_dRest, m_dSize = p.m_dSize, m_dTauM = p.m_dTauM, m_dThreshold0 = p.m_dThreshold0;
    m_dAccommodation = p.m_dAccommodation, m_dTauAccom = p.m_dTauAccom, m_dAHPCond = p.m_dAHPCond;
    m_dTauAHP = p.m_dTauAHP, m_dCaCondMax = p.m_dCaCondMax, m_dActMid = p.m_dActMid;
    m_dActSlope = p.m_dActSlope, m_dActTau = p.m_dActTau, m_dInactMid = p.m_dInactMid;
    m_dInactSlope = p.m_dInactSlope, m_dInactTau = p.m_dInactTau;
    m_strDescription = p.m_strDescription, m_crID = p.m_crID;
    // New parameters may move the resting potential, so the neuron starts again from it.
    m_dV = m_dRest;
    // From here on the change reaches beyond this neuron, to the values the others use as well.
    NetworkSharedValues& s = NetworkShared();
    s.dAHPEquil = p.m_dAHPEquil, s.dSpikePeak = p.m_dSpikePeak,
    s.dSpikeStrength = p.m_dSpikeStrength;
    s.dCaEquil = p.m_dCaEquil, s.dRefractory = p.m_dRefractory;
    std::copy(std::begin(p.m_palette), std::end(p.m_palette), s.palette);
}

void CNetworkNeuron::Serialize(CArchive& ar) {
    // Old records have neither the base class part nor the tag string, so this branch returns
    // before either is read.
    if (g_nLegacyModule == 4 && ar.IsLoading()) {
        if (auto f = NetworkHooksOf().readLegacyNeuron) f(ar, *this);
        return;
    }
    CAddIn::Serialize(ar);
    SerializeTagString(ar, "Network Neuron");
    // Storing and loading both walk this table, so its order is part of the file format.
    double* params[15] = {&m_dRest,          &m_dSize,       &m_dTauM,     &m_dThreshold0,
                          &m_dAccommodation, &m_dTauAccom,   &m_dAHPCond,  &m_dTauAHP,
                          &m_dCaCondMax,     &m_dActMid,     &m_dActSlope, &m_dActTau,
                          &m_dInactMid,      &m_dInactSlope, &m_dInactTau};
    if (ar.IsStoring()) {
        ar.WriteDWord(uint32_t(m_bZapped));
        for (int t = 0; t < kNetworkTypeCount; ++t) {
            ar.WriteDouble(m_dTonicInterval[t]);
            ar.WriteDWord(uint32_t(m_bTonicRandom[t]));
        }
        ar.WriteDouble(m_dConstCurrent);
        ar.WriteDouble(m_dNoise);
        for (double* p : params)
            ar.WriteDouble(*p);
        ar.WriteString(m_strDescription);
        ar.WriteDWord(m_crID);
    } else {
        // Refuses infinities as well as NaN, before the value can reach the neuron.
        auto finite = [&ar](double v) {
            if (!std::isfinite(v)) ar.ThrowFormat("a neuron holds a value that is not a number");
            return v;
        };
        m_bZapped = ar.ReadDWord() ? 1 : 0;
        for (int t = 0; t < kNetworkTypeCount; ++t) {
            m_dTonicInterval[t] = finite(ar.ReadDouble());
            m_bTonicRandom[t] = ar.ReadDWord() ? 1 : 0;
        }
        m_dConstCurrent = finite(ar.ReadDouble());
        m_dNoise = finite(ar.ReadDouble());
        for (double* p : params)
            *p = finite(ar.ReadDouble());
        // A size of 0 or below would give a circle without a radius, so the file is refused.
        if (!(m_dSize > 0.0)) ar.ThrowFormat("a neuron's relative size is not above 0");
        // The potential is not stored; a loaded neuron starts at rest.
        m_dV = m_dRest;
        m_strDescription = ar.ReadString();
        m_crID = ar.ReadDWord() & 0xFFFFFF;
    }
    SerializeReserved(ar, 1234);
}

// With no hook connected nothing is drawn, so the network can also be used without a window
// system.
void CNetworkNeuron::Draw(CDC* pDC, int nIndex) {
    if (auto f = NetworkHooksOf().drawNeuron) f(*this, pDC, nIndex);
}
