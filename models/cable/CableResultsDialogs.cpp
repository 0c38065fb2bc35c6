#include "models/cable/CableResultsDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/ColourSwatch.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"

VOLTARIS_FORM_TEMPLATE(CCableSpeedDlg,
                       [] { return FormInstance::Of(std::make_unique<CCableSpeedDlg>()); })
VOLTARIS_FORM_TEMPLATE(CCableTraceSetupDlg, [] {
    auto data = std::make_shared<CCableData>();
    return FormInstance::Of(std::make_unique<CCableTraceSetupDlg>(data.get(), TRUE), data);
})

// ---- Speed Options ----

CCableSpeedDlg::CCableSpeedDlg(QWidget* pParent)
    : CSpeedDlg(178, "Speed Options", {"Display resolution", IDC_RESOLUTION}, IDC_SLOW_DOWN,
                CableLimits::kMaxSlowDown, pParent) {}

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
    : CDialog(172, pParent), m_pData(pData), m_bAxesEditable(bAxesEditable) {
    setWindowTitle("Trace setup");
    auto* top = new QVBoxLayout(this);
    auto* groups = new QGridLayout;
    top->addLayout(groups);
    // The voltage group holds the five electrodes, the stimulus group its trace.
    const struct {
        const char* title;
        int axisCheck, sizeEdit, firstTrace, traceCount;
    } kGroups[kCableAxisCount] = {{"Voltage", IDC_VOLTAGE_AXIS, IDC_VOLTAGE_SIZE, 1, 5},
                                  {"Stimulus", IDC_STIMULUS_AXIS, IDC_STIMULUS_SIZE, 0, 1}};
    for (int g = 0; g < kCableAxisCount; ++g) {
        auto* box = new QGroupBox(kGroups[g].title, this);
        auto* grid = new QGridLayout(box);
        grid->addWidget(SetControlID(new QCheckBox("Axis", box), kGroups[g].axisCheck), 0, 0);
        grid->addWidget(new QLabel("Size", box), 0, 1);
        auto* size = SetControlID(new QLineEdit(box), kGroups[g].sizeEdit);
        size->setMaximumWidth(30);
        grid->addWidget(size, 0, 2);
        for (int i = 0; i < kGroups[g].traceCount; ++i) {
            const int t = kGroups[g].firstTrace + i;
            grid->addWidget(SetControlID(new QCheckBox(kTraceNames[t], box), IDC_TRACE_CHECK + t),
                            i + 1, 0, 1, 2);
            auto* colour =
                SetControlID(new CColourSwatch(&m_traceColour[t], box), IDC_TRACE_COLOUR + t);
            connect(colour, &QPushButton::clicked, this, [this, t, colour] {
                m_traceColour[t] = m_selected;
                colour->update();
            });
            grid->addWidget(colour, i + 1, 2);
        }
        grid->setRowStretch(6, 1);
        groups->addWidget(box, 0, g, Qt::AlignTop);
    }

    auto* selection = new QGroupBox("Selection", this);
    m_pPanel = new CColourPanel(m_palette, &m_selected, CScopeData::kDefaultPalette, selection,
                                CColourPanel::CustomStart::Black);
    (new QVBoxLayout(selection))->addWidget(m_pPanel);
    top->addWidget(selection);
    top->addWidget(CreateOkCancel());
    if (m_pData) LoadFrom(*m_pData);
}

void CCableTraceSetupDlg::LoadFrom(const CCableData& d) {
    for (int a = 0; a < kCableAxisCount; ++a) {
        m_bAxisShown[a] = d.m_bAxisShown[a] ? 1 : 0;
        m_nAxisSize[a] = d.m_nAxisSize[a];
    }
    for (int t = 0; t < kCableTraceCount; ++t) {
        m_bTraceShown[t] = d.m_bTraceShown[t] ? 1 : 0;
        m_traceColour[t] = d.m_traceColour[t];
    }
    for (int i = 0; i < CScopeData::kPaletteSize; ++i)
        m_palette[i] = d.m_palette[i];
}

bool CCableTraceSetupDlg::StoreTo(CCableData& d) const {
    bool axesChanged = false;
    for (int a = 0; a < kCableAxisCount; ++a) {
        const int shown = m_bAxisShown[a] ? 1 : 0;
        axesChanged |=
            (d.m_bAxisShown[a] != 0) != (shown != 0) || d.m_nAxisSize[a] != m_nAxisSize[a];
        d.m_bAxisShown[a] = shown;
        d.m_nAxisSize[a] = m_nAxisSize[a];
    }
    for (int t = 0; t < kCableTraceCount; ++t) {
        d.m_bTraceShown[t] = m_bTraceShown[t] ? 1 : 0;
        d.m_traceColour[t] = m_traceColour[t];
    }
    for (int i = 0; i < CScopeData::kPaletteSize; ++i)
        d.m_palette[i] = m_palette[i];
    return axesChanged;
}

bool CCableTraceSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int id : {int(IDC_VOLTAGE_AXIS), int(IDC_STIMULUS_AXIS), int(IDC_VOLTAGE_SIZE),
                   int(IDC_STIMULUS_SIZE)})
        if (QWidget* w = GetControl(id)) w->setEnabled(m_bAxesEditable != 0);
    m_selected = m_palette[0];
    m_pPanel->Repaint();
    return true;
}

void CCableTraceSetupDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_VOLTAGE_AXIS, m_bAxisShown[0]);
    DDX_Text(pDX, IDC_VOLTAGE_SIZE, m_nAxisSize[0]);
    DDV_MinMaxInt(pDX, m_nAxisSize[0], 1, CableLimits::kMaxAxisSize);
    DDX_Check(pDX, IDC_STIMULUS_AXIS, m_bAxisShown[1]);
    DDX_Text(pDX, IDC_STIMULUS_SIZE, m_nAxisSize[1]);
    DDV_MinMaxInt(pDX, m_nAxisSize[1], 1, CableLimits::kMaxAxisSize);
    for (int t = 0; t < kCableTraceCount; ++t)
        DDX_Check(pDX, IDC_TRACE_CHECK + t, m_bTraceShown[t]);
}

void CCableTraceSetupDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (!m_bAxisShown[0] && !m_bAxisShown[1]) {
        Dialogs::MessageBox("WARNING: you must display at least one axis.", MB_OK | MB_ICONSTOP);
        return;
    }
    EndDialog(IDOK);
}
