// Old 16-bit network parameter files (.ntw), five versions told apart by
// their banner. Everything is read into a scratch network that starts as a
// copy of the open one; only once the whole file was read is it copied into
// the model, so a refused or damaged file changes nothing.

#include "models/network/NetworkLegacy.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/CheckedReader.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisDoc.h"
#include "models/network/NetworkData.h"
#include "platform/ui/Dialogs.h"
#include "scope/LegacySweepFile.h"

// Points to a context on the stack of ReadNetworkLegacyFile while its callback runs and is null
// otherwise. It carries the version and flags to the record readers, which are reached through
// Serialize and take no such argument.
NetworkLegacyContext* g_pNetworkLegacy = nullptr;

namespace {

// The order must follow NetworkLegacyVersion, since the version number is used as the index here.
const char* const kBanners[NTW_VERSION_COUNT] = {
    "Voltaris for Windows: NETWORK parameter file version 1.1",
    "Voltaris for Windows: NETWORK parameter file version 1.2",
    "Voltaris for Windows: NETWORK parameter file version 2.0a",
    "Voltaris for Windows: NETWORK parameter file version 2.1a",
    "Voltaris for Windows: NETWORK parameter file version 3.0a"};
// Three kinds of fifteen types give the connexion codes 0 to 44.
constexpr int kOldTypes = 15;
constexpr int kMaxOldCode = 44;

// The two 1.x layouts lack many later fields, for which the readers below put in fixed values.
bool Is1x(int v) {
    return v == NTW_11 || v == NTW_12;
}

// What the messages call a value of the file.
const char* const kOldFile = "the old file's ";

// The combined letters of an old drug into the three kinds' letters.
void SplitDrugLetters(const std::string& old, std::string out[3]) {
    // The letters are appended below, so anything the caller's strings already hold has to go
    // first.
    for (int k = 0; k < 3; ++k)
        out[k].clear();
    for (char ch : old) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // The first two kinds keep their letters, and the third is mapped onto a to o. '1' (49)
        // plus 48 gives 'a' (97) and '9' gives 'i'; 'u' (117) less 11 gives 'j' (106) and 'z'
        // gives 'o'. So "aB1u" splits into "a", "B" and "aj".
        if (c >= 'a' && c <= 'o')
            out[0] += char(c);
        else if (c >= 'A' && c <= 'O')
            out[1] += char(c);
        else if (c >= '1' && c <= '9')
            out[2] += char(c + 48);
        else
            out[2] += char(c - 11);
    }
}

// An object list in the old framing: the count, then per object its class
// tag (entered in the archive's index map) and its record.
void ReadOldTag(CArchive& ar) {
    // An empty entry has no record behind it, so reading on would take the bytes of the next entry
    // for one.
    if (!ar.ReadObjectTag()) ar.ThrowFormat("the old file's list holds an empty entry");
}

// The callback must consume exactly one record, or the next tag is read from the wrong place.
template <class Read> void ReadOldList(CArchive& ar, Read read) {
    const uint32_t n = ar.ReadCount(2);
    for (uint32_t i = 0; i < n; ++i) {
        ReadOldTag(ar);
        read();
    }
}

// What the file holds beside the network, kept until the whole file was read.
struct Extras {
    LegacySweepExtras sweep;
    // Copied out of the reading context, which is gone by the time the message about it is shown.
    bool memoryLost = false;
};

