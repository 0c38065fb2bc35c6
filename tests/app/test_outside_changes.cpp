// A change from outside the user's own command (a bus call, a handed-over
// document) waits while a menu, a dialog or a modal loop is open, and a
// dialog left open across a load writes nothing into the document that
// came: the open menu keeps its bar, the dialog its data, and the caller
// has its answer at once.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <functional>
#include <unistd.h>
#include <utility>

#include "app/HtmlView.h"
#include "app/NotesView.h"
#include "framework/BaseView.h"
#include "models/neuron/SetupNeuron.h"
#include "models/neuron/SynapseView.h"
#include "scope/ScopeView.h"
#include "tests/support/BusFixture.h"

namespace apptest {
namespace {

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
    TurnUntil([] { return OutsideChanges::Waiting() == 0; });
    QCoreApplication::processEvents();
}

class OutsideChangeTest : public BusTest {
protected:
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
                const bool changedUnderMenu =
                    Main()->menuBar() != bar || Doc()->m_nModel != MODEL_HH;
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
                _exit(changedUnderMenu ? 5 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The bar itself waits for its popup, whoever switches the pane; a child
// process again.
TEST_F(OutsideChangeTest, TheMenuBarIsReplacedOnlyOnceItsPopupHasClosed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QDBusConnection::sessionBus().unregisterService("org.voltaris.Voltaris");
    EXPECT_EXIT(
        {
            Start();
            Main()->show();
            (void)QTest::qWaitForWindowExposed(Main());
            Main()->ActivateFrame(Doc()->SetupFrame());
            const UINT setupMenu = Main()->MenuResourceID();
            QMenuBar* bar = Main()->menuBar();
            QMenu* file = MenuTitled("File");
            if (!file) _exit(2);
            bar->setActiveAction(file->menuAction());
            if (!TurnUntil([] { return QApplication::activePopupWidget() != nullptr; })) _exit(3);
            App()->OnViewResults(); // straight, as no outside change may
            const bool switched = Main()->ActiveFrame() == Doc()->ResultsFrame();
            const bool barKept = Main()->menuBar() == bar;
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Backslash);
            while (QWidget* popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
            for (int i = 0; i < 3 && qobject_cast<QMenuBar*>(QApplication::focusWidget()); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            const bool replaced = TurnUntil([&] { return Main()->menuBar() != bar; });
            const bool ok = switched && barKept && replaced &&
                            Main()->MenuResourceID() != setupMenu &&
                            Main()->FindMenuAction(ID_VIEW_TRACE_DISPLAY) != nullptr;
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A menu opened with the mouse or with Alt and its letter, then closed with
// Escape, leaves the focus on the bar: a load and a pane switch from the
// bus follow at once all the same, the pane switched to stays the active
// one, and the bar set aside goes.
TEST_F(OutsideChangeTest, AMenuClosedWithEscapeHoldsNoChangeBack) {
    Start();
    const std::string network = SavedDocument(MODEL_NETWORK, "network.vtx");
    Main()->show();
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    const struct {
        const char* name;
        bool byMouse;
        const char* method;
    } cases[] = {{"clicked, SetupShow", true, "SetupShow"},
                 {"Alt+F, SetupShow", false, "SetupShow"},
                 {"clicked, FileLoad", true, "FileLoad"},
                 {"Alt+F, FileLoad", false, "FileLoad"},
                 {"clicked, the user's own switch", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool load = std::string(c.method) == "FileLoad";
        const bool own = !*c.method;
        Doc()->SetModel(MODEL_HH);
        FlushDeferredDeletes();
        Main()->ActivateFrame(Doc()->ResultsFrame());
        QApplication::setActiveWindow(Main());
        Doc()->ResultsFrame()->GetActiveView()->setFocus();
        QCoreApplication::processEvents(); // the new bar shows
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QPointer<QMenuBar> bar = Main()->menuBar();
        QMenu* file = MenuTitled("File");
        ASSERT_NE(file, nullptr);
        if (c.byMouse)
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->actionGeometry(file->menuAction()).center());
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(TurnUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        // The offscreen platform leaves the closed menu the active window; a
        // window manager gives the activation back to the main window.
        ASSERT_TRUE(TurnUntil([] {
            return !QApplication::activeWindow() || QApplication::activeWindow()->isHidden();
        }));
        QApplication::setActiveWindow(Main());
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_NE(qobject_cast<QMenuBar*>(QApplication::focusWidget()), nullptr)
            << "the bar no longer keeps the focus after Escape: the case is gone";

        if (own)
            App()->OnViewSetup(); // a shortcut's command: the bar goes at once
        else
            ASSERT_TRUE(Answered(Call(c.method, load ? QVariantList{QString::fromStdString(network)}
                                                     : QVariantList{})));
        const auto made = [&] {
            return load ? Doc()->m_nModel == MODEL_NETWORK
                        : Main()->ActiveFrame() == Doc()->SetupFrame();
        };
        // Held back, it would wait for the user's next key or click.
        EXPECT_TRUE(TurnUntil(made)) << "held back by the bar";
        FrameWnd* active = Main()->ActiveFrame();
        TurnAFewTimes();
        EXPECT_EQ(Main()->ActiveFrame(), active) << "switched back";
        EXPECT_EQ(qobject_cast<QMenuBar*>(QApplication::focusWidget()), nullptr);
        if (QWidget* focus = QApplication::focusWidget()) {
            EXPECT_TRUE(active->isAncestorOf(focus)) << "the focus is outside the active pane";
        }
        FlushDeferredDeletes();
        if (!load) {
            EXPECT_TRUE(bar.isNull()) << "the retired bar stays";
            EXPECT_TRUE(Main()->menuBar()->isEnabled());
        }
    }
}

// Refused documents handed over six times during the start-up dialog: the
// newest replaces those still waiting, as after start-up, so there are no
// more boxes than the same six give once the program runs, where the first
// box is open while the other five come.
TEST_F(OutsideChangeTest, LoadsDuringTheStartUpDialogWaitAsAfterStartUp) {
    const std::string path = Path("broken.vtx");
    WriteFile(path, Cat({{6}, ToBytes("junk"), {0x00, 0x01}}));
    const auto loads = [&](int n) {
        std::vector<QDBusPendingCall> calls;
        for (int i = 0; i < n; ++i)
            calls.push_back(Call("FileLoad", {QString::fromStdString(path)}));
        for (const QDBusPendingCall& c : calls)
            EXPECT_TRUE(Answered(c));
    };
    int boxes = 0;
    int depth = 0;
    std::function<void()> inFirstBox;
    std::function<int(CDialog&)> onModal = [](CDialog&) { return IDCANCEL; };
    DialogSeam seam;
    seam.messageBox = [&](const QString&, const QString&, UINT) {
        ++boxes;
        EXPECT_EQ(++depth, 1) << "a box inside a box";
        if (inFirstBox) std::exchange(inFirstBox, nullptr)();
        TurnAFewTimes();
        --depth;
        return IDOK;
    };
    seam.modalDialog = [&](CDialog& d) { return onModal(d); };
    DialogSeam* previous = Dialogs::SetSeam(&seam);

    Start();
    inFirstBox = [&] { loads(5); };
    loads(1);
    SettleChanges();
    SettleChanges();
    const int afterStartUp = boxes;
    EXPECT_EQ(afterStartUp, 2);
    Stop();

    for (const QStringList& args : {QStringList{}, QStringList{"/4"}}) {
        SCOPED_TRACE(args.isEmpty() ? "the model chooser" : "the About box");
        boxes = 0;
        onModal = [&](CDialog&) {
            loads(6);
            EXPECT_EQ(boxes, 0) << "a box inside the start-up dialog";
            return IDCANCEL;
        };
        Start(args);
        onModal = [](CDialog&) { return IDCANCEL; };
        SettleChanges();
        SettleChanges();
        EXPECT_GE(boxes, 1) << "the load was not made";
        EXPECT_LE(boxes, afterStartUp);
        EXPECT_EQ(Doc()->m_nModel, args.isEmpty() ? MODEL_HH : MODEL_CABLE);
        Stop();
    }
    Dialogs::SetSeam(previous);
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
    int pane;       // 2 Setup, 3 Results
    UINT command;   // a menu command, or 0 for
    int button = 0; // a button of the pane's views
    const char* name = "";
    int row = 0; // a list whose first row is chosen first (the item the button edits)
};

void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

// Every view's modal commands; each must open a dialog.
const DialogCase kDialogCases[] = {
    {MODEL_HH, 3, ID_VIEW_TRACE_DISPLAY, 0, "HH Trace Setup"},
    {MODEL_HH, 3, ID_OPTIONS_SPEED, 0, "HH speed options"},
    {MODEL_HH, 3, ID_PRINT_OPTIONS, 0, "HH Results print options"},
    {MODEL_HH, 2, ID_VIEW_CONFIGURE, 0, "HH Setup Configure View"},
    {MODEL_HH, 2, ID_VIEW_HIDESHOW, 0, "HH Setup Hide/Show Parameters"},
    {MODEL_HH, 2, ID_PRINT_OPTIONS, 0, "HH Setup print options"},
    {MODEL_PATCH, 3, ID_OPTIONS_SPEED, 0, "patch speed options"},
    {MODEL_PATCH, 2, ID_VIEW_CONFIGURE, 0, "patch Setup Configure View"},
    {MODEL_CABLE, 3, ID_VIEW_TRACE_DISPLAY, 0, "cable Trace Setup"},
    {MODEL_CABLE, 3, ID_OPTIONS_SPEED, 0, "cable speed options"},
    {MODEL_CABLE, 2, ID_VIEW_CONFIGURE, 0, "cable Setup Configure View"},
    {MODEL_NETWORK, 3, ID_VIEW_TRACE_DISPLAY, 0, "network Trace Setup"},
    {MODEL_NETWORK, 3, ID_OPTIONS_SPEED, 0, "network speed options"},
    {MODEL_NETWORK, 2, ID_VIEW_CONFIGURE, 0, "network Setup Configure View"},
    {MODEL_NETWORK, 2, ID_SYN_SPIKING, 0, "network spiking synapse types"},
    {MODEL_NETWORK, 2, ID_DRUGS_DEFINE, 0, "network drugs"},
    {MODEL_NETWORK, 2, ID_NEURON_MULTIADD, 0, "network add several neurons"},
    {MODEL_NETWORK, 2, ID_IDS_COLOUR_MAP, 0, "network colour mapping"},
    {MODEL_GOLDMAN, 2, ID_VIEW_CONFIGURE, 0, "Goldman Setup Configure View"},
    {MODEL_NEURON, 3, ID_VIEW_TRACE_DISPLAY, 0, "nerve-cell Trace Setup"},
    {MODEL_NEURON, 3, ID_OPTIONS_SPEED, 0, "nerve-cell speed options"},
    {MODEL_NEURON, 2, ID_VIEW_CONFIGURE, 0, "nerve-cell Setup Configure View"},
    {MODEL_NEURON, 2, ID_VIEW_HIDESHOW, 0, "nerve-cell Hide/Show Parameters"},
    {MODEL_NEURON, 2, ID_NS_DRUGS_DEFINE, 0, "nerve-cell drugs"},
    {MODEL_NEURON, 2, 0, IDC_NS_PASSIVE, "nerve-cell passive properties"},
    {MODEL_NEURON, 2, 0, IDC_NS_INT_CA, "nerve-cell internal calcium"},
    {MODEL_NEURON, 2, 0, IDC_NS_PROPS, "nerve-cell channel properties", IDC_NS_CHANNELS},
    {MODEL_NEURON, 2, 0, IDC_NS_GRAPH, "nerve-cell channel graph", IDC_NS_CHANNELS},
    {MODEL_NEURON, 4, 0, IDC_SYN_PROPS, "nerve-cell synapse properties"},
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

// The models a document of which arrives while the dialog is open: the same
// one and, for a Trace Setup, which reads the most of its model's data,
// every other one; one other model for the rest.
std::vector<int> ArrivingModels(const DialogCase& c) {
    std::vector<int> models{c.model};
    for (int m = 0; m < kModelCount; ++m) {
        if (m == c.model) continue;
        if (c.command != ID_VIEW_TRACE_DISPLAY && models.size() > 1) break;
        models.push_back(m);
    }
    return models;
}

class DialogAcrossALoadTest : public OutsideChangeTest,
                              public ::testing::WithParamInterface<DialogCase> {};

// The user opens the dialog, a document of another model or of the same
// model arrives meanwhile, the user presses OK: no crash, and the document
// that came is the file as it was, not marked modified. Over the bus the
// load waits for the dialog; a load made straight inside the dialog (no
// path of ours does so) finds the dialog's values dropped.
TEST_P(DialogAcrossALoadTest, WritesNothingIntoTheDocumentThatCame) {
    const DialogCase& c = GetParam();
    Start();
    Main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
    for (const int target : ArrivingModels(c)) {
        for (const Arrival arrival : {Arrival::Bus, Arrival::Straight}) {
            SCOPED_TRACE(std::string("a document of model ") + std::to_string(target) +
                         (arrival == Arrival::Bus ? " over the bus" : " straight"));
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
            if (c.command) {
                CmdUI ui(c.command);
                Main()->RouteUpdate(ui);
                ASSERT_TRUE(ui.m_enabled);
                Main()->PostCommand(c.command);
                Main()->RunPendingCommands();
            } else {
                FrameWnd* frame = c.pane == 4   ? Doc()->SynapseFrame()
                                  : c.pane == 3 ? Doc()->ResultsFrame()
                                                : Doc()->SetupFrame();
                ASSERT_NE(frame, nullptr);
                if (c.row) {
                    auto* list = qobject_cast<QListWidget*>(FindControl(frame, c.row));
                    ASSERT_TRUE(list && list->count() > 0);
                    list->setCurrentRow(0);
                }
                auto* button = qobject_cast<QPushButton*>(FindControl(frame, c.button));
                ASSERT_TRUE(button && button->isEnabled());
                button->click();
            }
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

INSTANTIATE_TEST_SUITE_P(EveryModalCommand, DialogAcrossALoadTest,
                         ::testing::ValuesIn(kDialogCases),
                         [](const ::testing::TestParamInfo<DialogCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

// Handlers that act on Cancel as well (the cable's speed and Configure View
// dialogs store their fields either way, the notes' colour is set either
// way): a dialog whose data was replaced while it was open answers neither,
// and nothing goes into the document that came.
TEST_F(OutsideChangeTest, AHandlerActingOnCancelTakesNothingFromADialogWhoseDataWasReplaced) {
    Start();
    Main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
    const struct {
        const char* name;
        int model;
        int pane;
        UINT command;
    } cases[] = {{"cable speed options", MODEL_CABLE, 3, ID_OPTIONS_SPEED},
                 {"cable Setup Configure View", MODEL_CABLE, 2, ID_VIEW_CONFIGURE},
                 {"notes colour", MODEL_HH, 1, ID_CHAR_COLOUR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = SavedDocument(c.model, "arriving.vtx");
        ASSERT_TRUE(App()->LoadDocumentFile(path));
        const Bytes file = Stored();
        Doc()->SetModel(c.model);
        FlushDeferredDeletes();
        ASSERT_TRUE(App()->ActivatePane(c.pane));
        int opened = 0;
        // The document arrives while the dialog is open; then Cancel.
        const auto arrive = [&] {
            ++opened;
            App()->LoadDocumentFile(path);
            App()->m_pNotesView->Edit()->selectAll();
        };
        DialogSeam seam;
        seam.modalDialog = [&](CDialog& d) {
            arrive();
            d.OnCancel();
            return IDCANCEL;
        };
        seam.colourDialog = [&](COLORREF* colour) {
            arrive();
            *colour = RGB(255, 0, 0);
            return false;
        };
        DialogSeam* previous = Dialogs::SetSeam(&seam);
        Main()->PostCommand(c.command);
        Main()->RunPendingCommands();
        Dialogs::SetSeam(previous);
        SettleChanges();
        FlushDeferredDeletes();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(Doc()->GetPathName(), path);
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_EQ(Stored(), file);
    }
}

// A document dropped on the window or on the HTML pane while a dialog is
// open is loaded once the dialog has closed.
TEST_F(OutsideChangeTest, ADroppedDocumentWaitsForTheDialogOpen) {
    Start();
    const std::string network = SavedDocument(MODEL_NETWORK, "network.vtx");
    for (QWidget* target :
         {static_cast<QWidget*>(Main()), static_cast<QWidget*>(App()->m_pHtmlView)}) {
        SCOPED_TRACE(target == Main() ? "on the window" : "on the HTML pane");
        Doc()->SetModel(MODEL_HH);
        Doc()->SetPathName(std::string());
        FlushDeferredDeletes();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(network))});
        {
            const ModalState::ModalScope dialog;
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            ASSERT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            TurnAFewTimes();
            EXPECT_EQ(Doc()->m_nModel, MODEL_HH);
            EXPECT_EQ(OutsideChanges::Waiting(), 1u);
        }
        SettleChanges();
        EXPECT_EQ(Doc()->m_nModel, MODEL_NETWORK);
        EXPECT_EQ(Doc()->GetPathName(), network);
        EXPECT_TRUE(dialogs.messages.empty());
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
        // A box shown inside the bus call holds its reply back; one shown after
        // it lets the reply through, however slowly the bus carries it.
        answeredFirst.push_back(QTest::qWaitFor([&] { return pending.isFinished(); }, 15000));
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
        const ModalState::ModalScope modal;
        ++boxes;
        deepest = std::max(deepest, ++depth);
        if (boxes == 1) {
            // Three retries come while the first box is open.
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(Answered(Call("FileLoad", {QString::fromStdString(path)})));
            TurnAFewTimes();
            EXPECT_EQ(OutsideChanges::Waiting(), 1u);
        }
        --depth;
        return IDOK;
    };
    DialogSeam* previous = Dialogs::SetSeam(&seam);
    static std::vector<QString> logged;
    logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { logged.push_back(m); });
    EXPECT_TRUE(Answered(Call("FileLoad", {QString::fromStdString(path)})));
    SettleChanges();
    SettleChanges();
    qInstallMessageHandler(before);
    Dialogs::SetSeam(previous);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(boxes, 2);
    // Each retry that replaced a waiting one says so on the program's log.
    const auto replaced = std::count_if(logged.begin(), logged.end(), [](const QString& m) {
        return m.contains("the waiting load was replaced");
    });
    EXPECT_EQ(replaced, 2);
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
        const ModalState::ModalScope modal;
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
