// The context menus of every model's Setup and Results views, opened by a
// right click as the user opens them: each entry is enabled as its command's
// update handler says, whether the view's configuration allows annotations
// or not, and an annotation command the configuration forbids opens nothing
// whichever way it is sent. The text edits' own menus (fields, notes,
// dialogs' edits) offer Paste from what is known of the clipboard without
// asking it, and a paste from another program's clipboard comes through a
// reader process while the program goes on.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <map>

#include "app/Annotation.h"
#include "app/NotesView.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/BaseView.h"
#include "models/ModelRegistration.h"
#include "models/network/NetworkData.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ClipboardPaste.h"
#include "scope/ScopeData.h"
#include "scope/ScopeView.h"
#include "tests/support/AppFixture.h"
#include "tests/support/CountingMime.h"

namespace apptest {
namespace {

constexpr UINT kAnnotationDialog = 164;

class ContextMenuTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
        Main()->show();
    }

    // The entries of the menu a right click at `at` opens on `view`, by text,
    // with their enabled states; the menu is closed unpicked.
    static std::map<QString, bool> MenuAt(QWidget* view, QPoint at) {
        std::map<QString, bool> entries;
        QTimer::singleShot(0, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) entries[a->text()] = a->isEnabled();
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &e);
        return entries;
    }

    static void AddOne(CAddInList* list) {
        list->Add(new CAnnotation(nullptr, "Mine", LogFont(), RGB(0, 0, 0)));
    }
};

TEST_F(ContextMenuTest, AnnotationEntriesFollowTheConfigurationInEveryModelsMenus) {
    const struct {
        const char* name;
        UINT model;
        bool results; // a sweep Results view, else a Setup view
    } views[] = {
        {"HH Setup", ID_MODEL_HH, false},
        {"HH Results", ID_MODEL_HH, true},
        {"cable Setup", ID_MODEL_CABLE, false},
        {"cable Results", ID_MODEL_CABLE, true},
        {"Goldman Setup", ID_MODEL_GOLDMAN, false},
        {"nerve-cell Setup", ID_MODEL_NEURON, false},
        {"nerve-cell Results", ID_MODEL_NEURON, true},
        {"network Setup", ID_MODEL_NETWORK, false},
        {"network Results", ID_MODEL_NETWORK, true},
    };
    for (const auto& v : views) {
        Menu(v.model);
        FlushDeferredDeletes();
        FrameWnd* frame = v.results ? Doc()->ResultsFrame() : Doc()->SetupFrame();
        Main()->ActivateFrame(frame);
        auto* view = dynamic_cast<CVoltarisBaseView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr) << v.name;
        view->resize(900, 700);
        CVoltarisData* data = Doc()->m_pData;
        auto* sweep = dynamic_cast<CScopeData*>(data);
        CAddInList* list =
            v.results ? sweep->m_pResultsAnnotations.get() : data->m_pAnnotations.get();
        AddOne(list);
        const UINT add = v.results ? ID_RESULTS_ANNOTATION_ADD : ID_ANNOTATION_ADD;
        const UINT delAll = v.results ? ID_RESULTS_ANNOTATION_DELALL : ID_ANNOTATION_DELALL;
        // Away from every control and circuit element.
        const QPoint empty(880, 680);
        for (const bool allowed : {true, false}) {
            SCOPED_TRACE(std::string(v.name) + (allowed ? ", allowed" : ", not allowed"));
            data->m_bAnnotationsAllowed = allowed ? 1 : 0;
            const std::map<QString, bool> entries = MenuAt(view, empty);
            ASSERT_EQ(entries.count("&Add annotation"), 1u);
            EXPECT_EQ(entries.at("&Add annotation"), allowed);
            EXPECT_EQ(entries.at("&Del annotation"), allowed);
            EXPECT_EQ(entries.at("De&l all annotations"), allowed);
            if (!v.results) {
                EXPECT_EQ(entries.size(), 4u);
                EXPECT_TRUE(entries.at("&Configure view..."));
            }
            if (allowed) continue;
            // Sent anyway (a key, a queued click): nothing opens, nothing goes.
            dialogs.Clear();
            view->OnCmdMsg(add);
            view->OnCmdMsg(delAll);
            EXPECT_TRUE(dialogs.modalTemplates.empty());
            EXPECT_EQ(list->GetSize(), 1);
        }
        // Allowed, Add opens the annotation dialog (cancelled here).
        data->m_bAnnotationsAllowed = 1;
        dialogs.Clear();
        view->OnCmdMsg(add);
        EXPECT_EQ(dialogs.modalTemplates, std::vector<UINT>{kAnnotationDialog}) << v.name;
    }
}

