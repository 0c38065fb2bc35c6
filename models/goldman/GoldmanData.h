#pragma once
// The Goldman model data (model 4): the internal and external K, Na and Cl
// concentrations, their permeabilities relative to normal P(K), the
// temperature, how chloride is distributed and which ions take part; from
// them the Nernst potential of each ion and the resting potential by the
// Goldman-Hodgkin-Katz voltage equation. No window system.

#include <string>
#include <vector>

#include "app/VoltarisData.h"
#include "platform/core/Types.h"

class CArchive;
class CVoltarisDoc;

// Indices of the show flags (Hide/Show dialog), in stored order.
enum GoldmanShowFlag {
    GOLDMAN_SHOW_E_CL = 0,
    GOLDMAN_SHOW_CL_IN,
    GOLDMAN_SHOW_CL_OUT,
    GOLDMAN_SHOW_P_CL,
    GOLDMAN_SHOW_E_K,
    GOLDMAN_SHOW_K_IN,
    GOLDMAN_SHOW_K_OUT,
    GOLDMAN_SHOW_P_K,
    GOLDMAN_SHOW_VM,
    GOLDMAN_SHOW_E_NA,
    GOLDMAN_SHOW_NA_IN,
    GOLDMAN_SHOW_NA_OUT,
    GOLDMAN_SHOW_P_NA,
    GOLDMAN_SHOW_TEMPERATURE,
    GOLDMAN_SHOW_FLAG_COUNT
};

// The concentration a curve varies (the graphed ion).
enum GoldmanIon {
    GOLDMAN_K_OUT = 0,
    GOLDMAN_K_IN,
    GOLDMAN_NA_OUT,
    GOLDMAN_NA_IN,
    GOLDMAN_CL_OUT,
    GOLDMAN_CL_IN,
    GOLDMAN_ION_COUNT
};

// How internal chloride is set (m_nClMode): as given, or passively distributed.
enum GoldmanClMode { GOLDMAN_CL_REGULATED = 0, GOLDMAN_CL_PASSIVE = 1 };

// What a document and the Setup form may hold. Internal chloride has only a
// lower bound in documents: the passive mode may compute it below 1 mM.
constexpr double kGoldmanMinConc = 1.0;
constexpr double kGoldmanMaxConc = 1000.0;
constexpr double kGoldmanMinPK = 0.01;
constexpr double kGoldmanMaxPerm = 10.0;
constexpr double kGoldmanMaxTemperature = 35.0;

// The Results curve: 0.1 mM times 1.25 per point while below 1000 mM, the
// last point at exactly 1000 mM.
constexpr int kGoldmanCurvePoints = 42;
constexpr int kGoldmanCurveCapacity = 50;

class CGoldmanData : public CVoltarisData {
    DECLARE_SERIAL(CGoldmanData)
public:
    CGoldmanData();
    ~CGoldmanData() override;

    // The block holds none of the base's fields. A value outside its range
    // refuses the block; a read block is recalculated (the document sends
    // the full refresh once it has swapped the object in). Storing with
    // annotations on the Setup view says that they are not kept.
    void Serialize(CArchive& ar) override;
    void HideShowParameters() override;
    void GetParameterSummary(std::vector<std::string>* pLines) override;

    // The potentials (and [Cl] in in the passive mode), then hint 0 to all views.
    void Calculate();
    // The potentials alone, no views told.
    void Recalculate();
    // Vm with one concentration (`which` as GoldmanIon) replaced by `value`.
    double CalcVmWith(double value, int which) const;
    // RT/F in mV at the model's temperature.
    double RTOverF() const;
    // Fills the curve of Vm against the concentration `which`; returns the
    // number of points (kGoldmanCurvePoints).
    int ComputeCurve(int which, double* x, double* y) const;

    int m_nClMode = GOLDMAN_CL_REGULATED;
    double m_dECl = 0.0; // mV
    double m_dClIn = 75.0;
    double m_dClOut = 560.0;
    double m_dPCl = 0.45;
    double m_dEK = 0.0;
    double m_dKIn = 400.0;
    double m_dKOut = 20.0;
    double m_dPK = 1.0;
    double m_dENa = 0.0;
    double m_dNaIn = 50.0;
    double m_dNaOut = 440.0;
    double m_dPNa = 0.04;
    double m_dVm = 0.0;
    double m_dTemperature = 20.0; // degrees C
    BOOL m_bIncludeCl = 1;
    BOOL m_bIncludeNa = 1;
    BOOL m_bShowTemperatureGroup = 1;
    BOOL m_bShowMark = 1;
    BOOL m_bShow[GOLDMAN_SHOW_FLAG_COUNT];
    int m_nGraphedIon = GOLDMAN_K_OUT;
};

// The data's dialogs and messages behind plain functions (in
// GoldmanDialogs.cpp), so that the data needs no window system.

// Fills the Hide/Show dialog from the data and runs it; on OK the checks
// are stored and true returned. Cancel changes nothing.
bool RunHideShowGoldmanDialog(CGoldmanData& data);

// Says that the Setup view's annotations are not saved with the document.
void GoldmanAnnotationsNotSaved();
