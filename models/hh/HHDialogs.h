#pragma once
// The Hodgkin-Huxley Results view's dialogs: the Speed options and the
// Trace setup (axes, their sizes, traces, colours and the increment
// details).

#include "models/hh/HHData.h"
#include "platform/ui/Dialog.h"
#include "scope/SpeedDlg.h"
#include "scope/TraceSetupDlg.h"

// "Speed options": the integration time step and the slow-down factor.
class CHHSpeedDlg : public CTimeStepDlg {
    Q_OBJECT
public:
    enum { IDC_TIME_STEP = 1001, IDC_SLOW_DOWN = 1003 };
    explicit CHHSpeedDlg(QWidget* pParent = nullptr);
};

// "Trace setup": the current clamp mode's axes, the traces Hide/Show left
// available, the colours and "Show details" of the increment tool.
class CHHTraceSetupDlg : public CTraceSetupDlg {
    Q_OBJECT
public:
    // Control ids: per axis a check and a size edit, per trace a check and a
    // colour button; the palette's are the base's.
    static constexpr int IDC_AXIS_CHECK = 1200;   // + axis
    static constexpr int IDC_AXIS_SIZE = 1210;    // + axis
    static constexpr int IDC_TRACE_CHECK = 1220;  // + trace
    static constexpr int IDC_TRACE_COLOUR = 1240; // + trace
    static constexpr int IDC_SHOW_DETAILS = 1088;

    CHHTraceSetupDlg(CHHData* pData, BOOL bEditable, QWidget* pParent = nullptr);

    bool OnInitDialog() override;

    // Fills the members from the model data (the current clamp mode's arrays).
    void LoadFrom(const CHHData& data);
    // Stores the members into the model data; true when an axis flag or
    // size changed. Traces that are unavailable keep their flags.
    bool StoreTo(CHHData& data) const;

    CHHData* m_pData;

protected:
    bool AxisCounts(int a) const override;
};

// Registers the dialog templates of HHDialogs.cpp (FormTemplates.h).
void RegisterHHDialogsForms();
