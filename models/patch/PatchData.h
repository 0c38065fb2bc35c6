#pragma once
// The membrane patch model data (model 1): the kinetic scheme of one ion
// channel (Simple, Agonist, Antagonist or General five-state), the rate
// constants and ligand concentrations of all four schemes, which General
// states conduct, the timebases of the two live dwell-time histograms,
// which parameters the Setup view shows and whether the scheme may be
// changed. No window system.

#include <string>
#include <vector>

#include "app/VoltarisData.h"
#include "platform/core/Types.h"

class CArchive;
class CheckedReader;

enum PatchScheme { PATCH_SIMPLE = 0, PATCH_AGONIST = 1, PATCH_ANTAGONIST = 2, PATCH_GENERAL = 3 };

// The shown flags, in stored order.
enum PatchShowFlag {
    PATCH_SHOW_SIMPLE_KINETICS = 0,
    PATCH_SHOW_AGONIST_CONC,
    PATCH_SHOW_AGONIST_KINETICS,
    PATCH_SHOW_ANTAGONIST_CONC,
    PATCH_SHOW_ANTAGONIST_KINETICS,
    PATCH_SHOW_GENERAL_KINETICS,
    PATCH_SHOW_GENERAL_STATES,
    PATCH_SHOW_CARTOON,
    PATCH_SHOW_STATE_GRAPH,
    PATCH_SHOW_FLAG_COUNT
};

constexpr int kPatchStates = 5;
constexpr int kPatchExits = 4;
// What the scheme panels and a loaded file may hold.
constexpr double kPatchMaxRate = 99999.0;
constexpr double kPatchMinTimebase = 1.0;
constexpr double kPatchMaxTimebase = 9999.0;
constexpr int kPatchMaxSlowDown = 10000000;

// Column j of row i of the general rates leads to this state (0-based).
constexpr int PatchTarget(int i, int j) {
    return j < i ? j : j + 1;
}

class CPatchData : public CVoltarisData {
    DECLARE_SERIAL(CPatchData)
public:
    CPatchData();
    ~CPatchData() override;

    // The document block. Every value is checked: a scheme outside 0 to 3, a
    // rate or concentration outside 0 to 99999, a flag other than 0 or 1 or
    // a timebase outside 1 to 9999 refuses the block.
    void Serialize(CArchive& ar) override;
    void GetParameterSummary(std::vector<std::string>* pLines) override;
    // The old parameter file (.ptc), which ReadLegacyFile reads with the
    // window system's messages: read whole into a copy before anything changes.
    void ReadLegacyParameters(CArchive& ar);

    bool Shown(int nFlag) const { return m_bShown[nFlag] == 1; }
    // Every value of the model (not the base's) from another object.
    void CopyModelValues(const CPatchData& from);

    int m_nScheme = PATCH_SIMPLE;
    BOOL m_bAllowChangeModel = 1;
    double m_dSimpleAlpha = 1000.0;
    double m_dSimpleBeta = 250.0;
    double m_dAgonistConc = 1.0;
    double m_dAgonistAlpha = 2000.0;
    double m_dAgonistBeta = 2000.0;
    double m_dAgonistKPlus = 100.0;
    double m_dAgonistKMinus = 500.0;
    double m_dAntagonistConc = 1.0;
    double m_dAntagonistAlpha = 1000.0;
    double m_dAntagonistBeta = 500.0;
    double m_dAntagonistKPlus = 500.0;
    double m_dAntagonistKMinus = 100.0;
    // Row i: the four rates out of state i+1; column j leads to PatchTarget(i, j)+1.
    double m_dGeneralRate[kPatchStates][kPatchExits];
    int m_nOpen[kPatchStates] = {0, 0, 0, 0, 1};
    BOOL m_bShown[PATCH_SHOW_FLAG_COUNT];
    double m_dClosedTimebase = 4.0;
    double m_dOpenTimebase = 4.0;
};

// The twelve scheme values in stored order (Simple α, β, agonist
// concentration, Agonist α, β, k+, k-, antagonist concentration, Antagonist
// α, β, k+, k-).
double* PatchSchemeValue(CPatchData& d, int i);
constexpr int kPatchSchemeValues = 12;

// The model's values in the order the block and the old file share, each
// checked; `word` reads the old file's 16-bit integers, else 32-bit ones.
void ReadPatchModelValues(CheckedReader& in, CPatchData& d, bool word);

// Behind plain functions so the data needs no window system: the
// Hide/Show dialog on the nine flags (true on OK, the flags stored) and
// the Setup Display dialog (true on OK, the flag stored).
bool RunPatchHideShowDialog(CPatchData& data);
bool RunPatchSetupDisplayDialog(CPatchData& data);