// The order of the reads is the file's layout, and a field moved or left out shifts everything
// after it. Only the first fifteen types are filled.
void ReadSpikingTypes(CArchive& ar, int v, CNetworkData& m) {
    CheckedReader in(ar, kOldFile);
    for (int t = 0; t < kOldTypes; ++t) {
        CNetworkSpikingSynapse& T = m.m_SpikingTypes[t];
        if (Is1x(v)) {
            T.m_dEquil = in.Finite("equilibrium potential");
            // Held back, because the 1.x file stores two absolute conductances while the model
            // keeps a base value and a ratio. They are converted once both are known.
            const double X = in.Finite("conductance");
            T.m_dDecay = in.Finite("decay");
            T.m_dFacil = in.Finite("facilitation");
            T.m_dFacilDecay = in.Finite("facilitation decay");
            T.m_bVoltageDep = in.Flag();
            double Y = in.Finite("blocked conductance");
            T.m_dSatPSP = in.Finite("saturating PSP");
            T.m_dThreshPSP = in.Finite("threshold PSP");
            T.m_strDescription = ar.ReadString();
            if (v == NTW_12) T.m_crID = ar.ReadDWord() & 0xFFFFFF;
            // The 1.x files say nothing about Hebbian learning, so it is switched off with fixed
            // forgetting values. The learning increment, learning window and maximum augmented
            // conductance are not set here and keep what the scratch network had.
            T.m_bHebbian = 0, T.m_bForgetting = 1, T.m_dForgetWindow = 10000.0,
            T.m_dConsolidation = 1.0;
            // No conductance at all: a ratio of 1 keeps the type neutral and avoids working out 0
            // / Y.
            if (X == 0.0) {
                T.m_dCond = 0.0, T.m_dMaxRelCond = 1.0;
            } else if (!T.m_bVoltageDep) {
                T.m_dCond = X, T.m_dMaxRelCond = 1.0;
            } else {
                // A blocked conductance of 0 would divide by zero, so a small one takes its place:
                // X = 0.5 then gives a ratio of 5000.
                if (Y == 0.0) Y = 0.0001;
                // The blocked value becomes the base and the ratio leads back to the full one: X =
                // 6 and Y = 2 give a conductance of 2 and a ratio of 3.
                T.m_dCond = Y, T.m_dMaxRelCond = X / Y;
                // Two finite numbers can still overflow when divided, as 1e300 / 1e-10 does.
                if (!std::isfinite(T.m_dMaxRelCond))
                    ar.ThrowFormat(
                        "the old file's voltage-dependent conductances give no finite ratio");
            }
        } else {
            // From 2.0a on the base conductance and the ratio are stored as such and need no
            // conversion. One word in the middle of the record is read only to get past it.
            T.m_dEquil = in.Finite("equilibrium potential");
            T.m_dCond = in.Finite("conductance");
            T.m_dDecay = in.Finite("decay");
            T.m_dFacil = in.Finite("facilitation");
            T.m_dFacilDecay = in.Finite("facilitation decay");
            (void)ar.ReadWord();
            T.m_bVoltageDep = in.Flag();
            T.m_bHebbian = in.Flag();
            T.m_dMaxRelCond = in.Finite("maximum relative conductance");
            T.m_dMaxAugCond = in.Finite("maximum augmented conductance");
            T.m_dLearnIncrement = in.Finite("learning increment");
            T.m_dLearnWindow = in.Finite("learning window");
            T.m_bForgetting = in.Flag();
            T.m_dForgetWindow = in.Finite("forgetting window");
            T.m_dConsolidation = in.Finite("consolidation");
            T.m_dSatPSP = in.Finite("saturating PSP");
            T.m_dThreshPSP = in.Finite("threshold PSP");
            T.m_strDescription = ar.ReadString();
            T.m_crID = ar.ReadDWord() & 0xFFFFFF;
        }
    }
    if (Is1x(v)) {
        m.m_bRetainMemory = 0;
    } else {
        m.m_bRetainMemory = in.Flag();
        // A first setting, which ReadBody may overrule once the neuron and connexion records have
        // shown whether a memory was stored.
        m.m_bMemoryUninitialised = m.m_bRetainMemory ? 0 : 1;
    }
}

// The mask keeps the 24 colour bits and drops the top byte, as for the other colours of the file.
void ReadPalette(CArchive& ar, COLORREF* p) {
    for (int i = 0; i < kNetworkPaletteSize; ++i)
        p[i] = ar.ReadDWord() & 0xFFFFFF;
}

