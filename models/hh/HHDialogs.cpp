#include "models/hh/HHDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/ColourSwatch.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"

// ---- Speed options ----

CHHSpeedDlg::CHHSpeedDlg(QWidget* pParent)
    : CTimeStepDlg(0, IDC_TIME_STEP, {kHHMinTimeStep, kHHMaxTimeStep}, 0.04, IDC_SLOW_DOWN,
                   kHHMaxSlowDown, pParent) {}

// ---- Trace setup ----

namespace {
struct AxisGroup {
    const char* title;
    int axis;
    int firstTrace, traceCount;
    const char* traces[4];
};
constexpr AxisGroup kGroups[kHHAxisCount] = {
    {"Voltage", 0, 0, 3, {"Voltage", "Na equil", "K equil"}},
    {"Stimulus", 1, 3, 1, {"Stimulus"}},
    {"Current", 2, 4, 4, {"Na", "K", "Leak", "Total"}},
    {"Conductance", 3, 8, 2, {"Na", "K"}},
    {"Activation variables", 4, 10, 3, {"m", "h", "n"}},
    {"Na patch", 5, 13, 1, {"Na"}},
    {"K patch", 6, 14, 1, {"K"}},
};
} // namespace

CHHTraceSetupDlg::CHHTraceSetupDlg(CHHData* pData, BOOL bEditable, QWidget* pParent)
    : CDialog(0, pParent), m_pData(pData), m_bEditable(bEditable) {
    setWindowTitle("Trace setup");
    auto* top = new QVBoxLayout(this);
    auto* groups = new QGridLayout;
    top->addLayout(groups);
    for (int g = 0; g < kHHAxisCount; ++g) {
        const AxisGroup& ag = kGroups[g];
        auto* box = new QGroupBox(ag.title, this);
        auto* grid = new QGridLayout(box);
        grid->addWidget(SetControlID(new QCheckBox("Axis", box), IDC_AXIS_CHECK + ag.axis), 0, 0);
        grid->addWidget(new QLabel("Size", box), 0, 1);
        auto* size = SetControlID(new QLineEdit(box), IDC_AXIS_SIZE + ag.axis);
        size->setMaximumWidth(30);
        grid->addWidget(size, 0, 2);
        for (int i = 0; i < ag.traceCount; ++i) {
            const int t = ag.firstTrace + i;
            grid->addWidget(SetControlID(new QCheckBox(ag.traces[i], box), IDC_TRACE_CHECK + t),
                            i + 1, 0, 1, 2);
            auto* colour =
                SetControlID(new CColourSwatch(&m_traceColour[t], box), IDC_TRACE_COLOUR + t);
            connect(colour, &QPushButton::clicked, this, [this, t, colour] {
                m_traceColour[t] = m_currentColour;
                colour->update();
            });
            grid->addWidget(colour, i + 1, 2);
        }
        groups->addWidget(box, g / 4, g % 4);
    }
    auto* details = new QGroupBox("Parameter increment", this);
    (new QVBoxLayout(details))
        ->addWidget(SetControlID(new QCheckBox("Show details", details), IDC_SHOW_DETAILS));
    groups->addWidget(details, 1, 3);

    auto* selection = new QGroupBox("Selection", this);
    m_pPanel =
        new CColourPanel(m_palette, &m_currentColour, CScopeData::kDefaultPalette, selection);
    (new QVBoxLayout(selection))->addWidget(m_pPanel);
    top->addWidget(selection);
    top->addWidget(CreateOkCancel());
    if (m_pData) LoadFrom(*m_pData);
}

void CHHTraceSetupDlg::LoadFrom(const CHHData& d) {
    m_bShowDetails = d.m_bShowIncrement ? 1 : 0;
    for (int a = 0; a < kHHAxisCount; ++a) {
        m_bAxisShown[a] = d.AxisShown()[a] ? 1 : 0;
        m_nAxisSize[a] = d.AxisSize()[a];
    }
    for (int t = 0; t < kHHTraceCount; ++t) {
        // The trace's own flag, not whether it is drawn now: a trace of a
        // hidden axis keeps its check, so showing the axis again brings it back.
        m_bTraceShown[t] = d.m_bTraceAvailable[t] && d.TraceShown()[t] ? 1 : 0;
        m_traceColour[t] = d.m_traceColour[t];
    }
    for (int i = 0; i < CScopeData::kPaletteSize; ++i)
        m_palette[i] = d.m_palette[i];
}

