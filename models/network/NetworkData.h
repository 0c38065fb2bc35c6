#pragma once
// The network model data (model 3): neurons, connexions and the 26 synaptic
// types of each kind, two timed current stimulators, six drugs, Hebbian
// learning, the circuit editor's and the Results view's display settings and
// the Hide/Show permissions, with the network block of the document file and
// the run (InitialiseRun, Step, ResetQueues in NetworkStep.cpp). No window
// system: the dialogs it opens live in NetworkDataUi.cpp, and a step
// recolours the editor through CNetworkRecolour.

#include <memory>
#include <string>
#include <vector>

#include "models/network/NetworkConnexion.h"
#include "models/network/NetworkNeuron.h"
#include "models/network/NetworkSynapse.h"
#include "scope/ScopeData.h"

class CDib;

constexpr int kNetworkTraceCount = 5;
constexpr int kNetworkDrugCount = 4;
constexpr int kMinGridSpacing = 10;
constexpr int kMaxGridSpacing = 200;
// The speed dialog's ranges, which a document's values must keep to.
constexpr double kNetworkMinTimeStep = 0.0001, kNetworkMaxTimeStep = 10.0;
constexpr int kNetworkMaxSlowDown = 1000000;
// Update hints of the network views: neurons were deleted; the drugs were
// redefined.
constexpr long HINT_NEURONS_DELETED = 11;
constexpr long HINT_NETWORK_DRUGS = 13;

// What the circuit editor supplies to a step so that it recolours neurons
// and connexion symbols as they change. A step calls it only when a colour
// changed since the last call.
class CNetworkRecolour {
public:
    virtual ~CNetworkRecolour() = default;
    virtual void NeuronRecoloured(int nIndex) = 0;
    virtual void SymbolRecoloured(int nIndex) = 0;
};

// A message the data shows (the window system answers it; tests replace it;
// without it the answer is IDOK).
int NetworkMessage(const std::string& text, UINT type);

// What the network objects do through the window system: messages, drawing
// and the old file's neuron and connexion records, supplied by the network
// model's record (ConnectNetworkHooks, NetworkHooks.cpp).
struct NetworkHooks {
    int (*message)(const std::string& text, UINT type) = nullptr;
    void (*drawNeuron)(CNetworkNeuron& neuron, CDC* pDC, int nIndex) = nullptr;
    void (*drawConnexion)(CNetworkConnexion& connexion, CDC* pDC, int nIndex) = nullptr;
    void (*readLegacyNeuron)(CArchive& ar, CNetworkNeuron& neuron) = nullptr;
    void (*readLegacyConnexion)(CArchive& ar, CNetworkConnexion& connexion) = nullptr;
};
NetworkHooks& NetworkHooksOf();

class CNetworkData : public CScopeData {
    DECLARE_SERIAL(CNetworkData)
public:
    CNetworkData();
    ~CNetworkData() override;
    // The network the neuron and connexion code reaches: the one being read,
    // written or drawn (see ActiveScope), else the network data object most
    // recently made that still exists.
    static CNetworkData* Current();
    static CNetworkData* Serializing() { return Current(); }
    // Makes a network the current one for a scope.
    class ActiveScope {
    public:
        explicit ActiveScope(CNetworkData* d) : m_previous(s_pActive) { s_pActive = d; }
        ~ActiveScope() { s_pActive = m_previous; }
        ActiveScope(const ActiveScope&) = delete;
        ActiveScope& operator=(const ActiveScope&) = delete;

    private:
        CNetworkData* m_previous;
    };
    // The circuit editor's grid origin, where a network left without neurons gets one.
    static CPoint s_gridOrigin;

    void Serialize(CArchive& ar) override;
    void DeleteAddIns() override;
    BOOL IsTraceShown(int nTrace) override {
        return nTrace >= 0 && nTrace < kNetworkTraceCount ? m_bTraceShown[nTrace] : FALSE;
    }
    bool OnLoadedIntoDocument() override;

    CNetworkNeuron* AddNeuron(int x, int y);
    CNetworkNeuron* CreateNeuron(const CNetworkNeuronProps* pProps);
    void AddConnexion(int nFrom, int nTo);
    void SetDefaultConnexion(int nKind, int nType, double dDelay);
    void DeleteNeuron(int n);
    void DeleteConnexion(int n);
    BOOL EditNeuronProperties(int n);
    void EditTonicInput(int n);
    COLORREF PotentialColour(double v) const {
        return ColourScale(v, m_dPotColourMin, m_dPotColourMax);
    }
    COLORREF ConductanceColour(double g) const {
        return ColourScale(g, m_dCondColourMin, m_dCondColourMax);
    }
    static COLORREF ColourScale(double v, double min, double max);
    int CountZappedNeurons() const;
    int CountHebbianConnexions() const;
    // Every selection (stimulator targets, trigger, traces) inside the neuron
    // count; true when one had to be set to neuron 1.
    bool ClampSelections();
    // Every setting of another network (not its neurons, connexions,
    // background and add-in lists), for the old-file reader's scratch copy.
    void CopySettingsFrom(const CNetworkData& other);

