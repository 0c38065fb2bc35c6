#include "models/neuron/NeuronTraceSetupDlg.h"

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

bool CNeuronTraceSetupDlg::SomeTracesHidden(const CNeuronData& d) {
    for (BOOL g : d.m_bTraceGroup)
        if (!g) return true;
    return !d.m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE];
}

CNeuronTraceSetupDlg::CNeuronTraceSetupDlg(QWidget* pParent) : CDialog(287, pParent) {
    setWindowTitle("Trace Setup");
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    auto group = [&](const char* title, int axis, int row, int column) {
        auto* box = new QGroupBox(title, this);
        auto* g = new QGridLayout(box);
        g->addWidget(SetControlID(new QCheckBox("Axis", box), kAxisCheck[axis]), 0, 0);
        g->addWidget(new QLabel("Size", box), 0, 1);
        auto* size = SetControlID(new QLineEdit(box), kAxisSize[axis]);
        size->setMaximumWidth(34);
        g->addWidget(size, 0, 2);
        grid->addWidget(box, row, column);
        return g;
    };
    auto trace = [&](QGridLayout* g, int row, const char* text, int t) {
        QWidget* box = g->parentWidget();
        g->addWidget(SetControlID(new QCheckBox(text, box), kTraceCheck[t]), row, 0, 1, 2);
        auto* swatch = SetControlID(new CColourSwatch(&m_traceColour[t], box), kTraceSwatch[t]);
        connect(swatch, &QPushButton::clicked, this, [this, t, swatch] {
            m_traceColour[t] = m_currentColour;
            swatch->update();
        });
        g->addWidget(swatch, row, 2);
    };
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

    auto* details = new QGroupBox("Parameter increment", this);
    (new QVBoxLayout(details))
        ->addWidget(SetControlID(new QCheckBox("Show details", details), IDC_SHOW_DETAILS));
    grid->addWidget(details, 2, 0);
    auto* selection = new QGroupBox("Selection", this);
    m_pPanel = new CColourPanel(m_palette, &m_currentColour, CScopeData::kDefaultPalette, selection,
                                CColourPanel::CustomStart::Black);
    m_pPanel->onCustom = [this](COLORREF chosen) { m_customColour = chosen; };
    (new QVBoxLayout(selection))->addWidget(m_pPanel);
    grid->addWidget(selection, 2, 1, 1, 2);
    top->addWidget(CreateOkCancel());
}

bool CNeuronTraceSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const bool vc = m_pData && m_pData->m_nClampMode != NEURON_CURRENT_CLAMP;
    for (int a = 0; a < kNeuronAxisCount; ++a) {
        GetControl(kAxisCheck[a])->setEnabled(m_bEditable && !(vc && a == NEURON_AXIS_STIMULUS));
        GetControl(kAxisSize[a])->setEnabled(m_bEditable);
    }
    if (m_pData) {
        if (SomeTracesHidden(*m_pData)) Dialogs::MessageBox(kHiddenNote, MB_OK);
        const BOOL* g = m_pData->m_bTraceGroup;
        for (int t = 0; t < kNeuronFixedTraces; ++t)
            GetControl(kTraceCheck[t])->setEnabled(g[kTraceGroup[t]]);
        GetControl(IDC_CONDUCTANCE_LIST)->setEnabled(g[3]);
        GetControl(IDC_CURRENT_LIST)->setEnabled(g[2]);
        GetControl(IDC_ACTIVATION_LIST)
            ->setEnabled(g[4] && m_pData->m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE]);
    }
    m_currentColour = m_palette[0];
    m_pPanel->Repaint();
    return true;
}

void CNeuronTraceSetupDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_SHOW_DETAILS, m_bShowIncrement);
    for (int a = 0; a < kNeuronAxisCount; ++a)
        DDX_Check(pDX, kAxisCheck[a], m_bAxisShown[a]);
    for (int t = 0; t < kNeuronFixedTraces; ++t)
        DDX_Check(pDX, kTraceCheck[t], m_bTrace[t]);
    DDX_Text(pDX, IDC_CONDUCTANCE_LIST, m_strConductance);
    DDX_Text(pDX, IDC_CURRENT_LIST, m_strCurrent);
    DDX_Text(pDX, IDC_ACTIVATION_LIST, m_strActivation);
    for (int a = 0; a < kNeuronAxisCount; ++a) {
        DDX_Text(pDX, kAxisSize[a], m_nAxisSize[a]);
        DDV_MinMaxInt(pDX, m_nAxisSize[a], 1, 10);
    }
}

void CNeuronTraceSetupDlg::OnOK() {
    if (!UpdateData(true)) return;
    const bool vc = m_pData && m_pData->m_nClampMode != NEURON_CURRENT_CLAMP;
    if (!m_bAxisShown[NEURON_AXIS_VOLTAGE]) {
        const bool other =
            (m_bAxisShown[NEURON_AXIS_STIMULUS] && !vc) || m_bAxisShown[NEURON_AXIS_CURRENT] ||
            m_bAxisShown[NEURON_AXIS_CONDUCTANCE] || m_bAxisShown[NEURON_AXIS_ACTIVATION] ||
            m_bAxisShown[NEURON_AXIS_CALCIUM];
        if (!other) {
            Dialogs::MessageBox("WARNING: you must display at least one axis.",
                                MB_OK | MB_ICONSTOP);
            return;
        }
    }
    EndDialog(IDOK);
}

VOLTARIS_FORM_TEMPLATE(CNeuronTraceSetupDlg, [] {
    auto data = std::make_shared<CNeuronData>();
    auto dlg = std::make_unique<CNeuronTraceSetupDlg>();
    dlg->m_pData = data.get();
    dlg->m_bEditable = TRUE;
    return FormInstance::Of(std::move(dlg), data);
})
