#pragma once
// The vertical-axis window of one trace group: a narrow child window left of
// the plot with an editable top and bottom value, the axis label between
// them and a bracket marking the span. It also owns the mapping from a value
// to a pixel row of the plot, which the trace plotters use on every step.
//
// To the parent (the nearest enclosing Wnd):
//   WM_USER+13 (sent) when a typed value changed: wParam the window's id,
//              lParam 0 for the top value, 1 for the bottom value;
//   WM_USER+14 (posted) when Tab leaves the window: wParam 1 for Shift+Tab
//              (else 0), lParam the window's id.

#include <QFont>
#include <QWidget>
#include <climits>
#include <cmath>

#include "platform/core/Types.h"
#include "platform/ui/Wnd.h"

class CTabEdit;
class QLabel;

// Sent to the parent when a typed axis value changed.
constexpr UINT WM_AXIS_CHANGED = WM_USER + 13;

// One static record per axis of each model.
struct AxisDescriptor {
    double dBottomMin;
    double dBottomMax;
    double dTopMin;
    double dTopMax;
    const char* label; // may hold a line break (a name, then its unit)
};

class CAxisScaleCtrl : public QWidget, public Wnd {
    Q_OBJECT
public:
    enum { IDC_TOP = 1021, IDC_BOTTOM = 1022, IDC_LABEL = 122, IDC_START_BUTTON = 1098 };
    // Rows are held within this many pixels of the origin, so that huge
    // values convert to int safely and stay clear of the markers' 32000.
    static constexpr int kPixelLimit = 30000;
    // The row of a value that is not a number.
    static constexpr int kNoRow = INT_MIN;

    explicit CAxisScaleCtrl(QWidget* pParent = nullptr);
    ~CAxisScaleCtrl() override;

    // Makes the window a hidden child of pParent at rect with identifier nID
    // (600 + axis index); the owner shows it.
    bool Create(QWidget* pParent, const QRect& rect, int nID);

    // Takes the four limits, sets top and bottom to the middles of their
    // ranges, gives the edits and the label the font, measures it, lays the
    // window out and shows the values and the label.
    void SetRange(const AxisDescriptor* pDesc, const QFont* pFont);

    // Sets both values and shows them; FALSE (nothing changed) when they
    // are equal or too far apart to map onto pixels.
    BOOL SetValues(double dTop, double dBottom);
    // Whether the pair can be mapped: different, and a finite, non-zero
    // number of pixels per unit for any bracket of the window.
    static bool IsValidSpan(double dTop, double dBottom);

    // Computes pixels per unit, the zero pixel and the bottom pixel in
    // pTarget's client coordinates less nOffset (own coordinates when
    // pTarget is null). Uses the current geometry, so it is right even
    // before a hidden window has had its resize event.
    void MapToWindow(QWidget* pTarget, int nOffset);

    // zero pixel - (int)(value x pixels per unit), held within kPixelLimit;
    // kNoRow for NaN. The plotters call it on every step.
    int ValueToRow(double value) const {
        const double p = value * m_dPixelsPerUnit;
        if (p != p) return kNoRow;
        double row = m_dZeroRow - std::trunc(p);
        if (row > kPixelLimit) row = kPixelLimit;
        if (row < -kPixelLimit) row = -kPixelLimit;
        return int(row);
    }
    // The value at a row (pixels per unit is never zero).
    double RowToValue(int row) const { return (m_dZeroRow - row) / m_dPixelsPerUnit; }

    CTabEdit* TopEdit() const { return m_pTopEdit; }
    CTabEdit* BottomEdit() const { return m_pBottomEdit; }
    QLabel* Label() const { return m_pLabel; }

    // Members as the owner reads them.
    double m_dBottom = 25.0;
    double m_dTop = 75.0;
    BOOL m_bShown = FALSE; // set by the owner when it shows or hides the window
    int m_nBottomPixel = 0;
    int m_nZeroPixel = 0;
    double m_dPixelsPerUnit = 1.0;
    double m_dTopMax = 100.0;
    double m_dTopMin = 50.0;
    double m_dBottomMax = 50.0;
    double m_dBottomMin = 0.0;
    int m_nLineHeight = 0;
    int m_nDigitWidth = 0;
    int m_nBracketTop = 0;
    int m_nBracketBottom = 0;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Measure(const QFont& font);
    void Layout();
    void ShowValues();
    // Reads one edit after it lost the focus and reports a change.
    void OnEditLeft(int nID);
    void OnEditTab(bool shift, int nID);
    void OnFocusArrived(QWidget* from);

    CTabEdit* m_pTopEdit = nullptr;
    CTabEdit* m_pBottomEdit = nullptr;
    QLabel* m_pLabel = nullptr;
    // The zero pixel before it is held to int, so that rows stay exact for
    // any value pair IsValidSpan accepts.
    double m_dZeroRow = 0.0;
    bool m_bChecking = false;
};