// Reads everything behind the banner in file order. The fields carry no names or lengths, so each
// version test must match that version's layout exactly. Network values go to m, values common to
// the neurons to shared and the rest to x, none of which is the open model yet.
void ReadBody(CArchive& ar, int v, CNetworkData& m, Extras& x, NetworkSharedValues& shared) {
    CheckedReader in(ar, kOldFile);
    m.m_bSnapToGrid = in.Flag();
    m.m_bShowGrid = in.Flag();
    // A spacing outside the limits is brought to the nearest one instead of refusing the file.
    m.m_nGridSpacing = std::clamp(int(ar.ReadWord()), kMinGridSpacing, kMaxGridSpacing);
    if (!Is1x(v)) {
        m.m_bNeuronColourFromID = in.Flag();
        m.m_dPotColourMax = in.Finite("potential colour maximum");
        m.m_dPotColourMin = in.Finite("potential colour minimum");
        // Version 3.0a holds these two limits a second time further on, in the opposite order, and
        // the later pair is the one that stays.
        if (v == NTW_30A) {
            m.m_dCondColourMax = in.Finite("conductance colour maximum");
            m.m_dCondColourMin = in.Finite("conductance colour minimum");
        }
        m.m_nSlowDown = ar.ReadWord();
    }
    m.m_nStim1Neuron = ar.ReadWord();
    m.m_dStim1Amp = in.Finite("stimulus amplitude");
    m.m_dStim1Start = in.Finite("stimulus start");
    m.m_dStim1Dur = in.Finite("stimulus duration");
    m.m_nStim2Neuron = ar.ReadWord();
    m.m_dStim2Amp = in.Finite("stimulus amplitude");
    m.m_dStim2Start = in.Finite("stimulus start");
    m.m_dStim2Dur = in.Finite("stimulus duration");
    m.m_dTimeStep = in.Finite("time step");
    // Written as a negated test so that a NaN would fail it as well as 0 and negative values.
    if (!(m.m_dTimeStep > 0.0)) ar.ThrowFormat("the old file's time step is not above 0");
    m.m_bShowDrugs = in.Flag();
    m.m_bTTX = in.Flag();
    m.m_bCadmium = in.Flag();
    for (BOOL& b : m.m_bDrugApplied)
        b = in.Flag();
    for (int d = 0; d < kNetworkDrugCount; ++d) {
        // The 1.x files have no entry for the first drug. It is set here and nothing is read, so
        // the next strings belong to the second drug.
        if (d == 0 && Is1x(v)) {
            m.m_strDrug[0][0] = "NEM";
            m.m_strDrug[0][1] = m.m_strDrug[0][2] = "";
            m.m_strDrug[0][3] = "abcdefghijklmnopqrstuvwxyz";
            continue;
        }
        m.m_strDrug[d][0] = ar.ReadString();
        // Element 0 is the drug's name; passing the address of element 1 lets the split fill
        // elements 1 to 3, one for each kind.
        SplitDrugLetters(ar.ReadString(), &m.m_strDrug[d][1]);
    }
    if (Is1x(v)) {
        m.m_nDisplayMode = 0;
        // The 1.x files store no display settings, so a fixed set is used.
        const int settings[4] = {0, 2, 0, 1};
        std::copy(std::begin(settings), std::end(settings), m.m_nModeSetting);
    } else {
        m.m_nDisplayMode = ar.ReadWord();
        if (m.m_nDisplayMode > 2) ar.ThrowFormat("the old file's display mode is not 0, 1 or 2");
        const int a = ar.ReadWord(), b = ar.ReadWord();
        // Each stored word serves two settings, capped at what each can hold: a = 2 and b = 1 give
        // the settings 1, 2, 1, 1.
        m.m_nModeSetting[1] = std::min(a, 2), m.m_nModeSetting[3] = std::min(a, 1);
        m.m_nModeSetting[0] = std::min(b, 1), m.m_nModeSetting[2] = std::min(b, 1);
    }
    // Declarators are evaluated from left to right, so p is the first word in the file and q the
    // second.
    const int16_t p = int16_t(ar.ReadWord()), q = int16_t(ar.ReadWord());
    // p decides first: non-zero gives mode 0 whatever q is. With p = 0, a non-zero q gives 1 and a
    // zero q gives 2. A 3.0a file may replace the result with 3 further on.
    m.m_nSweepMode = p != 0 ? 0 : q != 0 ? 1 : 2;
    m.m_nTriggerMode = ar.ReadWord() ? 1 : 0;
    m.m_bShowThresholds = in.Flag();
    m.m_nTriggerNeuron = ar.ReadWord();
    m.m_dDuration = in.Finite("sweep duration");
    if (!(m.m_dDuration > 0.0)) ar.ThrowFormat("the old file's sweep duration is not above 0");
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        m.m_dTraceTop[i] = in.Finite("trace top");
        m.m_dTraceBottom[i] = in.Finite("trace bottom");
        m.m_bTraceShown[i] = in.Flag();
        m.m_nTraceNeuron[i] = ar.ReadWord();
        m.m_crTrace[i] = ar.ReadDWord() & 0xFFFFFF;
    }
    if (!Is1x(v)) {
        m.m_dNeuronAxisTop = in.Finite("neuron axis top");
        m.m_dNeuronAxisBottom = in.Finite("neuron axis bottom");
    } else {
        m.m_dNeuronAxisTop = 10.0, m.m_dNeuronAxisBottom = -70.0;
    }
    ReadPalette(ar, m.m_palette);
    ReadSpikingTypes(ar, v, m);
    // Must be set before the neuron and connexion lists are read, since it decides whether their
    // records carry memory fields.
    g_pNetworkLegacy->retainMemory = m.m_bRetainMemory != 0;
    // Version 1.1 stores neither this palette nor the types' colours, so those of the scratch
    // network stay.
    if (v != NTW_11) ReadPalette(ar, m.m_crPalette1);
    for (int t = 0; t < kOldTypes; ++t) {
        CNetworkNonSpikingSynapse& N = m.m_NonSpikingTypes[t];
        N.m_dEquil = in.Finite("equilibrium potential");
        N.m_dMaxCond = in.Finite("maximum conductance");
        N.m_dPreThresh = in.Finite("presynaptic threshold");
        N.m_dPreSat = in.Finite("presynaptic saturation");
        N.m_strDescription = ar.ReadString();
        if (v != NTW_11) N.m_crID = ar.ReadDWord() & 0xFFFFFF;
    }
    if (v != NTW_11) ReadPalette(ar, m.m_crPalette2);
    for (int t = 0; t < kOldTypes; ++t) {
        CNetworkElectricalSynapse& E = m.m_ElectricalTypes[t];
        E.m_dLowCoupling = in.Finite("low coupling");
        E.m_dHighCoupling = in.Finite("high coupling");
        E.m_dOnThresh = in.Finite("turn-on threshold");
        E.m_dOnSat = in.Finite("turn-on saturation");
        E.m_strDescription = ar.ReadString();
        if (v != NTW_11) E.m_crID = ar.ReadDWord() & 0xFFFFFF;
    }
    if (v != NTW_11) ReadPalette(ar, m.m_crPalette3);
    // These go into the caller's copy and not into NetworkShared(), so a file that fails further
    // on leaves the shared values alone.
    shared.dSpikePeak = in.Finite("spike peak");
    shared.dSpikeStrength = Is1x(v) ? 1.0 : in.Finite("spike strength");
    shared.dAHPEquil = in.Finite("AHP equilibrium potential");
    shared.dCaEquil = in.Finite("Ca equilibrium potential");
    shared.dRefractory = in.Finite("refractory period");
    if (v != NTW_11) {
        ReadPalette(ar, shared.palette);
        // A second palette follows that is not kept; it is read only to reach the next field.
        COLORREF ignored[kNetworkPaletteSize];
        ReadPalette(ar, ignored);
    }
    x.sweep.notesReadOnly = in.Flag();
    m.m_bAllowNeuronProps = in.Flag();
    m.m_bAllowSynTypes = in.Flag();
    m.m_bAllowTraceEdit = in.Flag();
    // Permissions that a version does not store are granted.
    m.m_bAllowModeSwitch = Is1x(v) ? 1 : in.Flag();
    m.m_bAllowConnexions = in.Flag();
    m.m_bAllowDrugProps = in.Flag();
    m.m_bAllowAddDelNeurons = in.Flag();
    m.m_bAllowZap = Is1x(v) ? 1 : in.Flag();
    if (v == NTW_21A || v == NTW_30A) {
        m.m_bAnnotationsAllowed = in.Flag();
        m.m_bDatumLinesAllowed = in.Flag();
    } else {
        m.m_bAnnotationsAllowed = m.m_bDatumLinesAllowed = 1;
    }
    // Kept for the end of the file, where it tells whether the results sections follow the notes.
    x.sweep.picture = int16_t(ar.ReadWord()) != 0;
    if (v == NTW_30A) {
        for (int& s : m.m_nTraceSize)
            s = std::clamp(int(ar.ReadWord()), 1, 9);
        m.m_bUseCriticalPeriod = in.Flag();
        m.m_dCritStart = in.Finite("critical period start");
        m.m_dCritEnd = in.Finite("critical period end");
        m.m_dCondColourMin = in.Finite("conductance colour minimum");
        m.m_dCondColourMax = in.Finite("conductance colour maximum");
        m.m_bSynapseColourFromID = in.Flag();
        // Three double words and the word after them are passed over, 14 bytes in all.
        for (int i = 0; i < 3; ++i)
            (void)ar.ReadDWord();
        (void)ar.ReadWord();
        x.sweep.printSettings = true;
        // The cap is applied while the value is still unsigned, so 0xFFFFFFFF becomes 100 and not
        // -1.
        x.sweep.pictureHeight = int(std::min<uint32_t>(ar.ReadDWord(), 100));
        x.sweep.topMargin = int(std::min<uint32_t>(ar.ReadDWord(), 100));
        x.sweep.leftMargin = int(std::min<uint32_t>(ar.ReadDWord(), 100));
        // The stored sense is the reverse: 0 in the file turns the setting on.
        x.sweep.setupAsText = ar.ReadWord() == 0 ? 1 : 0;
        if (int16_t(ar.ReadWord()) != 0) m.m_nSweepMode = 3;
        m.m_bFreezeMemory = in.Flag();
    }
    // Serialize hands over to ReadLegacyNeuron through the hook while an old file is loading. The
    // unique_ptr frees the neuron if its record is refused, and release() passes it to the list
    // once it is complete.
    ReadOldList(ar, [&] {
        auto n = std::make_unique<CNetworkNeuron>();
        n->Serialize(ar);
        m.m_Neurons.Add(n.release());
    });
    // Taken after the neuron list, because the neuron records are what set the flag.
    x.memoryLost = g_pNetworkLegacy->memoryUnusable;
    ReadOldList(ar, [&] {
        auto c = std::make_unique<CNetworkConnexion>();
        c->Serialize(ar);
        m.m_Connexions.Add(c.release());
    });
    // Checked here, with both lists complete. With 3 neurons the indices 0 to 2 are valid; a
    // larger one would leave a connexion without a neuron at one end.
    for (int i = 0; i < m.ConnexionCount(); ++i) {
        const CNetworkConnexion* c = m.Connexion(i);
        if (c->m_nFrom >= m.NeuronCount() || c->m_nTo >= m.NeuronCount())
            ar.ThrowFormat("a connexion of the old file joins a neuron that is not in the network");
    }
    // What the records held overrules the setting made with the spiking types. The two flags come
    // from different versions, 2.1a and 3.0a for the first and 2.0a for the second, so they do not
    // compete.
    if (g_pNetworkLegacy->memoryRead) m.m_bMemoryUninitialised = 0;
    if (g_pNetworkLegacy->memoryUninitialised) m.m_bMemoryUninitialised = 1;
    const auto frame = [&ar] { ReadOldTag(ar); };
    x.sweep.setupAnnotations = ReadLegacyAnnotationRecords(ar, frame);
    if (v != NTW_11) {
        // From 1.2 on a list of 14-byte records follows; they are read only to get past them.
        ReadOldList(ar, [&] {
            std::vector<uint8_t> skip(14);
            ar.ReadBytes(skip.data(), skip.size());
        });
    }
    x.sweep.notes = ReadLegacyNotes(ar);
    // Without a picture the network's part of the file ends with the notes, and reading on would
    // run past it.
    if (!x.sweep.picture) return;
    x.sweep.vertLines = ReadLegacyDatumLines(ar, true);
    x.sweep.horzLines = ReadLegacyDatumLines(ar, false);
    x.sweep.resultsAnnotations = ReadLegacyAnnotationRecords(ar, frame);
    ReadLegacyTraceLabels(ar, kNetworkTraceCount, x.sweep);
    ReadLegacyPicture(ar, x.sweep);
}

} // namespace

