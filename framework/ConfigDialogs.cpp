/*
 * Builds the configure dialogs in code and ties their controls to the data members by numeric ID.
 * Each constructor creates its controls under IDs through the small helpers, and DoDataExchange
 * names the same IDs again, so both lists must change together. The order of the exchange lines
 * need not follow the order on screen. The registration function at the end offers each dialog
 * under its class name.
 */
#include "framework/ConfigDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "platform/ui/DataExchange.h"
#include "platform/ui/FormTemplates.h"

namespace {
using Item = std::pair<int, const char*>;

// Adds one check box per pair, in list order. The parent and the layout are separate arguments
// because a box may go straight into the dialog's layout or into that of a group box.
void AddChecks(QWidget* parent, QBoxLayout* layout, std::initializer_list<Item> items) {
    for (const auto& [id, text] : items)
        layout->addWidget(SetControlID(new QCheckBox(text, parent), id));
}

// A group box; its buttons are exclusive among themselves only, because
// radio buttons are exclusive per parent widget.
QGroupBox* AddGroup(QWidget* parent, QBoxLayout* layout, const char* title) {
    auto* box = new QGroupBox(title, parent);
    // A layout constructed with a widget installs itself there; BoxLayout relies on finding it.
    new QVBoxLayout(box);
    layout->addWidget(box);
    return box;
}

// The cast holds for boxes made by AddGroup, which get a QVBoxLayout. A box of another origin
// might carry a layout of a different kind, or none.
QBoxLayout* BoxLayout(QGroupBox* box) {
    return static_cast<QBoxLayout*>(box->layout());
}

// The buttons are created as children of the box, which is what keeps two groups in one dialog
// independent. List them in ascending ID order, since DDX_Radio is told only the first ID of a
// group.
void AddRadios(QGroupBox* box, std::initializer_list<Item> items) {
    for (const auto& [id, text] : items)
        BoxLayout(box)->addWidget(SetControlID(new QRadioButton(text, box), id));
}

// Installs the dialog's top-level layout, so it runs once per dialog and before any control is
// added.
QVBoxLayout* StartDialog(CDialog* dlg, const char* caption) {
    dlg->setWindowTitle(caption);
    return new QVBoxLayout(dlg);
}
} // namespace

// ---- passive cable ----

CCableConfigDlg::CCableConfigDlg(QWidget* pParent) : CDialog(175, pParent) {
    QVBoxLayout* layout = StartDialog(this, "Configure Setup View");
    AddChecks(this, layout,
              {{1146, "Diameter"},
               {1147, "Specific electrical parameters"},
               {1148, "Derived electrical parameters"}});
    layout->addWidget(CreateOkCancel());
}

// As in MFC, one function serves both directions: members to controls when the dialog opens,
// controls to members on OK.
void CCableConfigDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, 1148, m_bDerived);
    DDX_Check(pDX, 1146, m_bDiameter);
    DDX_Check(pDX, 1147, m_bSpecific);
}

// ---- Goldman ----

CGoldmanConfigDlg::CGoldmanConfigDlg(QWidget* pParent) : CDialog(292, pParent) {
    QVBoxLayout* layout = StartDialog(this, "Configure Setup View");
    AddRadios(AddGroup(this, layout, "Ions"),
              {{1004, "Na and K and Cl"}, {1005, "Na and K"}, {1006, "K"}});
    AddChecks(this, layout, {{1305, "Show temperature"}});
    layout->addWidget(CreateOkCancel());
}

void CGoldmanConfigDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, 1305, m_bShowTemperature);
    // The member holds the position in the group, not the ID: 1004 gives 0, 1005 gives 1 and 1006
    // gives 2.
    DDX_Radio(pDX, 1004, m_nIons);
}

// ---- Hodgkin-Huxley ----

CHHConfigDlg::CHHConfigDlg(QWidget* pParent) : CDialog(162, pParent) {
    QVBoxLayout* layout = StartDialog(this, "Configure Setup View");
    AddChecks(this, layout, {{520, "Patch count"}, {521, "Temperature"}});
    // The group is added between two runs of check boxes because the layout shows its items in the
    // order they are added.
    AddRadios(AddGroup(this, layout, "Stimulus display"),
              {{1044, "Both modes"}, {1045, "Selected only"}});
    AddChecks(this, layout,
              {{1046, "Ion concentrations"}, {1047, "Membrane properties"}, {1048, "Drugs"}});
    layout->addWidget(CreateOkCancel());
}

void CHHConfigDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, 1048, m_bDrugs);
    DDX_Check(pDX, 1046, m_bIonConcentrations);
    DDX_Check(pDX, 1047, m_bMembraneProperties);
    DDX_Check(pDX, 520, m_bPatchCount);
    DDX_Check(pDX, 521, m_bTemperature);
    DDX_Radio(pDX, 1044, m_nStimulusDisplay);
}

