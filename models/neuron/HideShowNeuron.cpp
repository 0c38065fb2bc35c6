/*
 * Lets the user edit the permission flags of a nerve-cell data object through a modal dialog of
 * grouped check boxes. RunHideShowNeuronDialog drives it: LoadFrom copies the flags into the
 * dialog's integer members, DoDataExchange moves those to and from the check boxes, and StoreTo
 * writes them back after OK. The data object is therefore untouched while the dialog is open. A
 * control ID links each box to its member, so a new check needs an ID, a box in the constructor, a
 * row in the exchange table and a line in both LoadFrom and StoreTo.
 */
#include "models/neuron/HideShowNeuron.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "models/neuron/NeuronData.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FormTemplates.h"

namespace {
using Item = std::pair<int, const char*>;

// Builds one titled box of check boxes and puts it in a grid cell. Each check gets its control ID
// here, which is how DoDataExchange finds it later. Qt's parent links own the widgets, so nothing
// is deleted by hand.
void AddGroup(QWidget* parent, QGridLayout* layout, const char* title, int row, int column,
              std::initializer_list<Item> checks) {
    auto* box = new QGroupBox(title, parent);
    auto* inner = new QVBoxLayout(box);
    for (const auto& [id, text] : checks)
        inner->addWidget(SetControlID(new QCheckBox(text, box), id));
    // Takes up the spare height when a neighbour in the same grid row is taller, so the checks
    // stay together at the top.
    inner->addStretch(1);
    layout->addWidget(box, row, column);
}

// Brings any nonzero BOOL to exactly 1, so a stored 2, for example, reaches the check box as a
// plain tick.
int Flag(BOOL v) {
    return v ? 1 : 0;
}
} // namespace

CHideShowNeuronDlg::CHideShowNeuronDlg(QWidget* pParent) : CDialog(237, pParent) {
    setWindowTitle("Hide/Show parameters and traces");
    auto* top = new QVBoxLayout(this);
    top->addWidget(
        new QLabel("Checked items may be shown, all unchecked items will be hidden", this));
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    AddGroup(this, grid, "Active channels", 0, 0,
             {{IDC_EXISTENCE, "show existence"},
              {IDC_IDENTITY, "show identity"},
              {IDC_PROPERTIES, "show/edit properties"},
              {IDC_DIRECT_BLOCK, "allow direct block"},
              {IDC_ADD_DEL, "allow add/del"}});
    // Qt reads a single ampersand in a group title as a shortcut mark; the doubled one shows as
    // one ampersand.
    AddGroup(this, grid, "Neuron && environment", 0, 1,
             {{IDC_PASSIVE, "show/edit passive"},
              {IDC_INT_CA, "show/edit int Ca prop"},
              {IDC_CA_EXT, "show/edit Ca ext"}});
    AddGroup(this, grid, "Synapses", 0, 2,
             {{IDC_SYN_ACTIVITY, "show/edit activity"},
              {IDC_SYN_PROPERTIES, "show/edit properties"},
              {IDC_QUANTAL, "allow quantal cheater"}});
    AddGroup(this, grid, "Drugs", 1, 0,
             {{IDC_DRUG_IDENTITY, "show identity"}, {IDC_DRUG_PROPERTIES, "show/edit properties"}});
    AddGroup(
        this, grid, "Annotations && lines", 1, 1,
        {{IDC_ANNOTATIONS, "Allow edit annotations"}, {IDC_DATUM_LINES, "Allow edit datum lines"}});
    AddGroup(this, grid, "Traces", 1, 2,
             {{IDC_TRACE_IDENTITY, "show identity"}, {IDC_TRACE_EDIT, "allow edit display"}});
    top->addWidget(CreateOkCancel());
}

// One table serves both directions, as DDX_Check either fills the box or reads it depending on
// pDX. It holds the members' addresses, so the loop changes the members themselves.
void CHideShowNeuronDlg::DoDataExchange(CDataExchange* pDX) {
    const std::pair<int, int*> checks[] = {{IDC_EXISTENCE, &m_bExistence},
                                           {IDC_IDENTITY, &m_bIdentity},
                                           {IDC_PROPERTIES, &m_bProperties},
                                           {IDC_DIRECT_BLOCK, &m_bDirectBlock},
                                           {IDC_ADD_DEL, &m_bAddDel},
                                           {IDC_PASSIVE, &m_bPassive},
                                           {IDC_INT_CA, &m_bIntCa},
                                           {IDC_CA_EXT, &m_bCaExt},
                                           {IDC_SYN_ACTIVITY, &m_bSynActivity},
                                           {IDC_SYN_PROPERTIES, &m_bSynProperties},
                                           {IDC_QUANTAL, &m_bQuantal},
                                           {IDC_DRUG_IDENTITY, &m_bDrugIdentity},
                                           {IDC_DRUG_PROPERTIES, &m_bDrugProperties},
                                           {IDC_ANNOTATIONS, &m_bAnnotations},
                                           {IDC_DATUM_LINES, &m_bDatumLines},
                                           {IDC_TRACE_IDENTITY, &m_bTraceIdentity},
                                           {IDC_TRACE_EDIT, &m_bTraceEdit}};
    for (const auto& [id, member] : checks)
        DDX_Check(pDX, id, *member);
}