// Reads one neuron record in the old layout. g_pNetworkLegacy must be set, since the version and
// the grid origin come from there.
void ReadLegacyNeuron(CArchive& ar, CNetworkNeuron& n) {
    CheckedReader in(ar, kOldFile);
    NetworkLegacyContext& cx = *g_pNetworkLegacy;
    n.m_bZapped = in.Flag();
    const int x = ar.ReadWord(), y = ar.ReadWord();
    for (int t = 0; t < kOldTypes; ++t) {
        n.m_dTonicInterval[t] = in.Finite("tonic interval");
        n.m_bTonicRandom[t] = in.Flag();
    }
    n.m_dConstCurrent = in.Finite("constant current");
    n.m_dNoise = in.Finite("noise");
    // The order of this table is the order of the numbers in the file, so it must not be
    // rearranged.
    double* params[15] = {&n.m_dRest,          &n.m_dSize,       &n.m_dTauM,     &n.m_dThreshold0,
                          &n.m_dAccommodation, &n.m_dTauAccom,   &n.m_dAHPCond,  &n.m_dTauAHP,
                          &n.m_dCaCondMax,     &n.m_dActMid,     &n.m_dActSlope, &n.m_dActTau,
                          &n.m_dInactMid,      &n.m_dInactSlope, &n.m_dInactTau};
    for (double* p : params)
        *p = in.Finite("neuron parameter");
    if (!(n.m_dSize > 0.0))
        ar.ThrowFormat("a neuron's relative size in the old file is not above 0");
    // The record holds no present potential, so the neuron starts at rest.
    n.m_dV = n.m_dRest;
    if (cx.version != NTW_11) n.m_crID = ar.ReadDWord() & 0xFFFFFF;
    // A 2.0a file that retains memory stores it with the neurons. The numbers are skipped: count =
    // 4 with a non-zero m passes over 4 doubles, or 32 bytes, and the user is told later that the
    // memory is lost.
    if (cx.version == NTW_20A && cx.retainMemory) {
        cx.memoryUninitialised = true;
        const int count = ar.ReadWord(), m = ar.ReadWord();
        if (count && m) {
            for (int i = 0; i < count; ++i)
                (void)ar.ReadDouble();
            cx.memoryUnusable = true;
        }
    }
    // The old position is the top-left corner relative to the editor's grid origin.
    n.SetCentre(cx.originX + x + n.GetRadius(), cx.originY + y + n.GetRadius());
}

