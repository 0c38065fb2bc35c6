#include "platform/ui/Lifetime.h"

#include <QCoreApplication>
#include <QPointer>
#include <utility>
#include <vector>

namespace {
unsigned g_dataGeneration = 0;
bool g_reapWaiting = false;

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

struct ReplacedWatcher {
    QPointer<QObject> context;
    std::function<void()> run;
};
std::vector<ReplacedWatcher>& ReplacedWatchers() {
    static std::vector<ReplacedWatcher> watchers;
    return watchers;
}

std::vector<QPointer<QObject>>& SetAside() {
    static std::vector<QPointer<QObject>> objects;
    return objects;
}

void Reap();

void WaitToReap() {
    if (g_reapWaiting) return;
    g_reapWaiting = true;
    ModalState::WakeWhenModalChanges(nullptr, [] {
        g_reapWaiting = false;
        Reap();
    });
}

void Reap() {
    if (SetAside().empty()) return;
    if (ModalState::InModalState()) {
        WaitToReap();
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

void DeleteWhenSafe(QObject* object) {
    if (!object) return;
    if (!ModalState::InModalState() && SetAside().empty()) {
        object->deleteLater();
        return;
    }
    // In order: a frame set aside before its model's data goes before it.
    SetAside().emplace_back(object);
    Reap();
}

void DeleteNowOrWhenSafe(std::function<void()> deleter) {
    if (!deleter) return;
    if (!ModalState::InModalState())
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

void DataReplaced() {
    ++g_dataGeneration;
    auto& watchers = ReplacedWatchers();
    std::erase_if(watchers, [](const ReplacedWatcher& w) { return !w.context; });
    // A copy: a watcher may add another.
    const std::vector<ReplacedWatcher> now = watchers;
    for (const ReplacedWatcher& w : now)
        if (w.context) w.run();
}

void WhenDataReplaced(QObject* context, std::function<void()> onReplaced) {
    if (context && onReplaced) ReplacedWatchers().push_back({context, std::move(onReplaced)});
}

DataGuard::DataGuard() : m_generation(g_dataGeneration) {}

bool DataGuard::Holds() const {
    return m_generation == g_dataGeneration;
}

} // namespace Lifetime
