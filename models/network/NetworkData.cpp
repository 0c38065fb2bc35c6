/*
 * Builds a network with its default settings, edits its circuit and reads or writes its document
 * block. Networks are registered as they are made so that neuron and connexion code can reach one
 * through Current(), and Serialize makes its own network the active one while it runs. A load
 * empties the network, reads settings, types, neurons and then connexions, and checks the links;
 * OnLoadedIntoDocument later applies the shared values and repairs selections. Connexions refer to
 * neurons by 0-based index, so deleting a neuron renumbers them. Messages go out through the hook
 * table at the end.
 */
#include "models/network/NetworkData.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"

DEFINE_SERIAL(CNetworkData, CScopeData, 1)

namespace {
// Networks in order of creation, as raw pointers: the constructor appends and the destructor
// erases. As a local static the vector is made on first use, even when that use comes from the
// construction of another static object.
std::vector<CNetworkData*>& Live() {
    static std::vector<CNetworkData*> live;
    return live;
}

// N is deduced from both arrays, so arrays of different lengths do not compile.
template <class T, size_t N> void Copy(const T (&from)[N], T (&to)[N]) {
    std::copy(std::begin(from), std::end(from), to);
}

// One row of the table in SetDefaultTypes. The rows are initialised by position, so the field
// order here must match them.
struct SpikingDefault {
    int index;
    const char* description;
    double equil, cond, decay, facil, facilDecay;
    BOOL voltageDep, hebbian;
};
} // namespace

CNetworkData* CNetworkData::s_pActive = nullptr;

// An active scope wins over the registry. Without one, making networks A and then B gives B, and A
// again once B is destroyed. The result is null when no network exists, so callers must test it.
CNetworkData* CNetworkData::Current() {
    if (s_pActive) return s_pActive;
    return Live().empty() ? nullptr : Live().back();
}

CNetworkData::CNetworkData() {
    Live().push_back(this);
    m_dDuration = 300.0;
    m_dTimeStep = 0.5;
    const char* drugs[kNetworkDrugCount][4] = {{"alpha BT", "a", "a", ""},
                                               {"picrotoxin", "bc", "bc", ""},
                                               {"NEM", "", "", "abcdefghijklmnopqrstuvwxyz"},
                                               {"", "", "", ""}};
    for (int d = 0; d < kNetworkDrugCount; ++d)
        for (int k = 0; k < 4; ++k)
            m_strDrug[d][k] = drugs[d][k];
    // The three palettes have no initialiser in the class, so they must be filled here before
    // anything reads them.
    Copy(CScopeData::kDefaultPalette, m_crPalette1);
    Copy(CScopeData::kDefaultPalette, m_crPalette2);
    Copy(CScopeData::kDefaultPalette, m_crPalette3);
    SetDefaultTypes();
    m_Connexions.Add(new CNetworkConnexion(0, 1, m_nDefaultKind, m_nDefaultType, m_dDefaultDelay));
}

