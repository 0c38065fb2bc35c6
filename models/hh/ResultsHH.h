#pragma once
// The Hodgkin-Huxley Results view: the sweep display with 7 axes and 15
// traces, the run buttons, the Model button for the channel cartoon, the
// Traces button for the trace setup, the parameter-increment group and the
// Speed options. It runs the experiment through CHHEngine and keeps its
// controls in step with the model data through the document's hints.

#include <memory>
#include <string>

#include "models/hh/HHData.h"
#include "models/hh/HHEngine.h"
#include "scope/IncrementTool.h"
#include "scope/ScopeView.h"

class CDataExchange;
class CMembraneChannelDlg;
class QLineEdit;

// Controls of the Hodgkin-Huxley Results form beside the sweep view's.
constexpr int IDC_HH_MODEL = 1076;

// Update hints this view acts on beside the common ones.
constexpr long HINT_HH_SETUP_PROTOCOL = 4; // the Setup view refreshes its stimulus and clamp fields
constexpr long HINT_HH_AXES = 6;
// The Setup view's drugs, or its clamp mode, changed.
constexpr long HINT_HH_DRUGS = 5;
constexpr long HINT_CLAMP_MODE = 7;

class CResultsHH : public CScopeView {
    Q_OBJECT
public:
    static const AxisDescriptor kAxisLimits[kHHAxisCount];
    static const AxisRecord kAxisRecords[kHHAxisCount];

    CResultsHH();
    ~CResultsHH() override;

    CHHData* HHData() const;

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDraw(CDC* pDC) override;
    void OnSpeedOptions() override;
    void UpdateRunButtons() override;

    // Run operations.
    void OnStart() override;
    void OnEnd() override;
    void BeginRun() override;
    BOOL IdleStep() override;
    void EndRun() override;

    // Controls -> members (with validation) or members -> controls, through
    // the base view's UpdateData.
    void DoDataExchange(CDataExchange* pDX) override;

    void SelectModeArrays();
    void ShowIncrementControls();
    void OnModel();
    void OnTraces() override;
    void OnResetTraceIDs();
    void OnIncrement();
    void OnDurationKillFocus();
    void OnSelChangeStimParam();
    void OnSelChangeClampParam();
    void OnKillFocusStimStep();
    void OnKillFocusClampStep();

    CMembraneChannelDlg* ChannelDialog() const { return m_pChannelDlg.get(); }
    const CHHEngine& Engine() const { return m_engine; }
    const CRect& IncrementRect() const { return m_rcIncrement; }

    // Members exchanged with the form.
    double m_dDuration = 10.0;

private:
    void CreateForm();
    bool ExchangeOne(int nID);
    AxisRangeStore StoredAxisRange(int axis) override;
    void AxisRangeStored() override;

    CHHEngine m_engine;
    std::unique_ptr<CMembraneChannelDlg> m_pChannelDlg;
    CRect m_rcIncrement;
    double m_dPixelsPerMsRun = 1.0;
    // Values of a row for the results files, kept here so that a step allocates nothing.
    double m_row[kHHTraceCount] = {};
    bool m_bInitialised = false;
    bool m_bExchanging = false;
    // The increment group, the choices and steps the form shows; a child of the view.
    CIncrementToolFor<CHHData>* m_pIncrement = nullptr;
    QLineEdit* m_pDurationEdit = nullptr;
};
