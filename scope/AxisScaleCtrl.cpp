#include "scope/AxisScaleCtrl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "framework/SmallControls.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Resources.h"

namespace {
// A pair the mapping cannot use: equal values would divide by zero.
QString EqualValuesMessage() {
    return QStringLiteral("The top and bottom values of an axis must differ.");
}
QString RangeTooLargeMessage() {
    return QStringLiteral("The top and bottom values of an axis are too far apart.");
}
} // namespace

CAxisScaleCtrl::CAxisScaleCtrl(QWidget* pParent) : QWidget(pParent), Wnd(this) {
    setWindowTitle(QStringLiteral("VAxis"));
    setFocusPolicy(Qt::TabFocus);

    m_pTopEdit = SetControlID(new CTabEdit(this), IDC_TOP);
    m_pBottomEdit = SetControlID(new CTabEdit(this), IDC_BOTTOM);
    m_pLabel = SetControlID(new QLabel(this), IDC_LABEL);
    m_pLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (CTabEdit* edit : {m_pTopEdit, m_pBottomEdit}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->installEventFilter(this);
    }
    for (QWidget* child : {static_cast<QWidget*>(m_pTopEdit), static_cast<QWidget*>(m_pBottomEdit),
                           static_cast<QWidget*>(m_pLabel)}) {
        const std::string tip = Resources::LoadString(UINT(ControlID(child)));
        if (!tip.empty()) child->setToolTip(FromAnsi(tip));
    }
    ApplyWhiteFormColours(this);

    OnMessage(WM_TABEDIT_TAB, [this](WPARAM shift, LPARAM id) -> LRESULT {
        OnEditTab(shift != 0, int(id));
        return 0;
    });
    // Focus given to the window itself goes on to one of its edits.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (to == this) OnFocusArrived(from);
    });

    Measure(font());
    ShowValues();
}

CAxisScaleCtrl::~CAxisScaleCtrl() = default;

bool CAxisScaleCtrl::Create(QWidget* pParent, const QRect& rect, int nID) {
    if (parentWidget() != pParent) setParent(pParent);
    SetControlID(this, nID);
    setGeometry(rect);
    hide();
    return true;
}

void CAxisScaleCtrl::SetRange(const AxisDescriptor* pDesc, const QFont* pFont) {
    if (pDesc) {
        m_dBottomMin = pDesc->dBottomMin;
        m_dBottomMax = pDesc->dBottomMax;
        m_dTopMin = pDesc->dTopMin;
        m_dTopMax = pDesc->dTopMax;
        const double top = (m_dTopMin + m_dTopMax) / 2;
        const double bottom = (m_dBottomMin + m_dBottomMax) / 2;
        // A descriptor whose middles coincide keeps the values it had, so
        // the mapping never divides by zero.
        if (IsValidSpan(top, bottom)) m_dTop = top, m_dBottom = bottom;
    }
    if (pFont) {
        m_pTopEdit->setFont(*pFont);
        m_pBottomEdit->setFont(*pFont);
        m_pLabel->setFont(*pFont);
        Measure(*pFont);
    }
    Layout();
    ShowValues();
    if (pDesc) m_pLabel->setText(FromAnsi(pDesc->label ? pDesc->label : ""));
}

BOOL CAxisScaleCtrl::SetValues(double dTop, double dBottom) {
    if (!IsValidSpan(dTop, dBottom)) return FALSE;
    m_dTop = dTop;
    m_dBottom = dBottom;
    ShowValues();
    return TRUE;
}

bool CAxisScaleCtrl::IsValidSpan(double dTop, double dBottom) {
    if (!std::isfinite(dTop) || !std::isfinite(dBottom)) return false;
    const double range = dTop - dBottom;
    if (range == 0 || !std::isfinite(range)) return false;
    // Pixels per unit for a bracket of one pixel and of the largest one.
    const double least = 1.0 / range, most = kPixelLimit / range;
    return least != 0 && std::isfinite(most);
}

void CAxisScaleCtrl::MapToWindow(QWidget* pTarget, int nOffset) {
    Layout();
    int dy = 0;
    if (pTarget && pTarget != this) {
        dy = pTarget->isAncestorOf(this) ? mapTo(pTarget, QPoint(0, 0)).y()
                                         : pTarget->mapFromGlobal(mapToGlobal(QPoint(0, 0))).y();
    }
    // A window not yet given its height still maps onto one pixel.
    const int span = std::max(1, m_nBracketBottom - m_nBracketTop);
    double ppu = span / (m_dTop - m_dBottom);
    if (!std::isfinite(ppu) || ppu == 0) ppu = span; // values poked in unchecked
    m_dPixelsPerUnit = ppu;
    const double top = std::isfinite(m_dTop) ? m_dTop : 0.0;
    m_dZeroRow = double(m_nBracketTop) + std::trunc(ppu * top) + dy - nOffset;
    m_nZeroPixel = int(std::clamp(m_dZeroRow, double(-kPixelLimit), double(kPixelLimit)));
    m_nBottomPixel = m_nBracketBottom + dy - nOffset;
}