TEST_F(ContextMenuTest, OnACircuitElementTheNetworkMenuAddsItsOwnCommands) {
    Menu(ID_MODEL_NETWORK);
    FlushDeferredDeletes();
    Main()->ActivateFrame(Doc()->SetupFrame());
    auto* view = dynamic_cast<CVoltarisBaseView*>(Doc()->SetupFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->resize(900, 700);
    view->grab();
    auto* net = dynamic_cast<CNetworkData*>(Doc()->m_pData);
    ASSERT_NE(net, nullptr);
    CPoint c;
    net->Neuron(0)->GetCentre(&c);
    net->m_bAnnotationsAllowed = 0;
    std::map<QString, bool> entries = MenuAt(view, QPoint(c.x, c.y));
    EXPECT_EQ(entries.size(), 6u);
    EXPECT_FALSE(entries.at("&Add annotation"));
    EXPECT_TRUE(entries.at("Delete circuit component"));
    EXPECT_TRUE(entries.at("Properties"));
    // Without the permissions their entries are not offered.
    net->m_bAllowAddDelNeurons = 0;
    net->m_bAllowNeuronProps = 0;
    entries = MenuAt(view, QPoint(c.x, c.y));
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.count("Delete circuit component"), 0u);
}

// ---- the text edits' own menus and pastes ----

class EditMenuTest : public ContextMenuTest {
protected:
    void SetUp() override {
        ContextMenuTest::SetUp();
        Menu(ID_MODEL_HH);
        FlushDeferredDeletes();
        Main()->ActivateFrame(Doc()->SetupFrame());
        auto* view = dynamic_cast<CVoltarisBaseView*>(Doc()->SetupFrame()->GetActiveView());
        ASSERT_NE(view, nullptr);
        for (QLineEdit* e : view->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() &&
                view->IsEditControl(ControlID(e))) {
                field = e;
                break;
            }
        ASSERT_NE(field, nullptr);
        ASSERT_NE(App()->m_pNotesView, nullptr);
        notes = App()->m_pNotesView->Edit();
        // A dialog's edits, as the annotation and list dialogs have them.
        dialog = new QDialog;
        auto* layout = new QVBoxLayout(dialog);
        plain = new QPlainTextEdit(dialog);
        combo = new QComboBox(dialog);
        combo->setEditable(true);
        layout->addWidget(plain);
        layout->addWidget(combo);
        dialog->show();
    }
    void TearDown() override {
        ClipboardPaste::ReadOutOfProcessForTest(false);
        qunsetenv("VOLTARIS_TEST_READER_TEXT");
        qunsetenv("VOLTARIS_TEST_READER_WAIT_MS");
        // No reader outlives its test.
        EXPECT_TRUE(QTest::qWaitFor([] { return Readers() == 0; }, 30000));
        delete dialog;
        QGuiApplication::clipboard()->clear();
        ContextMenuTest::TearDown();
    }

    static int Readers() {
        return int(QCoreApplication::instance()->findChildren<QProcess*>().size());
    }

