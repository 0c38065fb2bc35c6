/*
 * Runs two modal dialogs that edit settings held in a CHHData: which parameters and traces may be
 * shown, and how the setup is configured. Both work on copies: values are read into dialog members
 * before DoModal and written back only after OK, so a false result means the data is unchanged. In
 * the Hide/Show dialog one table pairs each parameter's check box with its flag, and exchange,
 * load and store all walk it, so they cannot disagree about which box belongs to which flag.
 */
#include "models/hh/HHHideShow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "framework/ConfigDialogs.h"
#include "models/hh/HHData.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FormTemplates.h"

namespace {

// Indexed by trace number, the same index that is added to IDC_HS_TRACE and used in m_bTrace, so
// the order here must follow the trace order.
const char* const kTraceCheckText[kHHTraceCount] = {
    "Voltage",      "Na equilibrium ", "K equilibrium ", "Stimulus", "Na current",
    "K current",    "Leak current",    "Total current",  "Na cond",  "K cond",
    "m activation", "h activation",    "n activation",   "Na patch", "K patch"};

using Item = std::pair<int, const char*>;

// Stacks the checks from top to bottom in the order given and puts the box in one cell of the
// outer grid. The id set on each check is what DoDataExchange later finds it by, so a check listed
// here also needs its DDX_Check.
QGroupBox* AddGroup(QWidget* parent, QGridLayout* layout, const char* title, int row, int column,
                    std::initializer_list<Item> checks) {
    auto* box = new QGroupBox(title, parent);
    auto* inner = new QVBoxLayout(box);
    for (const auto& [id, text] : checks)
        inner->addWidget(SetControlID(new QCheckBox(text, box), id));
    layout->addWidget(box, row, column);
    return box;
}

// Reduces any nonzero value to 1, so 5 and -1 both become 1 and the dialogs and the model hold
// only 0 or 1.
int Flag(int v) {
    return v ? 1 : 0;
}

// Each parameter's check box and the show flag it sets, in the dialog's order.
const std::pair<int, HHShowFlag> kParamChecks[] = {{IDC_HS_PATCH_COUNT, HH_SHOW_PATCH_COUNT},
                                                   {IDC_HS_K_OUT, HH_SHOW_K_OUT},
                                                   {IDC_HS_NA_OUT, HH_SHOW_NA_OUT},
                                                   {IDC_HS_K_IN, HH_SHOW_K_IN},
                                                   {IDC_HS_NA_IN, HH_SHOW_NA_IN},
                                                   {IDC_HS_CAPACITANCE, HH_SHOW_CAPACITANCE},
                                                   {IDC_HS_LEAK, HH_SHOW_LEAK},
                                                   {IDC_HS_MAX_NA, HH_SHOW_MAX_NA},
                                                   {IDC_HS_MAX_K, HH_SHOW_MAX_K},
                                                   {IDC_HS_DRUGS, HH_SHOW_DRUGS},
                                                   {IDC_HS_TEMPERATURE, HH_SHOW_TEMPERATURE}};
// Compares counts only: a new flag stops the build until a pair is added, but keeping the eleven
// flags distinct is up to the table.
static_assert(std::size(kParamChecks) == HH_SHOW_FLAG_COUNT, "every show flag has its check");

} // namespace

// "Hide/Show Parameters and Traces": what a lesson lets the student see and
// change. Unchecked parameters leave the Setup form and the summary;
// unchecked traces cannot be shown in any clamp mode.
class CHideShowHHDlg : public CDialog {
public:
    explicit CHideShowHHDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    void LoadFrom(const CHHData& d);
    void StoreTo(CHHData& d) const;

