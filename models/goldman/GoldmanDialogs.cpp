/*
 * Provides the Hide/Show dialog and the annotation message that the Goldman data calls through
 * plain functions. One table pairs each check box with a show flag, and the same table index
 * selects the dialog's copy of that check. Flags are copied from the data into the dialog, edited
 * there, and copied back only after OK.
 */
#include "models/goldman/GoldmanDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

#include "models/goldman/GoldmanData.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"

namespace {

// Each check box and the show flag (or the annotations flag, -1) it edits.
struct Check {
    int id;
    int flag;
};
// The order here is free, because loading, exchanging and storing all go through the same index.
// Each id must also belong to a check box made in the dialog's constructor.
constexpr Check kChecks[] = {
    {IDC_GHS_ANNOTATIONS, -1},
    {IDC_GHS_NA_IN, GOLDMAN_SHOW_NA_IN},
    {IDC_GHS_NA_OUT, GOLDMAN_SHOW_NA_OUT},
    {IDC_GHS_P_NA, GOLDMAN_SHOW_P_NA},
    {IDC_GHS_K_IN, GOLDMAN_SHOW_K_IN},
    {IDC_GHS_K_OUT, GOLDMAN_SHOW_K_OUT},
    {IDC_GHS_P_K, GOLDMAN_SHOW_P_K},
    {IDC_GHS_CL_IN, GOLDMAN_SHOW_CL_IN},
    {IDC_GHS_CL_OUT, GOLDMAN_SHOW_CL_OUT},
    {IDC_GHS_P_CL, GOLDMAN_SHOW_P_CL},
    {IDC_GHS_VM, GOLDMAN_SHOW_VM},
    {IDC_GHS_E_NA, GOLDMAN_SHOW_E_NA},
    {IDC_GHS_E_K, GOLDMAN_SHOW_E_K},
    {IDC_GHS_E_CL, GOLDMAN_SHOW_E_CL},
    {IDC_GHS_TEMPERATURE, GOLDMAN_SHOW_TEMPERATURE},
};
constexpr int kCheckCount = int(std::size(kChecks));

// "Hide/Show Parameters": what a lesson lets the student see and change.
class CHideShowGoldmanDlg : public CDialog {
public:
    // The control ids given here are what DoDataExchange uses to find the boxes, so a new box
    // needs both its id here and a row in kChecks.
    explicit CHideShowGoldmanDlg(QWidget* parent) : CDialog(IDD_GOLDMAN_HIDESHOW, parent) {
        setWindowTitle("Hide/Show Parameters");
        auto* top = new QVBoxLayout(this);
        top->addWidget(
            SetControlID(new QCheckBox("Allow edit annotations", this), IDC_GHS_ANNOTATIONS));

        auto* ions = new QGroupBox("Ions", this);
        auto* grid = new QGridLayout(ions);
        const char* columns[] = {"Na", "K", "Cl"};
        const char* rows[] = {"[in]", "[out]", "rel perm"};
        const int ids[3][3] = {{IDC_GHS_NA_IN, IDC_GHS_K_IN, IDC_GHS_CL_IN},
                               {IDC_GHS_NA_OUT, IDC_GHS_K_OUT, IDC_GHS_CL_OUT},
                               {IDC_GHS_P_NA, IDC_GHS_P_K, IDC_GHS_P_CL}};
        // Grid row 0 holds the ion names and column 0 the row names, hence the + 1 offsets:
        // ids[1][2], external Cl, lands in row 2, column 3.
        for (int c = 0; c < 3; ++c)
            grid->addWidget(new QLabel(columns[c], ions), 0, c + 1, Qt::AlignHCenter);
        for (int r = 0; r < 3; ++r) {
            grid->addWidget(new QLabel(rows[r], ions), r + 1, 0);
            for (int c = 0; c < 3; ++c)
                grid->addWidget(SetControlID(new QCheckBox(ions), ids[r][c]), r + 1, c + 1,
                                Qt::AlignHCenter);
        }
        top->addWidget(ions);

        auto* potentials = new QGroupBox("Potentials", this);
        auto* pl = new QVBoxLayout(potentials);
        for (auto [id, text] :
             {std::pair{IDC_GHS_VM, "Membrane"}, std::pair{IDC_GHS_E_NA, "Na equilibrium"},
              std::pair{IDC_GHS_E_K, "K equilibrium"}, std::pair{IDC_GHS_E_CL, "Cl equilibrium"}})
            pl->addWidget(SetControlID(new QCheckBox(text, potentials), id));
        top->addWidget(potentials);
        top->addWidget(SetControlID(new QCheckBox("Temperature", this), IDC_GHS_TEMPERATURE));
        top->addWidget(CreateOkCancel());
    }

    // Moves each check between its box and m_nCheck, in the direction pDX asks for.
    void DoDataExchange(CDataExchange* pDX) override {
        for (int i = 0; i < kCheckCount; ++i)
            DDX_Check(pDX, kChecks[i].id, m_nCheck[i]);
    }

    // Working copy, indexed like kChecks, so that edits stay out of the model until OK.
    int m_nCheck[kCheckCount] = {};
};

// Reduces any nonzero value to 1, so the model's flags and the dialog's checks hold only 0 or 1.
int Flag(int v) {
    return v ? 1 : 0;
}

} // namespace

void RegisterGoldmanDialogsForms() {
    FormTemplates::Register("CHideShowGoldmanDlg", [] {
        // Built without a parent or model data, so its checks start at 0.
        return FormInstance::Of(std::make_unique<CHideShowGoldmanDlg>(nullptr));
    });
}

bool RunHideShowGoldmanDialog(CGoldmanData& data) {
    CHideShowGoldmanDlg dlg(QApplication::activeWindow());
    // The copies must be filled before DoModal. A flag of -1 would be no valid index into m_bShow,
    // so it is tested first and leads to the annotations setting instead.
    for (int i = 0; i < kCheckCount; ++i)
        dlg.m_nCheck[i] =
            Flag(kChecks[i].flag < 0 ? data.m_bAnnotationsAllowed : data.m_bShow[kChecks[i].flag]);
    if (dlg.DoModal() != DialogResult::OK) return false;
    // Reached only after OK. Telling the views and marking the document are left to the caller,
    // which acts on the returned true.
    for (int i = 0; i < kCheckCount; ++i) {
        if (kChecks[i].flag < 0)
            data.m_bAnnotationsAllowed = Flag(dlg.m_nCheck[i]);
        else
            data.m_bShow[kChecks[i].flag] = Flag(dlg.m_nCheck[i]);
    }
    return true;
}

void GoldmanAnnotationsNotSaved() {
    Dialogs::MessageBox("The annotations of the Goldman Setup view are not saved in the document.",
                        MB_OK | MB_ICONINFORMATION);
}
