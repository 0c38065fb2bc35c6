/*
 * Keeps one copy of a model's axis flags, sizes, trace colours and palette while the user edits
 * them. A derived dialog builds its layout from the helper methods, and each one records the
 * control id or swatch it made in a vector indexed by axis or trace. Data exchange, enabling and
 * repainting later go through those vectors and skip the entries left at zero or null, so a model
 * may leave pieces out. The values are loaded before the dialog runs, read from the controls in
 * OnOK and copied out by the Store methods. The panel must exist before OnInitDialog, which uses
 * it unchecked.
 */
#include "scope/TraceSetupDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"

bool CTraceSetupDlg::AnyAxisOrWarn(bool any, const char* warning) {
    if (!any) Dialogs::MessageBox(warning, MB_OK | MB_ICONSTOP);
    return any;
}

// The shape fixes every vector's length for good. Ids start at 0 and swatches at null, which the
// other methods read as "this dialog has no such control".
CTraceSetupDlg::CTraceSetupDlg(int nTemplate, const char* title, const Shape& shape, BOOL bEditable,
                               QWidget* pParent)
    : CDialog(nTemplate, pParent), m_bEditable(bEditable), m_bAxisShown(shape.axes),
      m_nAxisSize(shape.axes), m_bTraceShown(shape.traces), m_traceColour(shape.traces),
      m_nMaxAxisSize(shape.maxAxisSize), m_axisCheckId(shape.axes), m_axisSizeId(shape.axes),
      m_traceCheckId(shape.traces), m_traceSwatch(shape.traces), m_customStart(shape.customStart) {
    setWindowTitle(title);
}

QCheckBox* CTraceSetupDlg::AxisCheck(QWidget* parent, int axis, const QString& text, int id) {
    m_axisCheckId[axis] = id;
    return SetControlID(new QCheckBox(text, parent), id);
}

QLineEdit* CTraceSetupDlg::SizeEdit(QWidget* parent, int axis, int id) {
    m_axisSizeId[axis] = id;
    return SetControlID(new QLineEdit(parent), id);
}

QCheckBox* CTraceSetupDlg::TraceCheck(QWidget* parent, int trace, const QString& text, int id) {
    m_traceCheckId[trace] = id;
    return SetControlID(new QCheckBox(text, parent), id);
}

CColourSwatch* CTraceSetupDlg::TraceColour(QWidget* parent, int trace, int id) {
    auto* swatch = SetControlID(new CColourSwatch(m_traceColour[trace], parent), id);
    // Captures the index and not a reference to the element, so a picked colour goes straight into
    // m_traceColour without waiting for the data exchange.
    connect(swatch, &CColourSwatch::colourChanged, this,
            [this, trace](COLORREF c) { m_traceColour[trace] = c; });
    m_traceSwatch[trace] = swatch;
    return swatch;
}

QGridLayout* CTraceSetupDlg::AddAxisGroup(QGridLayout* into, int row, int column, const char* title,
                                          int axis, int checkId, int sizeId, int sizeWidth,
                                          Qt::Alignment align) {
    auto* box = new QGroupBox(title, this);
    // Installing the grid on the box is what lets AddTrace recover the box through parentWidget()
    // of the returned layout.
    auto* grid = new QGridLayout(box);
    grid->addWidget(AxisCheck(box, axis, "Axis", checkId), 0, 0);
    grid->addWidget(new QLabel("Size", box), 0, 1);
    QLineEdit* size = SizeEdit(box, axis, sizeId);
    size->setMaximumWidth(sizeWidth);
    grid->addWidget(size, 0, 2);
    into->addWidget(box, row, column, align);
    return grid;
}

void CTraceSetupDlg::AddTrace(QGridLayout* group, int row, const char* text, int trace, int checkId,
                              int colourId) {
    QWidget* box = group->parentWidget();
    // Row 0 of an axis group holds "Axis", "Size" and the edit, so traces start at row 1; the
    // check spans columns 0 and 1 and the colour button falls under the edit.
    group->addWidget(TraceCheck(box, trace, text, checkId), row, 0, 1, 2);
    group->addWidget(TraceColour(box, trace, colourId), row, 2);
}

QGroupBox* CTraceSetupDlg::DetailsGroup(int id) {
    m_nDetailsId = id;
    auto* details = new QGroupBox("Parameter increment", this);
    (new QVBoxLayout(details))->addWidget(SetControlID(new QCheckBox("Show details", details), id));
    return details;
}

