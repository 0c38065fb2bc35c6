#pragma once
// "Channel Properties": every user-settable property of one channel, with
// the equations of the chosen kind edited in one of four panes laid over
// one place of the dialog. Graph plots the equations being edited and Test
// Eq evaluates them at one potential, both on a temporary channel made from
// the dialog. The caller fills the dialog from a channel (SetValues) and
// stores Values() back on OK (CChannel::StoreEdit).

#include <QString>
#include <memory>

#include "channels/Channel.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Wnd.h"

class CColourSwatch;
class CDataExchange;
class QLabel;
class QLineEdit;

// A pane: a child form with its own members and data exchange.
class CChannelPane : public QWidget, public Wnd {
    Q_OBJECT
public:
    CChannelPane(UINT nIDTemplate, QWidget* pParent);
    UINT TemplateID() const { return m_nIDTemplate; }
    bool UpdateData(bool bSaveAndValidate = true);
    virtual void DoDataExchange(CDataExchange* pDX) = 0;
    QWidget* GetControl(int id) const;

private:
    UINT m_nIDTemplate;
};

// Kind 0: the Boltzmann parameters.
class CPreVarTauDlg : public CChannelPane {
    Q_OBJECT
public:
    enum { IDD = 238 };
    explicit CPreVarTauDlg(QWidget* pParent);
    void DoDataExchange(CDataExchange* pDX) override;

    double m_dActVMid = 0, m_dActSlope = 0, m_dActTauMax = 0;
    double m_dInactVMid = 0, m_dInactSlope = 0, m_dInactTauMax = 0;
};

// Kind 1: the four rate sets, in the order alpha m, beta m, alpha h, beta h.
class CPreAlphaBetaDlg : public CChannelPane {
    Q_OBJECT
public:
    enum { IDD = 229 };
    explicit CPreAlphaBetaDlg(QWidget* pParent);
    void DoDataExchange(CDataExchange* pDX) override;

    RateSet m_rates[4];
};

// Kinds 2 and 3: four formula texts with their edits.
class CUserFormulaPane : public CChannelPane {
    Q_OBJECT
public:
    CUserFormulaPane(UINT nIDTemplate, const int ids[4], const char* const labels[2],
                     QWidget* pParent);
    void DoDataExchange(CDataExchange* pDX) override;
    QLineEdit* Edit(int i) const { return m_pEdit[i]; }

    QString m_strFormula[4]; // in the order of the ids given

private:
    int m_ids[4];
    QLineEdit* m_pEdit[4] = {};
};

// Kind 2: m inf 1064, tau m 1066, h inf 1065, tau h 1067.
class CUserVarTauDlg : public CUserFormulaPane {
    Q_OBJECT
public:
    enum { IDD = 187 };
    explicit CUserVarTauDlg(QWidget* pParent);
};

// Kind 3: alpha m 1060, beta m 1061, alpha h 1062, beta h 1063.
class CUserAlphaBetaDlg : public CUserFormulaPane {
    Q_OBJECT
public:
    enum { IDD = 186 };
    explicit CUserAlphaBetaDlg(QWidget* pParent);
};

class CChannelPropsDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 225 };
    enum {
        IDC_FRAME = 1046,
        IDC_GRAPH = 1022,
        IDC_COLOUR = 1023,
        IDC_SWATCH = 1039,
        IDC_TEST_EQ = 1068,
        IDC_GMAX = 1011,
        IDC_P = 1020,
        IDC_Q = 1021,
        IDC_E = 1029,
        IDC_CA_SAT = 1059,
        IDC_CA_CHANNEL = 1054,
        IDC_E_FIXED = 1316,
        IDC_E_CA = 1317,
        IDC_CA_INDEPENDENT = 1318,
        IDC_CA_ACTIVATED = 1319,
        IDC_CA_INACTIVATED = 1320,
        IDC_KIND_PRE_VAR_TAU = 1044,
        IDC_KIND_PRE_ALPHA_BETA = 1045,
        IDC_KIND_USER_VAR_TAU = 1047,
        IDC_KIND_USER_ALPHA_BETA = 1048,
        IDC_OK_VAR_TAU = 1196,
        IDC_OK_ALPHA_BETA = 1197,
        IDC_OK_USER_VAR_TAU = 1198,
        IDC_OK_USER_ALPHA_BETA = 1199,
        IDC_DESCRIPTION = 1209,
        IDC_MNEMONIC = 1084
    };

    explicit CChannelPropsDlg(QWidget* pParent = nullptr);
    ~CChannelPropsDlg() override;

    // The caller's side: fill from a channel, read back after OK. A rate
    // type outside 1 to 3 is shown as 3.
    void SetValues(const ChannelEdit& v);
    ChannelEdit Values() const;

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Button and radio handlers, as a click runs them.
    void OnKind(int nKind);
    void OnVariableE(int nVariableE);
    void OnCaDependence(int nDependence);
    void OnColour();
    void OnGraph();
    void OnTestEq();

    CChannelPane* Pane(int nKind) const { return m_pPane[nKind]; }
    CPreVarTauDlg* PreVarTau() const { return m_pPreVarTau; }
    CPreAlphaBetaDlg* PreAlphaBeta() const { return m_pPreAlphaBeta; }
    CUserVarTauDlg* UserVarTau() const { return m_pUserVarTau; }
    CUserAlphaBetaDlg* UserAlphaBeta() const { return m_pUserAlphaBeta; }

    std::unique_ptr<CChannel> m_pTempChannel; // while Graph or Test Eq runs
    COLORREF m_colour = 0;
    BOOL m_bUserAlphaBetaOK = FALSE, m_bUserVarTauOK = FALSE, m_bVarTauOK = FALSE,
         m_bAlphaBetaOK = FALSE;
    double m_dGMax = 0.0;
    int m_nP = 0, m_nQ = 0;
    double m_dE = 0.0, m_dCaSaturation = 0.0;
    BOOL m_bCarriesCalcium = FALSE;
    int m_nVariableE = 0;
    int m_nCaDependence = 0;
    int m_nEquationKind = 0;
    QString m_strDescription, m_strMnemonic;
    BOOL m_bGraphFirstTime = TRUE;
    double m_dGraphTauMax = 0.0, m_dGraphActABMax = 0.0, m_dGraphInactABMax = 0.0;

private:
    bool ReadPanes(const int order[4]);
    bool CheckFormulas();
    void ShowPane(int nKind);

    CPreVarTauDlg* m_pPreVarTau = nullptr;
    CPreAlphaBetaDlg* m_pPreAlphaBeta = nullptr;
    CUserVarTauDlg* m_pUserVarTau = nullptr;
    CUserAlphaBetaDlg* m_pUserAlphaBeta = nullptr;
    CChannelPane* m_pPane[4] = {};
    CColourSwatch* m_pSwatch = nullptr;
};