bool CHHTraceSetupDlg::StoreTo(CHHData& d) const {
    bool axesChanged = false;
    d.m_bShowIncrement = m_bShowDetails ? 1 : 0;
    for (int a = 0; a < kHHAxisCount; ++a) {
        const int shown = m_bAxisShown[a] ? 1 : 0;
        axesChanged |= (d.AxisShown()[a] != 0) != (shown != 0) || d.AxisSize()[a] != m_nAxisSize[a];
        d.AxisShown()[a] = shown;
        d.AxisSize()[a] = m_nAxisSize[a];
    }
    for (int t = 0; t < kHHTraceCount; ++t) {
        // A trace hidden by Hide/Show had its check disabled; its own flag
        // stays for when it is made available again.
        if (d.m_bTraceAvailable[t]) d.TraceShown()[t] = m_bTraceShown[t] ? 1 : 0;
        d.m_traceColour[t] = m_traceColour[t];
    }
    for (int i = 0; i < CScopeData::kPaletteSize; ++i)
        d.m_palette[i] = m_palette[i];
    return axesChanged;
}

bool CHHTraceSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const bool currentClamp = !m_pData || !m_pData->IsVoltageClamp();
    for (int a = 0; a < kHHAxisCount; ++a) {
        const bool on = m_bEditable && (a != HH_AXIS_STIMULUS || currentClamp);
        if (QWidget* w = GetControl(IDC_AXIS_CHECK + a)) w->setEnabled(on);
        if (QWidget* w = GetControl(IDC_AXIS_SIZE + a)) w->setEnabled(on);
    }
    bool anyUnavailable = false;
    for (int t = 0; t < kHHTraceCount; ++t) {
        const bool available = !m_pData || m_pData->m_bTraceAvailable[t];
        anyUnavailable |= !available;
        if (QWidget* w = GetControl(IDC_TRACE_CHECK + t)) w->setEnabled(available);
    }
    if (anyUnavailable)
        Dialogs::MessageBox("NOTE: some traces have been set invisible using the Hide/Show "
                            "Parameters option (which "
                            "may be password protected). These will be disabled.",
                            MB_OK | MB_ICONINFORMATION);
    m_currentColour = m_palette[0];
    m_pPanel->Repaint();
    return true;
}

void CHHTraceSetupDlg::DoDataExchange(CDataExchange* pDX) {
    for (int a = 0; a < kHHAxisCount; ++a) {
        DDX_Check(pDX, IDC_AXIS_CHECK + a, m_bAxisShown[a]);
        DDX_Text(pDX, IDC_AXIS_SIZE + a, m_nAxisSize[a]);
        DDV_MinMaxInt(pDX, m_nAxisSize[a], 1, kHHMaxAxisSize);
    }
    for (int t = 0; t < kHHTraceCount; ++t)
        DDX_Check(pDX, IDC_TRACE_CHECK + t, m_bTraceShown[t]);
    DDX_Check(pDX, IDC_SHOW_DETAILS, m_bShowDetails);
}

void CHHTraceSetupDlg::OnOK() {
    if (!UpdateData(true)) return;
    const bool voltageClamp = m_pData && m_pData->IsVoltageClamp();
    int shown = 0;
    for (int a = 0; a < kHHAxisCount; ++a)
        if (m_bAxisShown[a] && !(voltageClamp && a == HH_AXIS_STIMULUS)) ++shown;
    if (shown == 0) {
        Dialogs::MessageBox("WARNING: you must display at least one axis.", MB_OK | MB_ICONSTOP);
        return;
    }
    EndDialog(IDOK);
}

VOLTARIS_FORM_TEMPLATE(CHHSpeedDlg,
                       [] { return FormInstance::Of(std::make_unique<CHHSpeedDlg>()); })
VOLTARIS_FORM_TEMPLATE(CHHTraceSetupDlg, [] {
    auto data = std::make_shared<CHHData>();
    return FormInstance::Of(std::make_unique<CHHTraceSetupDlg>(data.get(), TRUE), data);
})
