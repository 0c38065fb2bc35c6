#pragma once
// One membrane channel of the nerve-cell model: a conductance with an
// activation gate m raised to the power p and an inactivation gate h raised
// to the power q, whose voltage dependence is one of four equation kinds:
//   0 pre-defined var/tau (Boltzmann steady state and bell-shaped time
//     constant), 1 pre-defined alpha/beta (three rate types), 2 user-defined
//     var/tau formulas, 3 user-defined alpha/beta formulas.
// It may depend on internal calcium and take a calcium equilibrium
// potential. The run engine asks for the steady state at the start, steps
// the gates and asks for the current; with g_bUseLookupTables on, steady
// states and time constants come from 2000-point tables over -130 to
// +69.9 mV, built on first use. The record is the channel's part of the
// document and the whole of a .chn file. No window system: messages and the
// table build's progress go through ChannelMessages.
// Voltages in mV, times in ms, conductances in mS/cm2.

#include <array>
#include <memory>
#include <string>

#include "channels/Formula.h"
#include "platform/archive/Serializable.h"
#include "platform/core/Types.h"

class CArchive;
class CChannelPropsDlg;

// Lookup tables are in use for every channel (set per run by the engine;
// a cancelled or failed build clears it).
extern BOOL g_bUseLookupTables;
// External calcium of the run, for the calcium equilibrium potential.
extern double g_dCaOut;

// A pre-defined rate equation: type 1 A/(exp(u)+1), 2 A exp(u), any other
// A(V+B)/(exp(u)-1), with u = (V+B)/C.
struct RateSet {
    int nType = 3;
    double dA = 0.0, dB = 0.0, dC = 0.0;
    bool operator==(const RateSet&) const = default;
};

// The eight formulas in stored order.
enum ChannelFormula {
    FORMULA_ALPHA_M = 0,
    FORMULA_BETA_M,
    FORMULA_ALPHA_H,
    FORMULA_BETA_H,
    FORMULA_M_INF,
    FORMULA_TAU_M,
    FORMULA_H_INF,
    FORMULA_TAU_H,
    kChannelFormulaCount
};

// Everything the Channel Properties dialog edits, as the caller fills it
// from a channel and stores it back.
struct ChannelEdit {
    int nEquationKind = 1;
    BOOL bVarTauOK = FALSE, bUserVarTauOK = FALSE, bAlphaBetaOK = FALSE, bUserAlphaBetaOK = FALSE;
    std::string strName, strMnemonic;
    int nVariableE = 0;
    BOOL bCarriesCalcium = FALSE;
    double dE = 0.0, dGMax = 0.0;
    int nCaDependence = 0;
    double dCaSaturation = 0.0;
    double dActVMid = 0.0, dActSlope = 0.0, dActTauMax = 0.0;
    double dInactVMid = 0.0, dInactSlope = 0.0, dInactTauMax = 0.0;
    RateSet rates[4]; // alpha m, beta m, alpha h, beta h
    std::string formulas[kChannelFormulaCount];
    int nP = 0, nQ = 0;
    COLORREF colour = 0;
};

class CChannel : public Serializable {
    DECLARE_SERIAL(CChannel)
public:
    static constexpr int kTableSize = 2000;
    static constexpr const char* kTag = "Neuron Model Channel";
    static constexpr const char* kLegacyBanner =
        "Voltaris for Windows: Neuron channel description file version 2.0a";

    // The defaults: a fast sodium channel with pre-defined alpha/beta rates.
    CChannel();
    // A temporary channel made from the values being edited in the Channel
    // Properties dialog, for its Graph and Test Eq buttons: it compiles the
    // formulas of its kind and never builds lookup tables.
    explicit CChannel(const CChannelPropsDlg& dlg);
    explicit CChannel(const ChannelEdit& values);
    ~CChannel() override;
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    // The pre-defined rate equations; 1e-7 for type 3 at V = -B exactly.
    static double CalcRate(double V, double A, double B, double C, int nType);
    static double CalcRate(double V, const RateSet& r) {
        return CalcRate(V, r.dA, r.dB, r.dC, r.nType);
    }