    // The menu a right click (on the widget that takes it) or the Menu key
    // (on the focused one) opens, by entry text without its key.
    static QMenu* Open(QWidget* receiver, QContextMenuEvent::Reason reason) {
        receiver->setFocus();
        const QPoint at(4, 4);
        QContextMenuEvent e(reason, at, receiver->mapToGlobal(at));
        QApplication::sendEvent(receiver, &e);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static std::map<QString, QAction*> Entries(QMenu* menu) {
        std::map<QString, QAction*> entries;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) entries[a->text().section('\t', 0, 0)] = a;
        return entries;
    }
    static QString TextOf(QWidget* edit) {
        if (auto* e = qobject_cast<QLineEdit*>(edit)) return e->text();
        if (auto* e = qobject_cast<QTextEdit*>(edit)) return e->toPlainText();
        return qobject_cast<QPlainTextEdit*>(edit)->toPlainText();
    }
    static void Empty(QWidget* edit) {
        if (auto* e = qobject_cast<QLineEdit*>(edit)) e->clear();
        if (auto* e = qobject_cast<QTextEdit*>(edit)) e->clear();
        if (auto* e = qobject_cast<QPlainTextEdit*>(edit)) e->clear();
    }

    // The keyboard in `edit`'s pane, in the window the user is in.
    void FocusOn(QWidget* edit) {
        if (edit == field) App()->ActivatePane(2);
        if (edit == notes) App()->ActivatePane(1);
        edit->window()->activateWindow();
        edit->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
    }
    // Another program's clipboard holding `text`, whose reader answers
    // after `waitMs`.
    static void SlowForeignText(const char* text, const char* waitMs) {
        QGuiApplication::clipboard()->clear();
        ClipboardPaste::ReadOutOfProcessForTest(true);
        qputenv("VOLTARIS_TEST_READER_TEXT", text);
        qputenv("VOLTARIS_TEST_READER_WAIT_MS", waitMs);
    }
    QString StatusMessage() const {
        auto* message = Main()->findChild<QLabel*>("statusMessage");
        return message ? message->text() : QString("(no message)");
    }

    struct Target {
        const char* name;
        QWidget* receiver;
        QWidget* edit;
        QContextMenuEvent::Reason reason;
    };
    std::vector<Target> Targets() const {
        return {
            {"a Setup field, right click", field, field, QContextMenuEvent::Mouse},
            {"a Setup field, Menu key", field, field, QContextMenuEvent::Keyboard},
            {"the notes, right click", notes->viewport(), notes, QContextMenuEvent::Mouse},
            {"the notes, Menu key", notes, notes, QContextMenuEvent::Keyboard},
            {"a dialog's text, right click", plain->viewport(), plain, QContextMenuEvent::Mouse},
            {"a dialog's combo box, Menu key", combo, combo->lineEdit(),
             QContextMenuEvent::Keyboard},
        };
    }

    QLineEdit* field = nullptr;
    QTextEdit* notes = nullptr;
    QDialog* dialog = nullptr;
    QPlainTextEdit* plain = nullptr;
    QComboBox* combo = nullptr;
};

