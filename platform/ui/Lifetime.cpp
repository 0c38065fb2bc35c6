#include "platform/ui/Lifetime.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/IdleDriver.h"

namespace {
int g_modalDepth = 0;
unsigned g_modalMarks = 0;
unsigned g_dataGeneration = 0;
std::vector<unsigned>& OpenScopes() {
    static std::vector<unsigned> open;
    return open;
}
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

// ---- changes from outside, waiting for a safe moment ----

struct WaitingChange {
    std::function<void()> run;
    std::string kind;
};
std::deque<WaitingChange>& Changes() {
    static std::deque<WaitingChange> changes;
    return changes;
}
std::function<bool()>& ChangesHeld() {
    static std::function<bool()> held;
    return held;
}
bool g_changeScheduled = false;
bool g_changeRunning = false;

void RunOneChange();

void ScheduleChange(int ms) {
    if (g_changeScheduled || !QCoreApplication::instance() || Changes().empty()) return;
    g_changeScheduled = true;
    QTimer::singleShot(ms, QCoreApplication::instance(), [] {
        g_changeScheduled = false;
        RunOneChange();
    });
}

bool ChangesMayRun() {
    if (g_changeRunning || Lifetime::InModalState()) return false;
    // A menu bar walked with the keys (its popup closed, the bar still
    // active) gives the focus back to where it was when it is left: a pane
    // switched meanwhile would be switched back.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        qobject_cast<QMenuBar*>(QApplication::focusWidget()))
        return false;
    return !ChangesHeld() || !ChangesHeld()();
}

// One change a turn: what it opens (a question, a message) holds the next.
void RunOneChange() {
    if (Changes().empty()) return;
    if (!ChangesMayRun()) {
        ScheduleChange(kRecheckMs);
        return;
    }
    WaitingChange change = std::move(Changes().front());
    Changes().pop_front();
    g_changeRunning = true;
    change.run();
    g_changeRunning = false;
    ScheduleChange(0);
}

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

ModalScope::ModalScope() : m_mark(++g_modalMarks) {
    ++g_modalDepth;
    OpenScopes().push_back(m_mark);
}

ModalScope::~ModalScope() {
    std::vector<unsigned>& open = OpenScopes();
    open.erase(std::remove(open.begin(), open.end(), m_mark), open.end());
    if (--g_modalDepth > 0) return;
    if (!SetAside().empty()) ScheduleReap(0);
    ScheduleChange(0);
    if (IdleDriver* idle = IdleDriver::Instance()) idle->Kick();
}

unsigned ModalMark() {
    return g_modalMarks;
}

bool OpenedAfter(unsigned mark) {
    const std::vector<unsigned>& open = OpenScopes();
    return std::any_of(open.begin(), open.end(), [mark](unsigned m) { return m > mark; });
}

bool RunWhenSafe(std::function<void()> change, const char* kind) {
    if (!change) return false;
    const std::string k = kind ? kind : "";
    bool replaced = false;
    if (!k.empty()) {
        auto& changes = Changes();
        const auto old = std::find_if(changes.begin(), changes.end(),
                                      [&k](const WaitingChange& c) { return c.kind == k; });
        if (old != changes.end()) {
            changes.erase(old);
            replaced = true;
        }
    }
    Changes().push_back({std::move(change), k});
    ScheduleChange(0);
    return replaced;
}

size_t ChangesWaiting() {
    return Changes().size();
}

void DiscardChanges() {
    Changes().clear();
}

void HoldChangesWhile(std::function<bool()> busy) {
    ChangesHeld() = std::move(busy);
}

void RecheckChanges() {
    ScheduleChange(0);
}

void DataReplaced() {
    ++g_dataGeneration;
}

DataGuard::DataGuard() : m_generation(g_dataGeneration) {}

bool DataGuard::Holds() const {
    return m_generation == g_dataGeneration;
}

} // namespace Lifetime
