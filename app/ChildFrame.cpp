/*
 * Gives a child frame a title bar without a working close button. The constructor sets one shared
 * proxy style, which paints the bar without the button and reports a press there as a press on the
 * label, then takes Close out of the system menu.
 */
#include "app/ChildFrame.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionTitleBar>

namespace {
// The MDI title bar draws a close button whenever it has a system menu: this
// style leaves the button out and makes its place inert.
class NoCloseTitleBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        if (cc == CC_TitleBar) {
            if (auto* tb = qstyleoption_cast<const QStyleOptionTitleBar*>(opt)) {
                QStyleOptionTitleBar copy(*tb);
                copy.subControls &= ~SC_TitleBarCloseButton;
                copy.titleBarFlags &= ~Qt::WindowSystemMenuHint;
                QProxyStyle::drawComplexControl(cc, &copy, p, w);
                return;
            }
        }
        QProxyStyle::drawComplexControl(cc, opt, p, w);
    }

    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt,
                                     const QPoint& pt, const QWidget* w) const override {
        // The base is asked with the unchanged options, so it still finds the button's place,
        // which is then turned into plain title bar.
        const SubControl sc = QProxyStyle::hitTestComplexControl(cc, opt, pt, w);
        if (cc == CC_TitleBar && (sc == SC_TitleBarCloseButton || sc == SC_TitleBarSysMenu))
            return SC_TitleBarLabel;
        return sc;
    }
};

QStyle* FrameStyle() {
    // One style serves all frames. setStyle takes no ownership, so the application object is made
    // its parent.
    static QStyle* style = [] {
        auto* s = new NoCloseTitleBarStyle(QApplication::style()->name());
        s->setParent(qApp);
        return s;
    }();
    return style;
}
} // namespace

CChildFrame::CChildFrame(QWidget* parent) : FrameWnd(parent) {
    setStyle(FrameStyle());
    // The system menu keeps its other entries but loses Close (and Ctrl+F4).
    if (QMenu* sys = systemMenu()) {
        // actions() returns a copy, so removing entries inside the loop does not disturb it.
        const auto actions = sys->actions();
        for (QAction* a : actions)
            if (a->shortcut() == QKeySequence(QKeySequence::Close) ||
                a->text().remove('&').startsWith("Close"))
                sys->removeAction(a);
        // Read again after the removals: a separator that stood above Close would now end the
        // menu.
        const auto rest = sys->actions();
        if (!rest.isEmpty() && rest.last()->isSeparator()) sys->removeAction(rest.last());
    }
}