TEST_F(EditMenuTest, EveryTextEditsMenuOffersPasteFromWhatIsKnownAskingTheClipboardNothing) {
    for (const Target& t : Targets()) {
        SCOPED_TRACE(t.name);
        Empty(t.edit);
        // Text of this program's own: offered, and the menu asks nothing.
        auto* mime = new CountingMime;
        mime->setText("12");
        QGuiApplication::clipboard()->setMimeData(mime);
        mime->asked = 0;
        QMenu* menu = Open(t.receiver, t.reason);
        ASSERT_NE(menu, nullptr);
        std::map<QString, QAction*> entries = Entries(menu);
        for (const char* name :
             {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
            EXPECT_EQ(entries.count(name), 1u) << name;
        ASSERT_EQ(entries.count("&Paste"), 1u);
        EXPECT_TRUE(entries.at("&Paste")->isEnabled());
        EXPECT_FALSE(entries.at("Cu&t")->isEnabled());
        EXPECT_EQ(mime->asked, 0);
        // Picked, the paste reads it and the edit shows it.
        entries.at("&Paste")->trigger();
        menu->close();
        EXPECT_GT(mime->asked, 0);
        EXPECT_EQ(TextOf(t.edit).trimmed(), "12");
        // An empty clipboard of ours: not offered.
        QGuiApplication::clipboard()->clear();
        menu = Open(t.receiver, t.reason);
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(Entries(menu).at("&Paste")->isEnabled());
        menu->close();
        // Another program's, unseen: offered, though a read would find it
        // empty here.
        {
            ForeignClipboard foreign;
            QGuiApplication::clipboard()->clear();
            menu = Open(t.receiver, t.reason);
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(Entries(menu).at("&Paste")->isEnabled());
            menu->close();
        }
    }
    // A read-only edit keeps its own menu, which offers no Paste.
    notes->setReadOnly(true);
    QMenu* menu = Open(notes->viewport(), QContextMenuEvent::Mouse);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Entries(menu).count("&Paste"), 0u);
    menu->close();
    notes->setReadOnly(false);
}

TEST_F(EditMenuTest, APasteFromAReaderLandsWhenItComesAndOnlyInAnEditStillThere) {
    // Another program's clipboard, read by a reader process that finds "34".
    ForeignClipboard foreign;
    QGuiApplication::clipboard()->clear();
    ClipboardPaste::ReadOutOfProcessForTest(true);
    qputenv("VOLTARIS_TEST_READER_TEXT", "34");
    // The field's value is stored (and the document modified) when it is
    // left, as after typing; Edit > Paste marks the document at once.
    const struct {
        const char* name;
        QWidget* edit;
        bool modifies;
        std::function<void()> paste;
    } ways[] = {
        {"Ctrl+V in a field", field, false,
         [this] { QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert in a field", field, false,
         [this] { QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"Edit > Paste in a field", field, true,
         [this] { ASSERT_TRUE(Main()->RouteCommand(ID_EDIT_PASTE)); }},
        {"Ctrl+V in the notes", notes, true,
         [this] { QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier); }},
        {"the notes' menu", notes, true,
         [this] {
             QMenu* menu = Open(notes->viewport(), QContextMenuEvent::Mouse);
             ASSERT_NE(menu, nullptr);
             Entries(menu).at("&Paste")->trigger();
             menu->close();
         }},
        {"Ctrl+V in a dialog's combo box", combo->lineEdit(), false,
         [this] { QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        if (w.edit == field) App()->ActivatePane(2);
        if (w.edit == notes) App()->ActivatePane(1);
        // The keyboard goes to the window the user is in.
        w.edit->window()->activateWindow();
        w.edit->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.edit->hasFocus(); }));
        Empty(w.edit);
        Doc()->SetModifiedFlag(false);
        w.paste();
        // Nothing yet: the answer comes through the event loop.
        EXPECT_EQ(TextOf(w.edit), "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return TextOf(w.edit).trimmed() == "34"; }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([] { return Readers() == 0; }, 30000));
        EXPECT_EQ(Doc()->IsModified(), w.modifies);
    }

    // A second paste while one is read is the same paste.
    QLineEdit* e = combo->lineEdit();
    Empty(e);
    ClipboardPaste::Into(e);
    ClipboardPaste::Into(e);
    EXPECT_TRUE(QTest::qWaitFor([] { return Readers() == 0; }, 30000));
    EXPECT_EQ(e->text(), "34");

    // An empty clipboard leaves the selection and the document be.
    qunsetenv("VOLTARIS_TEST_READER_TEXT");
    App()->ActivatePane(2);
    field->window()->activateWindow();
    field->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([this] { return field->hasFocus(); }));
    field->setText("5");
    field->selectAll();
    Doc()->SetModifiedFlag(false);
    ASSERT_TRUE(Main()->RouteCommand(ID_EDIT_PASTE));
    EXPECT_TRUE(QTest::qWaitFor([] { return Readers() == 0; }, 30000));
    EXPECT_EQ(field->text(), "5");
    EXPECT_FALSE(Doc()->IsModified());

    // An edit gone before the answer takes nothing and holds nothing up.
    qputenv("VOLTARIS_TEST_READER_TEXT", "56");
    auto* gone = new QLineEdit(dialog);
    ClipboardPaste::Into(gone);
    EXPECT_EQ(Readers(), 1);
    delete gone;
    EXPECT_TRUE(QTest::qWaitFor([] { return Readers() == 0; }, 30000));
}

TEST_F(EditMenuTest, APasteWhoseDocumentIsReplacedBeforeItsAnswerIsDropped) {
    ForeignClipboard foreign;
    SlowForeignText("7.71", "1000");
    const std::string path = Path("held.vtx");
    FocusOn(field);
    SaveAs(path);
    // The field's widget outlives a load of its model; the notes outlive
    // every load and model switch.
    const struct {
        const char* name;
        QWidget* edit;
        std::function<void()> replace;
    } cases[] = {
        {"a field, the same document loaded", field,
         [&] { ASSERT_TRUE(App()->OpenDocumentFile(path)); }},
        {"the notes, the same document loaded", notes,
         [&] { ASSERT_TRUE(App()->OpenDocumentFile(path)); }},
        {"the notes, another model chosen", notes, [this] { Menu(ID_MODEL_GOLDMAN); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<QWidget> edit(c.edit);
        FocusOn(edit);
        const QString held = TextOf(edit);
        ASSERT_FALSE(Doc()->IsModified());
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(Readers(), 1);
        c.replace();
        EXPECT_TRUE(QTest::qWaitFor([] { return Readers() == 0; }, 30000));
        ASSERT_FALSE(edit.isNull());
        EXPECT_EQ(TextOf(edit), held);
        EXPECT_FALSE(Doc()->IsModified());
    }
    // A paste in the document now open lands as ever.
    qputenv("VOLTARIS_TEST_READER_WAIT_MS", "0");
    FocusOn(notes);
    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return TextOf(notes).contains("7.71"); }, 30000));
}