void CAxisScaleCtrl::Measure(const QFont& font) {
    const QFontMetrics fm(font);
    m_nLineHeight = fm.height() + std::max(0, fm.leading());
    m_nDigitWidth = fm.horizontalAdvance(QLatin1Char('0'));
}

void CAxisScaleCtrl::Layout() {
    const int w = width(), h = height();
    const int inset = h / 10;
    m_nBracketTop = inset;
    m_nBracketBottom = h - inset;
    const int editWidth = std::max(0, w - m_nDigitWidth);
    const int editHeight = int(1.3 * m_nLineHeight);
    m_pTopEdit->setGeometry(0, m_nBracketTop, editWidth, editHeight);
    m_pBottomEdit->setGeometry(0, h - editHeight, editWidth, editHeight);
    // Two lines, with room for the descent of the second.
    const int labelHeight = std::max(2 * m_nLineHeight, m_pLabel->sizeHint().height());
    m_pLabel->setGeometry(0, h / 2 - m_nLineHeight, editWidth, labelHeight);
}

void CAxisScaleCtrl::ShowValues() {
    CDataExchange dx(this, false);
    DDX_Text(&dx, IDC_TOP, m_dTop);
    DDX_Text(&dx, IDC_BOTTOM, m_dBottom);
}

void CAxisScaleCtrl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Layout();
}

void CAxisScaleCtrl::paintEvent(QPaintEvent*) {
    // Across from the arm's left end to x r - 2, down, and back, each line
    // without its last pixel; filled as one-pixel rectangles, which hit
    // exactly those pixels.
    CDC dc(static_cast<QPaintDevice*>(this));
    const int r = width(), t = m_nBracketTop, b = m_nBracketBottom;
    const int arm = r - (9 * m_nDigitWidth) / 10, spine = r - 2;
    const COLORREF black = RGB(0, 0, 0);
    if (spine > arm) {
        dc.FillSolidRect(QRect(arm, t, spine - arm, 1), black);
        dc.FillSolidRect(QRect(arm + 1, b, spine - arm, 1), black);
    }
    if (b > t) dc.FillSolidRect(QRect(spine, t, 1, b - t), black);
}

bool CAxisScaleCtrl::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut && !m_bChecking) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // Switching windows or opening a menu does not leave the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The field finishes losing the focus first: a refusal gives it
            // back, and the field's own handler would then drop the
            // selection and the cursor again.
            watched->event(e);
            if (auto* w = qobject_cast<QWidget*>(watched)) OnEditLeft(ControlID(w));
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void CAxisScaleCtrl::OnEditLeft(int nID) {
    if (nID != IDC_TOP && nID != IDC_BOTTOM) return;
    double& member = nID == IDC_TOP ? m_dTop : m_dBottom;
    double value = member;
    // The refusal puts the focus back on the field, which must not count as
    // leaving it again.
    ReentryGuard checking(m_bChecking);
    CDataExchange dx(this, true);
    DDX_Text(&dx, nID, value);
    if (!dx.Failed()) {
        const double top = nID == IDC_TOP ? value : m_dTop;
        const double bottom = nID == IDC_TOP ? m_dBottom : value;
        if (!IsValidSpan(top, bottom)) {
            Dialogs::MessageBox(top == bottom ? EqualValuesMessage() : RangeTooLargeMessage(),
                                MB_OK | MB_ICONEXCLAMATION);
            dx.Fail();
        }
    }
    checking.End();
    if (dx.Failed() || value == member) return;
    member = value;
    if (Wnd* parent = GetParentWnd())
        parent->SendMessage(WM_AXIS_CHANGED, WPARAM(GetDlgCtrlID()), nID == IDC_TOP ? 0 : 1);
}

void CAxisScaleCtrl::OnEditTab(bool shift, int nID) {
    CTabEdit* from = nID == IDC_TOP ? m_pTopEdit : nID == IDC_BOTTOM ? m_pBottomEdit : nullptr;
    // Posted: the focus may have moved on since the key was pressed.
    if (!from || !from->hasFocus()) return;
    const bool leaves = (from == m_pTopEdit) == shift;
    if (!leaves) {
        (shift ? m_pTopEdit : m_pBottomEdit)
            ->setFocus(shift ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return;
    }
    if (Wnd* parent = GetParentWnd())
        parent->PostMessage(WM_TABEDIT_TAB, shift ? 1 : 0, LPARAM(GetDlgCtrlID()));
}

void CAxisScaleCtrl::OnFocusArrived(QWidget* from) {
    // Coming back from the Start button is Shift+Tab out of the form's next
    // control, so the bottom value is the nearer one.
    if (from && ControlID(from) == IDC_START_BUTTON)
        m_pBottomEdit->setFocus(Qt::BacktabFocusReason);
    else
        m_pTopEdit->setFocus(Qt::TabFocusReason);
}
