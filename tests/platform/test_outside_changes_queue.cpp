// The queue of changes from outside and what wakes it. Each wake is shown
// alone: the other events that would also wake the queue are kept from it
// (swallowed before the queue's own watcher sees them, or not caused), so
// that a wake taken out makes its case fail rather than pass on another's.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/MdiFrame.h"
#include "platform/ui/ModalState.h"
#include "platform/ui/OutsideChanges.h"

namespace {

// Long enough for any wake that is due to have come many times over.
void TurnAWhile() {
    QTest::qWait(150);
}

// Keeps the named events from every object, in front of the queue's watcher
// (a filter installed later sees an event first).
class Swallow : public QObject {
public:
    explicit Swallow(std::set<QEvent::Type> types) : m_types(std::move(types)) {
        qApp->installEventFilter(this);
    }
    ~Swallow() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override { return m_types.count(e->type()) > 0; }

private:
    std::set<QEvent::Type> m_types;
};

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        OutsideChanges::Discard();
        // The watcher exists before any Swallow, so that the Swallow is in front.
        bool ran = false;
        OutsideChanges::RunWhenSafe([&ran] { ran = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }));
    }
    void TearDown() override { OutsideChanges::Discard(); }

    std::vector<std::string> log;
    std::function<void()> Note(std::string s) {
        return [this, s] { log.push_back(s); };
    }
};

// Order, replacement by kind, and one a turn.
TEST_F(QueueTest, ChangesRunInTheOrderTheyCameAndANewerOfAKindReplacesTheOlder) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, const char*>> queued; // what, kind
        std::vector<bool> replaced;
        std::vector<std::string> ran;
    } cases[] = {
        {"three of no kind",
         {{"a", nullptr}, {"b", nullptr}, {"c", nullptr}},
         {false, false, false},
         {"a", "b", "c"}},
        {"a newer load",
         {{"load 1", "load"}, {"show", "show"}, {"load 2", "load"}},
         {false, false, true},
         {"show", "load 2"}},
        {"kinds apart",
         {{"x", "load"}, {"y", nullptr}, {"z", "show"}},
         {false, false, false},
         {"x", "y", "z"}},
    };
    bool turned = true;
    QObject turns; // what is still posted to it goes with it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // One a turn: what each change posts to the event loop has been
        // handled by the time the next runs.
        std::vector<bool> turnedBefore;
        turned = true;
        for (size_t i = 0; i < c.queued.size(); ++i) {
            const std::string what = c.queued[i].first;
            const bool replaced = OutsideChanges::RunWhenSafe(
                [this, what, &turnedBefore, &turned, &turns] {
                    log.push_back(what);
                    turnedBefore.push_back(turned);
                    turned = false;
                    QMetaObject::invokeMethod(
                        &turns, [&turned] { turned = true; }, Qt::QueuedConnection);
                },
                c.queued[i].second);
            EXPECT_EQ(replaced, c.replaced[i]);
        }
        EXPECT_TRUE(log.empty()) << "a change ran inside RunWhenSafe";
        ASSERT_TRUE(QTest::qWaitFor([&] { return OutsideChanges::Waiting() == 0; }));
        EXPECT_EQ(log, c.ran);
        EXPECT_EQ(turnedBefore, std::vector<bool>(c.ran.size(), true));
    }
}

// RunWaiting takes all that may run within the call, in order, and stops at
// the first that may not: what a change opens holds the rest.
TEST_F(QueueTest, RunWaitingRunsInOrderWithinTheCallUntilOneIsHeld) {
    std::unique_ptr<OutsideChanges::Hold> opened;
    OutsideChanges::RunWhenSafe(Note("a"));
    OutsideChanges::RunWhenSafe([this, &opened] {
        log.push_back("b");
        opened = std::make_unique<OutsideChanges::Hold>(QStringLiteral("b's command"));
    });
    OutsideChanges::RunWhenSafe(Note("c"));
    OutsideChanges::RunWaiting();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(OutsideChanges::Waiting(), 1u);
    opened.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return OutsideChanges::Waiting() == 0; }));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

// A hold wakes the queue itself as it stops being busy or ends, and the
// queue waits until every hold is done.
TEST_F(QueueTest, TwoHoldsEachWakeTheQueueAsTheyEnd) {
    const struct {
        const char* name;
        bool firstByDestruction;
        bool secondByDestruction;
    } cases[] = {{"both made idle", false, false},
                 {"both destroyed", true, true},
                 {"one of each", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto first = std::make_unique<OutsideChanges::Hold>(QStringLiteral("first"));
        auto second = std::make_unique<OutsideChanges::Hold>(QStringLiteral("second"));
        OutsideChanges::RunWhenSafe(Note("change"));
        TurnAWhile();
        EXPECT_TRUE(log.empty()) << "ran while two holds were busy";
        const auto end = [](std::unique_ptr<OutsideChanges::Hold>& h, bool destroy) {
            if (destroy)
                h.reset();
            else
                h->SetBusy(false);
        };
        end(first, c.firstByDestruction);
        TurnAWhile();
        EXPECT_TRUE(log.empty()) << "ran while the second hold was busy";
        end(second, c.secondByDestruction);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !log.empty(); }))
            << "the hold's end did not wake the queue";
        // A hold made busy again holds again.
        if (second) {
            second->SetBusy(true);
            OutsideChanges::RunWhenSafe(Note("again"));
            TurnAWhile();
            EXPECT_EQ(log.size(), 1u);
            second->SetBusy(false);
            EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() == 2; }));
        }
    }
}

