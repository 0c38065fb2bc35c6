/*
 * Builds the Hide/Show and Speed Options dialogs in code and carries their values to and from the
 * patch data. The two run functions that open a dialog copy the data into its members, show it
 * modally and copy the members back on OK, so another answer leaves the data as it was. In
 * between, DoDataExchange ties members to controls purely by control id, which is why the
 * constructors give each check box and edit field its id.
 */
#include "models/patch/PatchDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/ConfigDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FormTemplates.h"

CHideShowPatchDlg::CHideShowPatchDlg(QWidget* pParent) : CDialog(0, pParent) {
    setWindowTitle("Hide/Show Parameters");
    auto* top = new QVBoxLayout(this);
    top->addWidget(
        new QLabel("Checked items may be shown, all unchecked items will be hidden.", this));
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    struct Group {
        const char* title;
        int first, count;
        const char* checks[2];
    };
    // The flags of one group must be consecutive: its second box takes the id of first + 1. A
    // group with count 1 never reads its null second label.
    const Group groups[] = {
        {"Simple model", PATCH_SHOW_SIMPLE_KINETICS, 1, {"Kinetics", nullptr}},
        {"Agonist model", PATCH_SHOW_AGONIST_CONC, 2, {"Concentration", "Kinetics"}},
        {"Antagonist model", PATCH_SHOW_ANTAGONIST_CONC, 2, {"Concentration", "Kinetics"}},
        {"General model", PATCH_SHOW_GENERAL_KINETICS, 2, {"Kinetics", "Open/Shut state"}}};
    int cell = 0;
    for (const Group& g : groups) {
        auto* box = new QGroupBox(g.title, this);
        auto* inner = new QVBoxLayout(box);
        for (int i = 0; i < g.count; ++i)
            inner->addWidget(
                SetControlID(new QCheckBox(g.checks[i], box), IDC_PATCH_HS_FIRST + g.first + i));
        // Two groups to a row: cell 2, the antagonist group, lands in row 1, column 0.
        grid->addWidget(box, cell / 2, cell % 2);
        ++cell;
    }
    top->addWidget(
        SetControlID(new QCheckBox("Cartoon", this), IDC_PATCH_HS_FIRST + PATCH_SHOW_CARTOON));
    top->addWidget(SetControlID(new QCheckBox("State graph", this),
                                IDC_PATCH_HS_FIRST + PATCH_SHOW_STATE_GRAPH));
    top->addWidget(CreateOkCancel());
}

void CHideShowPatchDlg::DoDataExchange(CDataExchange* pDX) {
    // Relies on the constructor having made one box for each flag: seven in the groups, then the
    // cartoon and the state graph.
    for (int f = 0; f < PATCH_SHOW_FLAG_COUNT; ++f)
        DDX_Check(pDX, IDC_PATCH_HS_FIRST + f, m_bShown[f]);
}

CPatchSpeedDlg::CPatchSpeedDlg(QWidget* pParent) : CDialog(192, pParent) {
    setWindowTitle("Speed Options");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Slow-down factor", this), 0, 0);
    grid->addWidget(SetControlID(new QLineEdit(this), IDC_SLOW_DOWN), 0, 1);
    grid->addWidget(CreateOkCancel(), 1, 0, 1, 2);
}

void CPatchSpeedDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_SLOW_DOWN, m_nSlowDown);
    // Comes after the transfer, so that on saving it tests the number just read from the field.
    DDV_MinMaxInt(pDX, m_nSlowDown, 0, kPatchMaxSlowDown);
}

bool RunPatchHideShowDialog(CPatchData& data) {
    CHideShowPatchDlg dlg(QApplication::activeWindow());
    for (int f = 0; f < PATCH_SHOW_FLAG_COUNT; ++f)
        dlg.m_bShown[f] = data.m_bShown[f] ? 1 : 0;
    if (dlg.DoModal() != DialogResult::OK) return false;
    // Reached on OK only; the int of each check box becomes a plain 0 or 1 again.
    for (int f = 0; f < PATCH_SHOW_FLAG_COUNT; ++f)
        data.m_bShown[f] = dlg.m_bShown[f] ? 1 : 0;
    return true;
}

bool RunPatchSetupDisplayDialog(CPatchData& data) {
    CPatchSetupDisplayDlg dlg(QApplication::activeWindow());
    dlg.m_bAllowChangeModel = data.m_bAllowChangeModel ? 1 : 0;
    if (dlg.DoModal() != DialogResult::OK) return false;
    data.m_bAllowChangeModel = dlg.m_bAllowChangeModel ? 1 : 0;
    return true;
}

void RegisterPatchDialogsForms() {
    // The factory runs when a form is asked for and builds the dialog with its default null
    // parent.
    FormTemplates::Register("CHideShowPatchDlg",
                            [] { return FormInstance::Of(std::make_unique<CHideShowPatchDlg>()); });
    FormTemplates::Register("CPatchSpeedDlg",
                            [] { return FormInstance::Of(std::make_unique<CPatchSpeedDlg>()); });
}
