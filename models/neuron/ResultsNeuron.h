#pragma once
// The nerve-cell Results view: the sweep display with six axes, 15 fixed
// traces and four per channel, the sweep modes (single, free run erasing or
// storing, roll), the level or automatic trigger with its delay, the
// increment tool, the quantal-content statistics and the results files. It
// runs the cell through CNeuronEngine, one step per idle pass.

#include <string>
#include <vector>

#include "models/neuron/NeuronData.h"
#include "models/neuron/NeuronEngine.h"
#include "scope/IncrementTool.h"
#include "scope/ScopeView.h"

class CDataExchange;
class CNeuronTraceSetupDlg;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Controls of the nerve-cell Results form beside the sweep view's.
constexpr int IDC_NR_SWEEP_GROUP = 1241, IDC_NR_TRIGGER_GROUP = 1242,
              IDC_NR_SINGLE = 1470; // to 1473
constexpr int IDC_NR_LEVEL = 1474;  // and 1475 Auto
constexpr int IDC_NR_TRIGGER_LEVEL = 1476, IDC_NR_DELAY = 1477, IDC_NR_ELAPSED_LABEL = 1183,
              IDC_NR_ELAPSED = 1184;

// Update hints of the nerve-cell views.
constexpr long HINT_NEURON_PROTOCOL = 4; // the stimulus and clamp fields changed
constexpr long HINT_NEURON_AXES = 6;
constexpr long HINT_NEURON_CLAMP_MODE = 7; // current or voltage clamp chosen
constexpr long HINT_NEURON_SYNAPSES = 14;  // a synapse's active flag changed
constexpr long HINT_NEURON_CHANNEL_LOOK = 15;
constexpr long HINT_NEURON_CHANNELS = 16; // channels added, deleted or loaded

enum NeuronSweepMode { NEURON_SINGLE = 0, NEURON_FREE_ERASE, NEURON_FREE_STORE, NEURON_ROLL };
enum NeuronTriggerMode { NEURON_TRIGGER_LEVEL = 0, NEURON_TRIGGER_AUTO = 1 };

class CResultsNeuron : public CScopeView {
    Q_OBJECT
public:
    static const AxisDescriptor kAxisLimits[kNeuronAxisCount];
    static const AxisRecord kAxisRecords[kNeuronAxisCount];
    static const char* const kFixedLabels[kNeuronFirstChannelTrace];
    static constexpr const char* kBinaryTitle = "Voltaris: Nerve-cell/Synapse module file";

    CResultsNeuron();
    ~CResultsNeuron() override;

    CNeuronData* NeuronData() const;

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDraw(CDC* pDC) override;
    void OnSpeedOptions() override;
    void UpdateRunButtons() override;

    void OnStart() override;
    void BeginRun() override;
    BOOL IdleStep() override;
    void EndRun() override;

    void DoDataExchange(CDataExchange* pDX) override;

    void SetClampPointers();
    void ShowIncrementControls();
    void RebuildChannelTraceIDs();
    void OnTraces() override;
    void OnResetTraceIDs();
    void OnIncrement();
    void OnQuantalContent(int k);
    void FillTraceSetup(CNeuronTraceSetupDlg& dlg);
    void ApplyTraceSetup(const CNeuronTraceSetupDlg& dlg);
    bool QuantalContentAvailable(int k) const;

    const CNeuronEngine& Engine() const { return m_engine; }
    // Steps made since BeginRun (for the benchmark and the tests).
    int64_t StepCount() const { return m_nSteps; }
    bool InSweep() const { return m_bInSweep; }
    bool Rolling() const { return m_bRolling; }
    const std::string& TraceLabel(int t) const { return m_labels[size_t(t)]; }

    // Form members.
    double m_dDuration = 0.0;
    int m_nSweepMode = -1;
    int m_nTriggerMode = -1;
    double m_dDelay = 0.0;
    double m_dLevel = 0.0;

private:
    void CreateForm();
    bool Step();
    void PlotShown();
    void RestartShown();
    void WriteRow(double tRow);
    bool CountResultsRow();
    void ShowElapsed(bool shown);
    void ScrollTraces(int shift);
    AxisRangeStore StoredAxisRange(int axis) override;
    void AxisRangeStored() override;
    void OnSweepRadio();
    void OnTriggerRadio();
    void OnDurationKillFocus();
    void OnLevelKillFocus();
    void OnDelayKillFocus();
    COLORREF TraceColour(int t) const;

    CNeuronEngine m_engine;
    bool m_bInitialised = false;
    bool m_bExchanging = false;
    bool m_bRunPrepared = false; // BeginRun made the state and the plotters
    bool m_bInSweep = false;
    bool m_bRolling = false;
    double m_dRollRemainder = 0.0;
    double m_dSweepEnd = 0.0;
    double m_dNextDelayLabel = 50.0;
    double m_dPixelsPerMsRun = 1.0;
    int m_nRowCount = 0;
    int64_t m_nSteps = 0;
    CRect m_rcIncrement, m_rcSweep, m_rcTrigger;
    std::vector<int> m_shown;  // shown traces, in trace order, fixed at BeginRun
    std::vector<double> m_row; // one row of shown values
    std::vector<std::string> m_labels;
    std::vector<COLORREF> m_channelColours; // the labels' colours of the channel traces

    // The increment group, the choices and steps the form shows; a child of the view.
    CIncrementToolFor<CNeuronData>* m_pIncrement = nullptr;
    QLineEdit* m_pDurationEdit = nullptr;
    QLabel* m_pElapsedLabel = nullptr;
    QLabel* m_pElapsed = nullptr;
};
