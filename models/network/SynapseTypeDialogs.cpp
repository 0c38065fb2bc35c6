/*
 * Lets the user edit the types of one synapse kind in a modal dialog: a list of types beside
 * description, numeric and flag fields and a colour panel. The base class does the list, loading,
 * storing and closing, while each derived class says which fields exist and where each one lives
 * in its synapse struct. The dialog writes straight into the types it is pointed at as the user
 * moves between rows, so cancelling does not undo those writes by itself. EditSynapseTypes
 * therefore runs it on local copies and copies them back to the network only on OK.
 */
#include "models/network/NetworkDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <algorithm>
#include <iterator>

#include "models/network/NetworkDialogParts.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"
#include "scope/ScopeData.h"

using namespace network_dialogs;

// ---- synaptic types ----

CSynapseTypeDlg::CSynapseTypeDlg(int nKind, CNetworkSynapse* const* pTypes,
                                 const COLORREF* pPalette, QWidget* parent)
    : CDialog(0, parent), m_nKind(nKind), m_pTypes(pTypes) {
    std::copy(pPalette, pPalette + kNetworkPaletteSize, m_palette);
}

// One row per synapse kind, kept in a static array for the life of the program and starting at 0.
// It returns a reference, so OnOK can assign through it, and a kind out of range is clamped to the
// nearest slot.
int& CSynapseTypeDlg::RememberedRow(int nKind) {
    static int rows[NET_KIND_COUNT] = {};
    return rows[std::clamp(nKind, 0, NET_KIND_COUNT - 1)];
}

// Called from the derived constructors' bodies and not from the base constructor, because
// FieldCount and FieldAt give the derived class's answers only once that class is under
// construction.
void CSynapseTypeDlg::Build(const char* title) {
    setWindowTitle(title);
    auto* top = new QGridLayout(this);
    m_pList = SetControlID(new QListWidget(this), IDC_LIST);
    m_pList->setMinimumWidth(240);
    top->addWidget(m_pList, 0, 0, 3, 1);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Description", this), 0, 0);
    auto* desc = Edit(this, IDC_DESCRIPTION, 160);
    RedText(desc);
    fields->addWidget(desc, 0, 1);
    for (int i = 0; i < FieldCount(); ++i) {
        // Control ids and grid rows both follow the field index. Row 0 holds the description, so
        // field 9 of the spiking types sits in grid row 10 with id IDC_FIELD + 9. DoDataExchange
        // relies on the same numbering.
        const Field f = FieldAt(i);
        if (f.flag)
            fields->addWidget(SetControlID(new QCheckBox(f.label, this), IDC_FIELD + i), i + 1, 0,
                              1, 2);
        else
            RedText(Row(fields, i + 1, 0, QString::fromUtf8(f.label), IDC_FIELD + i, this));
    }
    top->addLayout(fields, 0, 1);
    // The panel gets the address of m_crID, not its value, so Load and Store can exchange the
    // type's colour through that one member.
    m_pPanel = new CColourPanel(m_palette, &m_crID, CScopeData::kDefaultPalette, this);
    top->addWidget(m_pPanel, 1, 1);
    top->addWidget(CreateOkCancel(), 3, 0, 1, 2);
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Ignores the row changes made while the list is being filled, the -1 Qt sends when no row
        // is current, and a return to the row already shown.
        if (!m_bInitialised || row < 0 || row == m_nSelected) return;
        // Moving to another row keeps the edits of the one left.
        if (!Store()) {
            // The refused row is still the one in the fields, so the highlight goes back to it.
            // Blocking the signals keeps this correction from being reported as another row
            // change.
            QSignalBlocker block(m_pList);
            m_pList->setCurrentRow(m_nSelected);
            return;
        }
        // Must follow Store, which writes to the type at m_nSelected. Changed earlier, the old
        // row's values would land in the new row's type.
        m_nSelected = row;
        Load(row);
    });
}

// Types are lettered from their index, so type 2 is shown as "c: " followed by its description.
QString CSynapseTypeDlg::LineText(int t) const {
    return QString(QChar('a' + t)) + ": " + Latin(m_pTypes[t]->m_strDescription);
}

