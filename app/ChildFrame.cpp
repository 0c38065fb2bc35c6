#include "app/ChildFrame.h"

#include <QAction>
#include <QMenu>

CChildFrame::CChildFrame(QWidget* parent) : FrameWnd(parent) {
    // No close button, and no Close entry (nor its Ctrl+F4) in the system menu.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    if (QMenu* sys = systemMenu()) {
        const auto actions = sys->actions();
        for (QAction* a : actions)
            if (a->shortcut() == QKeySequence(QKeySequence::Close) ||
                a->text().remove('&').startsWith("Close"))
                sys->removeAction(a);
        // Drop a separator left at the end.
        const auto rest = sys->actions();
        if (!rest.isEmpty() && rest.last()->isSeparator()) sys->removeAction(rest.last());
    }
}
