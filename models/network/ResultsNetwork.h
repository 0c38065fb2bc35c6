#pragma once
// The network Results view: the sweep display in three modes (potential
// against time with five traces, spikes against time as a raster, potential
// against neuron as a live profile), sweep and trigger modes with a rolling
// display, pulse buttons that stimulate the traced neurons during a run,
// the trace setups, the Memory menu and the results files. A step recolours
// the circuit editor through the interface the editor supplies.

#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "models/network/NetworkData.h"
#include "scope/ScopeView.h"

class CAxisScaleCtrl;
class CDataExchange;

// Controls of the network Results form beside the sweep view's.
constexpr int IDC_NET_SWEEP_GROUP = 1241, IDC_NET_TRIGGER_GROUP = 1242,
              IDC_NET_TRIGGER_LABEL = 1243, IDC_NET_MAXTIME_LABEL = 1244,
              IDC_NET_ELAPSED_LABEL = 1245, IDC_NET_MAXTIME = 1246, IDC_NET_ELAPSED = 1247,
              IDC_NET_TIMING_GROUP = 1248, IDC_NET_STIM_GROUP = 1139, IDC_NET_SWEEP_FIRST = 1470,
              IDC_NET_TRIGGER_FIRST = 1478, IDC_NET_TRIGGER_NEURON = 1480, IDC_NET_PULSE1 = 1501,
              IDC_NET_PULSE2 = 1506, IDC_NET_PULSE1_LABEL = 1511, IDC_NET_PULSE2_LABEL = 1512;

enum NetworkSweepMode { NET_SWEEP_SINGLE = 0, NET_SWEEP_ERASE, NET_SWEEP_STORE, NET_SWEEP_ROLL };

class CResultsNetwork : public CScopeView {
    Q_OBJECT
public:
    CResultsNetwork();
    ~CResultsNetwork() override;

    CNetworkData* NetData() const;

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDraw(CDC* pDC) override;
    void LayoutDisplay() override;
    void OnSpeedOptions() override;
    void UpdateRunButtons() override;

    void OnStart() override;
    void OnEnd() override;
    void BeginRun() override;
    BOOL IdleStep() override;
    void EndRun() override;
    void ActivateAndRun() override;

    void DoDataExchange(CDataExchange* pDX) override;
    void ApplyDisplayMode();
    void RefreshLabels();
    void OnTraces() override;
    void SetDisplayMode(int mode);
    void OnPulse(int stimulator, int trace);

    CAxisScaleCtrl* NeuronAxis() const { return m_pNeuronAxis.get(); }
    const std::string& Label(int i) const { return m_strLabel[i]; }
    double SweepTime() const { return m_dSweepTime; }
    bool Armed() const { return m_bArmed; }
    bool Rolling() const { return m_bRolling; }

    // Members exchanged with the form.
    double m_dSweepSeconds = 0.3;
    int m_nSweepRadio = 0;
    int m_nTriggerRadio = 0;
    double m_dMaxSeconds = 0.3;
    int m_nTriggerNeuronUI = 1;
    double m_dSweepMs = 300.0;

private:
    void CreateForm();
    void OnSweepDurationLeft();
    void OnMaxTimeLeft();
    void OnTriggerNeuronLeft();
    CAxisScaleCtrl* RangeWindow(int axis) const override;
    AxisRangeStore StoredAxisRange(int axis) override;
    void RegisterMemoryCommands();
    CNetworkRecolour* EditorRecolour() const;
    double StartValue(const CNetworkNeuron* n) const;
    void RestartTraces();
    void ClearPlot();
    void ScrollPlot(int shift);
    void FillPlotRect(const QRect& r, COLORREF c);
    void PlotTraces(double sweepTime);
    bool WriteRows();
    BOOL StepTimeMode(CNetworkRecolour* rec);
    BOOL StepSpikeMode(CNetworkRecolour* rec);
    BOOL StepNeuronMode(CNetworkRecolour* rec);
    // The end of a sweep of the time (`traces`) or spike display.
    BOOL EndSweep(bool traces);
    void DrawSpikeMarks(int x);
    void ShowElapsed();

    std::unique_ptr<CAxisScaleCtrl> m_pNeuronAxis;
    std::string m_strLabel[kNetworkTraceCount];
    char m_axisName[kNetworkTraceCount][6] = {};
    AxisRecord m_axisRecords[kNetworkTraceCount];
    int m_nTextRows = 0;
    BOOL m_bShownCopy[kNetworkTraceCount] = {};
    bool m_bArmed = false, m_bRolling = false;
    double m_dRollRemainder = 0.0, m_dSweepTime = 0.0;
    CNetworkNeuron* m_pTriggerNeuron = nullptr;
    CNetworkNeuron* m_pTraceNeuron[kNetworkTraceCount] = {};
    std::vector<int> m_barLevels;
    std::vector<QPoint> m_points[2];
    int m_nCurrentPoints = 0;
    double m_dRunPixelsPerMs = 1.0;
    double m_row[kNetworkTraceCount] = {};
    int m_nShownElapsed = -1;
    bool m_bInitialised = false;
    bool m_bExchanging = false;
};
