/*
 * Edits one set of neuron properties and the range of neurons they apply to. The constructor keeps
 * its own copy in m_props and builds the controls; DoDataExchange then moves values between the
 * two in both directions and checks the limits. Fifteen of the numeric fields come from the
 * kParams table, whose index also gives the control ID, so layout and exchange stay in step
 * through it. The tonic button hands the first neuron of the range to the onTonicInput callback,
 * if one is set.
 */
#include "models/network/NetworkDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "models/network/NetworkDialogParts.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FormTemplates.h"
#include "scope/ScopeData.h"

using namespace network_dialogs;

// ---- Neuron Properties ----

namespace {
struct ParamRow {
    const char* label;
    double CNetworkNeuronProps::*member;
    double lo, hi;
};
// Row i belongs to control IDC_FIRST_PARAM + i, and the constructor picks rows by position: 0 to 7
// for the basic group, 8 for the calcium conductance, 9 to 11 for activation, 12 to 14 for
// inactivation. A new or moved row means changing those loops too. The two slope ranges have
// opposite signs and both leave out 0.
const ParamRow kParams[15] = {
    {"Resting pot (mV)", &CNetworkNeuronProps::m_dRest, -100, -20},
    {"Relative electrical size", &CNetworkNeuronProps::m_dSize, 0.01, 100},
    {"Membrane time const (ms)", &CNetworkNeuronProps::m_dTauM, 0.1, 100},
    {"Initial threshold (mV)", &CNetworkNeuronProps::m_dThreshold0, -100, 100},
    {"Relative accommodation", &CNetworkNeuronProps::m_dAccommodation, 0, 1},
    {"Accommodation time const (ms)", &CNetworkNeuronProps::m_dTauAccom, 1, 1000},
    {"AHP cond (uS/size)", &CNetworkNeuronProps::m_dAHPCond, 0, 100},
    {"AHP time const (ms)", &CNetworkNeuronProps::m_dTauAHP, 1, 100},
    {"Max Ca cond (uS/size)", &CNetworkNeuronProps::m_dCaCondMax, 0, 500},
    {"Mid-point (mV)", &CNetworkNeuronProps::m_dActMid, -200, 200},
    {"Slope (/mV)", &CNetworkNeuronProps::m_dActSlope, 0.01, 100},
    {"Time const (ms)", &CNetworkNeuronProps::m_dActTau, 1, 100000},
    {"Mid-point (mV)", &CNetworkNeuronProps::m_dInactMid, -200, 200},
    {"Slope (/mV)", &CNetworkNeuronProps::m_dInactSlope, -100, -0.01},
    {"Time const (ms)", &CNetworkNeuronProps::m_dInactTau, 1, 100000},
};
} // namespace

// props is moved into m_props first, because the colour panel below is given the address of
// m_props.m_crID and must refer to the dialog's own copy.
CNeuronPropertiesDlg::CNeuronPropertiesDlg(CNetworkNeuronProps props, QWidget* parent)
    : CDialog(0, parent), m_props(std::move(props)) {
    setWindowTitle("Neuron Properties");
    auto* top = new QGridLayout(this);
    auto* basic = new QGroupBox("BASIC PROPERTIES (this neuron)", this);
    auto* bg = new QGridLayout(basic);
    for (int i = 0; i < 8; ++i)
        RedText(Row(bg, i, 0, kParams[i].label, IDC_FIRST_PARAM + i, basic));
    top->addWidget(basic, 0, 0, 2, 1);
    auto* global = new QGroupBox("GLOBAL PROPERTIES (all neurons)", this);
    auto* gg = new QGridLayout(global);
    const std::pair<const char*, int> globals[] = {
        {"AHP equil pot (mV)", IDC_AHP_EQUIL},
        {"Spike peak (mV)", IDC_PEAK},
        {"Spike \"strength\"", IDC_STRENGTH},
        {"Ca equil pot (mV)", IDC_CA_EQUIL},
        {"Absolute refractory period (ms)", IDC_REFRACTORY}};
    for (int i = 0; i < 5; ++i)
        RedText(Row(gg, i, 0, globals[i].first, globals[i].second, global));
    top->addWidget(global, 0, 1);
    auto* burst = new QGroupBox("BURSTING PROPERTIES (this neuron)", this);
    auto* bb = new QGridLayout(burst);
    RedText(Row(bb, 0, 0, kParams[8].label, IDC_FIRST_PARAM + 8, burst));
    bb->addWidget(new QLabel("Activation", burst), 1, 0);
    bb->addWidget(new QLabel("Inactivation", burst), 1, 2);
    // Activation and inactivation sit side by side: for i = 1 the left field is row 10 of the
    // table and the right one row 13.
    for (int i = 0; i < 3; ++i) {
        RedText(Row(bb, 2 + i, 0, kParams[9 + i].label, IDC_FIRST_PARAM + 9 + i, burst));
        RedText(Row(bb, 2 + i, 2, kParams[12 + i].label, IDC_FIRST_PARAM + 12 + i, burst));
    }
    top->addWidget(burst, 1, 1);
    auto* id = new QGroupBox("ID", this);
    auto* ig = new QGridLayout(id);
    ig->addWidget(new QLabel("Description", id), 0, 0);
    auto* desc = Edit(id, IDC_DESCRIPTION, 140);
    desc->setMaxLength(20);
    RedText(desc);
    ig->addWidget(desc, 0, 1, 1, 3);
    ig->addWidget(new QLabel("Apply to neuron", id), 1, 0);
    auto* from = Edit(id, IDC_FROM, 50);
    RedText(from);
    ig->addWidget(from, 1, 1);
    ig->addWidget(new QLabel("to", id), 1, 2);
    auto* to = Edit(id, IDC_TO, 50);
    RedText(to);
    ig->addWidget(to, 1, 3);
    ig->addWidget(
        SetControlID(new QLabel(QString("(Max ID = %1)").arg(m_props.m_nMax), id), IDC_MAX), 1, 4);
    m_pPanel =
        new CColourPanel(m_props.m_palette, &m_props.m_crID, CScopeData::kDefaultPalette, id);
    ig->addWidget(m_pPanel, 2, 0, 1, 5);
    auto* tonic = SetControlID(new QPushButton("Tonic input", id), IDC_TONIC);
    ig->addWidget(tonic, 3, 0);
    top->addWidget(id, 2, 0, 1, 2);
    top->addWidget(CreateOkCancel(), 3, 0, 1, 2);
    // The fields are read and checked first, so the callback gets the number now typed in the
    // "from" field; if a check fails it is not called.
    connect(tonic, &QPushButton::clicked, this, [this] {
        if (UpdateData(true) && onTonicInput) onTonicInput(m_props.m_nFrom);
    });
    // Leaving "from" checks the fields at once.
    connect(from, &QLineEdit::editingFinished, this, [this] { UpdateData(true); });
}