// Each event after which a modal state may have ended wakes the queue on
// its own. `open` makes the modal state, `end` ends it; the events named in
// `swallowed` are kept from the queue while it ends.
TEST_F(QueueTest, EachWakeAloneRunsTheWaitingChange) {
    QWidget other; // a plain window, blocked by a modal dialog
    other.resize(200, 100);
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(50, 50);
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    QWidget focusWindow;
    auto* one = new QLineEdit(&focusWindow);
    auto* two = new QLineEdit(&focusWindow);
    two->move(0, 40);
    std::unique_ptr<ModalState::ModalScope> scope;
    const struct {
        const char* name;
        std::function<void()> open;
        std::set<QEvent::Type> swallowed;
        std::function<void()> end;
    } cases[] = {
        {"a window hidden (a popup closed)",
         [&] { popup.show(); },
         {QEvent::WindowUnblocked},
         [&] { popup.hide(); }},
        {"a modal window gone",
         [&] {
             other.show();
             dialog.show();
         },
         {QEvent::Hide},
         [&] { dialog.hide(); }},
        {"the focus moved",
         [&] {
             focusWindow.show();
             focusWindow.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&focusWindow));
             one->setFocus();
             ASSERT_TRUE(QTest::qWaitFor([&] { return one->hasFocus(); }));
             popup.show();
         },
         {QEvent::Hide, QEvent::WindowUnblocked},
         [&] {
             // The popup goes unseen; then the focus moves.
             popup.hide();
             two->setFocus();
         }},
        {"a modal scope ended",
         [&] { scope = std::make_unique<ModalState::ModalScope>(); },
         {},
         [&] { scope.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        c.open();
        ASSERT_TRUE(QTest::qWaitFor([] { return !ModalState::SafeNow(); }));
        OutsideChanges::RunWhenSafe(Note("change"));
        TurnAWhile();
        EXPECT_TRUE(log.empty()) << "ran in the modal state";
        {
            Swallow swallow(c.swallowed);
            c.end();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !log.empty(); }, 3000))
                << "the event did not wake the queue";
        }
        other.hide();
        focusWindow.hide();
        TurnAWhile();
    }
}

// The main frame leaves a menu bar walked with the keys before a change
// runs: the focus is back where it came from when the change looks, and the
// status bar says what a change that has waited a second waits for.
class FrameQueueTest : public QueueTest {
protected:
    void SetUp() override {
        QueueTest::SetUp();
        frame = std::make_unique<MdiFrameWindow>();
        file = frame->menuBar()->addMenu("&File");
        file->addAction("&Nothing");
        edit = new QLineEdit(frame->statusBar());
        frame->statusBar()->addWidget(edit);
        frame->resize(400, 300);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override {
        frame.reset();
        QueueTest::TearDown();
    }
    QString Message() const {
        auto* message = frame->findChild<QLabel*>("statusMessage");
        return message ? message->text() : QString("(no message)");
    }

    std::unique_ptr<MdiFrameWindow> frame;
    QMenu* file = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(FrameQueueTest, AMenuBarWalkedWithTheKeysIsLeftBeforeTheChangeRuns) {
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    QTest::keyClick(edit, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    QApplication::setActiveWindow(frame.get());
    ASSERT_EQ(QApplication::focusWidget(), frame->menuBar()) << "the bar does not hold the keys";
    QWidget* focusSeen = nullptr;
    OutsideChanges::RunWhenSafe([&focusSeen] {
        focusSeen = QApplication::focusWidget();
        if (!focusSeen) focusSeen = qApp->activeWindow(); // never null once run
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusSeen != nullptr; }));
    EXPECT_EQ(focusSeen, edit) << "the change ran with the bar holding the keys";
}

TEST_F(FrameQueueTest, AChangeThatHasWaitedASecondSaysWhatForUntilItRuns) {
    const QString before = Message();
    struct Case {
        const char* name;
        std::function<void()> open, end;
        const char* says;
    };
    std::unique_ptr<OutsideChanges::Hold> hold;
    std::unique_ptr<ModalState::ModalScope> scope;
    QDialog dialog(frame.get());
    dialog.setWindowTitle("Speed");
    dialog.setWindowModality(Qt::ApplicationModal);
    const Case cases[] = {
        {"a hold", [&] { hold = std::make_unique<OutsideChanges::Hold>("the probe to finish"); },
         [&] { hold.reset(); }, "the probe to finish"},
        {"a named modal scope",
         [&] { scope = std::make_unique<ModalState::ModalScope>("the pick to end"); },
         [&] { scope.reset(); }, "the pick to end"},
        {"a dialog", [&] { dialog.show(); }, [&] { dialog.hide(); },
         "the dialog \"Speed\" to close"},
        {"a menu", [&] { file->popup(frame->mapToGlobal(QPoint(10, 10))); }, [&] { file->hide(); },
         "the open menu to close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        bool ran = false;
        QElapsedTimer clock;
        clock.start();
        OutsideChanges::RunWhenSafe([&ran] { ran = true; });
        EXPECT_EQ(Message(), before) << "a fresh wait shows";
        ASSERT_TRUE(QTest::qWaitFor([&] { return Message().contains(c.says); }, 10000))
            << Message().toStdString();
        EXPECT_GE(clock.elapsed(), 1000) << "shown before a second had passed";
        EXPECT_FALSE(ran);
        c.end();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }));
        EXPECT_EQ(Message(), before) << "the wait stays on the status bar";
    }
}

} // namespace
