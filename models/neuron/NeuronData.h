#pragma once
// The nerve-cell model data (model 5): one spherical cell with a leak, a
// list of user channels, five synapses A to E, internal calcium, drugs, and
// current clamp (two pulses) or voltage clamp (a holding potential and two
// steps); the integration settings, the Results view's sweep, trigger and
// increment settings, which traces and axes each clamp mode shows, the
// Setup view's configuration and the hidden or shown parameters.
// No window system.
//
// Trace numbering: 0 membrane potential, 1 stimulus, 2 leak current, 3 total
// current, 4 internal calcium; 5 + 2k and 6 + 2k current and conductance of
// synapse k; 15 + 4c to 18 + 4c current, conductance, m and h of channel c.

#include <memory>
#include <string>
#include <vector>

#include "channels/Channel.h"
#include "models/neuron/Synapse.h"
#include "scope/ScopeData.h"

constexpr int kNeuronAxisCount = 6;
constexpr int kNeuronFixedTraces = 5;
constexpr int kNeuronSynapseCount = 5;
constexpr int kNeuronFirstChannelTrace = 15;
constexpr int kNeuronTracesPerChannel = 4;
constexpr int kNeuronDrugCount = 5;

enum NeuronAxis {
    NEURON_AXIS_VOLTAGE = 0,
    NEURON_AXIS_STIMULUS,
    NEURON_AXIS_CURRENT,
    NEURON_AXIS_CONDUCTANCE,
    NEURON_AXIS_ACTIVATION,
    NEURON_AXIS_CALCIUM
};

enum NeuronClampMode { NEURON_CURRENT_CLAMP = 0, NEURON_VOLTAGE_CLAMP = 1 };

enum NeuronMethod { NEURON_ADAPTIVE = 0, NEURON_FIXED = 1, NEURON_RUNGE_KUTTA = 2 };

// Hide/Show flags, in stored order after the active-channel display.
enum NeuronShowFlag {
    NEURON_SHOW_CHANNEL_EXISTENCE = 0,
    NEURON_SHOW_CHANNEL_IDENTITY,
    NEURON_SHOW_CHANNEL_PROPERTIES,
    NEURON_ALLOW_DIRECT_BLOCK,
    NEURON_ALLOW_ADD_DELETE,
    NEURON_SHOW_DRUG_IDENTITY,
    NEURON_SHOW_DRUG_PROPERTIES,
    NEURON_SHOW_PASSIVE,
    NEURON_SHOW_CALCIUM_PROPERTIES,
    NEURON_SHOW_EXTERNAL_CALCIUM,
    NEURON_TRACE_DISPLAY_EDITABLE,
    NEURON_SHOW_SYNAPSE_ACTIVITY,
    NEURON_SHOW_SYNAPSE_PROPERTIES,
    NEURON_ALLOW_QUANTAL_DISPLAY,
    kNeuronShowFlagCount
};

// Setup-view configuration flags shown or not ("[Ca] ext" to "Size").
enum NeuronSetupShow {
    NEURON_SETUP_CA_EXT = 0,
    NEURON_SETUP_INTERNAL_CA,
    NEURON_SETUP_DRUGS,
    NEURON_SETUP_PASSIVE,
    NEURON_SETUP_SIZE,
    kNeuronSetupShowCount
};

// Entries of the Results view's increment lists.
constexpr int kNeuronCurrentClampIncParams = 8;
constexpr int kNeuronVoltageClampIncParams = 9;

class CNeuronData : public CScopeData {
    DECLARE_SERIAL(CNeuronData)
public:
    CNeuronData();
    ~CNeuronData() override;

    // The five synapses' defaults; also the shared release settings.
    void SetDefaultSynapses();

    static int GetTraceAxis(int nTrace);
    int TraceCount() const {
        return kNeuronFirstChannelTrace + kNeuronTracesPerChannel * ChannelCount();
    }
    BOOL IsTraceShown(int nTrace) override;
    // The present clamp mode's ranges of the potential, current and
    // conductance axes, to and from their stored copies.
    void StoreAxisRanges();
    void RestoreAxisRanges();

    void DeleteAddIns() override;
    void Serialize(CArchive& ar) override;
    // The old parameter file (.nrn), which ReadLegacyFile reads with the
    // window system's messages (NeuronLegacy.cpp): read whole into scratch
    // objects, then swapped in; a file that fails changes nothing.
    void ReadLegacyParameters(CArchive& ar);

    int ChannelCount() const { return int(m_channels.size()); }
    CChannel* Channel(int c) const { return m_channels[size_t(c)].get(); }
    // Whether an applied drug's block list names this channel or synapse.
    BOOL DrugBlocksChannel(int c) const;
    BOOL DrugBlocksSynapse(int k) const;
    // A channel's label in trace names: its mnemonic, else its number.
    std::string ChannelLabel(int c) const;
    int Mode() const { return m_nClampMode ? 1 : 0; }