bool CSynapseTypeDlg::OnInitDialog() {
    std::copy(std::begin(CScopeData::kDefaultPalette), std::end(CScopeData::kDefaultPalette),
              m_palette);
    m_crID = RGB(0, 0, 0);
    m_pList->clear();
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_pList->addItem(LineText(t));
    // m_nSelected is set before the list's current row, and m_bInitialised only at the end, so
    // selecting the row here doesn't store fields that have not been loaded yet.
    m_nSelected = RememberedRow(m_nKind);
    m_pList->setCurrentRow(m_nSelected);
    m_pList->setFocus();
    CDialog::OnInitDialog();
    Load(m_nSelected);
    m_bInitialised = true;
    return true;
}

// Copies a type into the dialog's members, then UpdateData(false) moves the members to the
// controls. Neither step touches m_nSelected, which the caller has to set to the same row.
void CSynapseTypeDlg::Load(int t) {
    CNetworkSynapse& type = *m_pTypes[t];
    m_strDescription = Latin(type.m_strDescription);
    m_crID = type.m_crID;
    for (int i = 0; i < FieldCount(); ++i) {
        if (FieldAt(i).flag)
            m_bField[i] = *FlagAt(type, i) ? 1 : 0;
        else
            m_dField[i] = *DoubleAt(type, i);
    }
    UpdateData(false);
    // The panel only knows the address of m_crID, so it has to be told to redraw after the value
    // behind it changes.
    m_pPanel->Repaint();
}

// Reverse of Load, for the type at m_nSelected. If the exchange fails it returns before anything
// is written to the type, and both callers then stay on the current row.
bool CSynapseTypeDlg::Store() {
    if (!UpdateData(true)) return false;
    CNetworkSynapse& type = *m_pTypes[m_nSelected];
    type.m_strDescription = Ansi(m_strDescription);
    type.m_crID = m_crID;
    for (int i = 0; i < FieldCount(); ++i) {
        if (FieldAt(i).flag)
            *FlagAt(type, i) = m_bField[i] ? 1 : 0;
        else
            *DoubleAt(type, i) = m_dField[i];
    }
    // The line shows the description, which may just have been edited. item() gives null for a row
    // outside the list.
    if (QListWidgetItem* item = m_pList->item(m_nSelected)) item->setText(LineText(m_nSelected));
    return true;
}

// Serves both directions, controls to members and back, depending on how UpdateData was called.
// Flags and numbers use separate arrays under the same index, so the unused slot of each pair is
// simply skipped.
void CSynapseTypeDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    for (int i = 0; i < FieldCount(); ++i) {
        if (FieldAt(i).flag)
            DDX_Check(pDX, IDC_FIELD + i, m_bField[i]);
        else
            DDX_Text(pDX, IDC_FIELD + i, m_dField[i]);
    }
}

