#pragma once
// The cable Results view's dialogs: "Speed Options" (display resolution and
// slow-down factor) and "Trace setup" (axes, their sizes, traces, colours).

#include "models/cable/CableData.h"
#include "platform/ui/Dialog.h"
#include "scope/SpeedDlg.h"
#include "scope/TraceSetupDlg.h"

// "Speed Options" (template 178).
class CCableSpeedDlg : public CSpeedDlg {
    Q_OBJECT
public:
    enum { IDC_SLOW_DOWN = 1105, IDC_RESOLUTION = 1106 };
    explicit CCableSpeedDlg(QWidget* pParent = nullptr);
    void LoadFrom(const CCableData& data);
    void StoreTo(CCableData& data) const;

    int m_nSteps = 500;

protected:
    void ExchangeStep(CDataExchange* pDX) override;
};

// "Trace setup" (template 172).
class CCableTraceSetupDlg : public CTraceSetupDlg {
    Q_OBJECT
public:
    enum {
        IDC_VOLTAGE_AXIS = 1088,
        IDC_STIMULUS_AXIS = 1089,
        IDC_VOLTAGE_SIZE = 1026,
        IDC_STIMULUS_SIZE = 1027,
        IDC_TRACE_CHECK = 1201,  // + trace, to 1206
        IDC_TRACE_COLOUR = 1301, // + trace, to 1306
        IDC_SAMPLE = IDC_CURRENT,
    };

    CCableTraceSetupDlg(CCableData* pData, BOOL bAxesEditable, QWidget* pParent = nullptr);

    bool OnInitDialog() override;

    void LoadFrom(const CCableData& data);
    // True when an axis flag or size changed.
    bool StoreTo(CCableData& data) const;

    CCableData* m_pData;
};

// Registers the dialog templates of CableResultsDialogs.cpp (FormTemplates.h).
void RegisterCableResultsDialogsForms();
