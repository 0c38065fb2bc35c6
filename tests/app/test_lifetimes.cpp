// Nothing is deleted while code of its own may still run: a menu entry
// clicked by the user opens a real dialog, and a bus call during that
// dialog asks to switch the pane (so the menu bar) or to load a document of
// another model (so the frames); the call is answered at once, the change
// waits until the dialog has closed, and the old menu, bar and frames go
// only after that.
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/NotesView.h"
#include "framework/BaseView.h"
#include "framework/PrintOptionsDlg.h"
#include "tests/support/BusFixture.h"

namespace apptest {
namespace {

class LifetimeTest : public BusTest {
protected:
    void TearDown() override {
        if (m_seamSet) Dialogs::SetSeam(m_previous);
        BusTest::TearDown();
    }

    // Started as the user starts it; from here on dialogs run for real, in
    // their own event loops, and only messages are answered.
    void StartWithRealDialogs() {
        Start({"/1"});
        m_seam.messageBox = [](const QString&, const QString&, UINT) { return IDOK; };
        m_previous = Dialogs::SetSeam(&m_seam);
        m_seamSet = true;
        Main()->show();
    }

    static void Settle() {
        QElapsedTimer clock;
        clock.start();
        while (OutsideChanges::Waiting() > 0 && clock.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }

    // Opens the menu that holds `a` and clicks the entry, as the user does.
    static void ClickMenuEntry(QAction* a) {
        auto* menu = qobject_cast<QMenu*>(a ? a->parent() : nullptr);
        ASSERT_NE(menu, nullptr);
        menu->popup(QPoint(20, 20));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QPoint at = menu->actionGeometry(a).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }

    // Clicks `entry`, then turns the event loop until `step`, run every
    // 10 ms in whatever loop is running (the dialog's), returns true; false
    // when that took too long. `inClick` tells whether a dialog was already
    // open before the click returned.
    static bool ClickAndStep(QAction* entry, bool* inClick, const std::function<bool()>& step) {
        bool done = false;
        bool dialogSeen = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget()) dialogSeen = true;
            if (!done && step()) done = true;
        });
        timer.start();
        ClickMenuEntry(entry);
        *inClick = dialogSeen || done;
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!done)
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
        return done;
    }

    DialogSeam m_seam;
    DialogSeam* m_previous = nullptr;
    bool m_seamSet = false;
};

TEST_F(LifetimeTest, APaneSwitchAskedDuringAMenuCommandsDialogWaitsUntilTheDialogCloses) {
    StartWithRealDialogs();
    Main()->ActivateFrame(Doc()->SetupFrame());
    QAction* entry = Main()->FindMenuAction(ID_PRINT_OPTIONS);
    ASSERT_NE(entry, nullptr);
    QPointer<QMenu> menu = qobject_cast<QMenu*>(entry->parent());
    QPointer<QMenuBar> bar = Main()->menuBar();
    const UINT setupMenu = Main()->MenuResourceID();

    int stage = 0;
    int turnsAfterAnswer = 0;
    QDBusPendingCall pending = QDBusPendingCall::fromError(QDBusError());
    bool unchangedInDialog = false;
    bool inClick = false;
    const bool done = ClickAndStep(entry, &inClick, [&] {
        auto* dlg = qobject_cast<CPrintOptionsDlg*>(QApplication::activeModalWidget());
        if (!dlg) return false;
        switch (stage) {
        case 0:
            pending = Call("ResultsShow");
            ++stage;
            return false;
        case 1:
            // Answered at once; the switch is given some turns of this loop.
            if (pending.isFinished() && ++turnsAfterAnswer > 20) ++stage;
            return false;
        default:
            unchangedInDialog = Main()->ActiveFrame() == Doc()->SetupFrame() &&
                                Main()->menuBar() == bar.data() && !menu.isNull();
            QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(dlg, IDOK)), Qt::LeftButton);
            return true;
        }
    });
    ASSERT_TRUE(done);
    // The command waited until the menu's own click had been handled.
    EXPECT_FALSE(inClick);
    EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(unchangedInDialog);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Settle();
    EXPECT_EQ(Main()->ActiveFrame(), Doc()->ResultsFrame());
    EXPECT_NE(Main()->MenuResourceID(), setupMenu);
    EXPECT_NE(Main()->menuBar(), bar.data());
    EXPECT_NE(Main()->FindMenuAction(ID_PRINT_OPTIONS), nullptr);
    // Once nothing of the old bar can run any more, it goes.
    QCoreApplication::processEvents();
    FlushDeferredDeletes();
    EXPECT_TRUE(bar.isNull());
    EXPECT_TRUE(menu.isNull());
}

