#pragma once
// The Goldman Results view's self-drawn x-y graph: axes with four editable
// limits, optional logarithmic axes, a dotted grid, axis titles, a mark at
// the last right-clicked point with its values sent to the parent, and a
// copy of its picture on the clipboard. CSeriesGraphWnd holds the curves as
// series of (x, y) points and scales the axes to them.
//
// Messages to the parent: WM_GRAPH_POINT (sent) with wParam and lParam
// pointing to the x and y values (doubles) of a right-clicked point.

#include <QFont>
#include <QFrame>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

#include "framework/SmallControls.h"
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"
#include "platform/ui/Wnd.h"

class CDC;
class CDataExchange;

constexpr UINT WM_GRAPHEDIT_LEFT = WM_USER + 1; // an axis edit lost the focus
constexpr UINT WM_GRAPHEDIT_TAB = WM_USER + 2;  // wParam 1 with Shift; lParam the edit's id
constexpr UINT WM_GRAPH_POINT = WM_USER + 5;

// An axis-limit edit: reports losing the focus and Tab to its graph.
class CGraphEdit : public CTabEdit {
    Q_OBJECT
public:
    explicit CGraphEdit(QWidget* parent = nullptr);
    int m_nUnused = 0;

protected:
    void focusOutEvent(QFocusEvent* e) override;
};

class CGraphWnd : public QFrame, public Wnd {
    Q_OBJECT
public:
    enum { IDC_YMAX = 2000, IDC_YMIN = 2001, IDC_XMIN = 2002, IDC_XMAX = 2003 };

    explicit CGraphWnd(QWidget* parent = nullptr);
    ~CGraphWnd() override;

    // Makes the window a visible bordered child of pParent at rect; the
    // edits show the limits.
    bool Create(QWidget* pParent, const QRect& rect, int nID, const QString& name);

    void SetXTitle(const QString& title);
    void SetYTitle(const QString& title);
    void EnableXAxisEdit(BOOL bEnable);
    void EnableYAxisEdit(BOOL bEnable);
    // Refused with a message while that axis's minimum is not above 0.
    void SetLogX(BOOL bLog);
    void SetLogY(BOOL bLog);
    // The values at a client point; FALSE (nothing set) outside the plot.
    BOOL PointToValue(double* x, double* y, int px, int py) const;
    void CopyToClipboard();

    // true: the edits -> the limits, checked (a refused value keeps the old
    // limits); false: the limits -> the edits.
    bool UpdateData(bool bSaveAndValidate = true);
    void DoDataExchange(CDataExchange* pDX);

    virtual void Draw(CDC* pDC) = 0;
    virtual void AutoScaleX(BOOL bOn) = 0;
    virtual void AutoScaleY(BOOL bOn) = 0;
    virtual void AutoScaleYInRange() = 0;

    // The client area inside the border, in the coordinates drawing uses.
    int ClientWidth() const;
    int ClientHeight() const;
    CRect PlotRect() const;

    CGraphEdit* m_pXMaxEdit = nullptr;
    CGraphEdit* m_pXMinEdit = nullptr;
    CGraphEdit* m_pYMaxEdit = nullptr;
    CGraphEdit* m_pYMinEdit = nullptr;
    double m_dXMin = 0.0, m_dXMax = 10.0;
    double m_dYMin = 0.0, m_dYMax = 10.0;
    QPoint m_ptXTitle, m_ptYTitle;
    QString m_strXTitle, m_strYTitle;
    double m_dXMaxLimit, m_dXMinLimit, m_dYMaxLimit, m_dYMinLimit;
    QFont m_font;
    BOOL m_bCreated = FALSE;
    BOOL m_bGrid = TRUE;
    BOOL m_bXAutoScale = FALSE, m_bYAutoScale = FALSE;
    int m_nGridColumns = 5, m_nGridRows = 5;
    double m_dXPixelsPerUnit = 0.0, m_dYPixelsPerUnit = 0.0;
    BOOL m_bLogX = FALSE, m_bLogY = FALSE;
    BOOL m_bTitlesLowered = FALSE;
    BOOL m_bXEditsReadOnly = FALSE, m_bYEditsReadOnly = FALSE;
    QPoint m_ptMark;
    BOOL m_bShowMark = FALSE;
    // Whether a point was right-clicked since the last ClearMark: a mark
    // stands for values of the axes it was placed on.
    bool m_bMarkPlaced = false;
    // Takes the mark away (the axes it was placed on no longer hold).
    void ClearMark();
    CRect m_rcPlot;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    // A log axis with a limit not above 0 becomes linear, with the message
    // shown once painting is over.
    void RefuseLogAxis(BOOL* pLog);
    void SetEditsReadOnly(bool x, bool readOnly);

private:
    void OnEditLeft();
    void OnEditTab(bool shift, int id);
    void PaintFrame(CDC* dc);
    QRect MarkArea(QPoint mark) const;

    bool m_bExchanging = false;
};

class CSeriesGraphWnd : public CGraphWnd {
    Q_OBJECT
public:
    // The value arrays belong to the caller and must outlive the series.
    struct Series {
        const double* x;
        const double* y;
        int count;
        COLORREF colour;
        int marker; // 0 none, 1 circle, 2 plus, 3 diagonal cross
        BOOL line;
    };

    explicit CSeriesGraphWnd(QWidget* parent = nullptr);
    ~CSeriesGraphWnd() override;

    int AddSeries(const double* x, const double* y, int count, COLORREF colour, int marker,
                  BOOL line);
    void RemoveAllSeries();
    void SetSeriesStyle(BOOL bLine);
    int SeriesCount() const { return int(m_series.size()); }
    const Series& SeriesAt(int i) const { return *m_series[size_t(i)]; }

    void Draw(CDC* pDC) override;
    void AutoScaleX(BOOL bOn) override;
    void AutoScaleY(BOOL bOn) override;
    void AutoScaleYInRange() override;

    int m_nMarkerSize = 2;

private:
    std::vector<std::unique_ptr<Series>> m_series;
};
