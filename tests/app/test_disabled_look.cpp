// Disabled controls look disabled in every pane: the forms colour their
// controls' text, and a disabled one must not keep its enabled colour.

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "AppFixture.h"

namespace apptest {
namespace {

class DisabledLook : public AppTest {};

// Every disabled control of every model's panes, as they open, draws its
// text in a colour other than its enabled one.
TEST_F(DisabledLook, EveryDisabledControlOfEveryPaneDrawsGreyedText) {
    Start({"/1"});
    std::string failures;
    int disabled = 0;
    for (int model = 0; model < kModelCount; ++model) {
        Doc()->SetModel(model);
        QCoreApplication::processEvents();
        for (FrameWnd* f : Main()->Frames()) {
            CView* view = f->GetActiveView();
            if (!view || f == App()->m_pHtmlFrame || f == App()->m_pNotesFrame) continue;
            for (QWidget* w : view->findChildren<QWidget*>()) {
                if (w->isEnabled()) continue;
                if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLabel*>(w) &&
                    !qobject_cast<QLineEdit*>(w) && !qobject_cast<QGroupBox*>(w))
                    continue;
                ++disabled;
                const QPalette::ColorRole role = w->foregroundRole();
                const QPalette& p = w->palette();
                if (p.color(QPalette::Disabled, role) == p.color(QPalette::Active, role))
                    failures += "model " + std::to_string(model) + " " +
                                f->windowTitle().toStdString() + ": " +
                                w->metaObject()->className() + " " +
                                w->property("text").toString().toStdString() + "\n";
            }
        }
    }
    EXPECT_GT(disabled, 10);
    EXPECT_TRUE(failures.empty()) << failures;
}

} // namespace
} // namespace apptest
