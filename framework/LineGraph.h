#pragma once
// A self-drawn x-y graph frame: a y-axis bracket on the left, an x-axis
// bracket at the bottom, four edit fields for the axis limits and a plotting
// area that a derived class fills in DrawGraph. An edited limit is checked
// against the others and its bounds when its field loses the focus, and the
// parent is told which limit changed:
//   WM_USER+10 y maximum, +11 y minimum, +12 x maximum, +13 x minimum,
// each with wParam 0 and lParam pointing to the new value (a double).

#include <QFont>
#include <QFrame>
#include <QPoint>

#include "platform/ui/Wnd.h"

class CDC;
class CDataExchange;
class CTabEdit;

class CLineGraph : public QFrame, public Wnd {
    Q_OBJECT
public:
    enum { IDC_YMAX = 2000, IDC_YMIN = 2001, IDC_XMIN = 2002, IDC_XMAX = 2003 };
    // Pixels a limit edit is wider than 40: its frame and margins, 4 a side.
    static constexpr int kEditExtra = 8;

    explicit CLineGraph(QWidget* pParent = nullptr);
    ~CLineGraph() override;

    // Makes the window a visible child of pParent at rect (in the parent's
    // client coordinates) with a one-pixel border; the edits show the limits.
    bool Create(QWidget* pParent, const QRect& rect, int nID, const QString& text = QString());

    // Draws the curves inside the plotting rectangle; empty here. It starts
    // with a black one-pixel pen and black text aligned top left, and what it
    // changes of the device context is put back after it.
    virtual void DrawGraph(CDC* pDC, int left, int top, int right, int bottom);

    // true: the edits -> the limits, checked; false: the limits -> the edits.
    bool UpdateData(bool bSaveAndValidate = true);
    virtual void DoDataExchange(CDataExchange* pDX);

    // The whole window, frame included, as a bitmap on the clipboard.
    void CopyToClipboard();

    CTabEdit* m_pXMaxEdit = nullptr;
    CTabEdit* m_pXMinEdit = nullptr;
    CTabEdit* m_pYMaxEdit = nullptr;
    CTabEdit* m_pYMinEdit = nullptr;
    QFont m_font;

    double m_dXMaxBound = 10.0; // upper bound of the x maximum
    double m_dXMinBound = 0.0;  // lower bound of the x minimum
    double m_dYMaxBound = 10.0;
    double m_dYMinBound = 0.0;
    double m_dXMax = 7.0;
    double m_dXMin = 2.0;
    double m_dYMax = 7.0;
    double m_dYMin = 2.0;

    // Set by typing in a limit, cleared when the change is reported; while
    // set, the curves are not drawn.
    bool m_bEdited = false;

    // Where the derived classes centre their axis captions; kept on resize.
    QPoint m_ptXCaption;
    QPoint m_ptYCaption;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnEditLeft(int nID);
    CTabEdit* EditByID(int nID) const;

    bool m_bShownLimits = false;
    bool m_bChecking = false;
};