TEST_F(LifetimeTest, ALoadAskedDuringTheLegacyFileDialogWaitsUntilTheDialogCloses) {
    const std::string path = Path("network.vtx");
    StartWithRealDialogs();
    Doc()->SetModel(MODEL_NETWORK);
    ASSERT_TRUE(Doc()->OnSaveDocument(path));
    Doc()->SetModel(MODEL_HH);
    FlushDeferredDeletes();
    Main()->ActivateFrame(Doc()->SetupFrame());
    QAction* entry = Main()->FindMenuAction(ID_FILE_OPEN_LEGACY);
    ASSERT_NE(entry, nullptr);
    QPointer<QMenu> menu = qobject_cast<QMenu*>(entry->parent());
    QPointer<QMenuBar> bar = Main()->menuBar();
    QPointer<FrameWnd> setup = Doc()->SetupFrame();
    QPointer<FrameWnd> results = Doc()->ResultsFrame();
    QPointer<CView> view = setup->GetActiveView();

    int stage = 0;
    int turnsAfterAnswer = 0;
    QDBusPendingCall pending = QDBusPendingCall::fromError(QDBusError());
    bool unchangedInDialog = false;
    bool inClick = false;
    const bool done = ClickAndStep(entry, &inClick, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return false;
        switch (stage) {
        case 0:
            pending = Call("FileLoad", {QString::fromStdString(path)});
            ++stage;
            return false;
        case 1:
            if (pending.isFinished() && ++turnsAfterAnswer > 20) ++stage;
            return false;
        default:
            unchangedInDialog = Doc()->m_nModel == MODEL_HH && Doc()->SetupFrame() == setup &&
                                !menu.isNull() && !bar.isNull() && !view.isNull();
            dlg->reject();
            return true;
        }
    });
    ASSERT_TRUE(done);
    EXPECT_FALSE(inClick);
    EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(unchangedInDialog);
    Settle();
    // The old frames left the area; the network's are shown.
    EXPECT_EQ(Doc()->m_nModel, MODEL_NETWORK);
    for (FrameWnd* f : Main()->Frames()) {
        EXPECT_NE(f, setup.data());
        EXPECT_NE(f, results.data());
    }
    EXPECT_NE(Doc()->SetupFrame(), nullptr);
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Network model - network.vtx");
    QCoreApplication::processEvents();
    FlushDeferredDeletes();
    EXPECT_TRUE(setup.isNull());
    EXPECT_TRUE(results.isNull());
    EXPECT_TRUE(bar.isNull());
}

// Qt's own dialogs whose loops run without a modal scope of ours (Print
// Setup, Print Preview) are modal all the same: a pane switch asked while
// one is open waits, and follows by itself, without any input, once it has
// closed.
TEST_F(LifetimeTest, AChangeAskedDuringQtsOwnPrintDialogsFollowsOnceTheyClose) {
    StartWithRealDialogs();
    const struct {
        const char* name;
        int pane;
        UINT command;
    } cases[] = {{"Print Setup", 2, ID_FILE_PRINT_SETUP},
                 {"Print Preview", 1, ID_FILE_PRINT_PREVIEW}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(App()->ActivatePane(c.pane));
        QAction* entry = Main()->FindMenuAction(c.command);
        ASSERT_NE(entry, nullptr);
        int stage = 0;
        int turnsAfterAnswer = 0;
        QDBusPendingCall pending = QDBusPendingCall::fromError(QDBusError());
        bool heldInDialog = false;
        bool inClick = false;
        const bool done = ClickAndStep(entry, &inClick, [&] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg) return false;
            switch (stage) {
            case 0:
                pending = Call("ResultsShow");
                ++stage;
                return false;
            case 1:
                if (pending.isFinished() && ++turnsAfterAnswer > 20) ++stage;
                return false;
            default:
                heldInDialog = !ModalState::SafeNow() && OutsideChanges::Waiting() == 1 &&
                               Main()->ActiveFrame() != Doc()->ResultsFrame();
                dlg->reject();
                return true;
            }
        });
        ASSERT_TRUE(done);
        EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage);
        EXPECT_TRUE(heldInDialog);
        QElapsedTimer clock;
        clock.start();
        while (Main()->ActiveFrame() != Doc()->ResultsFrame() && clock.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(Main()->ActiveFrame(), Doc()->ResultsFrame());
    }
}

} // namespace
} // namespace apptest
