#pragma once
// The Hodgkin-Huxley run engine: the squid-axon equations of the 1952 papers
// (rates as functions of the displacement from rest, depolarisation
// negative) with temperature scaling, Nernst equilibrium potentials, a
// two-ion leak reversal, two ramped current pulses or a holding-plus-two-
// steps voltage clamp, three drugs, and the stochastic channel patches.
// No window system: the Results view calls Begin, Step and End and draws and
// writes what the accessors give.
//
// A run: Begin(data) gives the initial values (the first results row, at
// time 0); each Step() that returns true gives one more row at Time();
// Step() returns false, computing nothing, once the time would exceed the
// sweep duration; End() frees the patches. Step allocates nothing, calls
// nothing virtual and formats no text.

#include <cstdint>

#include "models/hh/HHData.h"
#include "models/hh/HHPatch.h"
#include "scope/ResultsFile.h"

class CHHEngine {
public:
    static constexpr int kTraceCount = kHHTraceCount;
    // Code of a hidden trace in the binary header.
    static constexpr int32_t kHiddenTraceCode = 14;
    static constexpr const char* kBinaryTitle = "Voltaris: HH module file";
    // Column titles of the text results file, in trace order (17 characters;
    // CResultsFile::ColumnTitle keeps them apart).
    static constexpr const char* kTextTitles[kTraceCount] = {
        "Voltage (mV)     ", "Na equil pot (mV)", "K equil pot (mV) ", "Stim (uA/cm2)    ",
        "I [Na] (uA/cm2)  ", "I [K] (uA/cm2)   ", "I [Leak] (uA/cm2)", "I [tot] (uA/cm2) ",
        "G [Na] (mS/cm2)  ", "G [K] (mS/cm2)   ", "m variable       ", "h variable       ",
        "n variable       ", "Na patch count   ", "K patch count    "};

    // Prepares a run from the model data. bChannelDialogVisible: the
    // Membrane Channel Model dialog is visible, so one channel of each patch
    // is simulated for it even when its trace is hidden.
    void Begin(const CHHData& data, bool bChannelDialogVisible = false);
    // One integration step; false when the sweep is over (nothing changed).
    bool Step();
    // Frees the patch gate arrays; the values stay readable.
    void End();

    // The dialog may be shown or hidden during a run.
    void SetChannelDialogVisible(bool bVisible) { m_bDialogVisible = bVisible; }
    bool ChannelDialogVisible() const { return m_bDialogVisible; }
    // The sweep duration may change during a run (the duration edit).
    void SetDuration(double dDuration) { m_dDuration = dDuration; }

    // The 15 trace values of the latest row, in trace order (HHTrace): mV,
    // uA/cm2 (outward positive), mS/cm2, probabilities, channel counts.
    const double* Values() const { return m_values; }
    double Value(int nTrace) const { return m_values[nTrace]; }
    // Time of the latest row, ms.
    double Time() const { return m_dTime; }
    double Duration() const { return m_dDuration; }
    // The step integrated, ms: the model data's time step, a quarter of it
    // under scorpion toxin. The binary header and the patches use it too.
    double TimeStep() const { return m_dDt; }
    // Steps taken since Begin.
    int64_t StepCount() const { return m_nStep; }

    double Phi() const { return m_dPhi; }
    const HHRates& Rates() const { return m_rates; }
    // The displacement u = -(V + 70) mV the rates were last computed at
    // (after the 0/0 guard), and the one the potential now stands at.
    double RatesDisplacement() const { return m_uPrev; }
    double Displacement() const { return m_u; }
    double LeakPotential() const { return m_dEL; }

    // Plotters draw in steps: the voltage trace only in voltage clamp with
    // both clamp ramps zero, the stimulus trace when both stimulus ramps are zero.
    bool VoltageStepwise() const { return m_bVoltageStepwise; }
    bool StimulusStepwise() const { return m_bStimulusStepwise; }

    // The patches: whether each was stepped this run (its trace shown, or
    // the dialog visible), and the gates (see CHHPatches).
    const CHHPatches& Patches() const { return m_patches; }
    bool NaPatchShown() const { return m_bNaPatchShown; }
    bool KPatchShown() const { return m_bKPatchShown; }

    // Results files. The shown traces are fixed at Begin, so every row
    // matches the header.
    int ColumnCount() const { return m_nColumns; }
    int ColumnTrace(int nColumn) const { return m_columns[nColumn]; }
    bool IsColumnTrace(int nTrace) const { return m_bColumn[nTrace]; }
    // Text row: the values of the shown traces in trace order (ColumnCount
    // of them); the time is Time(). Returns the count.
    int GetTextRow(double* pValues) const;
    // Binary row: all 15 values, 0.0 for the traces not shown.
    void GetBinaryRow(double* pValues) const;
    // Binary header: one record per trace, filled at Begin; the time step
    // is TimeStep().
    const SweepTraceRecord* BinaryRecords() const { return m_records; }

private:
    void GuardDisplacement();
    void ComputeRates();
    void ComputeCurrents();
    double Stimulus(double t) const;
    double Command(double t) const;
    void UpdatePatches(bool bInit);

    // Run constants.
    double m_dPhi = 1.0;
    double m_uNa = 0.0, m_uK = 0.0, m_dEL = 0.0;
    double m_dGKMax = 0.0, m_dGNaMax = 0.0, m_dGL = 0.0;
    double m_dDtOverCm = 0.0;
    double m_dDt = 0.0;
    double m_dDuration = -1.0; // no step before Begin
    bool m_bScorpion = false, m_bTTX = false, m_bTEA = false;
    bool m_bVoltageClamp = false;
    double m_dAmp1 = 0.0, m_dAmp2 = 0.0;
    double m_dDelay1 = 0.0, m_dDelay2 = 0.0;
    double m_dRamp1 = 0.0, m_dRamp2 = 0.0;
    double m_dStim1RampEnd = 0.0, m_dStim1End = 0.0;
    double m_dStim2RampEnd = 0.0, m_dStim2End = 0.0;
    double m_dHoldPot = 0.0, m_dHoldDur = 0.0;
    double m_dClampPot1 = 0.0, m_dClampPot2 = 0.0;
    double m_dClampRamp1 = 0.0, m_dClampRamp2 = 0.0;
    double m_dClamp1RampEnd = 0.0, m_dClamp1End = 0.0, m_dIntervalEnd = 0.0;
    double m_dClamp2RampEnd = 0.0, m_dClamp2End = 0.0;
    int m_nPatchChannels = 0;
    bool m_bNaPatchShown = false, m_bKPatchShown = false;
    bool m_bDialogVisible = false;
    bool m_bVoltageStepwise = false, m_bStimulusStepwise = false;

    // Run state.
    double m_u = 0.0, m_uPrev = 50000.0;
    double m_n = 0.0, m_m = 0.0, m_h = 0.0;
    HHRates m_rates;
    // The exponential gate step x = A x + B for the rates now used.
    double m_An = 0.0, m_Bn = 0.0, m_Am = 0.0, m_Bm = 0.0, m_Ah = 0.0, m_Bh = 0.0;
    int64_t m_nStep = 0;
    double m_dTime = 0.0;     // of the latest row
    double m_dNextTime = 0.0; // of the next step
    double m_values[kTraceCount] = {};
    CHHPatches m_patches;

    // Results files.
    int m_nColumns = 0;
    int m_columns[kTraceCount] = {};
    bool m_bColumn[kTraceCount] = {};
    SweepTraceRecord m_records[kTraceCount];
};
