#pragma once
// The body the sweep models' "Trace setup" dialogs share: per axis an "Axis"
// check and a "Size" edit, per trace a check and a colour button that takes
// the chosen colour, the palette selection, the exchange of all of them, and
// OK refusing a setup that leaves no axis to lay out. Each model's dialog
// lays out its own groups with these pieces and adds what only it has.

#include <QString>
#include <vector>

#include "framework/ColourSwatch.h"
#include "platform/ui/Dialog.h"
#include "scope/ScopeData.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;

class CTraceSetupDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_PALETTE = CColourPanel::IDC_PALETTE; // + palette index (to 1016)
    static constexpr int IDC_CURRENT = CColourPanel::IDC_SWATCH;
    static constexpr int IDC_CUSTOM = CColourPanel::IDC_CUSTOM;
    static constexpr int IDC_DEFAULT = CColourPanel::IDC_DEFAULT;

    // The warning of a setup without an axis, as the dialogs give it and as
    // the network's Results view gives it after its dialog closed.
    static constexpr const char* kNoAxis = "WARNING: you must display at least one axis.";
    static constexpr const char* kNoAxisAfterwards = "Warning: you must display at least one axis.";
    // With no axis the layout's unit height would be zero: false after the
    // warning (stop icon) when `any` is false.
    static bool AnyAxisOrWarn(bool any, const char* warning = kNoAxis);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Closes only when an axis that counts is shown.
    void OnOK() override;

    // Copies the model's axis flags and sizes, trace colours and palette in
    // and out; StoreAxes is true when a flag or a size changed.
    void LoadAxes(const BOOL* shown, const int* size);
    bool StoreAxes(BOOL* shown, int* size) const;
    void LoadColours(const COLORREF* traces, const COLORREF* palette);
    void StoreColours(COLORREF* traces, COLORREF* palette) const;

    BOOL m_bEditable;
    std::vector<int> m_bAxisShown, m_nAxisSize, m_bTraceShown;
    std::vector<COLORREF> m_traceColour;
    // "Show details" of the parameter increment, where the dialog has it.
    int m_bShowDetails = 1;
    COLORREF m_palette[CScopeData::kPaletteSize] = {};
    COLORREF m_currentColour = 0;

protected:
    struct Shape {
        int axes, traces;
        int maxAxisSize;
        // What "Custom" opens on.
        CColourPanel::CustomStart customStart = CColourPanel::CustomStart::Chosen;
    };
    CTraceSetupDlg(int nTemplate, const char* title, const Shape& shape, BOOL bEditable,
                   QWidget* pParent);

    // Whether axis a, shown, gives the traces room (the stimulus axis in
    // voltage clamp does not).
    virtual bool AxisCounts(int a) const {
        (void)a;
        return true;
    }

    // The pieces, each exchanged with its member.
    QCheckBox* AxisCheck(QWidget* parent, int axis, const QString& text, int id);
    QLineEdit* SizeEdit(QWidget* parent, int axis, int id);
    QCheckBox* TraceCheck(QWidget* parent, int trace, const QString& text, int id);
    CColourSwatch* TraceColour(QWidget* parent, int trace, int id);
    // A titled group in `into` at row, column with "Axis", "Size" and the
    // size edit in its first row; its traces go below (AddTrace).
    QGridLayout* AddAxisGroup(QGridLayout* into, int row, int column, const char* title, int axis,
                              int checkId, int sizeId, int sizeWidth = 30,
                              Qt::Alignment align = {});
    // A trace's check over two columns and its colour button.
    void AddTrace(QGridLayout* group, int row, const char* text, int trace, int checkId,
                  int colourId);
    // "Parameter increment" with its "Show details" check.
    QGroupBox* DetailsGroup(int id);
    // The palette selection, made after the colour buttons (which take its
    // chosen colour) and before OnInitDialog; or "Selection" around it.
    CColourPanel* MakePanel(QWidget* parent);
    QGroupBox* SelectionGroup();
    CColourPanel* Panel() const { return m_pPanel; }

    // The check and the size edit of axis a (either may be absent).
    void EnableAxis(int a, bool check, bool size);
    void ExchangeAxis(CDataExchange* pDX, int a);
    void ExchangeTraces(CDataExchange* pDX);

private:
    int m_nMaxAxisSize;
    int m_nDetailsId = 0;
    std::vector<int> m_axisCheckId, m_axisSizeId, m_traceCheckId;
    std::vector<CColourSwatch*> m_traceSwatch;
    CColourPanel::CustomStart m_customStart;
    CColourPanel* m_pPanel = nullptr;
};
