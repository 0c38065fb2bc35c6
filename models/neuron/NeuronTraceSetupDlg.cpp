/*
 * Builds the trace setup dialog of the nerve-cell Results view on the shared CTraceSetupDlg,
 * adding three text lists that name channels and synapses. The constructor lays out the controls
 * from tables indexed by axis or fixed trace, OnInitDialog disables what the run state, the clamp
 * mode or hidden trace groups rule out, and DoDataExchange moves the lists between controls and
 * members. The caller must set m_pData and m_bEditable before showing the dialog, since
 * OnInitDialog reads them; CResultsNeuron::FillTraceSetup does so, and ApplyTraceSetup writes an
 * accepted result back.
 */
#include "models/neuron/NeuronTraceSetupDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"

// The position in this table is the axis number, so its order must match kAxisSize and the
// NEURON_AXIS_ constants passed to group() in the constructor.
const int CNeuronTraceSetupDlg::kAxisCheck[kNeuronAxisCount] = {
    IDC_AXIS_VOLTAGE,     IDC_AXIS_STIMULUS,   IDC_AXIS_CURRENT,
    IDC_AXIS_CONDUCTANCE, IDC_AXIS_ACTIVATION, IDC_AXIS_CALCIUM};
const int CNeuronTraceSetupDlg::kAxisSize[kNeuronAxisCount] = {
    IDC_SIZE_VOLTAGE,     IDC_SIZE_STIMULUS,   IDC_SIZE_CURRENT,
    IDC_SIZE_CONDUCTANCE, IDC_SIZE_ACTIVATION, IDC_SIZE_CALCIUM};
const int CNeuronTraceSetupDlg::kTraceCheck[kNeuronFixedTraces] = {
    IDC_VOLTAGE, IDC_STIMULUS, IDC_LEAK, IDC_TOTAL, IDC_CALCIUM};
const int CNeuronTraceSetupDlg::kTraceSwatch[kNeuronFixedTraces] = {
    IDC_SWATCH_VOLTAGE, IDC_SWATCH_STIMULUS, IDC_SWATCH_LEAK, IDC_SWATCH_TOTAL, IDC_SWATCH_CALCIUM};

namespace {
// The trace group of each fixed trace.
constexpr int kTraceGroup[kNeuronFixedTraces] = {0, 1, 2, 2, 5};
} // namespace

// One trace group switched off is enough, and so is hiding that channels exist, since that
// disables the activation list even when all groups are on.
bool CNeuronTraceSetupDlg::SomeTracesHidden(const CNeuronData& d) {
    for (BOOL g : d.m_bTraceGroup)
        if (!g) return true;
    return !d.m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE];
}

CNeuronTraceSetupDlg::CNeuronTraceSetupDlg(QWidget* pParent)
    : CTraceSetupDlg(287, "Trace Setup",
                     {kNeuronAxisCount, kNeuronFixedTraces, 10, CColourPanel::CustomStart::Black},
                     FALSE, pParent) {
    m_bShowDetails = 0;
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    auto group = [&](const char* title, int axis, int row, int column) {
        return AddAxisGroup(grid, row, column, title, axis, kAxisCheck[axis], kAxisSize[axis], 34);
    };
    auto trace = [&](QGridLayout* g, int row, const char* text, int t) {
        AddTrace(g, row, text, t, kTraceCheck[t], kTraceSwatch[t]);
    };
    // Takes two grid rows, the label at `row` and the edit below it: the Current list at row 3,
    // under Leak and Total, fills rows 3 and 4.
    auto list = [&](QGridLayout* g, int row, const char* text, int id) {
        QWidget* box = g->parentWidget();
        g->addWidget(new QLabel(text, box), row, 0, 1, 3);
        g->addWidget(SetControlID(new QLineEdit(box), id), row + 1, 0, 1, 3);
    };
    trace(group("Voltage", NEURON_AXIS_VOLTAGE, 0, 0), 1, "Voltage", 0);
    trace(group("Stimulus", NEURON_AXIS_STIMULUS, 0, 1), 1, "Stimulus", 1);
    QGridLayout* current = group("Current", NEURON_AXIS_CURRENT, 0, 2);
    trace(current, 1, "Leak", 2);
    trace(current, 2, "Total", 3);
    list(current, 3, "Channels/Synapses", IDC_CURRENT_LIST);
    list(group("Conductance", NEURON_AXIS_CONDUCTANCE, 1, 0), 1, "Channels/Synapses",
         IDC_CONDUCTANCE_LIST);
    list(group("Activation variables", NEURON_AXIS_ACTIVATION, 1, 1), 1, "Channels",
         IDC_ACTIVATION_LIST);
    // Its trace check reads "Voltage" as the original's does.
    trace(group("[Ca] int", NEURON_AXIS_CALCIUM, 1, 2), 1, "Voltage", 4);

    grid->addWidget(DetailsGroup(IDC_SHOW_DETAILS), 2, 0);
    grid->addWidget(SelectionGroup(), 2, 1, 1, 2);
    Panel()->onCustom = [this](COLORREF chosen) { m_customColour = chosen; };
    top->addWidget(CreateOkCancel());
}

// Under voltage clamp the stimulus axis does not count, so OnInitDialog passes false for it even
// when the dialog is editable. Without m_pData every axis counts.
bool CNeuronTraceSetupDlg::AxisCounts(int a) const {
    const bool vc = m_pData && m_pData->m_nClampMode != NEURON_CURRENT_CLAMP;
    return !(vc && a == NEURON_AXIS_STIMULUS);
}

bool CNeuronTraceSetupDlg::OnInitDialog() {
    CTraceSetupDlg::OnInitDialog();
    for (int a = 0; a < kNeuronAxisCount; ++a)
        EnableAxis(a, m_bEditable && AxisCounts(a), m_bEditable);
    if (m_pData) {
        if (SomeTracesHidden(*m_pData)) Dialogs::MessageBox(kHiddenNote, MB_OK);
        // Groups 2, 3 and 4 govern the current, conductance and activation lists. The activation
        // list names channels alone, so it also needs channel existence to be shown; the other two
        // may still name synapses.
        const BOOL* g = m_pData->m_bTraceGroup;
        for (int t = 0; t < kNeuronFixedTraces; ++t)
            GetControl(kTraceCheck[t])->setEnabled(g[kTraceGroup[t]]);
        GetControl(IDC_CONDUCTANCE_LIST)->setEnabled(g[3]);
        GetControl(IDC_CURRENT_LIST)->setEnabled(g[2]);
        GetControl(IDC_ACTIVATION_LIST)
            ->setEnabled(g[4] && m_pData->m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE]);
    }
    return true;
}

void CNeuronTraceSetupDlg::DoDataExchange(CDataExchange* pDX) {
    CTraceSetupDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CONDUCTANCE_LIST, m_strConductance);
    DDX_Text(pDX, IDC_CURRENT_LIST, m_strCurrent);
    DDX_Text(pDX, IDC_ACTIVATION_LIST, m_strActivation);
}

void RegisterNeuronTraceSetupDlgForms() {
    // m_pData is a plain pointer that does not own the data, so the shared data object is handed
    // to the form instance together with the dialog.
    FormTemplates::Register("CNeuronTraceSetupDlg", [] {
        auto data = std::make_shared<CNeuronData>();
        auto dlg = std::make_unique<CNeuronTraceSetupDlg>();
        dlg->m_pData = data.get();
        dlg->m_bEditable = TRUE;
        return FormInstance::Of(std::move(dlg), data);
    });
}
