#include "models/goldman/SpinButton.h"

#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "platform/ui/DataExchange.h"

CSpinButton::CSpinButton(QWidget* parent) : QWidget(parent), Wnd(this) {
    for (auto [button, arrow, delta] :
         {std::tuple{&m_pUp, Qt::UpArrow, 1}, std::tuple{&m_pDown, Qt::DownArrow, -1}}) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        // The field keeps the focus, as with the arrows of an up-down control.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, d = delta] { Step(d); });
        *button = b;
    }
}

void CSpinButton::SetRange(int lo, int hi) {
    m_nLower = std::min(lo, hi);
    m_nUpper = std::max(lo, hi);
}

void CSpinButton::Step(int delta) {
    if (!m_pBuddy) return;
    int v = 0;
    // A text that is no integer starts from the nearest end of the range.
    if (!ParseIntText(m_pBuddy->text(), &v)) v = delta > 0 ? m_nLower - 1 : m_nUpper + 1;
    const long long next =
        std::clamp<long long>(static_cast<long long>(v) + delta, m_nLower, m_nUpper);
    m_pBuddy->setText(QString::number(next));
    if (m_onStep) m_onStep();
}

void CSpinButton::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int h = height() / 2;
    m_pUp->setGeometry(0, 0, width(), h);
    m_pDown->setGeometry(0, h, width(), height() - h);
}