// The question comes before Store, so declining it leaves the current row's edits unwritten and
// ends the dialog as a cancel. A refused field keeps the dialog open, and the row is remembered
// only when OK succeeds.
void CSynapseTypeDlg::OnOK() {
    if (m_bMemory &&
        Dialogs::MessageBox(
            "You are not allowed to edit spiking synapse properties with Retain Hebb memory  "
            "selected or after Randomize Hebb memory  (in Memory menu of Results view).\nContinue "
            "Edit and loose memory (OK) or retain memory and loose Edit (Cancel)",
            MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
        OnCancel();
        return;
    }
    if (!Store()) return;
    RememberedRow(m_nKind) = m_nSelected;
    EndDialog(IDOK);
}

// Once the dialog is initialised this goes through the same handler as a click, so the row being
// left is stored first and may refuse the move.
void CSynapseTypeDlg::SelectRow(int row) {
    m_pList->setCurrentRow(row);
}

namespace {
// The order is shared with DoubleAt and FlagAt: entries 5, 9 and 13 are flags and must stay so in
// all three. The micro sign is written as its two UTF-8 bytes; a hex escape runs on through any
// hex digits, which works here because the S after it is not one.
const CSynapseTypeDlg::Field kSpikingFields[16] = {
    {"Equil pot (mV)", false},
    {"Syn cond (\xC2\xB5S/size)", false},
    {"Decay rate (ms)", false},
    {"Rel facil", false},
    {"Facil decay (ms)", false},
    {"Make voltage dependent", true},
    {"Maximum (unblocked) relative conductance", false},
    {"Saturate post-synaptic potential (mV)", false},
    {"Threshold post-synaptic potential (mV)", false},
    {"Make Hebbian", true},
    {"Maximum augmented conductance (uS/size)", false},
    {"Learning increment (%)", false},
    {"Learning time window (ms)", false},
    {"Allow forgetting", true},
    {"Forgetting time window (ms)", false},
    {"Consolidation factor", false},
};
} // namespace

// The base constructor receives m_ptrs before it is filled and keeps only its address. The loop
// must therefore run before the dialog is loaded, and pTypes must outlive the dialog.
CSpikingTypesDlg::CSpikingTypesDlg(CNetworkSpikingSynapse* pTypes, const COLORREF* pPalette,
                                   BOOL bMemory, QWidget* parent)
    : CSynapseTypeDlg(NET_SPIKING, m_ptrs, pPalette, parent) {
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_ptrs[t] = &pTypes[t];
    m_bMemory = bMemory;
    Build("Spiking Chemical Synaptic Types");
}

CSynapseTypeDlg::Field CSpikingTypesDlg::FieldAt(int i) const {
    return kSpikingFields[i];
}

// The cast holds because the constructor filled the pointers from an array of this very type. Flag
// positions give null, so callers must check FieldAt(i).flag before dereferencing, as Load and
// Store do.
double* CSpikingTypesDlg::DoubleAt(CNetworkSynapse& type, int i) const {
    auto& t = static_cast<CNetworkSpikingSynapse&>(type);
    double* d[16] = {&t.m_dEquil,       &t.m_dCond, &t.m_dDecay,        &t.m_dFacil,
                     &t.m_dFacilDecay,  nullptr,    &t.m_dMaxRelCond,   &t.m_dSatPSP,
                     &t.m_dThreshPSP,   nullptr,    &t.m_dMaxAugCond,   &t.m_dLearnIncrement,
                     &t.m_dLearnWindow, nullptr,    &t.m_dForgetWindow, &t.m_dConsolidation};
    return d[i];
}

// Null for every index that is not a flag, the mirror image of DoubleAt.
BOOL* CSpikingTypesDlg::FlagAt(CNetworkSynapse& type, int i) const {
    auto& t = static_cast<CNetworkSpikingSynapse&>(type);
    return i == 5    ? &t.m_bVoltageDep
           : i == 9  ? &t.m_bHebbian
           : i == 13 ? &t.m_bForgetting
                     : nullptr;
}

CNonSpikingTypesDlg::CNonSpikingTypesDlg(CNetworkNonSpikingSynapse* pTypes,
                                         const COLORREF* pPalette, QWidget* parent)
    : CSynapseTypeDlg(NET_NONSPIKING, m_ptrs, pPalette, parent) {
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_ptrs[t] = &pTypes[t];
    Build("Non-Spiking Chemical Synaptic Types");
}

// None of these four is a flag, so Load and Store use only DoubleAt for this kind. The index is
// not checked and must stay below 4.
CSynapseTypeDlg::Field CNonSpikingTypesDlg::FieldAt(int i) const {
    const Field f[4] = {{"Equil pot (mV)", false},
                        {"Max syn cond (\xC2\xB5S/size)", false},
                        {"Pre-synaptic threshold (mV)", false},
                        {"Pre-synaptic saturate (mV)", false}};
    return f[i];
}

double* CNonSpikingTypesDlg::DoubleAt(CNetworkSynapse& type, int i) const {
    auto& t = static_cast<CNetworkNonSpikingSynapse&>(type);
    double* d[4] = {&t.m_dEquil, &t.m_dMaxCond, &t.m_dPreThresh, &t.m_dPreSat};
    return d[i];
}

CElectricalTypesDlg::CElectricalTypesDlg(CNetworkElectricalSynapse* pTypes,
                                         const COLORREF* pPalette, QWidget* parent)
    : CSynapseTypeDlg(NET_ELECTRICAL, m_ptrs, pPalette, parent) {
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_ptrs[t] = &pTypes[t];
    Build("Electrical Synaptic Types");
}

CSynapseTypeDlg::Field CElectricalTypesDlg::FieldAt(int i) const {
    const Field f[4] = {{"Low coupling", false},
                        {"High coupling", false},
                        {"Turn-on threshold (mV)", false},
                        {"Turn-on saturate (mV)", false}};
    return f[i];
}

// The order must match the labels in FieldAt, since the index alone ties a label to its value.
double* CElectricalTypesDlg::DoubleAt(CNetworkSynapse& type, int i) const {
    auto& t = static_cast<CNetworkElectricalSynapse&>(type);
    double* d[4] = {&t.m_dLowCoupling, &t.m_dHighCoupling, &t.m_dOnThresh, &t.m_dOnSat};
    return d[i];
}

// Returns true only when the user accepted. Until then the network and the caller's palette are
// untouched, as the dialog sees only copies.
bool EditSynapseTypes(CNetworkData& net, int nKind, COLORREF* pPalette, QWidget* parent) {
    const BOOL memory = net.m_bRetainMemory || net.m_bMemoryRandomised;
    DialogResult result = DialogResult::Cancel;
    COLORREF palette[kNetworkPaletteSize];
    std::copy(pPalette, pPalette + kNetworkPaletteSize, palette);
    // Stays null unless a dialog ends with OK, which is what decides whether the palette is
    // written back at the end.
    const COLORREF* used = nullptr;
    switch (nKind) {
    case NET_SPIKING: {
        // Declared before the dialog, so the copies are destroyed after it; the dialog holds
        // pointers into them throughout.
        CNetworkSpikingSynapse copies[kNetworkTypeCount];
        for (int t = 0; t < kNetworkTypeCount; ++t)
            copies[t].CopyFrom(net.m_SpikingTypes[t]);
        CSpikingTypesDlg dlg(copies, palette, memory, parent);
        result = dlg.DoModal();
        if (result == DialogResult::OK) {
            for (int t = 0; t < kNetworkTypeCount; ++t)
                net.m_SpikingTypes[t].CopyFrom(copies[t]);
            std::copy(dlg.m_palette, dlg.m_palette + kNetworkPaletteSize, palette);
            used = palette;
            // With memory set, OK is reached only after the user agreed in OnOK to lose it. The
            // other kinds neither ask nor clear these flags.
            if (memory) {
                // The memory is given up for the edit, as the editor's commands do.
                net.m_bRetainMemory = 0;
                net.m_bMemoryRandomised = 0;
            }
        }
        break;
    }
    case NET_NONSPIKING: {
        CNetworkNonSpikingSynapse copies[kNetworkTypeCount];
        for (int t = 0; t < kNetworkTypeCount; ++t)
            copies[t].CopyFrom(net.m_NonSpikingTypes[t]);
        CNonSpikingTypesDlg dlg(copies, palette, parent);
        result = dlg.DoModal();
        if (result == DialogResult::OK) {
            for (int t = 0; t < kNetworkTypeCount; ++t)
                net.m_NonSpikingTypes[t].CopyFrom(copies[t]);
            std::copy(dlg.m_palette, dlg.m_palette + kNetworkPaletteSize, palette);
            used = palette;
        }
        break;
    }
    // Takes every kind other than the two above, not just NET_ELECTRICAL.
    default: {
        CNetworkElectricalSynapse copies[kNetworkTypeCount];
        for (int t = 0; t < kNetworkTypeCount; ++t)
            copies[t].CopyFrom(net.m_ElectricalTypes[t]);
        CElectricalTypesDlg dlg(copies, palette, parent);
        result = dlg.DoModal();
        if (result == DialogResult::OK) {
            for (int t = 0; t < kNetworkTypeCount; ++t)
                net.m_ElectricalTypes[t].CopyFrom(copies[t]);
            std::copy(dlg.m_palette, dlg.m_palette + kNetworkPaletteSize, palette);
            used = palette;
        }
        break;
    }
    }
    if (used) std::copy(used, used + kNetworkPaletteSize, pPalette);
    return result == DialogResult::OK;
}

// ---- for the checks that walk every dialog ----

void RegisterSynapseTypeDialogsForms() {
    // Here the dialog points directly at the template network's own types, with no copies between.
    // The network is handed over along with the dialog because those pointers lead into it, and
    // FALSE leaves out the memory question.
    FormTemplates::Register("CSpikingTypesDlg", [] {
        auto net = TemplateNetwork();
        return FormInstance::Of(
            std::make_unique<CSpikingTypesDlg>(net->m_SpikingTypes, net->m_crPalette1, FALSE), net);
    });
    FormTemplates::Register("CNonSpikingTypesDlg", [] {
        auto net = TemplateNetwork();
        return FormInstance::Of(
            std::make_unique<CNonSpikingTypesDlg>(net->m_NonSpikingTypes, net->m_crPalette2), net);
    });
    FormTemplates::Register("CElectricalTypesDlg", [] {
        auto net = TemplateNetwork();
        return FormInstance::Of(
            std::make_unique<CElectricalTypesDlg>(net->m_ElectricalTypes, net->m_crPalette3), net);
    });
}
