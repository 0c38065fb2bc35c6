/*
 * Sets up the speed and trace dialogs of the Hodgkin-Huxley model. The speed dialog only passes
 * its limits and control ids to its base, while the trace dialog builds its controls from a table
 * and copies settings between a CHHData and its own members. Its constructor loads those members,
 * OnInitDialog then disables what the clamp mode or Hide/Show rules out, and nothing goes back to
 * the model until StoreTo is called.
 */
#include "models/hh/HHDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"

// ---- Speed options ----

CHHSpeedDlg::CHHSpeedDlg(QWidget* pParent)
    : CTimeStepDlg(0, IDC_TIME_STEP, {kHHMinTimeStep, kHHMaxTimeStep}, 0.04, IDC_SLOW_DOWN,
                   kHHMaxSlowDown, pParent) {}

// ---- Trace setup ----

namespace {
// A group's traces are numbered consecutively from firstTrace. Only the first traceCount entries
// of traces are set, so loops must stop there and not run to 4.
struct AxisGroup {
    const char* title;
    int axis;
    int firstTrace, traceCount;
    const char* traces[4];
};
// The position in the table sets the place on the form, while the axis and trace numbers set the
// control ids. Together the ranges cover traces 0 to 14 once each; a trace left out would get no
// check or colour button.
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
    : CTraceSetupDlg(0, "Trace setup", {kHHAxisCount, kHHTraceCount, kHHMaxAxisSize}, bEditable,
                     pParent),
      m_pData(pData) {
    auto* top = new QVBoxLayout(this);
    auto* groups = new QGridLayout;
    top->addLayout(groups);
    for (int g = 0; g < kHHAxisCount; ++g) {
        const AxisGroup& ag = kGroups[g];
        QGridLayout* grid = AddAxisGroup(groups, g / 4, g % 4, ag.title, ag.axis,
                                         IDC_AXIS_CHECK + ag.axis, IDC_AXIS_SIZE + ag.axis);
        for (int i = 0; i < ag.traceCount; ++i) {
            // For the K conductance, firstTrace 8 and i 1 give trace 9, so its check is 1229 and
            // its colour button 1249.
            const int t = ag.firstTrace + i;
            AddTrace(grid, i + 1, ag.traces[i], t, IDC_TRACE_CHECK + t, IDC_TRACE_COLOUR + t);
        }
    }
    // Seven groups in rows of four fill row 1 up to column 2, which leaves column 3 free here.
    groups->addWidget(DetailsGroup(IDC_SHOW_DETAILS), 1, 3);
    top->addWidget(SelectionGroup());
    top->addWidget(CreateOkCancel());
    if (m_pData) LoadFrom(*m_pData);
}

// An unavailable trace loads as 0 whatever its own flag says, which is why StoreTo must skip it.
void CHHTraceSetupDlg::LoadFrom(const CHHData& d) {
    m_bShowDetails = d.m_bShowIncrement ? 1 : 0;
    LoadAxes(d.AxisShown(), d.AxisSize());
    // The trace's own flag, not whether it is drawn now: a trace of a hidden
    // axis keeps its check, so showing the axis again brings it back.
    for (int t = 0; t < kHHTraceCount; ++t)
        m_bTraceShown[t] = d.m_bTraceAvailable[t] && d.TraceShown()[t] ? 1 : 0;
    LoadColours(d.m_traceColour, d.m_palette);
}

bool CHHTraceSetupDlg::StoreTo(CHHData& d) const {
    d.m_bShowIncrement = m_bShowDetails ? 1 : 0;
    // Only this result is returned, so a change of traces or colours alone still gives false.
    const bool axesChanged = StoreAxes(d.AxisShown(), d.AxisSize());
    // A trace hidden by Hide/Show had its check disabled; its own flag stays
    // for when it is made available again.
    for (int t = 0; t < kHHTraceCount; ++t)
        if (d.m_bTraceAvailable[t]) d.TraceShown()[t] = m_bTraceShown[t] ? 1 : 0;
    StoreColours(d.m_traceColour, d.m_palette);
    return axesChanged;
}

// False only for the stimulus axis in voltage clamp; without model data the dialog acts as in
// current clamp.
bool CHHTraceSetupDlg::AxisCounts(int a) const {
    return a != HH_AXIS_STIMULUS || !m_pData || !m_pData->IsVoltageClamp();
}

bool CHHTraceSetupDlg::OnInitDialog() {
    CTraceSetupDlg::OnInitDialog();
    const bool currentClamp = !m_pData || !m_pData->IsVoltageClamp();
    for (int a = 0; a < kHHAxisCount; ++a) {
        const bool on = m_bEditable && (a != HH_AXIS_STIMULUS || currentClamp);
        EnableAxis(a, on, on);
    }
    bool anyUnavailable = false;
    for (int t = 0; t < kHHTraceCount; ++t) {
        const bool available = !m_pData || m_pData->m_bTraceAvailable[t];
        anyUnavailable |= !available;
        if (QWidget* w = GetControl(IDC_TRACE_CHECK + t)) w->setEnabled(available);
    }
    // Asked after the loop, so one message covers however many traces are unavailable.
    if (anyUnavailable)
        Dialogs::MessageBox("NOTE: some traces have been set invisible using the Hide/Show "
                            "Parameters option (which "
                            "may be password protected). These will be disabled.",
                            MB_OK | MB_ICONINFORMATION);
    return true;
}

void RegisterHHDialogsForms() {
    FormTemplates::Register("CHHSpeedDlg",
                            [] { return FormInstance::Of(std::make_unique<CHHSpeedDlg>()); });
    FormTemplates::Register("CHHTraceSetupDlg", [] {
        // The dialog keeps only a raw pointer to the data, so the shared pointer is handed to the
        // form instance along with it.
        auto data = std::make_shared<CHHData>();
        return FormInstance::Of(std::make_unique<CHHTraceSetupDlg>(data.get(), TRUE), data);
    });
}
