#include "framework/LineGraph.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFocusEvent>
#include <QImage>
#include <QPainter>

#include "framework/SmallControls.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Fonts.h"

CLineGraph::CLineGraph(QWidget* pParent) : QFrame(pParent), Wnd(this) {
    // The edits' font: 8 points at the screen's vertical resolution.
    m_font = MakeFont(FontSpec{"Ms Sans Serif", -(8 * logicalDpiY() / 72), 400});

    // Made in the order they are visited with Tab: down the y axis, then
    // along the x axis.
    const struct {
        int id;
        CTabEdit** edit;
    } edits[] = {{IDC_YMAX, &m_pYMaxEdit},
                 {IDC_YMIN, &m_pYMinEdit},
                 {IDC_XMIN, &m_pXMinEdit},
                 {IDC_XMAX, &m_pXMaxEdit}};
    for (const auto& e : edits) {
        auto* edit = SetControlID(new CTabEdit(this), e.id);
        edit->setFont(m_font);
        edit->setAlignment(e.id == IDC_XMIN ? Qt::AlignLeft : Qt::AlignRight);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_bEdited = true;
            update();
        });
        *e.edit = edit;
    }

    // Tab in a limit hands the focus on as the dialog's Tab would.
    OnMessage(WM_TABEDIT_TAB, [this](WPARAM shift, LPARAM id) -> LRESULT {
        CTabEdit* edit = EditByID(int(id));
        if (edit && edit->hasFocus()) focusNextPrevChild(shift == 0);
        return 0;
    });
}

CLineGraph::~CLineGraph() = default;

bool CLineGraph::Create(QWidget* pParent, const QRect& rect, int nID, const QString& text) {
    setParent(pParent);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setGeometry(rect);
    SetControlID(this, nID);
    setWindowTitle(text);
    UpdateData(false);
    m_bShownLimits = true;
    show();
    return true;
}

void CLineGraph::DrawGraph(CDC* pDC, int left, int top, int right, int bottom) {
    (void)pDC, (void)left, (void)top, (void)right, (void)bottom;
}

bool CLineGraph::UpdateData(bool bSaveAndValidate) {
    // A refused limit is not kept: the exchange stores each value before
    // checking it, so the four are put back when any fails.
    const double saved[4] = {m_dXMax, m_dXMin, m_dYMax, m_dYMin};
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    if (!dx.Failed()) return true;
    m_dXMax = saved[0], m_dXMin = saved[1], m_dYMax = saved[2], m_dYMin = saved[3];
    return false;
}

void CLineGraph::DoDataExchange(CDataExchange* pDX) {
    // Each limit keeps at least 0.001 from its partner, from either side.
    DDX_TextDecimals(pDX, IDC_XMAX, m_dXMax, 3);
    DDV_MinMaxDouble(pDX, m_dXMax, m_dXMin + 0.001, m_dXMaxBound);
    DDX_TextDecimals(pDX, IDC_XMIN, m_dXMin, 3);
    DDV_MinMaxDouble(pDX, m_dXMin, m_dXMinBound, m_dXMax - 0.001);
    DDX_TextDecimals(pDX, IDC_YMAX, m_dYMax, 3);
    DDV_MinMaxDouble(pDX, m_dYMax, m_dYMin + 0.001, m_dYMaxBound);
    DDX_TextDecimals(pDX, IDC_YMIN, m_dYMin, 3);
    DDV_MinMaxDouble(pDX, m_dYMin, m_dYMinBound, m_dYMax - 0.001);
}

CTabEdit* CLineGraph::EditByID(int nID) const {
    switch (nID) {
    case IDC_YMAX:
        return m_pYMaxEdit;
    case IDC_YMIN:
        return m_pYMinEdit;
    case IDC_XMIN:
        return m_pXMinEdit;
    case IDC_XMAX:
        return m_pXMaxEdit;
    default:
        return nullptr;
    }
}

void CLineGraph::OnEditLeft(int nID) {
    ReentryGuard checking(m_bChecking);
    const bool valid = UpdateData(true);
    checking.End();
    if (!valid || !m_bEdited) return;
    m_bEdited = false;
    struct {
        UINT msg;
        double* value;
    } report{};
    switch (nID) {
    case IDC_YMAX:
        report = {WM_USER + 10, &m_dYMax};
        break;
    case IDC_YMIN:
        report = {WM_USER + 11, &m_dYMin};
        break;
    case IDC_XMAX:
        report = {WM_USER + 12, &m_dXMax};
        break;
    case IDC_XMIN:
        report = {WM_USER + 13, &m_dXMin};
        break;
    default:
        return;
    }
    if (Wnd* parent = GetParentWnd()) parent->SendMessage(report.msg, 0, LPARAM(report.value));
    update();
}

bool CLineGraph::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut && !m_bChecking) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // Switching windows or opening a menu does not leave the field; the
        // check's own message box and refocusing are not leaving either.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto* w = qobject_cast<QWidget*>(watched)) OnEditLeft(ControlID(w));
    }
    return QFrame::eventFilter(watched, e);
}

void CLineGraph::showEvent(QShowEvent* e) {
    // Made without Create: the edits show the limits when first shown.
    if (!m_bShownLimits) {
        m_bShownLimits = true;
        UpdateData(false);
    }
    QFrame::showEvent(e);
}

void CLineGraph::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    const QRect c = contentsRect();
    const int w = c.width(), h = c.height();
    // 40 pixels and the room our edits' frames take beyond a bare border,
    // so that "-100.000" shows whole: the y limits and x maximum grow to the
    // left and keep their right edges, the x minimum grows to the right.
    const int wide = 40 + kEditExtra;
    const auto place = [&](CTabEdit* edit, int x, int y) {
        edit->setGeometry(c.left() + x, c.top() + y, wide, 17);
    };
    place(m_pYMaxEdit, 10 - kEditExtra, 10);
    place(m_pYMinEdit, 10 - kEditExtra, h - 80);
    place(m_pXMinEdit, 60, h - 35);
    place(m_pXMaxEdit, w - 50 - kEditExtra, h - 35);
    m_ptXCaption = QPoint((w - 70) / 2 + 60, h - 35);
    m_ptYCaption = QPoint(25, (h - 55) / 2);
}

void CLineGraph::paintEvent(QPaintEvent* e) {
    {
        QPainter frame(this);
        frame.fillRect(contentsRect(), Qt::white);
    }
    QFrame::paintEvent(e); // the border
    const QRect c = contentsRect();
    const int w = c.width(), h = c.height();
    CDC dc(static_cast<QPaintDevice*>(this));
    dc.SetWindowOrg(-c.left(), -c.top());
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    dc.MoveTo(50, 10);
    dc.LineTo(60, 10);
    dc.LineTo(60, h - 55);
    dc.LineTo(50, h - 55);
    dc.MoveTo(70, h - 35);
    dc.LineTo(70, h - 45);
    dc.LineTo(w - 10, h - 45);
    dc.LineTo(w - 10, h - 35);
    // A pending limit would draw the curves against limits not yet checked.
    if (!m_bEdited) {
        DCSaver saved(&dc);
        DrawGraph(&dc, 70, 10, w - 10, h - 55);
    }
}

void CLineGraph::CopyToClipboard() {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    render(&image);
    QApplication::clipboard()->setImage(image);
}
