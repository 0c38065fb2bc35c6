#pragma once
// The nerve-cell synapse pane: the cell with the terminals of its active
// synapses, and for each of the five synapses its description, an Active
// check, the latency, a repeat check with its interval and a Props button
// opening the Synaptic Properties dialog, which edits the rest.

#include "framework/BaseView.h"
#include "models/neuron/NeuronData.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QLineEdit;

// Control ids, synapse A first.
constexpr int IDC_SYN_DESCRIPTION = 1112; // to 1116
constexpr int IDC_SYN_LATENCY = 1119;     // to 1123
constexpr int IDC_SYN_INTERVAL = 1124;    // to 1128
constexpr int IDC_SYN_PROPS = 1129;       // to 1133
constexpr int IDC_SYN_ACTIVE = 1333;      // to 1337
constexpr int IDC_SYN_REPEAT = 1338;      // to 1342
constexpr int IDC_SYN_GROUP = 1344;

class CSynapticPropsDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDC_DESCRIPTION = 1209,
        IDC_DURATION = 1111,
        IDC_E = 1029,
        IDC_AMPLITUDE = 1110,
        IDC_FAC_RATE = 1107,
        IDC_FAC_TAU = 1108,
        IDC_VOLTAGE_DEP = 1339,
        IDC_CA_FOR_MAX = 1139,
        IDC_SQUARE = 1004,
        IDC_ALPHA = 1005,
        IDC_BLOCK_A = 1187,
        IDC_BLOCK_C = 1188,
        IDC_UNBLOCK_A = 1185,
        IDC_UNBLOCK_C = 1186,
        IDC_CA_PROPORTION = 1112,
        IDC_MEAN_CONTENT = 1141,
        IDC_POOL = 1142,
        IDC_INCREASE = 1340,
        IDC_DECREASE = 1341,
        IDC_CA_DEPENDENT = 1343,
        IDC_QUANTAL = 1342,
        IDC_SWATCH = 1130,
        IDC_COLOUR = 1039,
        IDC_PICTURE = 115
    };

    explicit CSynapticPropsDlg(QWidget* pParent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // From the synapse and the shared release settings; the interval is the
    // pane's (the duration's upper limit).
    void LoadFrom(const CSynapse& s, double dRepeatInterval);
    void StoreTo(CSynapse& s) const;

    void OnIncrease();
    void OnDecrease(bool bNote = true);
    void EnableDependents();

    QString m_strDescription;
    double m_dDuration = 0.0, m_dE = 0.0, m_dAmplitude = 0.0, m_dFacRate = 0.0, m_dFacTau = 0.0;
    int m_bVoltageDependent = 0;
    double m_dCaForMax = 0.0; // mM
    int m_nWaveform = 0;      // 0 square, 1 alpha
    double m_dBlockA = 0.0, m_dBlockC = 0.0, m_dUnblockA = 0.0, m_dUnblockC = 0.0;
    double m_dCaProportion = 0.0;
    double m_dMeanContent = 0.0;
    int m_nPool = 0;
    int m_nKind = 0; // 0 increase, 1 decrease
    int m_bCaDependent = 0;
    int m_bQuantal = 0;
    double m_dRepeatInterval = 50.0;
    COLORREF m_colour = 0;
};

class CNeuronSynapseView : public CVoltarisBaseView {
    Q_OBJECT
public:
    CNeuronSynapseView();
    ~CNeuronSynapseView() override;

    CNeuronData* NeuronData() const;

    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDraw(CDC* pDC) override;
    void ApplyViewConfiguration() override;
    bool IsEditControl(int nID) const override;

    void SetSynapseEditable(int k);
    void OnActive(int k);
    void OnRepeat(int k);
    void OnProps(int k);
    void OnStart();
    // Validates one latency or interval field and stores it; false (after
    // the message) when refused.
    bool StoreField(int nID) override;

private:
    void CreateForm();
    void Refresh();
};

// Registers the dialog templates of SynapseView.cpp (FormTemplates.h).
void RegisterSynapseViewForms();