// Whether the two neuron indices exist is left to ReadBody, which tests them after the whole list
// is read.
void ReadLegacyConnexion(CArchive& ar, CNetworkConnexion& c) {
    CheckedReader in(ar, kOldFile);
    NetworkLegacyContext& cx = *g_pNetworkLegacy;
    c.m_nFrom = ar.ReadWord();
    c.m_nTo = ar.ReadWord();
    const int code = ar.ReadWord();
    if (code > kMaxOldCode) ar.ThrowFormat("a connexion's code in the old file is above 44");
    // One code holds kind and type: 0 to 14 are spiking, 15 to 29 non-spiking and 30 to 44
    // electrical. Code 37 is electrical type 7, since 37 % 15 = 7. The limit tested above keeps
    // the type within 0 to 14.
    c.m_nKind = code < 15 ? NET_SPIKING : code < 30 ? NET_NONSPIKING : NET_ELECTRICAL;
    c.m_nType = code % 15;
    c.m_dDelay = in.Finite("delay");
    if (c.m_dDelay < 0.0) ar.ThrowFormat("a connexion's delay in the old file is below 0");
    // Only these two versions store the memory with the connexions. The flag tells ReadBody that
    // the memory now has values.
    if ((cx.version == NTW_21A || cx.version == NTW_30A) && cx.retainMemory) {
        c.m_dFacilCond = in.Finite("facilitated conductance");
        c.m_dCond = in.Finite("conductance");
        cx.memoryRead = true;
    }
}

