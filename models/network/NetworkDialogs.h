#pragma once
// The network's dialogs: neuron properties, tonic input, synaptic connexion,
// the three synaptic type dialogs on one base, drugs, multiple neurons,
// Hide/Show, the editor's configuration, colour mapping, and the Results
// view's trace setups, speed, critical period and Hebb memory list. Each
// exchanges and validates its own fields; the openers fill and store them.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "framework/ColourSwatch.h"
#include "framework/ConfigDialogs.h"
#include "models/network/NetworkData.h"
#include "platform/ui/Dialog.h"
#include "scope/SpeedDlg.h"
#include "scope/TraceSetupDlg.h"

class QListWidget;
class QPushButton;
class QLabel;

class CNeuronPropertiesDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_FIRST_PARAM = 1100; // + parameter index 0..14
    static constexpr int IDC_AHP_EQUIL = 1120, IDC_PEAK = 1121, IDC_STRENGTH = 1122,
                         IDC_CA_EQUIL = 1123, IDC_REFRACTORY = 1124, IDC_DESCRIPTION = 1125,
                         IDC_FROM = 1126, IDC_TO = 1127, IDC_MAX = 1128, IDC_TONIC = 1129;
    CNeuronPropertiesDlg(CNetworkNeuronProps props, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CNetworkNeuronProps m_props;
    // "Tonic input" opens the tonic dialog for neuron "from" through this.
    std::function<void(int nFrom)> onTonicInput;

private:
    QString m_strDescription;
    CColourPanel* m_pPanel = nullptr;
};

class CTonicInputDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1130, IDC_FREQUENCY = 1131, IDC_REGULAR = 1132,
                         IDC_RANDOM = 1133, IDC_CURRENT = 1134, IDC_NOISE = 1135, IDC_FROM = 1136,
                         IDC_TO = 1137, IDC_MAX = 1138;
    CTonicInputDlg(const CNetworkData* pData, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QString LineText(int t) const;

    double m_dFrequency[kNetworkTypeCount] = {};
    int m_nRandom[kNetworkTypeCount] = {};
    double m_dCurrent = 0.0, m_dNoise = 0.0;
    int m_nFrom = 1, m_nTo = 1, m_nMax = 1;

private:
    void StoreSelected();
    void ShowSelected();
    const CNetworkData* m_pData;
    QListWidget* m_pList = nullptr;
    int m_nSelected = 0;
};

class CSynapticConnexionDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_SOURCE = 1140, IDC_TARGET = 1141, IDC_DELAY = 1142, IDC_SPIKING = 1143,
                         IDC_NONSPIKING = 1144, IDC_ELECTRICAL = 1145, IDC_LETTER = 1146,
                         IDC_DESCRIPTION = 1147, IDC_VIEW_TYPES = 1148;
    CSynapticConnexionDlg(CNetworkData* pData, BOOL bAllowTypes, BOOL bMemory,
                          QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void FillFrom(const CNetworkConnexion& c);
    void StoreTo(CNetworkConnexion& c) const;

    int m_nSource = 1, m_nTarget = 1, m_nKind = 0;
    double m_dDelay = 0.0;
    QString m_strLetter = "a";

private:
    void ShowDescription();
    void OnViewTypes();
    CNetworkData* m_pData;
    BOOL m_bAllowTypes, m_bMemory;
};

// The base of the three type dialogs: the list of the 26 types, the colour
// panel and the fields of the selected type, each kept in its own copy.
class CSynapseTypeDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1150, IDC_DESCRIPTION = 1151, IDC_FIELD = 1160; // + field index
    CSynapseTypeDlg(int nKind, CNetworkSynapse* const* pTypes, const COLORREF* pPalette,
                    QWidget* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QString LineText(int t) const;
    int Selected() const { return m_nSelected; }
    void SelectRow(int row);
    // The row each kind's dialog opens on (the last confirmed with OK).
    static int& RememberedRow(int nKind);

    COLORREF m_palette[kNetworkPaletteSize];
    COLORREF m_crID = 0;
    BOOL m_bMemory = 0; // the spiking dialog's memory question
    bool m_bInitialised = false;

    // Field i of the kind: a double member, or a flag for a check box.
    struct Field {
        const char* label;
        bool flag;
    };

protected:
    virtual int FieldCount() const = 0;
    virtual Field FieldAt(int i) const = 0;
    virtual double* DoubleAt(CNetworkSynapse& t, int i) const = 0;
    virtual BOOL* FlagAt(CNetworkSynapse& t, int i) const = 0;
    void Build(const char* title);
    void Load(int t);
    bool Store();

    int m_nKind;
    CNetworkSynapse* const* m_pTypes;
    QListWidget* m_pList = nullptr;
    CColourPanel* m_pPanel = nullptr;
    int m_nSelected = 0;
    QString m_strDescription;
    double m_dField[16] = {};
    int m_bField[16] = {};
};

class CSpikingTypesDlg : public CSynapseTypeDlg {
    Q_OBJECT
public:
    CSpikingTypesDlg(CNetworkSpikingSynapse* pTypes, const COLORREF* pPalette, BOOL bMemory,
                     QWidget* parent = nullptr);

protected:
    int FieldCount() const override { return 16; }
    Field FieldAt(int i) const override;
    double* DoubleAt(CNetworkSynapse& t, int i) const override;
    BOOL* FlagAt(CNetworkSynapse& t, int i) const override;

private:
    CNetworkSynapse* m_ptrs[kNetworkTypeCount];
};

