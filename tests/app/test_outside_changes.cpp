// A change from outside the user's own command (a bus call, a handed-over
// document) waits while a menu, a dialog or a modal loop is open, and a
// dialog left open across a load writes nothing into the document that
// came: the open menu keeps its bar, the dialog its data, and the caller
// has its answer at once.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <unistd.h>

#include "framework/BaseView.h"
#include "scope/ScopeView.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace {

constexpr const char* kClientName = "voltaris-outside-client";

// Turns the event loop until `done`, at most 15 s (a fault, not a timing).
template <class Done> bool TurnUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Gives a waiting change every chance to run wrongly: a few of its rechecks.
void TurnAFewTimes() {
    QTest::qWait(200);
}

void SettleChanges() {
    TurnUntil([] { return Lifetime::ChangesWaiting() == 0; });
    QCoreApplication::processEvents();
}

class OutsideChangeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus: run under dbus-run-session";
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus(kClientName);
        AppTest::TearDown();
    }

    // What a script does: a call on the bus, answered from whatever event
    // loop runs (a dialog's, a menu's).
    static QDBusPendingCall Call(const QString& method, const QVariantList& args = {}) {
        QDBusConnection client =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClientName);
        QDBusMessage call = QDBusMessage::createMethodCall("org.voltaris.Voltaris", "/Document",
                                                           "org.voltaris.Document", method);
        call.setArguments(args);
        return client.asyncCall(call, 10000);
    }
    static bool Answered(const QDBusPendingCall& call) {
        QDBusPendingCall c = call;
        return TurnUntil([&c] { return c.isFinished(); }) &&
               c.reply().type() == QDBusMessage::ReplyMessage;
    }

    // A document of `model` as the program writes it.
    std::string SavedDocument(int model, const QString& name) {
        const std::string path = Path(name);
        const int was = Doc()->m_nModel;
        Doc()->SetModel(model);
        EXPECT_TRUE(Doc()->OnSaveDocument(path));
        Doc()->SetModel(was);
        Doc()->SetPathName(std::string());
        Doc()->SetTitle("default");
        FlushDeferredDeletes();
        return path;
    }

    // The document as it stands, written to a file of its own.
    Bytes Stored() {
        const std::string path = Path("stored-now.vtx");
        EXPECT_TRUE(Doc()->OnSaveDocument(path));
        return ReadFile(path);
    }

    QMenu* MenuTitled(const QString& title) const {
        for (QAction* a : Main()->menuBar()->actions())
            if (a->menu() && a->text().remove('&') == title) return a->menu();
        return nullptr;
    }
};

// ---- a menu of the bar is open when the bus changes the pane or the model ----

struct MenuCase {
    const char* menu;
    const char* method;
};

