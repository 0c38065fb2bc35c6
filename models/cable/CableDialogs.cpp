/*
 * Runs the two modal dialogs that decide which cable parameters a student may see or change. Each
 * function fills a dialog's members from the data, runs it over the active window and copies the
 * members back, so the data stays untouched while the dialog is open. The Hide/Show dialog is
 * defined and registered here and works on single items; the configuration dialog works on the
 * three group flags.
 */
#include "models/cable/CableDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "framework/ConfigDialogs.h"
#include "models/cable/CableData.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FormTemplates.h"

namespace {

// Brings any nonzero value to 1, so that the checks hold just 0 or 1.
int Flag(int v) {
    return v ? 1 : 0;
}

// "Hide/Show Parameters": what a lesson lets the student see and change.
class CCableHideShowDlg : public CDialog {
public:
    explicit CCableHideShowDlg(QWidget* pParent) : CDialog(176, pParent) {
        setWindowTitle("Hide/Show Parameters");
        auto* layout = new QVBoxLayout(this);
        // Each box is tied to its member by control id, not by its place in this list.
        const std::pair<int, const char*> checks[] = {
            {IDC_CHS_DIAMETER, "diameter"},
            {IDC_CHS_RI, "axoplasmic resistance"},
            {IDC_CHS_RM, "membrane resistance"},
            {IDC_CHS_CM, "membrane capacitance"},
            {IDC_CHS_INPUT_RESISTANCE, "input resistance"},
            {IDC_CHS_TIME_CONSTANT, "time constant"},
            {IDC_CHS_SPACE_CONSTANT, "space constant"},
            {IDC_CHS_TRACE_IDS, "trace IDs"},
            {IDC_CHS_DISPLAY_MODES, "switch display modes"},
            {IDC_CHS_ANNOTATIONS, "allow edit annotations"},
            {IDC_CHS_DATUM_LINES, "allow edit datum lines"}};
        for (const auto& [id, text] : checks)
            layout->addWidget(SetControlID(new QCheckBox(text, this), id));
        // One line, which sets the dialog's width: a wrapped note is given the
        // height of the lines it wraps to at one scale, and at another its
        // words wrap at other places.
        layout->addWidget(
            new QLabel("checked items may be shown, all unchecked items will be hidden", this));
        layout->addWidget(CreateOkCancel());
    }

    void DoDataExchange(CDataExchange* pDX) override {
        // Relies on the eleven ids being consecutive and in the order of m_bCheck: i = 8 gives
        // 1058, the display modes box. A new id in the middle of the enum shifts every later
        // check.
        for (int i = 0; i < 11; ++i)
            DDX_Check(pDX, IDC_CHS_DIAMETER + i, m_bCheck[i]);
    }

    // In control order: show flags 3, 2, 1, 0, 4, 6, 5, trace labels, show
    // flag 7, annotations, datum lines.
    int m_bCheck[11] = {};
};

// The dialog order differs from the stored order of the show flags, hence this table: check 5, the
// time constant, is flag 6, and check 6, the space constant, is flag 5.
constexpr int kShowFlagOfCheck[7] = {CABLE_SHOW_DIAMETER,
                                     CABLE_SHOW_RI,
                                     CABLE_SHOW_RM,
                                     CABLE_SHOW_CM,
                                     CABLE_SHOW_INPUT_RESISTANCE,
                                     CABLE_SHOW_TIME_CONSTANT,
                                     CABLE_SHOW_SPACE_CONSTANT};

} // namespace

void RegisterCableDialogsForms() {
    // The template makes a dialog without a parent and hands over its ownership through the
    // unique_ptr.
    FormTemplates::Register("CCableHideShowDlg", [] {
        return FormInstance::Of(std::make_unique<CCableHideShowDlg>(nullptr));
    });
}

bool RunCableHideShowDialog(CCableData& d) {
    CCableHideShowDlg dlg(QApplication::activeWindow());
    for (int i = 0; i < 7; ++i)
        dlg.m_bCheck[i] = Flag(d.m_bShow[kShowFlagOfCheck[i]]);
    // Checks 7 to 10 are outside the table, as three of them are members of their own and not show
    // flags. The copy back below must use the same indices.
    dlg.m_bCheck[7] = Flag(d.m_bTraceLabelsAllowed);
    dlg.m_bCheck[8] = Flag(d.m_bShow[CABLE_SHOW_DISPLAY_MODES]);
    dlg.m_bCheck[9] = Flag(d.m_bAnnotationsAllowed);
    dlg.m_bCheck[10] = Flag(d.m_bDatumLinesAllowed);
    if (dlg.DoModal() != DialogResult::OK) return false;
    for (int i = 0; i < 7; ++i)
        d.m_bShow[kShowFlagOfCheck[i]] = dlg.m_bCheck[i];
    d.m_bTraceLabelsAllowed = dlg.m_bCheck[7];
    d.m_bShow[CABLE_SHOW_DISPLAY_MODES] = dlg.m_bCheck[8];
    d.m_bAnnotationsAllowed = dlg.m_bCheck[9];
    d.m_bDatumLinesAllowed = dlg.m_bCheck[10];
    return true;
}

bool RunCableConfigDialog(CCableData& d) {
    CCableConfigDlg dlg(QApplication::activeWindow());
    // The group flags share the m_bShow array with the single items, so they are stored in the
    // document with them.
    dlg.m_bDiameter = Flag(d.m_bShow[CABLE_GROUP_DIAMETER]);
    dlg.m_bSpecific = Flag(d.m_bShow[CABLE_GROUP_SPECIFIC]);
    dlg.m_bDerived = Flag(d.m_bShow[CABLE_GROUP_DERIVED]);
    // The result is tested before d is used again, so that checks taken from the old data never
    // reach its replacement.
    const DialogResult result = dlg.DoModal();
    if (result != DialogResult::OK && result != DialogResult::Cancel)
        return false; // the data was replaced
    // After Cancel the members still hold what they were filled with.
    d.m_bShow[CABLE_GROUP_DIAMETER] = Flag(dlg.m_bDiameter);
    d.m_bShow[CABLE_GROUP_SPECIFIC] = Flag(dlg.m_bSpecific);
    d.m_bShow[CABLE_GROUP_DERIVED] = Flag(dlg.m_bDerived);
    return true;
}