// Has to run before the dialog is shown, because the members start at 0 and would otherwise appear
// as cleared boxes.
void CHideShowNeuronDlg::LoadFrom(const CNeuronData& d) {
    const BOOL* s = d.m_bShow;
    m_bExistence = Flag(s[NEURON_SHOW_CHANNEL_EXISTENCE]);
    m_bIdentity = Flag(s[NEURON_SHOW_CHANNEL_IDENTITY]);
    m_bProperties = Flag(s[NEURON_SHOW_CHANNEL_PROPERTIES]);
    m_bDirectBlock = Flag(s[NEURON_ALLOW_DIRECT_BLOCK]);
    m_bAddDel = Flag(s[NEURON_ALLOW_ADD_DELETE]);
    m_bPassive = Flag(s[NEURON_SHOW_PASSIVE]);
    m_bIntCa = Flag(s[NEURON_SHOW_CALCIUM_PROPERTIES]);
    m_bCaExt = Flag(s[NEURON_SHOW_EXTERNAL_CALCIUM]);
    m_bSynActivity = Flag(s[NEURON_SHOW_SYNAPSE_ACTIVITY]);
    m_bSynProperties = Flag(s[NEURON_SHOW_SYNAPSE_PROPERTIES]);
    m_bQuantal = Flag(s[NEURON_ALLOW_QUANTAL_DISPLAY]);
    m_bDrugIdentity = Flag(s[NEURON_SHOW_DRUG_IDENTITY]);
    m_bDrugProperties = Flag(s[NEURON_SHOW_DRUG_PROPERTIES]);
    // Annotations, datum lines and trace labels have members of their own in the data, outside the
    // m_bShow array.
    m_bAnnotations = Flag(d.m_bAnnotationsAllowed);
    m_bDatumLines = Flag(d.m_bDatumLinesAllowed);
    m_bTraceIdentity = Flag(d.m_bTraceLabelsAllowed);
    m_bTraceEdit = Flag(s[NEURON_TRACE_DISPLAY_EDITABLE]);
}

void CHideShowNeuronDlg::StoreTo(CNeuronData& d) const {
    BOOL* s = d.m_bShow;
    s[NEURON_SHOW_CHANNEL_EXISTENCE] = m_bExistence ? TRUE : FALSE;
    // With existence off, the four dependent flags keep their old values in the data, whatever
    // their boxes say. If identity was TRUE and the user clears both existence and identity,
    // identity stays TRUE and is ticked again when the dialog is next loaded.
    if (m_bExistence) {
        s[NEURON_SHOW_CHANNEL_IDENTITY] = m_bIdentity ? TRUE : FALSE;
        s[NEURON_SHOW_CHANNEL_PROPERTIES] = m_bProperties ? TRUE : FALSE;
        s[NEURON_ALLOW_DIRECT_BLOCK] = m_bDirectBlock ? TRUE : FALSE;
        s[NEURON_ALLOW_ADD_DELETE] = m_bAddDel ? TRUE : FALSE;
    }
    s[NEURON_SHOW_PASSIVE] = m_bPassive ? TRUE : FALSE;
    s[NEURON_SHOW_CALCIUM_PROPERTIES] = m_bIntCa ? TRUE : FALSE;
    s[NEURON_SHOW_EXTERNAL_CALCIUM] = m_bCaExt ? TRUE : FALSE;
    s[NEURON_SHOW_SYNAPSE_ACTIVITY] = m_bSynActivity ? TRUE : FALSE;
    s[NEURON_SHOW_SYNAPSE_PROPERTIES] = m_bSynProperties ? TRUE : FALSE;
    s[NEURON_ALLOW_QUANTAL_DISPLAY] = m_bQuantal ? TRUE : FALSE;
    s[NEURON_SHOW_DRUG_IDENTITY] = m_bDrugIdentity ? TRUE : FALSE;
    s[NEURON_SHOW_DRUG_PROPERTIES] = m_bDrugProperties ? TRUE : FALSE;
    d.m_bAnnotationsAllowed = m_bAnnotations ? TRUE : FALSE;
    d.m_bDatumLinesAllowed = m_bDatumLines ? TRUE : FALSE;
    d.m_bTraceLabelsAllowed = m_bTraceIdentity ? TRUE : FALSE;
    s[NEURON_TRACE_DISPLAY_EDITABLE] = m_bTraceEdit ? TRUE : FALSE;
}

bool RunHideShowNeuronDialog(CNeuronData& data) {
    CHideShowNeuronDlg dlg(QApplication::activeWindow());
    dlg.LoadFrom(data);
    // Any result other than OK returns before StoreTo, and the edited members go away with the
    // local dialog.
    if (dlg.DoModal() != DialogResult::OK) return false;
    dlg.StoreTo(data);
    return true;
}

void RegisterHideShowNeuronForms() {
    // This instance is built without LoadFrom, so its checks keep the member defaults of 0.
    FormTemplates::Register("CHideShowNeuronDlg", [] {
        return FormInstance::Of(std::make_unique<CHideShowNeuronDlg>());
    });
}