// The callback fills the scratch network, the shared values and the extras; the open model is
// touched only after OpenLegacySweepFile has returned true. The copies are made before any message
// appears, and FinishLegacySweepRead comes last.
void ReadNetworkLegacyFile(CNetworkData& data, CArchive& ar) {
    // The scratch network starts as the open one without its circuit.
    CNetworkData scratch;
    NetworkSharedValues shared;
    Extras extras;
    const auto read = [&](int version) {
        // The shared values start as the present ones, so those an old version does not store stay
        // as they are.
        shared = NetworkShared();
        // Fields that a version lacks keep the open network's settings in the same way.
        scratch.CopySettingsFrom(data);
        scratch.DeleteAddIns();
        scratch.m_dRunTime = 0.0;
        scratch.m_strLegacyBanner = kBanners[version];
        NetworkLegacyContext context;
        context.version = version;
        context.originX = CNetworkData::s_gridOrigin.x;
        context.originY = CNetworkData::s_gridOrigin.y;
        // The destructor clears the global pointer even when a read error leaves the callback by
        // an exception, so it cannot go on pointing to a context that no longer exists.
        struct Scope {
            explicit Scope(NetworkLegacyContext* c) { g_pNetworkLegacy = c; }
            ~Scope() { g_pNetworkLegacy = nullptr; }
        } scope(&context);
        CNetworkData::ActiveScope active(&scratch);
        ReadBody(ar, version, scratch, extras, shared);
        return true;
    };
    // Refused before anything changes.
    if (!OpenLegacySweepFile(data, ar, 4, kBanners, LegacyBannerShown::AsStored, read)) return;

    // The whole file was read: now the model, the document and the views change.
    data.DeleteAddIns();
    data.CopySettingsFrom(scratch);
    // The scratch network keeps its own objects, so the model gets copies. They are added in the
    // same order, which keeps the connexions' neuron indices valid.
    for (int i = 0; i < scratch.NeuronCount(); ++i)
        data.m_Neurons.Add(new CNetworkNeuron(*scratch.Neuron(i)));
    for (int i = 0; i < scratch.ConnexionCount(); ++i)
        data.m_Connexions.Add(new CNetworkConnexion(*scratch.Connexion(i)));
    // The lists before the messages below, which the views paint behind.
    GiveLegacyAddIns(data, extras.sweep);
    NetworkShared() = shared;
    // The model is not left without a neuron: an empty file gets one, a grid spacing in from the
    // grid origin on both axes.
    if (data.NeuronCount() == 0)
        data.AddNeuron(CNetworkData::s_gridOrigin.x + data.m_nGridSpacing,
                       CNetworkData::s_gridOrigin.y + data.m_nGridSpacing);
    if (extras.memoryLost)
        Dialogs::MessageBox(
            "Unfortunately, stored Hebb memory cannot be retrieved from version 2.0 legacy "
            "parameter "
            "files. Re-run the experiment to acquire the desired memory state, and store as later "
            "version.",
            MB_OK | MB_ICONEXCLAMATION);
    // Done after the neurons are in place, since their number decides which selections are valid.
    if (data.ClampSelections())
        NetworkMessage(
            "A neuron selection (stimulus target, trigger or display) is no longer valid and the "
            "selection has been set to 1.",
            MB_OK | MB_ICONEXCLAMATION);
    FinishLegacySweepRead(data, ar, MODEL_NETWORK, extras.sweep, 4);
}
