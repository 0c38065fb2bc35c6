#pragma once
// The passive cable model data (model 2): the specific electrical properties
// of an axon and the constants derived from them, the two stimulus pulses
// injected at distance 0, the distances of five recording electrodes, the
// Results view's display settings and which parameters the Setup view and
// the printed summary may show. No window system.

#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "scope/ScopeData.h"

class CArchive;

constexpr int kCableTraceCount = 6; // 0 stimulus, 1 to 5 electrodes 1 to 5
constexpr int kCableAxisCount = 2;
constexpr int kCableElectrodeCount = 5;
enum CableAxis { kCableAxisVoltage = 0, kCableAxisStimulus = 1 };

// Indices of the show flags, in stored order.
enum CableShowFlag {
    CABLE_SHOW_CM = 0,
    CABLE_SHOW_RM,
    CABLE_SHOW_RI,
    CABLE_SHOW_DIAMETER,
    CABLE_SHOW_INPUT_RESISTANCE,
    CABLE_SHOW_SPACE_CONSTANT,
    CABLE_SHOW_TIME_CONSTANT,
    CABLE_SHOW_DISPLAY_MODES,
    CABLE_GROUP_DIAMETER,
    CABLE_GROUP_SPECIFIC,
    CABLE_GROUP_DERIVED,
    CABLE_SHOW_FLAG_COUNT
};

constexpr int CABLE_MODE_TIME = 0;
constexpr int CABLE_MODE_DISTANCE = 1;

// The ranges the forms and dialogs accept; a document or an old file holding
// anything else is refused.
struct CableRange {
    double lo, hi;
};
namespace CableLimits {
constexpr CableRange kDiameter{0.01, 1000};
constexpr CableRange kRi{0.02, 5};
constexpr CableRange kCm{0.02, 100};
constexpr CableRange kRm{0.02, 100};
constexpr CableRange kAmplitude{-1000, 1000};
constexpr CableRange kDelay{0, 1000};
constexpr CableRange kDuration{0, 1000};
constexpr CableRange kElectrode{0, 1000};
// The Setup form takes 1 to 1000, the Results view's axis length 0.01 to 10000.
constexpr CableRange kDisplayLength{0.01, 10000};
constexpr CableRange kSetupDisplayLength{1, 1000};
constexpr CableRange kSweep{0.1, 1000};
constexpr int kMinSteps = 100, kMaxSteps = 10000;
constexpr int kMaxSlowDown = 10000;
constexpr int kMaxAxisSize = 9;
// Bottom and top of each axis window.
constexpr CableRange kAxisBottom[kCableAxisCount] = {{-200, 0}, {-999, 0}};
constexpr CableRange kAxisTop[kCableAxisCount] = {{0, 200}, {0, 999}};
} // namespace CableLimits

class CCableData : public CScopeData {
    DECLARE_SERIAL(CCableData)
public:
    CCableData();
    ~CCableData() override;

    // The document block. Every value is checked against its range; one out
    // of range refuses the block.
    void Serialize(CArchive& ar) override;
    void GetParameterSummary(std::vector<std::string>* pLines) override;
    BOOL IsTraceShown(int nTrace) override { return IsTraceDisplayed(nTrace); }

    // IsTraceShown for const holders (the run engine): the trace's flag and
    // its axis's flag.
    BOOL IsTraceDisplayed(int nTrace) const;
    static int TraceAxis(int nTrace) {
        return nTrace == 0 ? kCableAxisStimulus : kCableAxisVoltage;
    }

    // Input resistance, space constant and time constant from the four
    // specific parameters.
    void CalcDerived();

    // Parameters, in declaration order.
    double m_dDiameter = 20.0;               // um
    double m_dRi = 0.1;                      // kOhm.cm
    double m_dCm = 1.0;                      // uF/cm2
    double m_dRm = 10.0;                     // kOhm.cm2
    double m_dInputResistance = 0.0;         // MOhm, derived
    double m_dSpaceConstant = 0.0;           // mm, derived
    double m_dTimeConstant = 0.0;            // ms, derived
    double m_dAmplitude[2] = {1.0, 1.0};     // nA
    double m_dDelay[2] = {2.0, 12.0};        // ms
    double m_dPulseDuration[2] = {5.0, 5.0}; // ms
    int m_nStepsPerSweep = 500;
    double m_dDisplayLength = 5.0;                               // mm
    double m_dElectrode[kCableElectrodeCount] = {0, 1, 2, 3, 4}; // mm
    BOOL m_bMarkPeak = 1;
    int m_nDisplayMode = CABLE_MODE_TIME;
    BOOL m_bAxisShown[kCableAxisCount] = {1, 1};
    int m_nAxisSize[kCableAxisCount] = {3, 1};
    double m_dAxisTop[kCableAxisCount] = {5.0, 2.0};
    double m_dAxisBottom[kCableAxisCount] = {0.0, 0.0};
    BOOL m_bTraceShown[kCableTraceCount] = {1, 1, 1, 1, 1, 1};
    COLORREF m_traceColour[kCableTraceCount];
    BOOL m_bShow[CABLE_SHOW_FLAG_COUNT];

    static const COLORREF kDefaultTraceColour[kCableTraceCount];
};

// The derived constants of a set of specific parameters (the same formulas
// as CCableData::CalcDerived), with the run's own ra and space constant in cm.
struct CableConstants {
    double ra = 0.0;              // Ohm/cm
    double rm = 0.0;              // Ohm.cm
    double lambdaCm = 0.0;        // cm
    double inputResistance = 0.0; // MOhm
    double spaceConstant = 0.0;   // mm
    double timeConstant = 0.0;    // ms
};
CableConstants ComputeCableConstants(double dDiameter, double dRi, double dCm, double dRm);