    // Clamp and stimulus.
    int m_nClampMode = NEURON_CURRENT_CLAMP;
    double m_dPulse1Amp = 0.002, m_dPulse2Amp = 0.0; // uA
    double m_dPulse1Ramp = 0.0, m_dPulse2Ramp = 0.0;
    double m_dPulse1Dur = 0.5, m_dPulse2Dur = 80.0;
    double m_dPulse1Delay = 1.0, m_dPulse2Delay = 200.0;
    double m_dHoldPot = -70.0, m_dHoldDur = 2.0;
    double m_dClamp1Pot = 0.0, m_dClamp2Pot = 0.0;
    double m_dClamp1Dur = 10.0, m_dClamp2Dur = 10.0;
    double m_dClamp1Ramp = 0.0, m_dClamp2Ramp = 0.0;
    double m_dInterval = 5.0;
    double m_dDiameter = 50.0; // um
    double m_dCaOut = 3e6;     // nM
    BOOL m_bCadmium = FALSE;
    BOOL m_bDrugApplied[kNeuronDrugCount] = {};

    // Passive membrane.
    double m_dLeakG = 0.3, m_dLeakE = -60.0, m_dCm = 1.0, m_dNoise = 0.0, m_dRestV = -70.0;

    // Calcium.
    double m_dCaInflow = 0.002, m_dCaTau = 500.0, m_dCaInInitial = 100.0, m_dCaInMin = 0.1;

    // Integration.
    int m_nMethod = NEURON_FIXED;
    double m_dMaxTimeStep = 10.0;
    double m_dMaxDeltaActiv = 0.02, m_dMinDeltaActiv = 0.005;
    double m_dMaxDeltaMV = 5.0, m_dMinDeltaMV = 0.5;
    BOOL m_bUseLookupTable = FALSE;

    // Results view.
    int m_nSweepMode = 0;
    int m_nTriggerMode = 1;
    double m_dTriggerLevel = -60.0;
    double m_dTriggerDelay = 0.0;
    int m_nCCIncParam = 0, m_nVCIncParam = 2;
    float m_fVCIncStep = 10.0f, m_fCCIncStep = 1.0f;
    BOOL m_bShowDetails = TRUE;

    // Display, by clamp mode (0 current clamp, 1 voltage clamp).
    BOOL m_bAxisShown[2][kNeuronAxisCount] = {{1, 1, 1, 1, 0, 0}, {1, 0, 1, 1, 0, 0}};
    int m_nAxisSize[2][kNeuronAxisCount] = {{1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}};
    double m_dAxisTop[kNeuronAxisCount] = {40, 5, 60, 3, 1, 200};
    double m_dAxisBottom[kNeuronAxisCount] = {-80, 0, -60, 0, 0, 0};
    // Stored ranges [mode][potential, current, conductance][top, bottom].
    double m_dStoredRange[2][3][2] = {{{40, -80}, {60, -60}, {3, 0}},
                                      {{20, -100}, {150, -150}, {5, 0}}};
    BOOL m_bTraceShown[2][kNeuronFixedTraces] = {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}};
    COLORREF m_traceColour[kNeuronFixedTraces] = {
        RGB(255, 0, 0), RGB(0, 255, 0), RGB(128, 128, 128), RGB(0, 255, 255), RGB(255, 0, 255)};

    // Setup-view configuration.
    int m_nStimulusDisplay = 0;
    BOOL m_bSetupShow[kNeuronSetupShowCount] = {1, 1, 1, 1, 1};
    int m_nActiveChannelDisplay = 0;

    // Hide/Show.
    BOOL m_bShow[kNeuronShowFlagCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    // Not stored: set only by the old-file reader.
    BOOL m_bShowClampRadios = TRUE, m_bShowCurrentClamp = TRUE, m_bShowVoltageClamp = TRUE;
    BOOL m_bTraceGroup[kNeuronAxisCount] = {1, 1, 1, 1, 1, 1};

    std::vector<std::unique_ptr<CChannel>> m_channels;
    CSynapse m_synapses[kNeuronSynapseCount];
    std::string m_strDrugName[kNeuronDrugCount] = {"TTX", "TEA", "alphaBT", "", ""};
    std::string m_strDrugBlocks[kNeuronDrugCount] = {"1", "2", "A", "", ""};
    std::unique_ptr<CAddInList> m_pExtraAddIns;

private:
    BOOL DrugListContains(char ch) const;
};

// The "Delayed rectifier K" channel a new model has beside the default
// sodium channel.
std::unique_ptr<CChannel> MakeDelayedRectifierChannel();