    // The lists hold nothing else: they are read with their element class.
    int NeuronCount() const { return m_Neurons.GetSize(); }
    CNetworkNeuron* Neuron(int i) const { return static_cast<CNetworkNeuron*>(m_Neurons.GetAt(i)); }
    int ConnexionCount() const { return m_Connexions.GetSize(); }
    CNetworkConnexion* Connexion(int i) const { return m_Connexions.Cx(i); }
    CNetworkSynapse& Type(int nKind, int nType);
    const CNetworkSynapse& Type(int nKind, int nType) const;

    // The run.
    void InitialiseRun();
    void Step(CNetworkRecolour* pRecolour);
    void ResetQueues();
    bool IsBlocked(int nKind, int nType) const { return m_bBlocked[nKind][nType] != 0; }

    // Display and circuit-editor settings.
    BOOL m_bAllowNeuronProps = 1, m_bAllowSynTypes = 1, m_bAllowTraceEdit = 1,
         m_bAllowModeSwitch = 1, m_bAllowConnexions = 1, m_bAllowDrugProps = 1,
         m_bAllowAddDelNeurons = 1, m_bAllowZap = 1, m_bAllowBackground = 1;
    BOOL m_bTraceShown[kNetworkTraceCount] = {1, 1, 0, 0, 0};
    int m_nTraceSize[kNetworkTraceCount] = {1, 1, 1, 1, 1};
    COLORREF m_crTrace[kNetworkTraceCount] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 128, 128),
                                              RGB(0, 128, 128), RGB(0, 128, 128)};
    double m_dTraceTop[kNetworkTraceCount] = {10, 10, 10, 10, 10};
    double m_dTraceBottom[kNetworkTraceCount] = {-70, -70, -70, -70, -70};
    double m_dNeuronAxisTop = 10.0, m_dNeuronAxisBottom = -70.0;
    BOOL m_bShowGrid = 1, m_bSnapToGrid = 1;
    int m_nGridSpacing = 50;
    BOOL m_bNeuronColourFromID = 1, m_bSynapseColourFromID = 1;
    double m_dPotColourMax = -40.0, m_dPotColourMin = -70.0;
    double m_dCondColourMax = 4.0, m_dCondColourMin = -1.0;
    PicturePtr m_pBackground;
    CSize m_sizeBackground;
    BOOL m_bShowDrugs = 1;
    int m_nDisplayMode = 0, m_nSweepMode = 0, m_nTriggerMode = 0;
    int m_nTriggerNeuron = 1;
    BOOL m_bShowThresholds = 0;
    int m_nModeSetting[4] = {0, 2, 0, 1};
    int m_nTraceNeuron[kNetworkTraceCount] = {0, 1, 1, 1, 1};

    // Stimulators, drugs and learning.
    int m_nStim1Neuron = 1;
    double m_dStim1Amp = 30.0, m_dStim1Start = 50.0, m_dStim1Dur = 100.0;
    int m_nStim2Neuron = 1;
    double m_dStim2Amp = -20.0, m_dStim2Start = 200.0, m_dStim2Dur = 25.0;
    BOOL m_bTTX = 0, m_bCadmium = 0;
    BOOL m_bDrugApplied[kNetworkDrugCount] = {};
    std::string m_strDrug[kNetworkDrugCount][4];
    BOOL m_bRetainMemory = 0, m_bMemoryUninitialised = 0, m_bMemoryRandomised = 0,
         m_bFreezeMemory = 0;
    BOOL m_bUseCriticalPeriod = 0;
    double m_dCritStart = 0.0, m_dCritEnd = 1000.0;
    BOOL m_bLearningOff = 0;
    BOOL m_bBlocked[NET_KIND_COUNT][kNetworkTypeCount] = {};
    std::string m_strLegacyBanner;
    int m_nDefaultKind = 0, m_nDefaultType = 0;
    double m_dDefaultDelay = 3.0;
    // The retain flag as the block being written or read holds it: the
    // connexions carry their learned conductances only then.
    BOOL m_bMemoryStored = 0;

    // Objects.
    CAddInList m_Neurons{&CNetworkNeuron::classInfo};
    CNetworkCxList m_Connexions;
    CNetworkSpikingSynapse m_SpikingTypes[kNetworkTypeCount];
    CNetworkNonSpikingSynapse m_NonSpikingTypes[kNetworkTypeCount];
    CNetworkElectricalSynapse m_ElectricalTypes[kNetworkTypeCount];
    COLORREF m_crPalette1[kNetworkPaletteSize], m_crPalette2[kNetworkPaletteSize],
        m_crPalette3[kNetworkPaletteSize];
    double m_dTraceValue[kNetworkTraceCount][2] = {};
    double m_dRunTime = 0.0;

    // The shared neuron values a read block brought, applied once the
    // document has taken the block.
    NetworkSharedValues m_readShared;
    bool m_bSharedRead = false;

    // The run's view of the lists and types, made by InitialiseRun.
    std::vector<CNetworkNeuron*> m_runNeurons;
    std::vector<CNetworkConnexion*> m_runCx;
    std::vector<int> m_activeTypes; // spiking types with a conductance
    double m_dt = 0.5;

private:
    void SetDefaultTypes();
    static CNetworkData* s_pActive;
};

// The step's transfer functions.
double ElectricalCoupling(double low, double high, double dV, double thresh, double sat);
void VoltageDependence(double* g, double V, double sat, double thresh, double maxRel);
void GradedRelease(double* g, double Vpre, double thresh, double sat);
