/*
 * Saves, loads, copies and compares the synaptic types: a common part with description, colour and
 * index, and three derived kinds with their own parameters. Each derived method calls its base
 * version first, so the common part leads in the archive and decides equality along with the rest.
 * The same Serialize body both writes and reads, which makes the order of its calls the file
 * format. A new parameter has to be added to Serialize, CopyFrom and IsEqual together.
 */
#include "models/network/NetworkSynapse.h"

#include <cmath>

#include "app/SerializeHelpers.h"

DEFINE_SERIAL(CNetworkSynapse, Serializable, 1)
DEFINE_SERIAL(CNetworkSpikingSynapse, CNetworkSynapse, 1)
DEFINE_SERIAL(CNetworkNonSpikingSynapse, CNetworkSynapse, 1)
DEFINE_SERIAL(CNetworkElectricalSynapse, CNetworkSynapse, 1)

namespace {
// Writes or reads one double, depending on the archive's direction.
void Dbl(CArchive& ar, double& v) {
    if (ar.IsStoring()) {
        ar.WriteDouble(v);
    } else {
        const double r = ar.ReadDouble();
        // Catches infinities as well as NaN, and tests the local before v is changed. Ranges are
        // not checked.
        if (!std::isfinite(r)) ar.ThrowFormat("a synaptic type holds a value that is not a number");
        v = r;
    }
}
// Takes four bytes in the archive. Any non-zero value loads as 1, so that IsEqual, which compares
// the numbers, does not tell two set flags apart.
void Flag(CArchive& ar, BOOL& v) {
    if (ar.IsStoring())
        ar.WriteDWord(uint32_t(v));
    else
        v = ar.ReadDWord() ? 1 : 0;
}
} // namespace

void CNetworkSynapse::Serialize(CArchive& ar) {
    SerializeTagString(ar, "Network Synapse");
    if (ar.IsStoring()) {
        ar.WriteString(m_strDescription);
        ar.WriteDWord(m_crID);
        ar.WriteDWord(uint32_t(m_nIndex));
    } else {
        m_strDescription = ar.ReadString();
        // Keeps the 24 colour bits and drops the top byte.
        m_crID = ar.ReadDWord() & 0xFFFFFF;
        // The index is the type's place in its table, which the table keeps.
        (void)ar.ReadDWord();
    }
}

// The index is copied too, so the target takes over the source's place number as well as its look.
void CNetworkSynapse::CopyFrom(const CNetworkSynapse& o) {
    m_strDescription = o.m_strDescription;
    m_crID = o.m_crID;
    m_nIndex = o.m_nIndex;
}

// Because the index counts, two types with the same settings in different places are not equal.
// Comparing Kind() keeps different kinds apart even when their common parts match.
bool CNetworkSynapse::IsEqual(const CNetworkSynapse& o) const {
    return Kind() == o.Kind() && m_strDescription == o.m_strDescription && m_crID == o.m_crID &&
           m_nIndex == o.m_nIndex;
}

// The parameters of learning and forgetting are stored even when their flags are off, so the
// record has the same layout for every spiking type.
void CNetworkSpikingSynapse::Serialize(CArchive& ar) {
    CNetworkSynapse::Serialize(ar);
    SerializeTagString(ar, "Network Spiking Synapse");
    Dbl(ar, m_dEquil);
    Dbl(ar, m_dCond);
    Dbl(ar, m_dDecay);
    Dbl(ar, m_dFacil);
    Dbl(ar, m_dFacilDecay);
    Flag(ar, m_bVoltageDep);
    Dbl(ar, m_dMaxRelCond);
    Dbl(ar, m_dSatPSP);
    Dbl(ar, m_dThreshPSP);
    Flag(ar, m_bHebbian);
    Dbl(ar, m_dMaxAugCond);
    Dbl(ar, m_dLearnIncrement);
    Dbl(ar, m_dLearnWindow);
    Flag(ar, m_bForgetting);
    Dbl(ar, m_dForgetWindow);
    Dbl(ar, m_dConsolidation);
}

void CNetworkSpikingSynapse::CopyFrom(const CNetworkSynapse& other) {
    CNetworkSynapse::CopyFrom(other);
    // The pointer form of dynamic_cast gives null for another kind; then only the common part has
    // been copied and the parameters here keep their values.
    if (const auto* o = dynamic_cast<const CNetworkSpikingSynapse*>(&other)) {
        m_dEquil = o->m_dEquil, m_dCond = o->m_dCond, m_dDecay = o->m_dDecay;
        m_dFacil = o->m_dFacil, m_dFacilDecay = o->m_dFacilDecay, m_bVoltageDep = o->m_bVoltageDep;
        m_dMaxRelCond = o->m_dMaxRelCond, m_dSatPSP = o->m_dSatPSP, m_dThreshPSP = o->m_dThreshPSP;
        m_bHebbian = o->m_bHebbian, m_dMaxAugCond = o->m_dMaxAugCond;
        m_dLearnIncrement = o->m_dLearnIncrement, m_dLearnWindow = o->m_dLearnWindow;
        m_bForgetting = o->m_bForgetting, m_dForgetWindow = o->m_dForgetWindow;
        m_dConsolidation = o->m_dConsolidation;
    }
}

