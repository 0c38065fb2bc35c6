#pragma once
// Changes from outside: a change of document, model or active pane that
// does not come from the user's own command (a bus call, a handed-over or
// dropped document, a fetched copy, a deferred message). They wait in one
// queue and run in the order they came, each once it is safe now
// (ModalState.h: no modal scope, modal dialog or popup open) and no Hold is
// busy (the main frame holds them while any command of the user waits).
// From the event loop they run one a turn, so that what a change opens or
// queues (a question, a message, a command) holds the next; RunWaiting runs
// them in the same order within the one call, asking again before each.

#include <QString>
#include <functional>

namespace OutsideChanges {

// Queues `change`. A change with a `kind` replaces a waiting one of the same
// kind (a newer load the older one); the answer says whether it did.
bool RunWhenSafe(std::function<void()> change, const char* kind = nullptr);
// The changes still waiting (tests turn the event loop until none is).
size_t Waiting();
// Runs the waiting changes one after another within this call, in the order
// they came, for as long as the next may run: for the end of start-up, which
// takes in what came during its dialog before the first turn of the event
// loop. What may not run yet waits for the event loop as before.
void RunWaiting();
// Drops the waiting changes: for the end of the program.
void Discard();

// Called just before each change runs (the main frame leaves a menu bar
// walked with the keys there). One hook at a time; null removes it.
void SetBeforeChange(std::function<void()> hook);
// Called with what the first waiting change waits for once it has waited
// a second (and again as that changes), and with an empty text when it has
// run or none waits (the main frame shows it on the status bar).
void SetWaitingNotice(std::function<void(const QString&)> notice);
// The text that notice gives now, empty when nothing holds the queue.
QString WaitingText();

// While a Hold is busy, changes wait too. It is busy from its making (unless
// made idle) until SetBusy(false) or its end, and either end wakes the queue
// itself: no owner has to look again. `what` names it on the status bar ("the
// start-up to finish").
class Hold {
public:
    explicit Hold(QString what, bool busy = true);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    void SetBusy(bool busy);
    bool Busy() const { return m_busy; }
    const QString& What() const { return m_what; }

private:
    QString m_what;
    bool m_busy = false;
};

} // namespace OutsideChanges
