#include "platform/ui/ModalState.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/IdleDriver.h"

namespace {
int g_modalDepth = 0;
unsigned g_modalMarks = 0;
struct OpenScope {
    unsigned mark;
    QString what;
};
std::vector<OpenScope>& OpenScopes() {
    static std::vector<OpenScope> open;
    return open;
}

struct Waiter {
    QPointer<QObject> context;
    bool hasContext;
    std::function<void()> wake;
};
std::vector<Waiter>& Waiters() {
    static std::vector<Waiter> waiters;
    return waiters;
}

// Sees the events after which a modal state may have ended, and wakes the
// waiters from the event loop: the popup or dialog is out of Qt's lists by
// then, and the code that closed it has returned.
class Watcher : public QObject {
public:
    explicit Watcher(QObject* parent) : QObject(parent) {
        parent->installEventFilter(this);
        if (auto* app = qobject_cast<QApplication*>(parent))
            connect(app, &QApplication::focusChanged, this, [this] { Post(); });
    }

    void Post() {
        if (m_posted || Waiters().empty()) return;
        m_posted = true;
        QMetaObject::invokeMethod(
            this, [this] { Fire(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Hide:
            // A popup or a dialog closing; a window's child hidden is no end.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) Post();
            break;
        case QEvent::WindowUnblocked:
            Post(); // a modal window has gone, however it went
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Fire() {
        m_posted = false;
        std::vector<Waiter> waiters;
        waiters.swap(Waiters());
        for (Waiter& w : waiters)
            if (!w.hasContext || w.context) w.wake();
    }

    bool m_posted = false;
};

QPointer<Watcher>& TheWatcher() {
    static QPointer<Watcher> watcher;
    return watcher;
}

Watcher* EnsureWatcher() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    QPointer<Watcher>& w = TheWatcher();
    if (!w || w->parent() != app) w = new Watcher(app);
    return w;
}
} // namespace

namespace ModalState {

bool InModalState() {
    if (g_modalDepth > 0) return true;
    // Without a widget application (a reader run alone) no window is open.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

void WakeWhenModalChanges(QObject* context, std::function<void()> wake) {
    if (!wake) return;
    Watcher* watcher = EnsureWatcher();
    if (!watcher) return;
    Waiters().push_back({context, context != nullptr, std::move(wake)});
    if (!InModalState()) watcher->Post();
}

ModalScope::ModalScope(QString what) : m_mark(++g_modalMarks) {
    ++g_modalDepth;
    OpenScopes().push_back({m_mark, std::move(what)});
}

ModalScope::~ModalScope() {
    std::vector<OpenScope>& open = OpenScopes();
    open.erase(std::remove_if(open.begin(), open.end(),
                              [this](const OpenScope& s) { return s.mark == m_mark; }),
               open.end());
    --g_modalDepth;
    // A command queued before an inner scope may run in the outer one.
    if (Watcher* watcher = TheWatcher()) watcher->Post();
    if (g_modalDepth == 0)
        if (IdleDriver* idle = IdleDriver::Instance()) idle->Kick();
}

unsigned ModalMark() {
    return g_modalMarks;
}

bool OpenedAfter(unsigned mark) {
    const std::vector<OpenScope>& open = OpenScopes();
    return std::any_of(open.begin(), open.end(),
                       [mark](const OpenScope& s) { return s.mark > mark; });
}

QString WhatIsOpen() {
    if (!InModalState()) return QString();
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (QWidget* popup = QApplication::activePopupWidget())
            return qobject_cast<QMenu*>(popup) ? QStringLiteral("the open menu to close")
                                               : QStringLiteral("the open popup to close");
        if (QWidget* modal = QApplication::activeModalWidget()) {
            const QString title = modal->windowTitle();
            if (!title.isEmpty()) return QString("the dialog \"%1\" to close").arg(title);
        }
    }
    const std::vector<OpenScope>& open = OpenScopes();
    for (auto s = open.rbegin(); s != open.rend(); ++s)
        if (!s->what.isEmpty()) return s->what;
    return QStringLiteral("the open dialog to close");
}

} // namespace ModalState
