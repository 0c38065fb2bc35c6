#pragma once
// Changes from outside: a change of document, model or active pane that
// does not come from the user's own command (a bus call, a handed-over or
// dropped document, a fetched copy, a deferred message). They wait in one
// queue and run from the event loop, one a turn and in the order they came,
// once it is safe now (ModalState.h: no modal scope, modal dialog or popup
// open) and no holder is busy (a user command queued before them waits).

#include <functional>
#include <memory>

namespace OutsideChanges {

// Queues `change`. A change with a `kind` replaces a waiting one of the same
// kind (a newer load the older one); the answer says whether it did.
bool RunWhenSafe(std::function<void()> change, const char* kind = nullptr);
// The changes still waiting (tests turn the event loop until none is).
size_t Waiting();
// Runs, one after another, the waiting changes that may run now: for the end
// of start-up, which takes in what came during its dialog before the first
// turn of the event loop.
void RunWaiting();
// Drops the waiting changes: for the end of the program.
void Discard();

// While a Hold lives and `busy` says true, changes wait too (the main
// frame's queued commands, the start-up before the start model is set).
// Its owner calls Recheck once `busy` may have turned false.
class Hold {
public:
    explicit Hold(std::function<bool()> busy);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    struct Entry;

private:
    std::shared_ptr<Entry> m_entry;
};
// Looks at the waiting changes again at the next turn.
void Recheck();

} // namespace OutsideChanges
