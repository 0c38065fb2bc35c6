#include "platform/ui/Lifetime.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

namespace {
int g_modalDepth = 0;
bool g_reapPending = false;
// While a modal state holds, it is looked at again this often: Qt's own
// popups and modal dialogs do not tell us when they end.
constexpr int kRecheckMs = 50;

// Runs a deleter when deleted, so that every kind of object goes through
// the event loop's deferred deletion.
class DeleterHolder : public QObject {
public:
    explicit DeleterHolder(std::function<void()> deleter) : m_deleter(std::move(deleter)) {}
    ~DeleterHolder() override {
        if (m_deleter) m_deleter();
    }

private:
    std::function<void()> m_deleter;
};

std::vector<QPointer<QObject>>& SetAside() {
    static std::vector<QPointer<QObject>> objects;
    return objects;
}

void Reap();

void ScheduleReap(int ms) {
    if (g_reapPending || !QCoreApplication::instance()) return;
    g_reapPending = true;
    QTimer::singleShot(ms, QCoreApplication::instance(), [] {
        g_reapPending = false;
        Reap();
    });
}

void Reap() {
    if (SetAside().empty()) return;
    if (Lifetime::InModalState()) {
        ScheduleReap(kRecheckMs);
        return;
    }
    std::vector<QPointer<QObject>> objects;
    objects.swap(SetAside());
    // Deferred once more: the event loop's own deletion also waits for the
    // event handler that is running now.
    for (const QPointer<QObject>& o : objects)
        if (o) o->deleteLater();
}
} // namespace

namespace Lifetime {

bool InModalState() {
    if (g_modalDepth > 0) return true;
    // Without a widget application (a reader run alone) no window is open.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

void DeleteWhenSafe(QObject* object) {
    if (!object) return;
    if (!InModalState() && SetAside().empty()) {
        object->deleteLater();
        return;
    }
    // In order: a frame set aside before its model's data goes before it.
    SetAside().emplace_back(object);
    if (!InModalState())
        Reap();
    else
        ScheduleReap(kRecheckMs);
}

void DeleteNowOrWhenSafe(std::function<void()> deleter) {
    if (!deleter) return;
    if (!InModalState())
        deleter();
    else
        DeleteWhenSafe(new DeleterHolder(std::move(deleter)));
}

void Flush() {
    Reap();
}

void DeleteAllNow() {
    std::vector<QPointer<QObject>> objects;
    objects.swap(SetAside());
    for (const QPointer<QObject>& o : objects)
        delete o.data();
}

ModalScope::ModalScope() {
    ++g_modalDepth;
}

ModalScope::~ModalScope() {
    if (--g_modalDepth == 0 && !SetAside().empty()) ScheduleReap(0);
}

} // namespace Lifetime
