#include "platform/ui/IdleDriver.h"

#include <QApplication>
#include <QEvent>

#include "platform/ui/ModalState.h"

namespace {
IdleDriver* g_driver = nullptr;
constexpr qint64 kSliceNs = 4'000'000; // 4 ms of steps, then input and painting
} // namespace

IdleDriver::IdleDriver(std::function<bool(long)> onIdle, QObject* parent)
    : QObject(parent), m_onIdle(std::move(onIdle)) {
    g_driver = this;
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &IdleDriver::Slice);
    qApp->installEventFilter(this);
    m_timer.start();
}

IdleDriver::~IdleDriver() {
    if (qApp) qApp->removeEventFilter(this);
    if (g_driver == this) g_driver = nullptr;
}

IdleDriver* IdleDriver::Instance() {
    return g_driver;
}

void IdleDriver::Kick() {
    if (!m_timer.isActive()) {
        m_count = 0;
        m_timer.start();
    }
}

bool IdleDriver::Blocked() const {
    // The one notion of a modal state: every modal scope, dialog and popup.
    return ModalState::InModalState();
}

void IdleDriver::Slice() {
    if (m_inHandler) return;
    if (Blocked()) {
        // Resumes once the modal window, loop or popup is gone, or on the next input.
        m_timer.stop();
        if (!m_wakeArmed) {
            m_wakeArmed = true;
            ModalState::WakeWhenModalChanges(this, [this] {
                m_wakeArmed = false;
                if (!m_inHandler) Kick();
            });
        }
        return;
    }
    m_inHandler = true;
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    do {
        more = m_onIdle(m_count++);
    } while (more && clock.nsecsElapsed() < kSliceNs && !Blocked());
    m_inHandler = false;
    if (!more) m_timer.stop();
}

long IdleDriver::RunUntilIdle(long maxPasses) {
    long passes = 0;
    m_count = 0;
    while (passes < maxPasses && m_onIdle(m_count++))
        ++passes;
    m_timer.stop();
    return passes;
}

bool IdleDriver::eventFilter(QObject* watched, QEvent* event) {
    // Input and posted calls start the idle passes again; the framework's own
    // bookkeeping events do not, or the update handlers would keep it awake.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MetaCall:
    case QEvent::WindowActivate:
    case QEvent::Show:
    case QEvent::Drop:
        if (!m_timer.isActive() && !m_inHandler) Kick();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
