#pragma once
// The Hodgkin-Huxley Results view's dialogs: the Speed options and the
// Trace setup (axes, their sizes, traces, colours and the increment
// details).

#include "framework/ColourSwatch.h"
#include "models/hh/HHData.h"
#include "platform/ui/Dialog.h"
#include "scope/SpeedDlg.h"

// "Speed options": the integration time step and the slow-down factor.
class CHHSpeedDlg : public CTimeStepDlg {
    Q_OBJECT
public:
    enum { IDC_TIME_STEP = 1001, IDC_SLOW_DOWN = 1003 };
    explicit CHHSpeedDlg(QWidget* pParent = nullptr);
};

// "Trace setup".
class CHHTraceSetupDlg : public CDialog {
    Q_OBJECT
public:
    // Control ids: per axis a check and a size edit, per trace a check and a
    // colour button, the palette swatches, the current colour, Custom,
    // Default and Show details.
    static constexpr int IDC_AXIS_CHECK = 1200;                   // + axis
    static constexpr int IDC_AXIS_SIZE = 1210;                    // + axis
    static constexpr int IDC_TRACE_CHECK = 1220;                  // + trace
    static constexpr int IDC_TRACE_COLOUR = 1240;                 // + trace
    static constexpr int IDC_PALETTE = CColourPanel::IDC_PALETTE; // + palette index (to 1016)
    static constexpr int IDC_CURRENT = CColourPanel::IDC_SWATCH;
    static constexpr int IDC_CUSTOM = CColourPanel::IDC_CUSTOM;
    static constexpr int IDC_DEFAULT = CColourPanel::IDC_DEFAULT;
    static constexpr int IDC_SHOW_DETAILS = 1088;

    CHHTraceSetupDlg(CHHData* pData, BOOL bEditable, QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Fills the members from the model data (the current clamp mode's arrays).
    void LoadFrom(const CHHData& data);
    // Stores the members into the model data; true when an axis flag or
    // size changed. Traces that are unavailable keep their flags.
    bool StoreTo(CHHData& data) const;

    CHHData* m_pData;
    BOOL m_bEditable;
    int m_bAxisShown[kHHAxisCount] = {};
    int m_nAxisSize[kHHAxisCount] = {};
    int m_bTraceShown[kHHTraceCount] = {};
    int m_bShowDetails = 1;
    COLORREF m_palette[CScopeData::kPaletteSize] = {};
    COLORREF m_traceColour[kHHTraceCount] = {};
    COLORREF m_currentColour = 0;

private:
    // The palette, the current colour, "Custom" (opening on the current
    // colour) and "Default".
    CColourPanel* m_pPanel = nullptr;
};