// The description has to be in m_strDescription before the base call, so that it is there when the
// fields are filled.
bool CNeuronPropertiesDlg::OnInitDialog() {
    m_strDescription = Latin(m_props.m_strDescription);
    return CDialog::OnInitDialog();
}

void CNeuronPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    for (int i = 0; i < 15; ++i) {
        DDX_Text(pDX, IDC_FIRST_PARAM + i, m_props.*kParams[i].member);
        DDV_MinMaxDouble(pDX, m_props.*kParams[i].member, kParams[i].lo, kParams[i].hi);
    }
    DDX_Text(pDX, IDC_AHP_EQUIL, m_props.m_dAHPEquil);
    DDV_MinMaxDouble(pDX, m_props.m_dAHPEquil, -150, -10);
    DDX_Text(pDX, IDC_PEAK, m_props.m_dSpikePeak);
    DDV_MinMaxDouble(pDX, m_props.m_dSpikePeak, -30, 50);
    DDX_Text(pDX, IDC_STRENGTH, m_props.m_dSpikeStrength);
    DDV_MinMaxDouble(pDX, m_props.m_dSpikeStrength, 1, 1000);
    DDX_Text(pDX, IDC_CA_EQUIL, m_props.m_dCaEquil);
    DDV_MinMaxDouble(pDX, m_props.m_dCaEquil, -100, 500);
    DDX_Text(pDX, IDC_REFRACTORY, m_props.m_dRefractory);
    DDV_MinMaxDouble(pDX, m_props.m_dRefractory, 1, 50);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDV_MaxChars(pDX, m_strDescription, 20);
    DDX_Text(pDX, IDC_FROM, m_props.m_nFrom);
    // max keeps the limits from crossing: with m_nTo at 0 they are 1 and 1.
    DDV_MinMaxInt(pDX, m_props.m_nFrom, 1, std::max(1, m_props.m_nTo));
    DDX_Text(pDX, IDC_TO, m_props.m_nTo);
    // The lower limit is the "from" value exchanged just above, so a range of one neuron is
    // accepted and a backward one refused.
    DDV_MinMaxInt(pDX, m_props.m_nTo, m_props.m_nFrom, std::max(m_props.m_nFrom, m_props.m_nMax));
    // The text is converted back only when saving and when no field has failed, so a refused entry
    // leaves the stored description as it was.
    if (pDX->m_bSaveAndValidate && !pDX->Failed())
        m_props.m_strDescription = Ansi(m_strDescription);
}

// ---- for the checks that walk every dialog ----

void RegisterNeuronPropertiesDialogForms() {
    FormTemplates::Register("CNeuronPropertiesDlg", [] {
        return FormInstance::Of(std::make_unique<CNeuronPropertiesDlg>(CNetworkNeuronProps()));
    });
}