TEST_F(EditMenuTest, APasteThatWaitsSaysSoAndASecondOneThereSaysWhyItDoesNothing) {
    ForeignClipboard foreign;
    SlowForeignText("34", "3000");
    FocusOn(field);
    Empty(field);
    const QString before = StatusMessage();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Readers(), 1);
    EXPECT_EQ(Main()->statusBar()->currentMessage(),
              "Not pasted: a paste here still waits for the program that holds the clipboard");
    const QString waiting = "A paste waits for the program that holds the clipboard";
    EXPECT_TRUE(QTest::qWaitFor([&] { return StatusMessage() == waiting; }, 15000));
    // It lands once, and the message it stood in for comes back.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Readers() == 0; }, 30000));
    EXPECT_EQ(field->text(), "34");
    EXPECT_EQ(StatusMessage(), before);
    // Once it has landed, a paste there reads again.
    qputenv("VOLTARIS_TEST_READER_WAIT_MS", "0");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return field->text() == "3434"; }, 30000));
}

TEST_F(EditMenuTest, TheProgramsEndEndsAReaderStillWaiting) {
    ForeignClipboard foreign;
    SlowForeignText("34", "60000");
    FocusOn(notes);
    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    const QList<QProcess*> readers = QCoreApplication::instance()->findChildren<QProcess*>();
    ASSERT_EQ(readers.size(), 1);
    const qint64 pid = readers.front()->processId();
    ASSERT_GT(pid, 0);
    Stop();
    // Ended and gone before the program's object is.
    EXPECT_EQ(Readers(), 0);
    EXPECT_FALSE(QFile::exists(QString("/proc/%1").arg(pid)));
}

} // namespace
} // namespace apptest
