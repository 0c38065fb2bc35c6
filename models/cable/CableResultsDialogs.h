#pragma once
// The cable Results view's dialogs: "Speed Options" (display resolution and
// slow-down factor) and "Trace setup" (axes, their sizes, traces, colours).

#include "framework/ColourSwatch.h"
#include "models/cable/CableData.h"
#include "platform/ui/Dialog.h"
#include "scope/SpeedDlg.h"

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
class CCableTraceSetupDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDC_VOLTAGE_AXIS = 1088,
        IDC_STIMULUS_AXIS = 1089,
        IDC_VOLTAGE_SIZE = 1026,
        IDC_STIMULUS_SIZE = 1027,
        IDC_TRACE_CHECK = 1201,                  // + trace, to 1206
        IDC_TRACE_COLOUR = 1301,                 // + trace, to 1306
        IDC_PALETTE = CColourPanel::IDC_PALETTE, // + palette index, to 1016
        IDC_SAMPLE = CColourPanel::IDC_SWATCH,
        IDC_CUSTOM = CColourPanel::IDC_CUSTOM,
        IDC_DEFAULT = CColourPanel::IDC_DEFAULT,
    };

    CCableTraceSetupDlg(CCableData* pData, BOOL bAxesEditable, QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void LoadFrom(const CCableData& data);
    // True when an axis flag or size changed.
    bool StoreTo(CCableData& data) const;

    CCableData* m_pData;
    BOOL m_bAxesEditable;
    int m_bAxisShown[kCableAxisCount] = {};
    int m_nAxisSize[kCableAxisCount] = {};
    int m_bTraceShown[kCableTraceCount] = {};
    COLORREF m_palette[CScopeData::kPaletteSize] = {};
    COLORREF m_traceColour[kCableTraceCount] = {};
    COLORREF m_selected = 0;

private:
    // The palette, the selected colour (the sample), "Custom" (opening on
    // black) and "Default".
    CColourPanel* m_pPanel = nullptr;
};
