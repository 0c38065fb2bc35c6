#pragma once
// A re-entry flag held for a scope. A handler that changes what it is itself
// notified of (a form filling its own fields, a field storing its value) sets
// the flag, so that the notifications it causes are ignored. The flag goes
// back to what it was when the scope ends, however it ends, or at End().

class ReentryGuard {
public:
    explicit ReentryGuard(bool& flag) : m_pFlag(&flag), m_bPrevious(flag) { flag = true; }
    ~ReentryGuard() { End(); }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

    // Gives the flag back before the scope ends; later calls do nothing.
    void End() {
        if (!m_pFlag) return;
        *m_pFlag = m_bPrevious;
        m_pFlag = nullptr;
    }

private:
    bool* m_pFlag;
    bool m_bPrevious;
};
