/*
 * Finds Wnd objects through the Qt widget tree and hands numbered messages to the handlers
 * registered for them. Sent messages run within the call; posted ones go through the event loop
 * and reach the same WindowProc.
 */
#include "platform/ui/Wnd.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

Wnd* Wnd::FromWidget(QWidget* w) {
    return dynamic_cast<Wnd*>(w);
}

Wnd* Wnd::GetParentWnd() const {
    for (QWidget* p = m_self ? m_self->parentWidget() : nullptr; p; p = p->parentWidget())
        if (Wnd* w = FromWidget(p)) return w;
    return nullptr;
}

Wnd* Wnd::GetDlgItem(int id) const {
    if (!m_self) return nullptr;
    // Searches all descendants, not just direct children; the first match is returned.
    for (QWidget* child : m_self->findChildren<QWidget*>()) {
        Wnd* w = FromWidget(child);
        if (w && w->GetDlgCtrlID() == id) return w;
    }
    return nullptr;
}

LRESULT Wnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return WindowProc(msg, wParam, lParam);
}

void Wnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_self) return;
    // The context object drops the call if the widget is gone by then.
    QMetaObject::invokeMethod(
        m_self,
        [w = QPointer<QWidget>(m_self), msg, wParam, lParam]() {
            if (!w) return;
            if (Wnd* target = FromWidget(w.data())) target->WindowProc(msg, wParam, lParam);
        },
        Qt::QueuedConnection);
}

LRESULT Wnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = m_messages.find(msg);
    if (it == m_messages.end()) return 0;
    // Copied, so that a handler which registers a new one for its own message does not destroy
    // itself while running.
    auto handler = it->second;
    return handler(wParam, lParam);
}
