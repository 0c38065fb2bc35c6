/*
 * Keeps the data of a circuit's connexions, moves it to and from the document archive, and
 * supplies the ring of doubles behind the spike and learning queues. Serialising relies on the
 * network being handled at that moment: its stored-memory flag decides whether the block holds
 * conductances, and its synaptic types supply them otherwise, so both must be set before
 * connexions are read. Drawing and the old file layout go through hooks, and nothing happens when
 * a hook is not supplied.
 */
#include "models/network/NetworkConnexion.h"

#include <cmath>

#include "app/SerializeHelpers.h"
#include "models/network/NetworkData.h"

DEFINE_SERIAL(CNetworkConnexion, CAddIn, 1)
DEFINE_SERIAL(CNetworkCxList, CAddInList, 1)

void CNetworkQueue::AddTail(double v) {
    // The size goes 0, 8, 16, 32, so it stays a power of two and masking with size - 1 wraps an
    // index: with size 8 and head 6, entry 3 sits at 9 & 7 = 1.
    if (size_t(m_n) == m_buf.size()) {
        // Grow to twice the size, unrolling the ring into the new buffer.
        std::vector<double> bigger(m_buf.empty() ? 8 : m_buf.size() * 2);
        for (int i = 0; i < m_n; ++i)
            bigger[size_t(i)] = At(i);
        // At(i) needs the former buffer, head and mask during the copy, so these change only
        // afterwards.
        m_buf.swap(bigger);
        m_head = 0;
        m_mask = m_buf.size() - 1;
    }
    m_buf[(m_head + size_t(m_n)) & m_mask] = v;
    ++m_n;
}

// Entries that reach zero stay queued; removing them is left to the caller.
bool CNetworkQueue::SubtractAll(double d) {
    bool any = false;
    for (int i = 0; i < m_n; ++i) {
        double& v = m_buf[(m_head + size_t(i)) & m_mask];
        v -= d;
        any |= v <= 0.0;
    }
    return any;
}

// Unplaced until a paint lays the symbol out, as a connexion read from a file.
CNetworkConnexion::CNetworkConnexion() {
    m_x = m_y = -1;
}

CNetworkConnexion::CNetworkConnexion(int nFrom, int nTo, int nKind, int nType, double dDelay)
    : m_nFrom(nFrom), m_nTo(nTo), m_nKind(nKind), m_nType(nType), m_dDelay(dDelay) {
    m_x = m_y = -1;
}

CRect* CNetworkConnexion::GetRect(CRect* pRect) const {
    *pRect = CRect(m_x, m_y, m_x + 2 * kSymbolHalfSize, m_y + 2 * kSymbolHalfSize);
    return pRect;
}

COLORREF CNetworkConnexion::GetIDColour() const {
    const CNetworkData* net = CNetworkData::Current();
    if (!net || !net->m_bSynapseColourFromID) return RGB(0, 0, 0);
    return net->Type(m_nKind, m_nType).m_crID;
}

void CNetworkConnexion::Serialize(CArchive& ar) {
    if (g_nLegacyModule == 4 && ar.IsLoading()) {
        if (auto f = NetworkHooksOf().readLegacyConnexion) f(ar, *this);
        return;
    }
    CNetworkData* net = CNetworkData::Serializing();
    const bool memory = net && net->m_bMemoryStored;
    SerializeTagString(ar, "Network Connexion");
    CAddIn::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteDWord(uint32_t(m_nFrom));
        ar.WriteDWord(uint32_t(m_nTo));
        ar.WriteDWord(uint32_t(m_nKind));
        ar.WriteDWord(uint32_t(m_nType));
        ar.WriteDouble(m_dDelay);
        if (memory) {
            // A conductance a run drove beyond the numbers is stored as the
            // type's own, so the file can always be read back.
            const bool finite = std::isfinite(m_dFacilCond) && std::isfinite(m_dCond);
            const double base =
                net && m_nKind == NET_SPIKING ? net->m_SpikingTypes[m_nType].m_dCond : 0.0;
            ar.WriteDouble(finite ? m_dFacilCond : base);
            ar.WriteDouble(finite ? m_dCond : base);
        }
    } else {
        m_nFrom = int(ar.ReadDWord());
        m_nTo = int(ar.ReadDWord());
        // Both are checked as unsigned before being stored, so a negative value in the file reads
        // as a huge one and is refused too. m_nType can then index the type arrays.
        const uint32_t kind = ar.ReadDWord(), type = ar.ReadDWord();
        if (kind >= uint32_t(NET_KIND_COUNT)) ar.ThrowFormat("a connexion's kind is not 0, 1 or 2");
        if (type >= uint32_t(kNetworkTypeCount))
            ar.ThrowFormat("a connexion's type is not between 0 and 25");
        m_nKind = int(kind);
        m_nType = int(type);
        m_dDelay = ar.ReadDouble();
        if (!std::isfinite(m_dDelay)) ar.ThrowFormat("a connexion's delay is not a number");
        if (m_dDelay < 0.0) ar.ThrowFormat("a connexion's delay is below 0");
        if (memory) {
            m_dFacilCond = ar.ReadDouble();
            m_dCond = ar.ReadDouble();
            if (!std::isfinite(m_dFacilCond) || !std::isfinite(m_dCond))
                ar.ThrowFormat("a connexion's conductance is not a number");
            net->m_bMemoryUninitialised = 0;
        } else if (net && m_nKind == NET_SPIKING) {
            // Without stored conductances the connexion starts from its type's, which the network
            // block reads before its connexions.
            m_dCond = m_dFacilCond = net->m_SpikingTypes[m_nType].m_dCond;
        }
        m_x = m_y = -1;
    }
    SerializeReserved(ar, 1234);
}

void CNetworkConnexion::Draw(CDC* pDC, int nIndex) {
    if (auto f = NetworkHooksOf().drawConnexion) f(*this, pDC, nIndex);
}