CNetworkData::~CNetworkData() {
    // Otherwise Current() would go on returning a destroyed object.
    if (s_pActive == this) s_pActive = nullptr;
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Gives every type its index, then describes the first five spiking, three non-spiking and two
// electrical types. The other entries, and fields not set here, keep the values their classes give
// them.
void CNetworkData::SetDefaultTypes() {
    for (int t = 0; t < kNetworkTypeCount; ++t) {
        m_SpikingTypes[t].m_nIndex = m_NonSpikingTypes[t].m_nIndex = m_ElectricalTypes[t].m_nIndex =
            t;
    }
    const SpikingDefault spiking[] = {
        {0, "nicotinic ACh", -10, 0.5, 3, 1.5, 100, 0, 0},
        {1, "hyperpolarizing IPSP", -70, 0.5, 10, 1.5, 100, 0, 0},
        {2, "depolarizing IPSP", -55, 0.5, 3, 1.0, 100, 0, 0},
        {3, "NMDA type", -10, 0.1, 50, 1.0, 1.0, 1, 0},
        {4, "Hebbian ACh type", -10, 0.1, 3, 1.0, 1.0, 0, 1},
    };
    for (const SpikingDefault& s : spiking) {
        CNetworkSpikingSynapse& t = m_SpikingTypes[s.index];
        t.m_strDescription = s.description;
        t.m_dEquil = s.equil, t.m_dCond = s.cond, t.m_dDecay = s.decay, t.m_dFacil = s.facil;
        t.m_dFacilDecay = s.facilDecay, t.m_bVoltageDep = s.voltageDep, t.m_bHebbian = s.hebbian;
    }
    m_NonSpikingTypes[0].m_strDescription = "nicotinic ACh type";
    CNetworkNonSpikingSynapse& b = m_NonSpikingTypes[1];
    b.m_strDescription = "hyperpolarising IPSP", b.m_dEquil = -70, b.m_dPreThresh = -55,
    b.m_dPreSat = -40;
    CNetworkNonSpikingSynapse& c = m_NonSpikingTypes[2];
    c.m_strDescription = "depolarising IPSP", c.m_dEquil = -55, c.m_dPreThresh = -60,
    c.m_dPreSat = -40;
    m_ElectricalTypes[0].m_strDescription = "non-rectifying synapse";
    CNetworkElectricalSynapse& e = m_ElectricalTypes[1];
    e.m_strDescription = "rectifying synapse", e.m_dLowCoupling = 0.1, e.m_dHighCoupling = 0.3;
    e.m_dOnThresh = 10, e.m_dOnSat = 30;
}

// The type is clamped to 0..25 and an unknown kind is taken as spiking, so there is always an
// element to refer to: kind 7, type 30 gives m_SpikingTypes[25].
CNetworkSynapse& CNetworkData::Type(int nKind, int nType) {
    nType = std::clamp(nType, 0, kNetworkTypeCount - 1);
    switch (nKind) {
    case NET_NONSPIKING:
        return m_NonSpikingTypes[nType];
    case NET_ELECTRICAL:
        return m_ElectricalTypes[nType];
    default:
        return m_SpikingTypes[nType];
    }
}

const CNetworkSynapse& CNetworkData::Type(int nKind, int nType) const {
    // The other overload only picks an element and changes nothing, so it can serve a const
    // network too.
    return const_cast<CNetworkData*>(this)->Type(nKind, nType);
}

// m_runNeurons and m_runCx point at objects held by the lists, so they are emptied together with
// them and would dangle otherwise. InitialiseRun makes them again.
void CNetworkData::DeleteAddIns() {
    CScopeData::DeleteAddIns();
    m_Neurons.RemoveAll();
    m_Connexions.RemoveAll();
    m_pBackground.reset();
    m_runNeurons.clear();
    m_runCx.clear();
}

// The properties come from pProps, else from the last neuron in the list, else from the neuron's
// own defaults. The new neuron is not put in the list here, so the caller must take charge of the
// pointer.
CNetworkNeuron* CNetworkData::CreateNeuron(const CNetworkNeuronProps* pProps) {
    auto* n = new CNetworkNeuron;
    if (pProps) {
        n->CopyFromProps(*pProps);
    } else if (NeuronCount() > 0) {
        CNetworkNeuronProps props;
        Neuron(NeuronCount() - 1)->CopyToProps(props);
        n->CopyFromProps(props);
    }
    return n;
}

CNetworkNeuron* CNetworkData::AddNeuron(int x, int y) {
    CNetworkNeuron* n = CreateNeuron(nullptr);
    n->SetCentre(x, y);
    m_Neurons.Add(n);
    return n;
}

// Both indices are 0-based and must name existing neurons; Serialize refuses a block in which they
// do not.
void CNetworkData::AddConnexion(int nFrom, int nTo) {
    auto* c = new CNetworkConnexion(nFrom, nTo, m_nDefaultKind, m_nDefaultType, m_dDefaultDelay);
    // A new connexion starts from its type's conductance, not from nothing.
    if (c->m_nKind == NET_SPIKING)
        c->m_dCond = c->m_dFacilCond = m_SpikingTypes[c->m_nType].m_dCond;
    m_Connexions.Add(c);
}

// Kind and type are clamped because AddConnexion uses the type as an array index without a further
// check.
void CNetworkData::SetDefaultConnexion(int nKind, int nType, double dDelay) {
    m_nDefaultKind = std::clamp(nKind, 0, NET_KIND_COUNT - 1);
    m_nDefaultType = std::clamp(nType, 0, kNetworkTypeCount - 1);
    m_dDefaultDelay = dDelay;
}

// Traces hold 0-based indices, whereas the trigger and the stimulators hold 1-based numbers. With
// two neurons left, a trace at 2 becomes 0 and a trigger at 3 becomes 1, both meaning the first
// neuron. With no neurons a number of 1 is accepted, but every trace is set to 0 and the result is
// true.
bool CNetworkData::ClampSelections() {
    bool reset = false;
    const int n = NeuronCount();
    for (int& t : m_nTraceNeuron)
        if (t < 0 || t >= n) t = 0, reset = true;
    for (int* s : {&m_nTriggerNeuron, &m_nStim1Neuron, &m_nStim2Neuron})
        if (*s < 1 || *s > std::max(n, 1)) *s = 1, reset = true;
    return reset;
}

void CNetworkData::DeleteNeuron(int n) {
    if (n < 0 || n >= NeuronCount()) return;
    m_Neurons.DeleteAt(n);
    // Counting down keeps the indices still to be visited valid when an entry is deleted. With
    // neuron 1 gone, a connexion from 0 to 1 is deleted, while one from 3 to 0 becomes 2 to 0,
    // following the neurons that moved down a place.
    for (int i = ConnexionCount() - 1; i >= 0; --i) {
        CNetworkConnexion* c = Connexion(i);
        if (c->m_nFrom == n || c->m_nTo == n) {
            m_Connexions.DeleteAt(i);
            continue;
        }
        if (c->m_nFrom > n) --c->m_nFrom;
        if (c->m_nTo > n) --c->m_nTo;
    }
    // Comes after the removal, so the selections are measured against the new neuron count.
    if (ClampSelections()) {
        NetworkMessage(
            "A neuron selection (stimulus target, trigger or display) is no longer valid and the "
            "selection has been set to 1.",
            MB_OK | MB_ICONEXCLAMATION);
        if (m_pDoc) m_pDoc->UpdateAllViews(nullptr, HINT_NEURONS_DELETED);
    }
}

void CNetworkData::DeleteConnexion(int n) {
    m_Connexions.DeleteAt(n);
}

// Maps v onto five ramps of 256 steps, running through black, blue, magenta, red, yellow and
// white. Non-finite values are caught first and give black, since NaN would pass the comparisons
// below and has no int value. An empty or reversed range leaves only two results: white at or
// above max, black below it.
COLORREF CNetworkData::ColourScale(double v, double min, double max) {
    if (!std::isfinite(v)) return RGB(0, 0, 0);
    if (v >= max) return RGB(255, 255, 255);
    if (v < min || !(max > min)) return RGB(0, 0, 0);
    // With min -1, max 4 and v 1.5, k is 2.5 * 1280 / 5 = 640, which is ramp 2, step 128, and
    // gives RGB(255, 0, 127). The clamp keeps a quotient rounded up to 1280 on the last ramp.
    const int k = std::clamp(int((v - min) * 1280.0 / (max - min)), 0, 1279);
    const int l = k % 256;
    switch (k / 256) {
    case 0:
        return RGB(0, 0, l);
    case 1:
        return RGB(l, 0, 255);
    case 2:
        return RGB(255, 0, 255 - l);
    case 3:
        return RGB(255, l, 0);
    default:
        return RGB(255, 255, l);
    }
}

int CNetworkData::CountZappedNeurons() const {
    int n = 0;
    for (int i = 0; i < NeuronCount(); ++i)
        n += Neuron(i)->m_bZapped ? 1 : 0;
    return n;
}

// Judged by the synaptic type, not by the connexion's own m_bHebbian. The kind is tested first
// because m_nType refers to the spiking types only in a spiking connexion.
int CNetworkData::CountHebbianConnexions() const {
    int n = 0;
    for (int i = 0; i < ConnexionCount(); ++i) {
        const CNetworkConnexion* c = Connexion(i);
        if (c->m_nKind == NET_SPIKING && m_SpikingTypes[c->m_nType].m_bHebbian) ++n;
    }
    return n;
}

// ---- the document block ----

namespace {
// The block has one layout both ways: each field is written as it stands,
// or read through the checked reader, which refuses a value out of range.
class BlockFields {
public:
    // The checked reader works on the same archive, so checked and direct reads advance through
    // one stream and can be mixed.
    explicit BlockFields(CArchive& ar) : m_ar(ar), m_in(ar, "the network's ") {}
    bool Storing() const { return m_ar.IsStoring(); }
    CheckedReader& In() { return m_in; }

    void Dbl(double& v, const char* what) {
        if (Storing())
            m_ar.WriteDouble(v);
        else
            v = m_in.Finite(what);
    }
    void Bool(BOOL& v) {
        if (Storing())
            m_ar.WriteDWord(uint32_t(v));
        else
            v = m_in.Bool();
    }
    // The range applies on reading only. Whatever sets v must already keep to it, or the file
    // written could not be read back.
    void Int(int& v, int lo, int hi, const char* what) {
        if (Storing())
            m_ar.WriteLong(v);
        else
            v = m_in.Int(what, lo, hi);
    }
    // Reading keeps the low 24 bits, the red, green and blue bytes of a COLORREF.
    void Colour(COLORREF& c) {
        if (Storing())
            m_ar.WriteDWord(c);
        else
            c = m_in.Colour() & 0xFFFFFF;
    }
    void String(std::string& s) {
        if (Storing())
            m_ar.WriteString(s);
        else
            s = m_ar.ReadString();
    }

private:
    CArchive& m_ar;
    CheckedReader m_in;
};
} // namespace

CPoint CNetworkData::s_gridOrigin(10, 10);
// The order of the calls is the file layout in both directions, so moving, adding or dropping a
// field changes what existing files mean. Reading fills the members directly as it goes.
void CNetworkData::Serialize(CArchive& ar) {
    const bool storing = ar.IsStoring();
    // Connexions find the stored-memory flag and the types through Serializing(), which must yield
    // this network and not the one made last. The scope's destructor restores the former one even
    // when a read throws.
    ActiveScope scope(this);
    if (!storing) {
        DeleteAddIns();
        m_dRunTime = 0.0;
    }
    BlockFields f(ar);
    CheckedReader& in = f.In();
    // Reading goes into m_readShared, so a block refused halfway leaves the shared values in use
    // untouched.
    NetworkSharedValues& shared = storing ? NetworkShared() : m_readShared;
    SerializeReserved(ar, 1234);
    f.Bool(m_bSnapToGrid);
    f.Bool(m_bShowGrid);
    if (storing) {
        ar.WriteLong(m_nGridSpacing);
    } else {
        // A spacing out of range would make the grid useless or endless: bring it in.
        m_nGridSpacing =
            std::clamp(ar.ReadLong(), int32_t(kMinGridSpacing), int32_t(kMaxGridSpacing));
    }
    f.Bool(m_bNeuronColourFromID);
    f.Dbl(m_dPotColourMax, "potential colour maximum");
    f.Dbl(m_dPotColourMin, "potential colour minimum");
    f.Dbl(m_dCondColourMax, "conductance colour maximum");
    f.Dbl(m_dCondColourMin, "conductance colour minimum");
    // When reading, DeleteAddIns has already dropped any picture, so the flag in the file alone
    // decides whether there is one.
    BOOL background = m_pBackground ? 1 : 0;
    f.Bool(background);
    if (background) {
        if (storing) {
            SerializePicture(*m_pBackground, ar);
            // The size is stored in dialog units, a quarter of the horizontal and an eighth of the
            // vertical base unit. If the horizontal base were 8, a width of 200 would be stored as
            // 100; reading applies the inverse.
            ar.WriteFloat(float(double(m_sizeBackground.cx) * 4.0 / kDialogBaseUnitX));
            ar.WriteFloat(float(double(m_sizeBackground.cy) * 8.0 / kDialogBaseUnitY));
        } else {
            auto dib = NewPicture();
            if (!dib)
                ar.ThrowFormat("the network's background cannot be read without the window system");
            SerializePicture(*dib, ar, "the network's background picture");
            const float w = in.FiniteFloat("background width");
            const float h = in.FiniteFloat("background height");
            // Checked before the conversion to int, which is undefined for a value that does not
            // fit. The picture is installed only once its size is accepted.
            if (w < 0 || h < 0 || w > 1e6f || h > 1e6f)
                in.Fail("background size", "is out of range");
            m_sizeBackground = CSize(int(double(w) * kDialogBaseUnitX / 4.0),
                                     int(double(h) * kDialogBaseUnitY / 8.0));
            m_pBackground = std::move(dib);
        }
    }
    // Neuron selections are 1-based and brought inside the neuron count once
    // the neurons are read.
    f.Int(m_nStim1Neuron, INT32_MIN, INT32_MAX, "stimulus 1 target");
    f.Dbl(m_dStim1Amp, "stimulus 1 amplitude");
    f.Dbl(m_dStim1Start, "stimulus 1 start");
    f.Dbl(m_dStim1Dur, "stimulus 1 duration");
    f.Int(m_nStim2Neuron, INT32_MIN, INT32_MAX, "stimulus 2 target");
    f.Dbl(m_dStim2Amp, "stimulus 2 amplitude");
    f.Dbl(m_dStim2Start, "stimulus 2 start");
    f.Dbl(m_dStim2Dur, "stimulus 2 duration");
    f.Bool(m_bShowDrugs);
    f.Bool(m_bTTX);
    f.Bool(m_bCadmium);
    for (BOOL& b : m_bDrugApplied)
        f.Bool(b);
    for (auto& drug : m_strDrug)
        for (std::string& s : drug)
            f.String(s);
    f.Int(m_nDisplayMode, 0, 2, "display mode");
    // The file holds the spike pair, indices 2 and 3, before the profile pair, 0 and 1. The marker
    // ranges differ: index 1 takes 0 to 2, and its default is 2, whereas index 3 takes only 0 or
    // 1.
    f.Int(m_nModeSetting[2], 0, 1, "spike display colour");
    f.Int(m_nModeSetting[3], 0, 1, "spike display marker");
    f.Int(m_nModeSetting[0], 0, 1, "profile display colour");
    f.Int(m_nModeSetting[1], 0, 2, "profile display marker");
    f.Int(m_nSweepMode, 0, 3, "sweep mode");
    f.Int(m_nTriggerMode, 0, 1, "trigger mode");
    f.Int(m_nTriggerNeuron, INT32_MIN, INT32_MAX, "trigger neuron");
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        f.Dbl(m_dTraceTop[i], "trace top");
        f.Dbl(m_dTraceBottom[i], "trace bottom");
        f.Bool(m_bTraceShown[i]);
        f.Int(m_nTraceNeuron[i], INT32_MIN, INT32_MAX, "trace neuron");
        f.Colour(m_crTrace[i]);
        f.Int(m_nTraceSize[i], 1, 9, "trace size");
    }
    f.Dbl(m_dNeuronAxisTop, "neuron axis top");
    f.Dbl(m_dNeuronAxisBottom, "neuron axis bottom");
    // The flag written can differ from the setting: a memory still marked uninitialised is stored
    // as not retained, while m_bRetainMemory itself stays on. m_bMemoryStored takes the written
    // value and must be settled before the connexions, which use it to decide whether conductances
    // follow their delays.
    if (storing) {
        BOOL retain = m_bRetainMemory;
        if (m_bRetainMemory && m_bMemoryUninitialised) {
            NetworkMessage("You are storing an unitialised memory trace.",
                           MB_OK | MB_ICONEXCLAMATION);
            retain = 0;
        }
        ar.WriteDWord(uint32_t(retain));
        m_bMemoryStored = retain;
    } else {
        m_bRetainMemory = in.Bool();
        // A file that retains memory brings conductances with its connexions, so the memory counts
        // as initialised only then.
        m_bMemoryUninitialised = m_bRetainMemory ? 0 : 1;
        m_bMemoryStored = m_bRetainMemory;
    }
    for (int i = 0; i < kNetworkPaletteSize; ++i) {
        f.Colour(m_crPalette1[i]);
        f.Colour(m_crPalette2[i]);
        f.Colour(m_crPalette3[i]);
    }
    f.Bool(shared.bShowDescriptions);
    f.Dbl(shared.dSpikePeak, "spike peak");
    f.Dbl(shared.dSpikeStrength, "spike strength");
    f.Dbl(shared.dAHPEquil, "AHP equilibrium potential");
    f.Dbl(shared.dCaEquil, "Ca equilibrium potential");
    f.Dbl(shared.dRefractory, "refractory period");
    for (COLORREF& c : shared.palette)
        f.Colour(c);
    // The order of this list is the order of the permissions in the file.
    for (BOOL* p : {&m_bAllowAddDelNeurons, &m_bAllowDrugProps, &m_bAllowNeuronProps,
                    &m_bAllowSynTypes, &m_bAllowTraceEdit, &m_bAllowBackground, &m_bAllowConnexions,
                    &m_bAllowModeSwitch, &m_bAllowZap})
        f.Bool(*p);
    f.Bool(m_bUseCriticalPeriod);
    f.Dbl(m_dCritStart, "critical period start");
    f.Dbl(m_dCritEnd, "critical period end");
    // These two limits occur a second time in the layout, here with the minimum first. On reading,
    // these later values are the ones that remain.
    f.Dbl(m_dCondColourMin, "conductance colour minimum");
    f.Dbl(m_dCondColourMax, "conductance colour maximum");
    f.Bool(m_bSynapseColourFromID);
    f.Bool(m_bFreezeMemory);
    SerializeReserved(ar, 1234);
    // The types come before the lists because a spiking connexion without a stored conductance
    // copies its type's while it is being read.
    for (int t = 0; t < kNetworkTypeCount; ++t) {
        m_SpikingTypes[t].Serialize(ar);
        m_NonSpikingTypes[t].Serialize(ar);
        m_ElectricalTypes[t].Serialize(ar);
    }
    // Each index is made equal to the array position again, whatever the entries held.
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_SpikingTypes[t].m_nIndex = m_NonSpikingTypes[t].m_nIndex = m_ElectricalTypes[t].m_nIndex =
            t;
    // The lists refuse an entry of another class, so what they hold is a
    // neuron or a connexion as Neuron() and Connexion() take it.
    m_Neurons.Serialize(ar);
    m_Connexions.Serialize(ar);
    if (!storing) {
        // Waits until both lists are read, since the neuron count sets the limit: with three
        // neurons, only indices 0 to 2 are accepted.
        for (int i = 0; i < ConnexionCount(); ++i) {
            const CNetworkConnexion* c = Connexion(i);
            if (c->m_nFrom < 0 || c->m_nFrom >= NeuronCount() || c->m_nTo < 0 ||
                c->m_nTo >= NeuronCount())
                ar.ThrowFormat("a connexion joins a neuron that is not in the network");
        }
    }
    SerializeReserved(ar, 1234);
    // The base class's part follows the network's own. The inherited time step and slow-down
    // factor are checked only after it, when they have their final values.
    CScopeData::Serialize(ar);
    if (!storing) {
        // Outside the speed dialog's ranges a run would never end or never draw.
        in.Within("time step", m_dTimeStep, kNetworkMinTimeStep, kNetworkMaxTimeStep);
        if (m_nSlowDown < 0 || m_nSlowDown > kNetworkMaxSlowDown)
            in.Fail("slow-down factor",
                    ("is not between 0 and " + std::to_string(kNetworkMaxSlowDown)).c_str());
        // Set after the checks above, so shared values from a block they refuse are not marked for
        // use.
        m_bSharedRead = true;
    }
    SerializeReserved(ar, 1234);
}

