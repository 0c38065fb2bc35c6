/*
 * Builds the two option dialogs of the cable results and moves their values to and from
 * CCableData. Each dialog works on its own copies: LoadFrom fills them from the model, and StoreTo
 * writes them back when the caller decides to after DoModal. The trace setup constructor loads by
 * itself when given a model, while the speed dialog waits for its caller to call LoadFrom.
 */
#include "models/cable/CableResultsDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <memory>

#include "platform/ui/DataExchange.h"
#include "platform/ui/FormTemplates.h"

void RegisterCableResultsDialogsForms() {
    FormTemplates::Register("CCableSpeedDlg",
                            [] { return FormInstance::Of(std::make_unique<CCableSpeedDlg>()); });
    FormTemplates::Register("CCableTraceSetupDlg", [] {
        // The dialog keeps only a raw pointer to its data, so the shared object is handed over
        // together with it.
        auto data = std::make_shared<CCableData>();
        return FormInstance::Of(std::make_unique<CCableTraceSetupDlg>(data.get(), TRUE), data);
    });
}

// ---- Speed Options ----

CCableSpeedDlg::CCableSpeedDlg(QWidget* pParent)
    : CSpeedDlg(178, "Speed Options", {"Display resolution", IDC_RESOLUTION}, IDC_SLOW_DOWN,
                CableLimits::kMaxSlowDown, pParent) {}

// The limits are checked right after the field is exchanged, so the check applies to the value
// just typed.
void CCableSpeedDlg::ExchangeStep(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_RESOLUTION, m_nSteps);
    DDV_MinMaxInt(pDX, m_nSteps, CableLimits::kMinSteps, CableLimits::kMaxSteps);
}

void CCableSpeedDlg::LoadFrom(const CCableData& data) {
    m_nSteps = data.m_nStepsPerSweep;
    m_nSlowDown = data.m_nSlowDown;
}

void CCableSpeedDlg::StoreTo(CCableData& data) const {
    data.m_nStepsPerSweep = m_nSteps;
    data.m_nSlowDown = m_nSlowDown;
}

// ---- Trace setup ----

namespace {
const char* const kTraceNames[kCableTraceCount] = {"Stimulus",    "Electrode 1", "Electrode 2",
                                                   "Electrode 3", "Electrode 4", "Electrode 5"};
} // namespace

CCableTraceSetupDlg::CCableTraceSetupDlg(CCableData* pData, BOOL bAxesEditable, QWidget* pParent)
    : CTraceSetupDlg(172, "Trace setup",
                     {kCableAxisCount, kCableTraceCount, CableLimits::kMaxAxisSize,
                      CColourPanel::CustomStart::Black},
                     bAxesEditable, pParent),
      m_pData(pData) {
    auto* top = new QVBoxLayout(this);
    auto* groups = new QGridLayout;
    top->addLayout(groups);
    // The voltage group holds the five electrodes, the stimulus group its trace.
    const struct {
        const char* title;
        int axisCheck, sizeEdit, firstTrace, traceCount;
    } kGroups[kCableAxisCount] = {{"Voltage", IDC_VOLTAGE_AXIS, IDC_VOLTAGE_SIZE, 1, 5},
                                  {"Stimulus", IDC_STIMULUS_AXIS, IDC_STIMULUS_SIZE, 0, 1}};
    // Traces take grid rows from 1 on, and their control numbers are base plus trace. The first
    // voltage row is trace 1 with controls 1202 and 1302; the stimulus is trace 0 with 1201 and
    // 1301.
    for (int g = 0; g < kCableAxisCount; ++g) {
        QGridLayout* grid = AddAxisGroup(groups, 0, g, kGroups[g].title, g, kGroups[g].axisCheck,
                                         kGroups[g].sizeEdit, 30, Qt::AlignTop);
        for (int i = 0; i < kGroups[g].traceCount; ++i) {
            const int t = kGroups[g].firstTrace + i;
            AddTrace(grid, i + 1, kTraceNames[t], t, IDC_TRACE_CHECK + t, IDC_TRACE_COLOUR + t);
        }
        // The voltage group fills rows 1 to 5. Row 6 takes the spare height, which keeps the
        // single stimulus row at the top of its group.
        grid->setRowStretch(6, 1);
    }
    top->addWidget(SelectionGroup());
    top->addWidget(CreateOkCancel());
    // A null model is accepted here and simply loads nothing.
    if (m_pData) LoadFrom(*m_pData);
}

void CCableTraceSetupDlg::LoadFrom(const CCableData& d) {
    LoadAxes(d.m_bAxisShown, d.m_nAxisSize);
    for (int t = 0; t < kCableTraceCount; ++t)
        m_bTraceShown[t] = d.m_bTraceShown[t] ? 1 : 0;
    LoadColours(d.m_traceColour, d.m_palette);
}

// The axis result is held until the traces and colours are stored too; OnTraces uses it to decide
// whether the axis windows need updating.
bool CCableTraceSetupDlg::StoreTo(CCableData& d) const {
    const bool axesChanged = StoreAxes(d.m_bAxisShown, d.m_nAxisSize);
    for (int t = 0; t < kCableTraceCount; ++t)
        d.m_bTraceShown[t] = m_bTraceShown[t] ? 1 : 0;
    StoreColours(d.m_traceColour, d.m_palette);
    return axesChanged;
}

bool CCableTraceSetupDlg::OnInitDialog() {
    CTraceSetupDlg::OnInitDialog();
    // The caller allows axis editing only while no run exists, because a run keeps the scales it
    // began with.
    for (int a = 0; a < kCableAxisCount; ++a)
        EnableAxis(a, m_bEditable != 0, m_bEditable != 0);
    return true;
}
