#pragma once
// The nerve-cell Setup view: a form around a drawn schematic of the cell in
// its bath, with the current-clamp pulses and the voltage-clamp protocol,
// the diameter, the external calcium, the drugs, the list of the cell's
// channels with Graph, Props and Block, the Passive and Int Ca dialogs and
// the Channels and Drugs menus. Fields are checked against their ranges as
// they lose the focus and then stored into the model data.

#include <QListWidget>
#include <vector>

#include "framework/BaseView.h"

class CDataExchange;
class CNeuronData;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Control ids of the form.
enum SetupNeuronControl {
    IDC_NS_PULSE1_AMP = 500,
    IDC_NS_PULSE2_AMP = 501,
    IDC_NS_PULSE1_DUR = 502,
    IDC_NS_PULSE2_DUR = 503,
    IDC_NS_PULSE1_RAMP = 504,
    IDC_NS_PULSE2_RAMP = 505,
    IDC_NS_PULSE1_DELAY = 506,
    IDC_NS_PULSE2_DELAY = 507,
    IDC_NS_HOLD_POT = 510,
    IDC_NS_CLAMP1_POT = 511,
    IDC_NS_CLAMP2_POT = 512,
    IDC_NS_HOLD_DUR = 513,
    IDC_NS_CLAMP1_DUR = 514,
    IDC_NS_CLAMP2_DUR = 515,
    IDC_NS_CLAMP1_RAMP = 516,
    IDC_NS_CLAMP2_RAMP = 517,
    IDC_NS_INTERVAL = 518,
    IDC_NS_DIAMETER = 1199,
    IDC_NS_CA_OUT = 1018,
    IDC_NS_CURRENT_CLAMP = 1039,
    IDC_NS_VOLTAGE_CLAMP = 1005,
    IDC_NS_CADMIUM = 1366,
    IDC_NS_DRUG1 = 1185, // to 1189
    IDC_NS_PLUS_DRUGS = 1177,
    IDC_NS_CHANNELS = 1469,
    IDC_NS_GRAPH = 1033,
    IDC_NS_PROPS = 1032,
    IDC_NS_BLOCK = 1031,
    IDC_NS_PASSIVE = 1234,
    IDC_NS_INT_CA = 1158,
    IDC_NS_CA_LABEL = 1181,
    IDC_NS_DIAM_LABEL = 265,
    IDC_NS_DIAM_UNIT = 266,
    IDC_NS_SYNAPSE_TEXT = 1194,
    IDC_NS_SYNAPSE_LETTERS = 1231,
    IDC_NS_MODE_GROUP = 1323,
    IDC_NS_CC_GROUP = 1324,
    IDC_NS_VC_GROUP = 1325,
};

// The owner-drawn channel list: each item in its channel's colour, the
// selected one framed in black.
class CChannelListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CChannelListBox(QWidget* parent = nullptr);
    CNeuronData* m_pData = nullptr;
};

class CSetupNeuron : public CVoltarisBaseView {
    Q_OBJECT
public:
    CSetupNeuron();
    ~CSetupNeuron() override;

    CNeuronData* NeuronData() const;

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDataReleased() override;
    void OnDraw(CDC* pDC) override;
    bool IsEditControl(int nID) const override;
    void ApplyViewConfiguration() override;
    void OnActivateView(bool active) override;

    void DoDataExchange(CDataExchange* pDX) override;
    bool StoreField(int nID) override;

    void FillChannelList();
    // The list item of channel c (0-based), as FillChannelList makes it.
    QString ChannelItemText(int c) const;
    void EditChannelAt();
    void OnBlock();
    void OnGraph();
    void OnClampRadio(int mode);
    void SetClampControls();
    void ShowClampGroup();
    void UpdateDrugText();
    void OnDrugCheck();
    void OnPassive();
    void OnIntCa();
    void OnConfigure();
    void OnDefineDrugs();
    void OnChannelAdd();
    void OnChannelDel();
    void OnChannelLoad();
    void OnChannelSave();
    void OnStart();
    // Channels may be added, deleted or loaded: not while a run exists.
    static bool ChannelListEditable();

    CChannelListBox* ChannelList() const { return m_pList; }
    bool IsClampGroupMoved() const { return m_bMoved; }

    // The form's copy of the clamp mode and the drugs.
    int m_nClampMode = 0;
    int m_bCadmium = 0;
    int m_bDrug[5] = {};

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void CreateForm();
    void CopyFromData(bool bProtocolOnly);
    int SelectedChannel() const;
    bool NoSelectionMessage() const;
    void UpdateBlockCaption();
    void RepaintSynapseArea();
    void ApplyEditColours();

    CChannelListBox* m_pList = nullptr;
    bool m_bMoved = true;
    int m_nShift = 0;
    CRect m_rcMode, m_rcCC, m_rcVC;
    std::vector<QWidget*> m_ccGroup, m_vcGroup;
};
