#pragma once
// The configure-view dialogs: per model, the check boxes and radio groups
// that choose which parameter groups its Setup view shows. Each is a modal
// data holder: the model fills the members, runs the dialog and reads them
// back after OK; the network one also checks its grid spacing.

#include "platform/ui/Dialog.h"

class CCableConfigDlg : public CDialog {
    Q_OBJECT
public:
    explicit CCableConfigDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bDerived = 0;  // 1148 "Derived electrical parameters"
    int m_bDiameter = 0; // 1146 "Diameter"
    int m_bSpecific = 0; // 1147 "Specific electrical parameters"
};

class CGoldmanConfigDlg : public CDialog {
    Q_OBJECT
public:
    explicit CGoldmanConfigDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bShowTemperature = 0; // 1305
    int m_nIons = 0;            // 1004 Na, K and Cl; 1005 Na and K; 1006 K
};

class CHHConfigDlg : public CDialog {
    Q_OBJECT
public:
    explicit CHHConfigDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bDrugs = 0;              // 1048
    int m_bIonConcentrations = 0;  // 1046
    int m_bMembraneProperties = 0; // 1047
    int m_bPatchCount = 0;         // 520
    int m_bTemperature = 0;        // 521
    int m_nStimulusDisplay = -1;   // 1044 both modes, 1045 selected only; -1 none
};

class CNetworkConfigDlg : public CDialog {
    Q_OBJECT
public:
    explicit CNetworkConfigDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bShowDrugs = 0;   // 1201
    int m_bShowGrid = 0;    // 1198
    int m_bSnapToGrid = 0;  // 1199
    int m_nGridSpacing = 0; // 1200, 10 to 200
};

class CNeuronConfigDlg : public CDialog {
    Q_OBJECT
public:
    explicit CNeuronConfigDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bCaExt = 0;            // 1018 "[Ca] ext"
    int m_bDrugs = 0;            // 1048
    int m_bPassive = 0;          // 1326
    int m_bInternalCa = 0;       // 1327
    int m_nActiveChannels = -1;  // 1004 full details .. 1007 none; -1 none chosen
    int m_nStimulusDisplay = -1; // 1329 both modes, 1330 selected only; -1 none
    int m_bSize = 0;             // 1328
};

class CPatchSetupDisplayDlg : public CDialog {
    Q_OBJECT
public:
    explicit CPatchSetupDisplayDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bAllowChangeModel = 0; // 1371
};

// Registers the dialog templates of ConfigDialogs.cpp (FormTemplates.h).
void RegisterConfigDialogsForms();
