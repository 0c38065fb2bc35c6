#pragma once
// "Trace Setup" of the nerve-cell Results view: which axes are shown and how
// tall, which fixed traces are drawn, which channel and synapse traces are
// drawn (typed as lists of channel numbers and synapse letters), the colours
// of the five fixed traces, the palette and whether the increment tool shows.

#include <QString>

#include "models/neuron/NeuronData.h"
#include "scope/TraceSetupDlg.h"

class CNeuronTraceSetupDlg : public CTraceSetupDlg {
    Q_OBJECT
public:
    enum {
        IDC_SHOW_DETAILS = 1083,
        IDC_AXIS_ACTIVATION = 1092,
        IDC_AXIS_CALCIUM = 1350,
        IDC_AXIS_CONDUCTANCE = 1091,
        IDC_AXIS_CURRENT = 1090,
        IDC_AXIS_STIMULUS = 1089,
        IDC_AXIS_VOLTAGE = 1088,
        IDC_VOLTAGE = 1068,
        IDC_STIMULUS = 1071,
        IDC_TOTAL = 1075,
        IDC_LEAK = 1096,
        IDC_CALCIUM = 1069,
        IDC_CONDUCTANCE_LIST = 1345,
        IDC_CURRENT_LIST = 1346,
        IDC_ACTIVATION_LIST = 1347,
        IDC_SIZE_VOLTAGE = 1026,
        IDC_SIZE_STIMULUS = 1027,
        IDC_SIZE_CURRENT = 1028,
        IDC_SIZE_CONDUCTANCE = 1029,
        IDC_SIZE_CALCIUM = 1348,
        IDC_SIZE_ACTIVATION = 1030,
        IDC_SWATCH_VOLTAGE = 1097,
        IDC_SWATCH_STIMULUS = 1100,
        IDC_SWATCH_LEAK = 1103,
        IDC_SWATCH_TOTAL = 1104,
        IDC_SWATCH_CALCIUM = 1098,
        IDC_CURRENT_COLOUR = IDC_CURRENT
    };
    // By axis number, the axis checks and the size edits.
    static const int kAxisCheck[kNeuronAxisCount];
    static const int kAxisSize[kNeuronAxisCount];
    // By fixed trace, the checks and the swatches.
    static const int kTraceCheck[kNeuronFixedTraces];
    static const int kTraceSwatch[kNeuronFixedTraces];

    explicit CNeuronTraceSetupDlg(QWidget* pParent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Besides the base's axes, fixed traces (m_bTraceShown), colours and
    // "Show details" (m_bShowDetails):
    QString m_strConductance, m_strCurrent, m_strActivation;
    COLORREF m_customColour = 0;
    CNeuronData* m_pData = nullptr;

    static constexpr const char* kHiddenNote =
        "NOTE: some traces have been set invisible using the Hide/Show Parameters option (which "
        "may be password "
        "protected). These will be disabled.";
    static bool SomeTracesHidden(const CNeuronData& d);

protected:
    bool AxisCounts(int a) const override;
};

// Registers the dialog templates of NeuronTraceSetupDlg.cpp (FormTemplates.h).
void RegisterNeuronTraceSetupDlgForms();