// ---- network ----

CNetworkConfigDlg::CNetworkConfigDlg(QWidget* pParent) : CDialog(199, pParent) {
    QVBoxLayout* layout = StartDialog(this, "Configure Setup View");
    // The check box starts as a child of the dialog, but adding it to the group's layout moves it
    // under the group box.
    AddChecks(this, BoxLayout(AddGroup(this, layout, "Drugs")), {{1201, "Show drugs"}});
    QGroupBox* grid = AddGroup(this, layout, "Grid");
    AddChecks(grid, BoxLayout(grid), {{1198, "Show grid"}, {1199, "Snap to grid"}});
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Grid spacing", grid));
    row->addWidget(SetControlID(new QLineEdit(grid), 1200));
    // Nesting the row hands it to the box's layout, which then owns and places it.
    BoxLayout(grid)->addLayout(row);
    layout->addWidget(CreateOkCancel());
}

void CNetworkConfigDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, 1201, m_bShowDrugs);
    DDX_Check(pDX, 1198, m_bShowGrid);
    DDX_Check(pDX, 1199, m_bSnapToGrid);
    DDX_Text(pDX, 1200, m_nGridSpacing);
    // Belongs directly after the exchange of the same value, since an MFC-style check applies to
    // the control exchanged last. Both limits are allowed: 10 and 200 pass, 9 and 201 do not.
    DDV_MinMaxInt(pDX, m_nGridSpacing, 10, 200);
}

// ---- nerve cell ----

CNeuronConfigDlg::CNeuronConfigDlg(QWidget* pParent) : CDialog(231, pParent) {
    QVBoxLayout* layout = StartDialog(this, "Configure Setup View");
    QGroupBox* bath = AddGroup(this, layout, "Bath components");
    // IDs need to be unique within one dialog only; 1048 is also the "Drugs" box of the
    // Hodgkin-Huxley dialog.
    AddChecks(bath, BoxLayout(bath), {{1018, "[Ca] ext"}, {1048, "Drugs"}});
    QGroupBox* neuron = AddGroup(this, layout, "Neuron properties");
    AddChecks(neuron, BoxLayout(neuron), {{1326, "Passive"}, {1327, "Internal Ca"}});
    AddRadios(AddGroup(this, layout, "Active channels"), {{1004, "Full details"},
                                                          {1005, "Channels/graph/props"},
                                                          {1006, "Channels only"},
                                                          {1007, "None"}});
    AddRadios(AddGroup(this, layout, "Stimulus display"),
              {{1329, "Both modes"}, {1330, "Selected only"}});
    AddChecks(this, layout, {{1328, "Size"}});
    layout->addWidget(CreateOkCancel());
}

void CNeuronConfigDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, 1018, m_bCaExt);
    DDX_Check(pDX, 1048, m_bDrugs);
    DDX_Check(pDX, 1326, m_bPassive);
    DDX_Check(pDX, 1327, m_bInternalCa);
    DDX_Radio(pDX, 1004, m_nActiveChannels);
    // The second group counts from its own first ID, so 1329 is 0 and 1330 is 1, whatever the
    // other group holds.
    DDX_Radio(pDX, 1329, m_nStimulusDisplay);
    DDX_Check(pDX, 1328, m_bSize);
}

// ---- membrane patch ----

CPatchSetupDisplayDlg::CPatchSetupDisplayDlg(QWidget* pParent) : CDialog(293, pParent) {
    QVBoxLayout* layout = StartDialog(this, "Setup Display");
    AddChecks(this, layout, {{1371, "Allow change model"}});
    layout->addWidget(CreateOkCancel());
}

void CPatchSetupDisplayDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, 1371, m_bAllowChangeModel);
}

// Each entry pairs a class name with a function that builds a new dialog without a parent on every
// call and passes on its ownership. The names are plain strings, so renaming a class does not
// change them.
void RegisterConfigDialogsForms() {
    FormTemplates::Register("CCableConfigDlg",
                            [] { return FormInstance::Of(std::make_unique<CCableConfigDlg>()); });
    FormTemplates::Register("CGoldmanConfigDlg",
                            [] { return FormInstance::Of(std::make_unique<CGoldmanConfigDlg>()); });
    FormTemplates::Register("CHHConfigDlg",
                            [] { return FormInstance::Of(std::make_unique<CHHConfigDlg>()); });
    FormTemplates::Register("CNetworkConfigDlg",
                            [] { return FormInstance::Of(std::make_unique<CNetworkConfigDlg>()); });
    FormTemplates::Register("CNeuronConfigDlg",
                            [] { return FormInstance::Of(std::make_unique<CNeuronConfigDlg>()); });
    FormTemplates::Register("CPatchSetupDisplayDlg", [] {
        return FormInstance::Of(std::make_unique<CPatchSetupDisplayDlg>());
    });
}
