#include "platform/ui/OutsideChanges.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ModalState.h"

namespace {
struct WaitingChange {
    std::function<void()> run;
    std::string kind;
};
std::deque<WaitingChange>& Changes() {
    static std::deque<WaitingChange> changes;
    return changes;
}
// The busy holds, oldest first.
std::vector<const OutsideChanges::Hold*>& BusyHolds() {
    static std::vector<const OutsideChanges::Hold*> holds;
    return holds;
}
std::function<void()>& BeforeChange() {
    static std::function<void()> hook;
    return hook;
}
std::function<void(const QString&)>& Notice() {
    static std::function<void(const QString&)> notice;
    return notice;
}
bool g_woken = false; // a wake-up is due
bool g_running = false;
bool g_noticeShown = false;

// How long a change waits before the status bar says what for.
constexpr int kNoticeAfterMs = 1000;

void RunOne();

// Wakes at the next turn when nothing is open, else when something closes;
// while only a hold is busy, its end wakes the queue.
void Schedule() {
    if (g_woken || Changes().empty() || !QCoreApplication::instance()) return;
    g_woken = true;
    ModalState::WakeWhenModalChanges(nullptr, [] {
        g_woken = false;
        RunOne();
    });
}

bool MayRunNow() {
    return !g_running && ModalState::SafeNow() && BusyHolds().empty();
}

void ShowNotice(const QString& text) {
    if (Notice()) Notice()(text);
}

void ClearNotice() {
    if (!g_noticeShown) return;
    g_noticeShown = false;
    ShowNotice(QString());
}

// Brings the notice up to date with what holds the queue now.
void RefreshNotice() {
    if (!g_noticeShown) return;
    const QString text = OutsideChanges::WaitingText();
    if (text.isEmpty())
        ClearNotice();
    else
        ShowNotice(text);
}

// One single-shot timer a wait, started when a change begins to wait: the
// queue still sleeps between events.
QTimer* NoticeTimer() {
    static QPointer<QTimer> timer;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    if (!timer || timer->parent() != app) {
        delete timer.data();
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer); // a coarse one may come 5% early
        QObject::connect(timer, &QTimer::timeout, [] {
            if (Changes().empty() || g_running) return;
            const QString text = OutsideChanges::WaitingText();
            if (text.isEmpty()) return; // about to run
            g_noticeShown = true;
            ShowNotice(text);
        });
    }
    return timer;
}

void StartWaiting() {
    if (QTimer* t = NoticeTimer(); t && !t->isActive() && !g_noticeShown) t->start(kNoticeAfterMs);
}

void StopWaiting() {
    if (QTimer* t = NoticeTimer()) t->stop();
    ClearNotice();
}

bool RunFront() {
    if (Changes().empty() || !MayRunNow()) return false;
    WaitingChange change = std::move(Changes().front());
    Changes().pop_front();
    StopWaiting();
    if (BeforeChange()) BeforeChange()();
    g_running = true;
    change.run();
    g_running = false;
    if (!Changes().empty()) StartWaiting();
    return true;
}

// One change a turn: what it opens (a question, a message) holds the next.
void RunOne() {
    if (g_running) return; // the running change schedules the next
    if (!RunFront()) {
        RefreshNotice();
        if (ModalState::SafeNow()) return; // held: the hold wakes the queue as it ends
    }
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
    StartWaiting();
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
    StopWaiting();
}

void SetBeforeChange(std::function<void()> hook) {
    BeforeChange() = std::move(hook);
}

void SetWaitingNotice(std::function<void(const QString&)> notice) {
    Notice() = std::move(notice);
}

QString WaitingText() {
    QString what = ModalState::WhatIsOpen();
    if (what.isEmpty() && !BusyHolds().empty()) what = BusyHolds().front()->What();
    if (what.isEmpty()) return QString();
    return QString("A change from outside waits for %1").arg(what);
}

Hold::Hold(QString what, bool busy) : m_what(std::move(what)) {
    SetBusy(busy);
}

Hold::~Hold() {
    SetBusy(false);
}

void Hold::SetBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    auto& holds = BusyHolds();
    if (busy) {
        holds.push_back(this);
        return;
    }
    holds.erase(std::remove(holds.begin(), holds.end(), this), holds.end());
    // From the event loop: the hold may end inside code that goes on after it.
    Schedule();
}

} // namespace OutsideChanges