    // Rates, steady states and time constants at V, and the gates at their
    // steady states. Builds the lookup tables first when they are in use and
    // not built. FALSE (after a message) when the build fails or a steady
    // state lies outside 0..1 or a time constant is negative or not finite.
    BOOL SetSteadyState(double V);
    // Steady states and time constants at V, from the tables when in use.
    void CalcInfAndTau(double V);
    // Advances m and h over dt at the fixed potential V (exponential Euler).
    void Step(double V, double dt);
    // The conductance into *pG and the current into *pI; returns g x E.
    double CalcCurrent(double V, double* pG, double* pI, double CaIn);
    // Fills the four tables from -130 mV in steps of 0.1 mV behind a
    // progress window; FALSE when a steady state fails, TRUE when done or
    // cancelled (cancelling switches the tables off).
    BOOL BuildLookupTable();
    // The table entry of V: trunc((V + 130) x 10), clamped to 0..1999.
    static int TableIndex(double V);
    bool UsingTables() const { return g_bUseLookupTables && m_bTablesBuilt && !m_bTemporary; }
    bool IsTemporary() const { return m_bTemporary; }

    // Compiles the formulas the equation kind uses (alpha/beta for kind 3,
    // var/tau for kind 2); FALSE when one fails (after its message).
    BOOL CompileFormulas();

    ChannelEdit GetEdit() const;
    // Stores edited values (name and mnemonic only with bIdentity), compiles
    // the formulas of the kind and drops the tables built for the old
    // equations.
    void StoreEdit(const ChannelEdit& values, BOOL bIdentity);

    // The channel record (document and .chn file).
    void Serialize(CArchive& ar) override;
    // The old-generation record of an old nerve-cell file: FALSE, after a
    // message and with nothing more read, when its banner is not the one
    // expected; the caller then gives up the file.
    BOOL ReadLegacy(CArchive& ar);

    // A .chn file: one channel record and nothing else. Reading makes a new
    // channel, kept only when the whole record was read. Both throw
    // CArchiveException (a file that cannot be opened, a damaged record).
    static std::unique_ptr<CChannel> ReadFile(const std::string& path);
    void WriteFile(const std::string& path);

    // Stored and edited.
    int m_nEquationKind = 1;
    BOOL m_bVarTauOK = FALSE;
    BOOL m_bUserVarTauOK = FALSE;
    BOOL m_bAlphaBetaOK = TRUE;
    BOOL m_bUserAlphaBetaOK = FALSE;
    std::string m_strName = "Fast Na channel";
    std::string m_strMnemonic = "Na";
    BOOL m_bActive = TRUE;
    BOOL m_bDrugBlocked = FALSE; // set per run from the drugs; not stored
    int m_nVariableE = 0;        // 1: E from the calcium concentrations
    BOOL m_bCarriesCalcium = FALSE;
    double m_dE = 45.0;
    double m_dGMax = 120.0;
    int m_nCaDependence = 0; // 0 independent, 1 calcium-activated, 2 calcium-inactivated
    double m_dCaSaturation = 150.0;
    double m_dActVMid = -44.0, m_dActSlope = 10.0, m_dActTauMax = 0.3;
    double m_dInactVMid = -68.0, m_dInactSlope = -6.5, m_dInactTauMax = 25.0;
    RateSet m_alphaM{3, -0.1, 45.0, -10.0};
    RateSet m_betaM{2, 4.0, 70.0, -18.0};
    RateSet m_alphaH{2, 0.07, 70.0, -20.0};
    RateSet m_betaH{1, 1.0, 40.0, -10.0};
    CFormula m_formula[kChannelFormulaCount];
    int m_nP = 3; // 0: no activation gate
    int m_nQ = 1; // 0: no inactivation gate
    COLORREF m_colour = RGB(128, 0, 0);
    // Trace display flags by clamp mode (0 current clamp, 1 voltage clamp).
    BOOL m_bShowCurrent[2] = {TRUE, TRUE};
    BOOL m_bShowConductance[2] = {TRUE, TRUE};
    BOOL m_bShowActivation[2] = {TRUE, TRUE};

    // Run state, at the last potential evaluated.
    double m_dAlphaM = 0.0, m_dBetaM = 0.0, m_dAlphaH = 0.0, m_dBetaH = 0.0;
    double m_dM = 0.0, m_dH = 0.0;
    double m_dMInf = 0.0, m_dHInf = 0.0;
    double m_dTauM = 0.0, m_dTauH = 0.0;

    std::array<double, kTableSize> m_mInfTable{};
    std::array<double, kTableSize> m_tauMTable{};
    std::array<double, kTableSize> m_hInfTable{};
    std::array<double, kTableSize> m_tauHTable{};
    BOOL m_bTablesBuilt = FALSE;

private:
    void ComputeSteady(double V);
    BOOL CheckSteady() const;
    void Assign(const ChannelEdit& v, BOOL bIdentity);

    bool m_bTemporary = false;
};