    // Indexed by HHShowFlag, not by position in kParamChecks. A new flag needs another 1 here,
    // since C++ sets array elements without an initialiser to 0, which would start it unchecked.
    int m_bShowParam[HH_SHOW_FLAG_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int m_bAnnotations = 1;
    int m_bDatumLines = 1;
    int m_bTraceLabels = 1;
    // One entry per trace, in trace order; as above, a missing initialiser would mean 0.
    int m_bTrace[kHHTraceCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

CHideShowHHDlg::CHideShowHHDlg(QWidget* pParent) : CDialog(0, pParent) {
    setWindowTitle("Hide/Show Parameters and Traces");
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);

    AddGroup(this, grid, "Recording/Stimulating", 0, 0, {{IDC_HS_PATCH_COUNT, "Patch count"}});

    // The internal Na check sits beside "[K] int", under "[Na] ext".
    auto* ions = new QGroupBox("Ion concentrations", this);
    // Laid out by hand because these four checks form a two by two grid, while AddGroup makes a
    // single column.
    auto* ionGrid = new QGridLayout(ions);
    ionGrid->addWidget(SetControlID(new QCheckBox("[K] ext", ions), IDC_HS_K_OUT), 0, 0);
    ionGrid->addWidget(SetControlID(new QCheckBox("[Na] ext", ions), IDC_HS_NA_OUT), 0, 1);
    ionGrid->addWidget(SetControlID(new QCheckBox("[K] int", ions), IDC_HS_K_IN), 1, 0);
    ionGrid->addWidget(SetControlID(new QCheckBox("[Na] int", ions), IDC_HS_NA_IN), 1, 1);
    grid->addWidget(ions, 1, 0);

    AddGroup(this, grid, "Membrane properties", 2, 0,
             {{IDC_HS_CAPACITANCE, "Capacitance"},
              {IDC_HS_LEAK, "Leak cond"},
              {IDC_HS_MAX_NA, "Max Na cond"},
              {IDC_HS_MAX_K, "Max K cond"}});
    AddGroup(this, grid, "Drugs", 3, 0, {{IDC_HS_DRUGS, "Drugs"}});
    AddGroup(this, grid, "Temperature", 4, 0, {{IDC_HS_TEMPERATURE, "Temperature"}});
    // Qt takes a single ampersand in a group title as a shortcut mark, so it is doubled to show
    // one.
    AddGroup(this, grid, "Annotations && lines", 5, 0,
             {{IDC_HS_ANNOTATIONS, "Allow edit annotations"},
              {IDC_HS_DATUM_LINES, "Allow edit datum lines"}});

    auto* traces = new QGroupBox("Traces", this);
    auto* traceGrid = new QGridLayout(traces);
    traceGrid->addWidget(
        SetControlID(new QCheckBox("Trace ID labels", traces), IDC_HS_TRACE_LABELS), 0, 0, 1, 2);
    // Rounds up so that an odd count fits: 15 traces give 8 rows. Trace 7 lands in row 8 of column
    // 0, trace 8 in row 1 of column 1 and trace 14 in row 7 of column 1. Row 0 is taken by the
    // label check, which spans both columns.
    constexpr int kRows = (kHHTraceCount + 1) / 2;
    for (int i = 0; i < kHHTraceCount; ++i)
        traceGrid->addWidget(
            SetControlID(new QCheckBox(kTraceCheckText[i], traces), IDC_HS_TRACE + i),
            1 + i % kRows, i / kRows);
    // Spans rows 0 to 5, beside the six parameter groups in column 0.
    grid->addWidget(traces, 0, 1, 6, 1);

    auto* note =
        new QLabel("Checked items may be shown, all unchecked items will be hidden.", this);
    note->setWordWrap(true);
    top->addWidget(note);
    top->addWidget(CreateOkCancel());
}

// The same calls serve both directions, from members to check boxes and back, with pDX deciding
// which. A check left out here would neither show its loaded value nor return the user's choice.
void CHideShowHHDlg::DoDataExchange(CDataExchange* pDX) {
    for (auto [id, flag] : kParamChecks)
        DDX_Check(pDX, id, m_bShowParam[flag]);
    DDX_Check(pDX, IDC_HS_ANNOTATIONS, m_bAnnotations);
    DDX_Check(pDX, IDC_HS_DATUM_LINES, m_bDatumLines);
    DDX_Check(pDX, IDC_HS_TRACE_LABELS, m_bTraceLabels);
    for (int i = 0; i < kHHTraceCount; ++i)
        DDX_Check(pDX, IDC_HS_TRACE + i, m_bTrace[i]);
}

// Must run before DoModal, or the boxes would show the all-checked defaults instead of the model's
// flags.
void CHideShowHHDlg::LoadFrom(const CHHData& d) {
    for (auto [id, flag] : kParamChecks)
        m_bShowParam[flag] = Flag(d.m_bShowParam[flag]);
    m_bAnnotations = Flag(d.m_bAnnotationsAllowed);
    m_bDatumLines = Flag(d.m_bDatumLinesAllowed);
    m_bTraceLabels = Flag(d.m_bTraceLabelsAllowed);
    for (int i = 0; i < kHHTraceCount; ++i)
        m_bTrace[i] = Flag(d.m_bTraceAvailable[i]);
}

// Overwrites every flag the dialog covers, changed or not. For traces it sets only
// m_bTraceAvailable; whether a trace is switched on is a separate flag, which stays as it was.
void CHideShowHHDlg::StoreTo(CHHData& d) const {
    for (auto [id, flag] : kParamChecks)
        d.m_bShowParam[flag] = Flag(m_bShowParam[flag]);
    d.m_bAnnotationsAllowed = Flag(m_bAnnotations);
    d.m_bDatumLinesAllowed = Flag(m_bDatumLines);
    d.m_bTraceLabelsAllowed = Flag(m_bTraceLabels);
    for (int i = 0; i < kHHTraceCount; ++i)
        d.m_bTraceAvailable[i] = Flag(m_bTrace[i]);
}

bool RunHideShowHHDialog(CHHData& data) {
    CHideShowHHDlg dlg(QApplication::activeWindow());
    dlg.LoadFrom(data);
    if (dlg.DoModal() != DialogResult::OK) return false;
    dlg.StoreTo(data);
    return true;
}

bool RunHHConfigDialog(CHHData& data) {
    // Points into the model data itself, so each write through cfg takes effect at once; that is
    // why the writes wait until OK is known.
    int* cfg = data.m_nSetupConfig;
    CHHConfigDlg dlg(QApplication::activeWindow());
    // Radio 0 "Both modes" is value 0 (both clamp groups), 1 "Selected only".
    dlg.m_nStimulusDisplay = Flag(cfg[HH_CONFIG_STIMULUS_DISPLAY]);
    dlg.m_bTemperature = Flag(cfg[HH_CONFIG_TEMPERATURE]);
    dlg.m_bDrugs = Flag(cfg[HH_CONFIG_DRUGS]);
    dlg.m_bIonConcentrations = Flag(cfg[HH_CONFIG_IONS]);
    dlg.m_bMembraneProperties = Flag(cfg[HH_CONFIG_MEMBRANE]);
    dlg.m_bPatchCount = Flag(cfg[HH_CONFIG_PATCH_COUNT]);
    if (dlg.DoModal() != DialogResult::OK) return false;
    // Compared with 1 instead of passed through Flag, so a value such as -1 is stored as 0, where
    // Flag would make it 1.
    cfg[HH_CONFIG_STIMULUS_DISPLAY] = dlg.m_nStimulusDisplay == 1 ? 1 : 0;
    cfg[HH_CONFIG_TEMPERATURE] = Flag(dlg.m_bTemperature);
    cfg[HH_CONFIG_DRUGS] = Flag(dlg.m_bDrugs);
    cfg[HH_CONFIG_IONS] = Flag(dlg.m_bIonConcentrations);
    cfg[HH_CONFIG_MEMBRANE] = Flag(dlg.m_bMembraneProperties);
    cfg[HH_CONFIG_PATCH_COUNT] = Flag(dlg.m_bPatchCount);
    return true;
}

// The registered form is built without LoadFrom, so it keeps the member defaults, with everything
// checked.
void RegisterHHHideShowForms() {
    FormTemplates::Register("CHideShowHHDlg",
                            [] { return FormInstance::Of(std::make_unique<CHideShowHHDlg>()); });
}