// A different kind gives a null pointer and so false, before any field is read. Doubles are
// compared exactly, so even a rounding difference counts as a change.
bool CNetworkSpikingSynapse::IsEqual(const CNetworkSynapse& other) const {
    const auto* o = dynamic_cast<const CNetworkSpikingSynapse*>(&other);
    return o && CNetworkSynapse::IsEqual(other) && m_dEquil == o->m_dEquil &&
           m_dCond == o->m_dCond && m_dDecay == o->m_dDecay && m_dFacil == o->m_dFacil &&
           m_dFacilDecay == o->m_dFacilDecay && m_bVoltageDep == o->m_bVoltageDep &&
           m_dMaxRelCond == o->m_dMaxRelCond && m_dSatPSP == o->m_dSatPSP &&
           m_dThreshPSP == o->m_dThreshPSP && m_bHebbian == o->m_bHebbian &&
           m_dMaxAugCond == o->m_dMaxAugCond && m_dLearnIncrement == o->m_dLearnIncrement &&
           m_dLearnWindow == o->m_dLearnWindow && m_bForgetting == o->m_bForgetting &&
           m_dForgetWindow == o->m_dForgetWindow && m_dConsolidation == o->m_dConsolidation;
}

// Nothing here requires m_dPreSat to lie above m_dPreThresh; GradedRelease copes with either
// order.
void CNetworkNonSpikingSynapse::Serialize(CArchive& ar) {
    CNetworkSynapse::Serialize(ar);
    SerializeTagString(ar, "Network Non-Spiking Synapses");
    Dbl(ar, m_dEquil);
    Dbl(ar, m_dMaxCond);
    Dbl(ar, m_dPreThresh);
    Dbl(ar, m_dPreSat);
}

// Given another kind, copies just the common part, as the spiking version does.
void CNetworkNonSpikingSynapse::CopyFrom(const CNetworkSynapse& other) {
    CNetworkSynapse::CopyFrom(other);
    if (const auto* o = dynamic_cast<const CNetworkNonSpikingSynapse*>(&other))
        m_dEquil = o->m_dEquil, m_dMaxCond = o->m_dMaxCond, m_dPreThresh = o->m_dPreThresh,
        m_dPreSat = o->m_dPreSat;
}

bool CNetworkNonSpikingSynapse::IsEqual(const CNetworkSynapse& other) const {
    const auto* o = dynamic_cast<const CNetworkNonSpikingSynapse*>(&other);
    return o && CNetworkSynapse::IsEqual(other) && m_dEquil == o->m_dEquil &&
           m_dMaxCond == o->m_dMaxCond && m_dPreThresh == o->m_dPreThresh &&
           m_dPreSat == o->m_dPreSat;
}

// The two couplings precede the two voltages that GradedRelease's counterpart, ElectricalCoupling,
// interpolates between.
void CNetworkElectricalSynapse::Serialize(CArchive& ar) {
    CNetworkSynapse::Serialize(ar);
    SerializeTagString(ar, "Network Electrical Synapse");
    Dbl(ar, m_dLowCoupling);
    Dbl(ar, m_dHighCoupling);
    Dbl(ar, m_dOnThresh);
    Dbl(ar, m_dOnSat);
}

void CNetworkElectricalSynapse::CopyFrom(const CNetworkSynapse& other) {
    CNetworkSynapse::CopyFrom(other);
    if (const auto* o = dynamic_cast<const CNetworkElectricalSynapse*>(&other))
        m_dLowCoupling = o->m_dLowCoupling, m_dHighCoupling = o->m_dHighCoupling,
        m_dOnThresh = o->m_dOnThresh, m_dOnSat = o->m_dOnSat;
}

// The cast is tested first, since o is dereferenced in the comparisons that follow.
bool CNetworkElectricalSynapse::IsEqual(const CNetworkSynapse& other) const {
    const auto* o = dynamic_cast<const CNetworkElectricalSynapse*>(&other);
    return o && CNetworkSynapse::IsEqual(other) && m_dLowCoupling == o->m_dLowCoupling &&
           m_dHighCoupling == o->m_dHighCoupling && m_dOnThresh == o->m_dOnThresh &&
           m_dOnSat == o->m_dOnSat;
}