CColourPanel* CTraceSetupDlg::MakePanel(QWidget* parent) {
    m_pPanel = new CColourPanel(m_palette, &m_currentColour, CScopeData::kDefaultPalette, parent,
                                m_customStart);
    // Reaches only the swatches made so far; one added after this call would not follow the
    // panel's chosen colour.
    for (CColourSwatch* swatch : m_traceSwatch)
        if (swatch) swatch->TakesChosenOf(m_pPanel);
    return m_pPanel;
}

QGroupBox* CTraceSetupDlg::SelectionGroup() {
    auto* selection = new QGroupBox("Selection", this);
    (new QVBoxLayout(selection))->addWidget(MakePanel(selection));
    return selection;
}

void CTraceSetupDlg::EnableAxis(int a, bool check, bool size) {
    if (QWidget* w = m_axisCheckId[a] ? GetControl(m_axisCheckId[a]) : nullptr)
        w->setEnabled(check);
    if (QWidget* w = m_axisSizeId[a] ? GetControl(m_axisSizeId[a]) : nullptr) w->setEnabled(size);
}

void CTraceSetupDlg::LoadAxes(const BOOL* shown, const int* size) {
    for (size_t a = 0; a < m_bAxisShown.size(); ++a) {
        m_bAxisShown[a] = shown[a] ? 1 : 0;
        m_nAxisSize[a] = size[a];
    }
}

bool CTraceSetupDlg::StoreAxes(BOOL* shown, int* size) const {
    bool changed = false;
    for (size_t a = 0; a < m_bAxisShown.size(); ++a) {
        const int on = m_bAxisShown[a] ? 1 : 0;
        // Compares before the two writes below overwrite the old values. Flags compare as true or
        // false, so an old 2 against a new 1 is no change, while a size going from 40 to 50 is.
        changed |= (shown[a] != 0) != (on != 0) || size[a] != m_nAxisSize[a];
        shown[a] = on;
        size[a] = m_nAxisSize[a];
    }
    return changed;
}

void CTraceSetupDlg::LoadColours(const COLORREF* traces, const COLORREF* palette) {
    std::copy_n(traces, m_traceColour.size(), m_traceColour.begin());
    std::copy_n(palette, CScopeData::kPaletteSize, m_palette);
}

void CTraceSetupDlg::StoreColours(COLORREF* traces, COLORREF* palette) const {
    std::copy(m_traceColour.begin(), m_traceColour.end(), traces);
    std::copy_n(m_palette, CScopeData::kPaletteSize, palette);
}

bool CTraceSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The swatches were built with the colours held at that time, so they are given the current
    // ones here.
    for (size_t t = 0; t < m_traceSwatch.size(); ++t)
        if (m_traceSwatch[t]) m_traceSwatch[t]->SetColour(m_traceColour[t]);
    // The panel was given this member's address, so it has to be repainted after the change.
    m_currentColour = m_palette[0];
    m_pPanel->Repaint();
    return true;
}

void CTraceSetupDlg::ExchangeAxis(CDataExchange* pDX, int a) {
    if (m_axisCheckId[a]) DDX_Check(pDX, m_axisCheckId[a], m_bAxisShown[a]);
    if (m_axisSizeId[a]) {
        DDX_Text(pDX, m_axisSizeId[a], m_nAxisSize[a]);
        // An axis without a size edit skips this check and keeps its loaded size.
        DDV_MinMaxInt(pDX, m_nAxisSize[a], 1, m_nMaxAxisSize);
    }
}

void CTraceSetupDlg::ExchangeTraces(CDataExchange* pDX) {
    for (size_t t = 0; t < m_traceCheckId.size(); ++t)
        if (m_traceCheckId[t]) DDX_Check(pDX, m_traceCheckId[t], m_bTraceShown[t]);
    if (m_nDetailsId) DDX_Check(pDX, m_nDetailsId, m_bShowDetails);
}

void CTraceSetupDlg::DoDataExchange(CDataExchange* pDX) {
    for (size_t a = 0; a < m_bAxisShown.size(); ++a)
        ExchangeAxis(pDX, int(a));
    ExchangeTraces(pDX);
}

void CTraceSetupDlg::OnOK() {
    // A failed exchange or range check leaves the dialog open.
    if (!UpdateData(true)) return;
    bool any = false;
    for (size_t a = 0; a < m_bAxisShown.size(); ++a)
        any |= m_bAxisShown[a] && AxisCounts(int(a));
    if (!AnyAxisOrWarn(any)) return;
    EndDialog(IDOK);
}
