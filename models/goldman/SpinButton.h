#pragma once
// A spin button: up and down arrows attached to the edit before it. Each
// click sets the edit's integer text one step further within the range and
// then tells the owner, which takes the value as if it had been typed.

#include <QWidget>
#include <functional>

#include "platform/ui/Wnd.h"

class QLineEdit;
class QToolButton;

class CSpinButton : public QWidget, public Wnd {
    Q_OBJECT
public:
    explicit CSpinButton(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy) { m_pBuddy = buddy; }
    QLineEdit* Buddy() const { return m_pBuddy; }
    void SetRange(int lo, int hi);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    // Called after each step has set the buddy's text.
    void SetOnStep(std::function<void()> onStep) { m_onStep = std::move(onStep); }

    // One step up (+1) or down (-1) from the buddy's value, as a click does.
    void Step(int delta);
    QToolButton* UpArrow() const { return m_pUp; }
    QToolButton* DownArrow() const { return m_pDown; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLineEdit* m_pBuddy = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
    int m_nLower = 0, m_nUpper = 100;
    std::function<void()> m_onStep;
};
