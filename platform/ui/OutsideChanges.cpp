#include "platform/ui/OutsideChanges.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ModalState.h"

struct OutsideChanges::Hold::Entry {
    std::function<bool()> busy;
};

namespace {
struct WaitingChange {
    std::function<void()> run;
    std::string kind;
};
std::deque<WaitingChange>& Changes() {
    static std::deque<WaitingChange> changes;
    return changes;
}
std::vector<std::weak_ptr<OutsideChanges::Hold::Entry>>& Holds() {
    static std::vector<std::weak_ptr<OutsideChanges::Hold::Entry>> holds;
    return holds;
}
bool g_woken = false; // a wake-up is due
bool g_running = false;

bool Held() {
    auto& holds = Holds();
    holds.erase(
        std::remove_if(holds.begin(), holds.end(), [](const auto& h) { return h.expired(); }),
        holds.end());
    for (const auto& h : holds)
        if (auto entry = h.lock(); entry && entry->busy && entry->busy()) return true;
    return false;
}

void RunOne();

// Wakes at the next turn when nothing is open, else when something closes;
// while only a holder is busy, its Recheck wakes the queue.
void Schedule() {
    if (g_woken || Changes().empty() || !QCoreApplication::instance()) return;
    g_woken = true;
    ModalState::WakeWhenModalChanges(nullptr, [] {
        g_woken = false;
        RunOne();
    });
}

bool MayRunNow() {
    return !g_running && ModalState::SafeNow() && !Held();
}

// A menu bar walked with the keys (its popup closed, the bar holding the
// focus) is left as Escape leaves it: the focus goes back where it came
// from before the change moves it, not afterwards over the change.
void LeaveMenuBarKeys() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget());
    if (!bar) return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &escape);
}

// One change a turn: what it opens (a question, a message) holds the next.
bool RunFront() {
    if (Changes().empty() || !MayRunNow()) return false;
    WaitingChange change = std::move(Changes().front());
    Changes().pop_front();
    LeaveMenuBarKeys();
    g_running = true;
    change.run();
    g_running = false;
    return true;
}

void RunOne() {
    if (g_running) return;                            // the running change schedules the next
    if (!RunFront() && ModalState::SafeNow()) return; // held: the holder rechecks
    Schedule();
}
} // namespace

namespace OutsideChanges {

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
    Schedule();
    return replaced;
}

size_t Waiting() {
    return Changes().size();
}

void RunWaiting() {
    while (RunFront()) {
    }
    Schedule();
}

void Discard() {
    Changes().clear();
}

Hold::Hold(std::function<bool()> busy) : m_entry(std::make_shared<Entry>(Entry{std::move(busy)})) {
    Holds().push_back(m_entry);
}

Hold::~Hold() {
    m_entry.reset();
    Recheck();
}

void Recheck() {
    Schedule();
}

} // namespace OutsideChanges
