#pragma once
// The Hodgkin-Huxley model data (model 0): the current- and voltage-clamp
// protocols, drugs, ion concentrations, membrane properties, temperature and
// patch channel count, and how the model is shown: hidden parameters, the
// Setup form's configuration, the traces and axes of each clamp mode, trace
// colours, display ranges and the Results view's increment settings.
// No window system.

#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "scope/ScopeData.h"

class CArchive;

// The table shared by the data, the run engine and the Results view.
constexpr int kHHTraceCount = 15;
constexpr int kHHAxisCount = 7;
constexpr int kHHTraceAxis[kHHTraceCount] = {0, 0, 0, 1, 2, 2, 2, 2, 3, 3, 4, 4, 4, 5, 6};

enum HHTrace {
    HH_TRACE_V = 0,
    HH_TRACE_E_NA,
    HH_TRACE_E_K,
    HH_TRACE_STIM,
    HH_TRACE_I_NA,
    HH_TRACE_I_K,
    HH_TRACE_I_LEAK,
    HH_TRACE_I_TOTAL,
    HH_TRACE_G_NA,
    HH_TRACE_G_K,
    HH_TRACE_M,
    HH_TRACE_H,
    HH_TRACE_N,
    HH_TRACE_NA_PATCH,
    HH_TRACE_K_PATCH
};

enum HHAxis {
    HH_AXIS_VOLTAGE = 0,
    HH_AXIS_STIMULUS,
    HH_AXIS_CURRENT,
    HH_AXIS_CONDUCTANCE,
    HH_AXIS_ACTIVATION,
    HH_AXIS_NA_PATCH,
    HH_AXIS_K_PATCH
};

// Indices of the parameter show flags (Hide/Show dialog), in stored order.
enum HHShowFlag {
    HH_SHOW_PATCH_COUNT = 0,
    HH_SHOW_TEMPERATURE,
    HH_SHOW_K_IN,
    HH_SHOW_NA_IN,
    HH_SHOW_K_OUT,
    HH_SHOW_NA_OUT,
    HH_SHOW_CAPACITANCE,
    HH_SHOW_LEAK,
    HH_SHOW_MAX_NA,
    HH_SHOW_MAX_K,
    HH_SHOW_DRUGS,
    HH_SHOW_FLAG_COUNT
};

// Indices of the Setup configuration values (Configure view dialog).
enum HHSetupConfig {
    HH_CONFIG_STIMULUS_DISPLAY = 0, // 0 both clamp groups, 1 only the selected mode's
    HH_CONFIG_TEMPERATURE,
    HH_CONFIG_DRUGS,
    HH_CONFIG_IONS,
    HH_CONFIG_MEMBRANE,
    HH_CONFIG_PATCH_COUNT,
    HH_CONFIG_COUNT
};

// The clamp mode (m_nClampMode).
enum HHClampMode { HH_CURRENT_CLAMP = 0, HH_VOLTAGE_CLAMP = 1 };

// Entries of the Results view's increment parameter lists.
constexpr int kHHCurrentClampIncParams = 8;
constexpr int kHHVoltageClampIncParams = 9;

// Ranges of the values a document may hold (the Setup form and the Results
// view's dialogs refuse anything outside them).
constexpr int kHHMaxPatchChannels = 1000;
constexpr int kHHMaxAxisSize = 9;
constexpr double kHHMinDuration = 0.1;
constexpr double kHHMaxDuration = 10000.0;
constexpr double kHHMinTimeStep = 1e-9;
constexpr double kHHMaxTimeStep = 5.0;
constexpr int kHHMaxSlowDown = 1000000;

class CHHData : public CScopeData {
    DECLARE_SERIAL(CHHData)
public:
    CHHData();
    ~CHHData() override;

    // The document block. The trace-available flags are read only from files
    // of format number 2 or later (AppDocumentFormat()); a value outside the
    // model's ranges refuses the block. The document sends the full-refresh
    // hint once it has swapped the freshly read object in.
    void Serialize(CArchive& ar) override;
    // The same, with the document format number given.
    void SerializeFormat(CArchive& ar, int nDocFormat);

    void GetParameterSummary(std::vector<std::string>* pLines) override;
    BOOL IsTraceShown(int nTrace) override { return IsTraceDisplayed(nTrace); }

    // IsTraceShown for callers that hold the data as const (the run engine).
    BOOL IsTraceDisplayed(int nTrace) const;
    // The axis ranges now used take the stored ranges of the current clamp
    // mode (voltage, current and conductance axes).
    void LoadClampRanges();
    // The stored ranges of the current clamp mode take the ranges now used.
    void SaveClampRanges();
    int CountShownAxes() const;