// Alt+W or the File menu open, a bus call, then Left, Right and a typed
// key: the keys go to a bar that is still in the window. Once the menu has
// closed the change is made. Run in a child process: the fault it guards
// against kills the process.
TEST_F(OutsideChangeTest, AnOpenMenuKeepsItsBarAcrossABusCallAndTheKeysThatFollow) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child serves the bus itself: an earlier test's program may have
    // left this process owning the name.
    QDBusConnection::sessionBus().unregisterService("org.voltaris.Voltaris");
    const MenuCase cases[] = {{"File", "SetupShow"},     {"File", "ResultsShow"},
                              {"File", "FileLoad"},      {"Window", "SetupShow"},
                              {"Window", "ResultsShow"}, {"Window", "FileLoad"}};
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " menu, " + c.method);
        EXPECT_EXIT(
            {
                Start();
                const std::string network = SavedDocument(MODEL_NETWORK, "network.vtx");
                Main()->show();
                (void)QTest::qWaitForWindowExposed(Main());
                const bool setupCall = std::string(c.method) == "SetupShow";
                Main()->ActivateFrame(setupCall ? Doc()->ResultsFrame() : Doc()->SetupFrame());
                QMenu* menu = MenuTitled(c.menu);
                if (!menu) _exit(2);
                QMenuBar* bar = Main()->menuBar();
                bar->setActiveAction(menu->menuAction());
                if (!TurnUntil([] { return QApplication::activePopupWidget() != nullptr; }))
                    _exit(3);
                const QVariantList args = std::string(c.method) == "FileLoad"
                                              ? QVariantList{QString::fromStdString(network)}
                                              : QVariantList{};
                if (!Answered(Call(c.method, args))) _exit(4);
                TurnAFewTimes();
                // Nothing changed under the open menu.
                if (Main()->menuBar() != bar || Doc()->m_nModel != MODEL_HH) _exit(5);
                for (int key : {int(Qt::Key_Right), int(Qt::Key_Left), int(Qt::Key_Backslash)}) {
                    QWidget* popup = QApplication::activePopupWidget();
                    if (!popup) break;
                    QTest::keyClick(popup, Qt::Key(key));
                    QCoreApplication::processEvents();
                }
                while (QWidget* popup = QApplication::activePopupWidget()) {
                    QTest::keyClick(popup, Qt::Key_Escape);
                    QCoreApplication::processEvents();
                }
                // The bar itself is left with Escape as well.
                for (int i = 0; i < 3 && qobject_cast<QMenuBar*>(QApplication::focusWidget());
                     ++i) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    QCoreApplication::processEvents();
                }
                SettleChanges();
                TurnAFewTimes();
                // Then the change is made, and the bar follows the pane.
                if (std::string(c.method) == "FileLoad") {
                    if (Doc()->m_nModel != MODEL_NETWORK) _exit(6);
                } else if (Main()->ActiveFrame() !=
                           (setupCall ? Doc()->SetupFrame() : Doc()->ResultsFrame())) {
                    _exit(7);
                }
                if (Main()->menuBar() == bar) _exit(8);
                // Keys reach the new bar as well.
                QTest::keyClick(Main()->menuBar(), Qt::Key_Right);
                QCoreApplication::processEvents();
                _exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The bar itself waits for its popup, whoever switches the pane.
TEST_F(OutsideChangeTest, TheMenuBarIsReplacedOnlyOnceItsPopupHasClosed) {
    Start();
    Main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
    Main()->ActivateFrame(Doc()->SetupFrame());
    const UINT setupMenu = Main()->MenuResourceID();
    QMenuBar* bar = Main()->menuBar();
    QMenu* file = MenuTitled("File");
    ASSERT_NE(file, nullptr);
    bar->setActiveAction(file->menuAction());
    ASSERT_TRUE(TurnUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    App()->OnViewResults(); // straight, as no outside change may
    EXPECT_EQ(Main()->ActiveFrame(), Doc()->ResultsFrame());
    EXPECT_EQ(Main()->menuBar(), bar);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    while (QWidget* popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_TRUE(TurnUntil([&] { return Main()->menuBar() != bar; }));
    EXPECT_NE(Main()->MenuResourceID(), setupMenu);
    EXPECT_NE(Main()->FindMenuAction(ID_VIEW_TRACE_DISPLAY), nullptr);
}

// A menu left open across a load picks its command for the pane it was
// opened on: the switch waits for the menu and for the command.
TEST_F(OutsideChangeTest, ACommandPickedFromAMenuLeftOpenAcrossALoadRunsInTheOldPane) {
    Start();
    const std::string network = SavedDocument(MODEL_NETWORK, "network.vtx");
    Main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
    Main()->ActivateFrame(Doc()->ResultsFrame());
    QAction* entry = Main()->FindMenuAction(ID_VIEW_TRACE_DISPLAY);
    ASSERT_NE(entry, nullptr);
    auto* menu = qobject_cast<QMenu*>(entry->parent());
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_TRUE(Answered(Call("FileLoad", {QString::fromStdString(network)})));
    TurnAFewTimes();
    EXPECT_EQ(Doc()->m_nModel, MODEL_HH);

    dialogs.Clear();
    int modelInDialog = -1;
    dialogs.modalAnswers.push_back([&](CDialog&) {
        modelInDialog = Doc()->m_nModel;
        return IDCANCEL;
    });
    // As the menu does: it closes, then the entry fires.
    menu->hide();
    entry->trigger();
    SettleChanges();
    EXPECT_EQ(modelInDialog, MODEL_HH);
    EXPECT_EQ(dialogs.modalTemplates.size(), 1u);
    EXPECT_EQ(Doc()->m_nModel, MODEL_NETWORK);
}

// ---- a dialog is open when a document arrives ----

struct DialogCase {
    int model;
    int pane; // 2 Setup, 3 Results
    UINT command;
    const char* name;
};

// Every view's modal commands; each must open a dialog.
const DialogCase kDialogCases[] = {
    {MODEL_HH, 3, ID_VIEW_TRACE_DISPLAY, "HH Trace Setup"},
    {MODEL_HH, 3, ID_OPTIONS_SPEED, "HH speed options"},
    {MODEL_HH, 3, ID_PRINT_OPTIONS, "HH Results print options"},
    {MODEL_HH, 2, ID_VIEW_CONFIGURE, "HH Setup Configure View"},
    {MODEL_HH, 2, ID_PRINT_OPTIONS, "HH Setup print options"},
    {MODEL_PATCH, 3, ID_OPTIONS_SPEED, "patch speed options"},
    {MODEL_PATCH, 2, ID_VIEW_CONFIGURE, "patch Setup Configure View"},
    {MODEL_CABLE, 3, ID_VIEW_TRACE_DISPLAY, "cable Trace Setup"},
    {MODEL_CABLE, 3, ID_OPTIONS_SPEED, "cable speed options"},
    {MODEL_CABLE, 2, ID_VIEW_CONFIGURE, "cable Setup Configure View"},
    {MODEL_NETWORK, 3, ID_VIEW_TRACE_DISPLAY, "network Trace Setup"},
    {MODEL_NETWORK, 3, ID_OPTIONS_SPEED, "network speed options"},
    {MODEL_NETWORK, 2, ID_VIEW_CONFIGURE, "network Setup Configure View"},
    {MODEL_NETWORK, 2, ID_SYN_SPIKING, "network spiking synapse types"},
    {MODEL_NETWORK, 2, ID_DRUGS_DEFINE, "network drugs"},
    {MODEL_GOLDMAN, 2, ID_VIEW_CONFIGURE, "Goldman Setup Configure View"},
    {MODEL_NEURON, 3, ID_VIEW_TRACE_DISPLAY, "nerve-cell Trace Setup"},
    {MODEL_NEURON, 3, ID_OPTIONS_SPEED, "nerve-cell speed options"},
    {MODEL_NEURON, 2, ID_VIEW_CONFIGURE, "nerve-cell Setup Configure View"},
    {MODEL_NEURON, 2, ID_NS_DRUGS_DEFINE, "nerve-cell drugs"},
};

enum class Arrival { Bus, Straight };

// OK pressed as the user does, on the dialog's own button where it has one.
int PressOk(CDialog& d) {
    if (auto* ok = qobject_cast<QPushButton*>(FindControl(&d, IDOK))) {
        QTest::mouseClick(ok, Qt::LeftButton);
        return IDOK;
    }
    d.OnOK();
    return IDOK;
}

// The user opens the dialog, a document of another model or of the same
// model arrives meanwhile, the user presses OK: no crash, and the document
// that came is the file as it was, not marked modified. Over the bus the
// load waits for the dialog; a load made straight inside the dialog (no
// path of ours does so) finds the dialog's values dropped.
TEST_F(OutsideChangeTest, ADialogOpenAcrossALoadWritesNothingIntoTheDocumentThatCame) {
    Start();
    Main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
    for (const DialogCase& c : kDialogCases) {
        for (const bool sameModel : {false, true}) {
            for (const Arrival arrival : {Arrival::Bus, Arrival::Straight}) {
                SCOPED_TRACE(std::string(c.name) + (sameModel ? ", same model" : ", other model") +
                             (arrival == Arrival::Bus ? ", over the bus" : ", straight"));
                const int other = c.model == MODEL_HH ? MODEL_NEURON : MODEL_HH;
                const int target = sameModel ? c.model : other;
                const std::string path = SavedDocument(target, "arriving.vtx");
                // The file as it reads when no dialog is open.
                ASSERT_TRUE(App()->LoadDocumentFile(path));
                const Bytes file = Stored();
                Doc()->SetModel(c.model);
                FlushDeferredDeletes();
                ASSERT_TRUE(App()->ActivatePane(c.pane));
                dialogs.Clear();

                bool loadedInDialog = false;
                dialogs.modalAnswers.push_back([&](CDialog& d) {
                    if (arrival == Arrival::Bus) {
                        EXPECT_TRUE(Answered(Call("FileLoad", {QString::fromStdString(path)})));
                        TurnAFewTimes();
                    } else {
                        App()->LoadDocumentFile(path);
                    }
                    loadedInDialog = Doc()->GetPathName() == path;
                    return PressOk(d);
                });
                CmdUI ui(c.command);
                Main()->RouteUpdate(ui);
                ASSERT_TRUE(ui.m_enabled);
                Main()->PostCommand(c.command);
                Main()->RunPendingCommands();
                SettleChanges();
                FlushDeferredDeletes();

                ASSERT_FALSE(dialogs.modalTemplates.empty()) << "no dialog opened";
                EXPECT_EQ(loadedInDialog, arrival == Arrival::Straight);
                EXPECT_EQ(Doc()->m_nModel, target);
                EXPECT_EQ(Doc()->GetPathName(), path);
                EXPECT_FALSE(Doc()->IsModified());
                EXPECT_EQ(Stored(), file);
                dialogs.modalAnswers.clear();
            }
        }
    }
}

// ---- the caller is answered at once, and boxes do not nest ----

// A Setup field holds "5E" when a script shows the Results: the call is
// answered before the field's validation box opens.
TEST_F(OutsideChangeTest, ABusCallIsAnsweredBeforeTheMessageItsChangeCauses) {
    Start();
    Main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
    QApplication::setActiveWindow(Main());
    Main()->ActivateFrame(Doc()->SetupFrame());
    QLineEdit* field = nullptr;
    for (QLineEdit* e : Doc()->SetupFrame()->GetActiveView()->findChildren<QLineEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) {
            field = e;
            break;
        }
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::MouseFocusReason);
    field->setText("5E");

    QDBusPendingCall pending = Call("ResultsShow");
    std::vector<bool> answeredFirst;
    DialogSeam seam;
    seam.messageBox = [&](const QString& text, const QString&, UINT) {
        dialogs.messages.push_back(text);
        answeredFirst.push_back(pending.isFinished());
        return IDOK;
    };
    DialogSeam* previous = Dialogs::SetSeam(&seam);
    EXPECT_TRUE(Answered(pending));
    SettleChanges();
    Dialogs::SetSeam(previous);
    ASSERT_FALSE(answeredFirst.empty()) << "the field was not checked";
    EXPECT_EQ(answeredFirst, std::vector<bool>(answeredFirst.size(), true));
}

// A script retries a file that is refused while nobody clicks the box: one
// box at a time, and the retries waiting meanwhile come down to the last.
TEST_F(OutsideChangeTest, RefusedLoadsWaitForTheBoxOpenAndDoNotPileUp) {
    const std::string path = Path("broken.vtx");
    WriteFile(path, Cat({{6}, ToBytes("junk"), {0x00, 0x01}}));
    Start();
    int depth = 0;
    int deepest = 0;
    int boxes = 0;
    DialogSeam seam;
    seam.messageBox = [&](const QString&, const QString&, UINT) {
        const Lifetime::ModalScope modal;
        ++boxes;
        deepest = std::max(deepest, ++depth);
        if (boxes == 1) {
            // Three retries come while the first box is open.
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(Answered(Call("FileLoad", {QString::fromStdString(path)})));
            TurnAFewTimes();
            EXPECT_EQ(Lifetime::ChangesWaiting(), 1u);
        }
        --depth;
        return IDOK;
    };
    DialogSeam* previous = Dialogs::SetSeam(&seam);
    EXPECT_TRUE(Answered(Call("FileLoad", {QString::fromStdString(path)})));
    SettleChanges();
    SettleChanges();
    Dialogs::SetSeam(previous);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(boxes, 2);
}

// ---- queued commands ----

// Two Ctrl+O in one batch: the second opens its dialog after the first
// one's has closed, not inside it.
TEST_F(OutsideChangeTest, TwoOpensInOneBatchRunOneAfterTheOther) {
    Start();
    QAction* open = Main()->FindMenuAction(ID_FILE_OPEN);
    ASSERT_NE(open, nullptr);
    int depth = 0;
    int deepest = 0;
    int asked = 0;
    DialogSeam seam;
    seam.fileDialog = [&](const FileDialogRequest&) -> std::optional<QString> {
        ++asked;
        deepest = std::max(deepest, ++depth);
        // The dialog's own loop turns.
        TurnAFewTimes();
        --depth;
        return std::nullopt;
    };
    DialogSeam* previous = Dialogs::SetSeam(&seam);
    open->trigger();
    open->trigger();
    TurnUntil([&] { return asked == 2 && !Main()->HasPendingCommands(); });
    Dialogs::SetSeam(previous);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(deepest, 1);
}

// A command disabled since its click does not run; one still enabled does.
class ProbeTarget : public CommandTarget {
public:
    static constexpr UINT kProbe = 40001;
    ProbeTarget() {
        OnCommand(kProbe, [this] { ++ran; });
        OnUpdateCommand(kProbe, [this](CmdUI& ui) { ui.Enable(enabled); });
    }
    int ran = 0;
    bool enabled = true;
};

TEST_F(OutsideChangeTest, AQueuedCommandAsksItsUpdateHandlerAgain) {
    Start();
    ProbeTarget probe;
    Main()->SetAppTarget(&probe);
    Main()->PostCommand(ProbeTarget::kProbe);
    probe.enabled = false; // a run started, the pane changed, ...
    Main()->RunPendingCommands();
    EXPECT_EQ(probe.ran, 0);
    probe.enabled = true;
    Main()->PostCommand(ProbeTarget::kProbe);
    Main()->RunPendingCommands();
    EXPECT_EQ(probe.ran, 1);

    // Queued before a modal loop opened: it waits for the loop to end.
    Main()->PostCommand(ProbeTarget::kProbe);
    {
        const Lifetime::ModalScope modal;
        Main()->RunPendingCommands();
        TurnAFewTimes();
        EXPECT_EQ(probe.ran, 1);
        EXPECT_TRUE(Main()->HasPendingCommands());
    }
    EXPECT_TRUE(TurnUntil([&] { return probe.ran == 2; }));
    Main()->SetAppTarget(App());
}

} // namespace
} // namespace apptest