// The order matters: a missing neuron is added before the selections are clamped, so that the
// number 1 they fall back to names an existing neuron. With the default origin of 10 and spacing
// of 50 that neuron is centred at (60, 60). Clearing the flag makes the shared values apply once
// per block read.
bool CNetworkData::OnLoadedIntoDocument() {
    if (m_bSharedRead) {
        NetworkShared() = m_readShared;
        m_bSharedRead = false;
    }
    // A run needs a neuron: a network without one gets one, as deleting the last does.
    if (NeuronCount() == 0)
        AddNeuron(s_gridOrigin.x + m_nGridSpacing, s_gridOrigin.y + m_nGridSpacing);
    if (ClampSelections())
        NetworkMessage(
            "A neuron selection (stimulus target, trigger or display) is no longer valid and the "
            "selection has been set to 1.",
            MB_OK | MB_ICONEXCLAMATION);
    return CScopeData::OnLoadedIntoDocument();
}

// Copies field by field, so a setting added to the class must be added here too or it keeps its
// former value in the copy.
void CNetworkData::CopySettingsFrom(const CNetworkData& o) {
    auto copy = [](const auto& from, auto& to) {
        std::copy(std::begin(from), std::end(from), std::begin(to));
    };
    m_bAnnotationsAllowed = o.m_bAnnotationsAllowed, m_nSlowDown = o.m_nSlowDown;
    m_bTraceLabelsAllowed = o.m_bTraceLabelsAllowed, m_bDatumLinesAllowed = o.m_bDatumLinesAllowed;
    copy(o.m_palette, m_palette);
    m_dDuration = o.m_dDuration, m_dTimeStep = o.m_dTimeStep;
    m_bAllowNeuronProps = o.m_bAllowNeuronProps, m_bAllowSynTypes = o.m_bAllowSynTypes;
    m_bAllowTraceEdit = o.m_bAllowTraceEdit, m_bAllowModeSwitch = o.m_bAllowModeSwitch;
    m_bAllowConnexions = o.m_bAllowConnexions, m_bAllowDrugProps = o.m_bAllowDrugProps;
    m_bAllowAddDelNeurons = o.m_bAllowAddDelNeurons, m_bAllowZap = o.m_bAllowZap;
    m_bAllowBackground = o.m_bAllowBackground;
    copy(o.m_bTraceShown, m_bTraceShown);
    copy(o.m_nTraceSize, m_nTraceSize);
    copy(o.m_crTrace, m_crTrace);
    copy(o.m_dTraceTop, m_dTraceTop);
    copy(o.m_dTraceBottom, m_dTraceBottom);
    m_dNeuronAxisTop = o.m_dNeuronAxisTop, m_dNeuronAxisBottom = o.m_dNeuronAxisBottom;
    m_bShowGrid = o.m_bShowGrid, m_bSnapToGrid = o.m_bSnapToGrid, m_nGridSpacing = o.m_nGridSpacing;
    m_bNeuronColourFromID = o.m_bNeuronColourFromID,
    m_bSynapseColourFromID = o.m_bSynapseColourFromID;
    m_dPotColourMax = o.m_dPotColourMax, m_dPotColourMin = o.m_dPotColourMin;
    m_dCondColourMax = o.m_dCondColourMax, m_dCondColourMin = o.m_dCondColourMin;
    m_sizeBackground = o.m_sizeBackground;
    m_bShowDrugs = o.m_bShowDrugs;
    m_nDisplayMode = o.m_nDisplayMode, m_nSweepMode = o.m_nSweepMode,
    m_nTriggerMode = o.m_nTriggerMode;
    m_nTriggerNeuron = o.m_nTriggerNeuron, m_bShowThresholds = o.m_bShowThresholds;
    copy(o.m_nModeSetting, m_nModeSetting);
    copy(o.m_nTraceNeuron, m_nTraceNeuron);
    m_nStim1Neuron = o.m_nStim1Neuron, m_dStim1Amp = o.m_dStim1Amp, m_dStim1Start = o.m_dStim1Start;
    m_dStim1Dur = o.m_dStim1Dur;
    m_nStim2Neuron = o.m_nStim2Neuron, m_dStim2Amp = o.m_dStim2Amp, m_dStim2Start = o.m_dStim2Start;
    m_dStim2Dur = o.m_dStim2Dur;
    m_bTTX = o.m_bTTX, m_bCadmium = o.m_bCadmium;
    copy(o.m_bDrugApplied, m_bDrugApplied);
    // Each drug's texts form an array of their own, and C arrays cannot be assigned, so they are
    // copied row by row.
    for (int d = 0; d < kNetworkDrugCount; ++d)
        copy(o.m_strDrug[d], m_strDrug[d]);
    m_bRetainMemory = o.m_bRetainMemory, m_bMemoryUninitialised = o.m_bMemoryUninitialised;
    m_bMemoryRandomised = o.m_bMemoryRandomised, m_bFreezeMemory = o.m_bFreezeMemory;
    m_bUseCriticalPeriod = o.m_bUseCriticalPeriod, m_dCritStart = o.m_dCritStart,
    m_dCritEnd = o.m_dCritEnd;
    m_strLegacyBanner = o.m_strLegacyBanner;
    m_nDefaultKind = o.m_nDefaultKind, m_nDefaultType = o.m_nDefaultType,
    m_dDefaultDelay = o.m_dDefaultDelay;
    for (int t = 0; t < kNetworkTypeCount; ++t) {
        m_SpikingTypes[t].CopyFrom(o.m_SpikingTypes[t]);
        m_NonSpikingTypes[t].CopyFrom(o.m_NonSpikingTypes[t]);
        m_ElectricalTypes[t].CopyFrom(o.m_ElectricalTypes[t]);
    }
    copy(o.m_crPalette1, m_crPalette1);
    copy(o.m_crPalette2, m_crPalette2);
    copy(o.m_crPalette3, m_crPalette3);
}

// One table for the whole program, made on first use with every pointer null. Code that uses a
// hook tests the pointer before calling it.
NetworkHooks& NetworkHooksOf() {
    static NetworkHooks s_ui;
    return s_ui;
}

int NetworkMessage(const std::string& text, UINT type) {
    return NetworkHooksOf().message ? NetworkHooksOf().message(text, type) : IDOK;
}