class CNonSpikingTypesDlg : public CSynapseTypeDlg {
    Q_OBJECT
public:
    CNonSpikingTypesDlg(CNetworkNonSpikingSynapse* pTypes, const COLORREF* pPalette,
                        QWidget* parent = nullptr);

protected:
    int FieldCount() const override { return 4; }
    Field FieldAt(int i) const override;
    double* DoubleAt(CNetworkSynapse& t, int i) const override;
    BOOL* FlagAt(CNetworkSynapse&, int) const override { return nullptr; }

private:
    CNetworkSynapse* m_ptrs[kNetworkTypeCount];
};

class CElectricalTypesDlg : public CSynapseTypeDlg {
    Q_OBJECT
public:
    CElectricalTypesDlg(CNetworkElectricalSynapse* pTypes, const COLORREF* pPalette,
                        QWidget* parent = nullptr);

protected:
    int FieldCount() const override { return 4; }
    Field FieldAt(int i) const override;
    double* DoubleAt(CNetworkSynapse& t, int i) const override;
    BOOL* FlagAt(CNetworkSynapse&, int) const override { return nullptr; }

private:
    CNetworkSynapse* m_ptrs[kNetworkTypeCount];
};

// Opens the types dialog of a kind on copies of the network's types (with
// the kind's palette when pPalette is given); on OK the copies, the palette
// and, after the memory question, the memory flags go back. True on OK.
bool EditSynapseTypes(CNetworkData& net, int nKind, COLORREF* pPalette, QWidget* parent);

// The Hide/Show dialog on the network's ten permission flags; true on OK,
// when the flags took the dialog's checks.
bool RunHideShowNetworkDialog(CNetworkData& data);

class CNetworkDrugsDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_FIRST = 1170; // + 4 x drug + column
    explicit CNetworkDrugsDlg(QWidget* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    QString m_str[kNetworkDrugCount][4];
};

class CAddMultipleNeuronsDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_COUNT = 1190;
    explicit CAddMultipleNeuronsDlg(QWidget* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    int m_nCount = 5;
};

class CHideShowNetworkDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_FIRST = 1195; // + check index 0..9
    explicit CHideShowNetworkDlg(QWidget* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    // Connexions, neuron properties, synaptic types, drug properties, add/del,
    // zap, trace edit, mode switch, annotations, datum lines.
    int m_bCheck[10] = {};
};

class CColourMappingDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_POT_MAX = 1204, IDC_POT_MIN = 1205, IDC_COND_MAX = 1206,
                         IDC_COND_MIN = 1207, IDC_SCALE = 1208;
    explicit CColourMappingDlg(QWidget* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    double m_dCondMin = -1.0, m_dPotMin = -70.0, m_dCondMax = 4.0, m_dPotMax = -40.0;
};

// One row an axis, each axis with its one trace's neuron and colour.
class CNetworkTraceSetupDlg : public CTraceSetupDlg {
    Q_OBJECT
public:
    static constexpr int IDC_SHOW = 1341, IDC_SIZE = 1351, IDC_NEURON = 1361,
                         IDC_COLOUR = 1371; // + axis
    CNetworkTraceSetupDlg(const CNetworkData& data, BOOL bEditable, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The Results view refuses a setup without an axis, and only when it
    // would change the axes (a colour alone still applies).
    void OnOK() override { CDialog::OnOK(); }
    // 1-based.
    int m_nNeuron[kNetworkTraceCount] = {};
    int m_nNeurons = 1000;
};

// "Spike v Time" and "Voltage v Neuron": a colour radio and a marker radio.
class CModeSetupDlg : public CDialog {
    Q_OBJECT
public:
    CModeSetupDlg(bool bProfile, QWidget* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    int m_nColour = -1, m_nMarker = -1;

private:
    bool m_bProfile;
};

class CNetworkSpeedDlg : public CTimeStepDlg {
    Q_OBJECT
public:
    static constexpr int IDC_TIME_STEP = 1002, IDC_SLOW_DOWN = 1105;
    explicit CNetworkSpeedDlg(QWidget* parent = nullptr);
};

class CCriticalPeriodDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_START = 1373, IDC_END = 1374;
    explicit CCriticalPeriodDlg(QWidget* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    double m_dStart = 0.0, m_dEnd = 1.0;
};

class CHebbMemoryDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_TEXT = 1374, IDC_COPY = 1005;
    CHebbMemoryDlg(const QString& text, QWidget* parent = nullptr);
    // The list's text: one line per Hebbian connexion.
    static QString MemoryText(const CNetworkData& net);
};

// Registers the dialog templates of NeuronPropertiesDialog.cpp (FormTemplates.h).
void RegisterNeuronPropertiesDialogForms();

// Registers the dialog templates of ConnexionDialog.cpp (FormTemplates.h).
void RegisterConnexionDialogForms();

// Registers the dialog templates of SynapseTypeDialogs.cpp (FormTemplates.h).
void RegisterSynapseTypeDialogsForms();

// Registers the dialog templates of NetworkDataDialogs.cpp (FormTemplates.h).
void RegisterNetworkDataDialogsForms();

// Registers the dialog templates of ResultsNetworkDialogs.cpp (FormTemplates.h).
void RegisterResultsNetworkDialogsForms();
