#pragma once
// Calls the idle handler back to back while no input waits, in slices of a
// few milliseconds, then lets input and painting through. It rests while a
// modal dialog, a popup menu or a modal mouse loop is open, and after the
// handler says it wants no more time, until the next input or posted event.
// It wakes when the modal state ends (ModalState.h).

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class IdleDriver : public QObject {
    Q_OBJECT
public:
    explicit IdleDriver(std::function<bool(long)> onIdle, QObject* parent = nullptr);
    ~IdleDriver() override;
    static IdleDriver* Instance();

    // Ask for idle passes again (after something changed).
    void Kick();
    bool IsActive() const { return m_timer.isActive(); }
    // Runs idle passes until the handler wants no more time (for tests and
    // for the step-by-step paths); returns the number of passes made.
    long RunUntilIdle(long maxPasses = 1000000);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Slice();
    bool Blocked() const;

    std::function<bool(long)> m_onIdle;
    QTimer m_timer;
    long m_count = 0;
    bool m_inHandler = false;
    bool m_wakeArmed = false;
};