    bool IsVoltageClamp() const { return m_nClampMode == HH_VOLTAGE_CLAMP; }
    // The mode-dependent arrays of the current clamp mode.
    int* AxisShown() { return IsVoltageClamp() ? m_bVCAxisShown : m_bCCAxisShown; }
    const int* AxisShown() const { return IsVoltageClamp() ? m_bVCAxisShown : m_bCCAxisShown; }
    int* AxisSize() { return IsVoltageClamp() ? m_nVCAxisSize : m_nCCAxisSize; }
    const int* AxisSize() const { return IsVoltageClamp() ? m_nVCAxisSize : m_nCCAxisSize; }
    int* TraceShown() { return IsVoltageClamp() ? m_bVCTraceShown : m_bCCTraceShown; }
    const int* TraceShown() const { return IsVoltageClamp() ? m_bVCTraceShown : m_bCCTraceShown; }

    // Where the top of each axis's stored range lies in m_dStoredRange for a
    // clamp mode (the bottom follows it); -1 for the axes with one range.
    static int StoredRangeIndex(int nClampMode, int nAxis);

    // Model parameters, in stored order.
    double m_dStimAmp1 = 50.0;  // uA/cm2
    double m_dStimAmp2 = 50.0;  // uA/cm2
    double m_dStimDelay1 = 0.5; // ms
    double m_dStimDelay2 = 7.5; // ms
    double m_dStimDur1 = 0.25;  // ms
    double m_dStimDur2 = 0.25;  // ms
    double m_dStimRamp1 = 0.0;  // ms
    double m_dStimRamp2 = 0.0;  // ms
    BOOL m_bScorpion = 0;
    BOOL m_bTEA = 0;
    BOOL m_bTTX = 0;
    double m_dKOut = 10.0;       // mM
    double m_dNaOut = 418.0;     // mM
    double m_dKIn = 302.0;       // mM
    double m_dNaIn = 64.0;       // mM
    double m_dCapacitance = 1.0; // uF/cm2
    double m_dLeakCond = 0.3;    // mS/cm2
    double m_dMaxKCond = 36.0;   // mS/cm2
    double m_dMaxNaCond = 120.0; // mS/cm2
    int m_nPatchChannels = 1;
    double m_dTemperature = 6.0;   // degrees C
    double m_dClampDur1 = 2.5;     // ms
    double m_dClampDur2 = 2.5;     // ms
    double m_dClampPot1 = 0.0;     // mV
    double m_dClampPot2 = 0.0;     // mV
    double m_dHoldDur = 0.5;       // ms
    double m_dHoldPot = -70.0;     // mV
    double m_dClampInterval = 0.0; // ms
    double m_dClampRamp1 = 0.0;    // ms
    double m_dClampRamp2 = 0.0;    // ms

    // Display and configuration.
    int m_bShowParam[HH_SHOW_FLAG_COUNT];
    int m_nSetupConfig[HH_CONFIG_COUNT] = {0, 1, 1, 1, 1, 1};
    int m_bTraceAvailable[kHHTraceCount];
    int m_bVCAxisShown[kHHAxisCount] = {1, 0, 1, 1, 0, 0, 0};
    int m_bCCAxisShown[kHHAxisCount] = {1, 1, 1, 1, 0, 0, 0};
    int m_nVCAxisSize[kHHAxisCount];
    int m_nCCAxisSize[kHHAxisCount];
    int m_bVCTraceShown[kHHTraceCount] = {1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0};
    int m_bCCTraceShown[kHHTraceCount] = {1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0};
    COLORREF m_traceColour[kHHTraceCount];
    int m_nClampMode = HH_CURRENT_CLAMP;
    double m_dAxisTop[kHHAxisCount] = {40.0, 100.0, 1000.0, 50.0, 1.0, 1.0, 1.0};
    double m_dAxisBottom[kHHAxisCount] = {-80.0, 0.0, -1000.0, 0.0, 0.0, 0.0, 0.0};
    // Top then bottom of: current-clamp voltage, voltage-clamp voltage,
    // current-clamp current, voltage-clamp current, voltage-clamp
    // conductance, current-clamp conductance.
    double m_dStoredRange[12] = {40.0,   -80.0,   20.0, -100.0, 1000.0, -1000.0,
                                 1500.0, -1500.0, 80.0, 0.0,    50.0,   0.0};
    float m_fVCIncStep = 10.0f;
    float m_fCCIncStep = 10.0f;
    int m_nCCIncParam = 0;
    int m_nVCIncParam = 2;
    int m_bShowIncrement = 1;

    static const COLORREF kDefaultTraceColour[kHHTraceCount];
};
