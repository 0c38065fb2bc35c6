// The keyboard stays with the pane in front: whatever loads, clears, runs
// or switches, the focus lies in the active pane, a pane behind it never
// takes a key, and the main window's return from another program keeps the
// pane that was in front. The notes take typed text in their editor, and a
// field refused as its pane is left keeps the pane until it holds a value.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <functional>

#include "app/NotesView.h"
#include "app/RunView.h"
#include "platform/ui/OutsideChanges.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/ScopeView.h"
#include "tests/app/AppFixture.h"
#include "tests/support/BusFixture.h"

namespace apptest {
namespace {

std::string Describe(const QWidget* w) {
    if (!w) return "no widget";
    std::string s = w->metaObject()->className();
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto* f = qobject_cast<const FrameWnd*>(p))
            return s + " in " + f->Title().toStdString();
    return s + " in no pane";
}

class FocusTest : public BusTest {
protected:
    void StartShown(const char* model) {
        Start({model});
        Doc()->m_bCheckBeforeClose = 0;
        Main()->show();
        Reactivate();
    }

    // Back from another program, as the window system gives the window back.
    void Reactivate() {
        Main()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
        QCoreApplication::processEvents();
    }

    // Another program takes the focus; `meanwhile` runs while it has it.
    void WorkElsewhere(const std::function<void()>& meanwhile) {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        meanwhile();
        other.hide();
        Reactivate();
    }

    // Whether the call was answered and the change it queued has run (it
    // follows from the event loop).
    bool BusCall(const QString& method, const QVariantList& args = {}) {
        const bool answered = Answered(Call(method, args));
        const bool ran = QTest::qWaitFor([] { return OutsideChanges::Waiting() == 0; }, 15000);
        QCoreApplication::processEvents();
        return answered && ran;
    }
    // Whether FileLoad read the file afresh: the load builds the model's
    // data anew while the old is still alive, so the data is another object.
    bool BusLoad(const std::string& path) {
        const void* before = Doc()->m_pData;
        return BusCall("FileLoad", {QString::fromStdString(path)}) &&
               QTest::qWaitFor([&] { return Doc()->m_pData != before; }, 15000);
    }
    // Whether ResultsRun started the run: going, or already over when short.
    bool BusRun() {
        return BusCall("ResultsRun") &&
               QTest::qWaitFor(
                   [] { return g_nRunState == RUN_RUNNING || g_nRunState == RUN_ENDED; }, 15000);
    }

    // The user's switch with the toolbar, when the pane is not in front already.
    void ShowPane(UINT button, FrameWnd* pane) {
        if (Main()->ActiveFrame() != pane) ToolBarButton(button);
        QCoreApplication::processEvents();
    }

    // Opens a menu of the bar with a click and closes it with another.
    void ClickMenuBar() {
        QMenuBar* bar = Main()->menuBar();
        QAction* first = bar->actions().value(0);
        ASSERT_NE(first, nullptr);
        const QPoint at = bar->actionGeometry(first).center();
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; });
        BackFromPopup();
    }

    // The offscreen platform activates a popup as a window of its own; the
    // window system gives the main window back as it closes.
    void BackFromPopup() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() != Main()) Reactivate();
    }

    void ExpectFocusIn(FrameWnd* pane, const std::string& step) {
        ASSERT_NE(pane, nullptr) << step;
        (void)QTest::qWaitFor([&] {
            const QWidget* f = QApplication::focusWidget();
            return Main()->ActiveFrame() == pane && f && pane->isAncestorOf(f);
        });
        EXPECT_EQ(Main()->ActiveFrame(), pane)
            << step << ": "
            << (Main()->ActiveFrame() ? Main()->ActiveFrame()->Title().toStdString() : "none")
            << " in front, not " << pane->Title().toStdString();
        const QWidget* f = QApplication::focusWidget();
        EXPECT_TRUE(f && pane->isAncestorOf(f)) << step << ": the focus is on " << Describe(f)
                                                << ", not in " << pane->Title().toStdString();
    }
};

struct ModelCase {
    const char* start;
    int model;
};

// Every step that loads, clears, switches or runs, with Setup in front,
// then with the program left for another and back.
TEST_F(FocusTest, TheFocusStaysInThePaneInFrontAcrossLoadsClearsRunsAndReturns) {
    const ModelCase models[] = {{"/1", MODEL_HH},
                                {"/4", MODEL_CABLE},
                                {"/5", MODEL_NETWORK},
                                {"/6", MODEL_NEURON},
                                {"/3", MODEL_PATCH}};
    for (const ModelCase& m : models) {
        SCOPED_TRACE("model " + std::to_string(m.model));
        StartShown(m.start);
        ASSERT_EQ(Doc()->m_nModel, m.model);
        FrameWnd* setup = Doc()->SetupFrame();
        FrameWnd* results = Doc()->ResultsFrame();
        ShowPane(ID_VIEW_SETUP, setup);
        const std::string path = Path("same-model.vtx");
        ASSERT_TRUE(Doc()->OnSaveDocument(path));
        ExpectFocusIn(setup, "start");

        dialogs.files.push_back(QString::fromStdString(path));
        Menu(ID_FILE_OPEN);
        ExpectFocusIn(setup, "File > Open");

        EXPECT_TRUE(BusLoad(path));
        ExpectFocusIn(setup, "bus FileLoad");

        EXPECT_TRUE(BusCall("ResultsClear"));
        ExpectFocusIn(setup, "bus ResultsClear");

        ClickMenuBar();
        ExpectFocusIn(setup, "a click on the menu bar");

        WorkElsewhere([&] {
            EXPECT_TRUE(BusLoad(path));
            EXPECT_TRUE(BusCall("ResultsClear"));
        });
        ExpectFocusIn(setup, "loaded and cleared while in another program, then back");

        ASSERT_EQ(g_nRunState, RUN_IDLE);
        EXPECT_TRUE(BusRun());
        ExpectFocusIn(results, "bus ResultsRun");
        EXPECT_TRUE(BusCall("SetupShow"));
        ExpectFocusIn(setup, "bus SetupShow during the run");
        WorkElsewhere([] {});
        ExpectFocusIn(setup, "back from another program during the run");
        ClickMenuBar();
        ExpectFocusIn(setup, "a click on the menu bar during the run");
        if (CRunView* run = App()->ResultsView(m.model)) run->OnEnd();
        ExpectFocusIn(setup, "the run ended");
        Stop();
    }
}

// First shown, the notes take the keys in their editor: typed text is text
// in the notes' own font, not the choice of one in the format bar.
TEST_F(FocusTest, TheNotesTakeTypedTextInTheirEditorUnlessTheUserClickedTheFormatBar) {
    StartShown("/1");
    FrameWnd* notes = App()->m_pNotesView->GetParentFrame();
    CNotesEdit* edit = App()->m_pNotesView->Edit();
    ToolBarButton(ID_VIEW_NOTES);
    ExpectFocusIn(notes, "the notes first shown");
    ASSERT_EQ(QApplication::focusWidget(), edit) << Describe(QApplication::focusWidget());
    QTest::keyClicks(QApplication::focusWidget(), "Defg");
    EXPECT_EQ(edit->toPlainText().trimmed(), "Defg");
    QTextCursor all(edit->document());
    all.select(QTextCursor::Document);
    edit->setTextCursor(all);
    int uniform = 0;
    EXPECT_EQ(App()->m_pNotesView->GetSelFontName(&uniform), "Arial");
    EXPECT_EQ(uniform, 1);

    // Activated again with the toolbar: the editor again.
    ToolBarButton(ID_VIEW_SETUP);
    ToolBarButton(ID_VIEW_NOTES);
    ExpectFocusIn(notes, "the notes shown again");
    EXPECT_EQ(QApplication::focusWidget(), edit) << Describe(QApplication::focusWidget());

    // A click on the format bar's font box from another pane: the box.
    ToolBarButton(ID_VIEW_SETUP);
    auto* frame = qobject_cast<CVoltascopeFrame*>(notes);
    ASSERT_NE(frame, nullptr);
    QComboBox* box = frame->FormatBar()->m_wndFontNameBox;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    BackFromPopup();
    EXPECT_EQ(Main()->ActiveFrame(), notes);
    EXPECT_EQ(QApplication::focusWidget(), box) << Describe(QApplication::focusWidget());
}

// "5E" refused as a form pane is left: the pane stays, with one box, each
// time the user tries to leave it, whichever way and however often, until
// the field holds a number; a valid value leaves without a word. Arranging
// the panes leaves none.
struct LeaveCase {
    const char* name;
    std::function<void()> leave;
};

TEST_F(FocusTest, ARefusedFieldKeepsItsPaneUntilItHoldsAValue) {
    const struct {
        const char* start;
        const char* name;
        bool synapses; // the nerve-cell's synapse pane, not its Setup
    } models[] = {{"/1", "HH", false},      {"/2", "Goldman", false}, {"/3", "patch", false},
                  {"/5", "network", false}, {"/4", "cable", false},   {"/6", "nerve-cell", false},
                  {"/6", "synapses", true}};
    for (const auto& m : models) {
        StartShown(m.start);
        FrameWnd* pane = m.synapses ? Doc()->SynapseFrame() : Doc()->SetupFrame();
        const UINT showPane = m.synapses ? ID_VIEW_SYNAPSE : ID_VIEW_SETUP;
        FrameWnd* results = Doc()->ResultsFrame();
        const LeaveCase ways[] = {
            {"the toolbar", [&] { ToolBarButton(ID_VIEW_RESULTS); }},
            {"the bus", [&] { EXPECT_TRUE(BusCall("ResultsShow")); }},
            {"the bus from another program",
             [&] { WorkElsewhere([&] { EXPECT_TRUE(BusCall("ResultsShow")); }); }},
            {"a click on the pane's title bar",
             [&] {
                 const int title =
                     results->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, results);
                 QTest::mouseClick(results, Qt::LeftButton, {},
                                   QPoint(results->width() / 3, std::max(2, title / 2)));
             }},
            {"a click into the pane's form",
             [&] {
                 CView* view = results->GetActiveView();
                 QWidget* at = view->childAt(2, 2);
                 QTest::mouseClick(at ? at : view, Qt::LeftButton, {},
                                   (at ? at : view)->mapFrom(view, QPoint(2, 2)));
             }},
            {"Ctrl+Tab",
             [&] {
                 QWidget* from = QApplication::focusWidget();
                 ASSERT_NE(from, nullptr);
                 QTest::keyPress(from, Qt::Key_Control);
                 QTest::keyClick(from, Qt::Key_Tab, Qt::ControlModifier);
                 QTest::keyRelease(from, Qt::Key_Control);
             }},
        };
        for (const LeaveCase& way : ways) {
            SCOPED_TRACE(std::string(m.name) + ", " + way.name);
            ShowPane(showPane, pane);
            ExpectFocusIn(pane, "the pane in front");
            QLineEdit* field = nullptr;
            for (QLineEdit* e : pane->findChildren<QLineEdit*>())
                if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) {
                    field = e;
                    break;
                }
            ASSERT_NE(field, nullptr);
            const QString held = field->text();
            // A box of the window system's: it takes the activation while open.
            QStringList boxes;
            DialogSeam seam;
            seam.messageBox = [&](const QString& text, const QString&, UINT) {
                boxes.push_back(text);
                QMessageBox box(QMessageBox::Warning, "Voltaris", text, QMessageBox::Ok, Main());
                QTimer::singleShot(0, &box, [&box] { box.accept(); });
                box.exec();
                return IDOK;
            };
            DialogSeam* previous = Dialogs::SetSeam(&seam);

            QTest::mouseClick(field, Qt::LeftButton);
            field->selectAll();
            QTest::keyClicks(field, "5E");
            if (&way == &ways[0]) {
                // Cascade and Tile move the panes and switch none: nothing is asked.
                Menu(ID_WINDOW_CASCADE);
                Menu(ID_WINDOW_TILE_HORZ);
                QCoreApplication::processEvents();
                EXPECT_TRUE(boxes.isEmpty());
                ExpectFocusIn(pane, "arranged");
                EXPECT_EQ(QApplication::focusWidget(), field);
                Menu(ID_WINDOW_RESTORE_LAYOUT);
                ExpectFocusIn(pane, "the layout restored");
            }
            // Twice this way, then once each other way: every try asks again.
            std::vector<const LeaveCase*> tries = {&way, &way};
            for (const LeaveCase& other : ways)
                if (&other != &way) tries.push_back(&other);
            for (int attempt = 1; attempt <= int(tries.size()); ++attempt) {
                SCOPED_TRACE("attempt " + std::to_string(attempt) + ", " +
                             tries[size_t(attempt - 1)]->name);
                tries[size_t(attempt - 1)]->leave();
                // The check may follow from the event loop.
                (void)QTest::qWaitFor([&] { return boxes.size() >= attempt; });
                Reactivate();
                QCoreApplication::processEvents();
                EXPECT_EQ(boxes.size(), attempt);
                if (!boxes.isEmpty()) {
                    EXPECT_TRUE(boxes.back().startsWith("Please enter a"))
                        << boxes.back().toStdString();
                }
                ExpectFocusIn(pane, "a refused field");
                EXPECT_EQ(QApplication::focusWidget(), field);
                EXPECT_EQ(field->text(), "5E");
            }
            // Put right, the field lets the pane go, and shows what it stored.
            field->selectAll();
            QTest::keyClicks(field, held);
            way.leave();
            (void)QTest::qWaitFor([&] { return Main()->ActiveFrame() != pane; });
            Reactivate();
            QCoreApplication::processEvents();
            EXPECT_EQ(boxes.size(), int(tries.size()));
            EXPECT_NE(Main()->ActiveFrame(), pane);
            EXPECT_EQ(field->text(), held);
            Dialogs::SetSeam(previous);
        }
        Stop();
    }
}

// A run starting disables the axis windows and ending it disables End: the
// focus on one of them stays in the Results pane, on Start.
TEST_F(FocusTest, AControlDisabledByTheRunHandsTheFocusToStart) {
    for (const char* model : {"/1", "/4", "/5", "/6"}) {
        SCOPED_TRACE(model);
        StartShown(model);
        FrameWnd* results = Doc()->ResultsFrame();
        ShowPane(ID_VIEW_RESULTS, results);
        QLineEdit* axisEdit = nullptr;
        for (QLineEdit* e : results->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled() &&
                qobject_cast<CAxisScaleCtrl*>(e->parentWidget())) {
                axisEdit = e;
                break;
            }
        ASSERT_NE(axisEdit, nullptr);
        QTest::mouseClick(axisEdit, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), axisEdit);
        QWidget* start = FindControl(results->GetActiveView(), IDC_RUN_START);
        auto* end =
            qobject_cast<QAbstractButton*>(FindControl(results->GetActiveView(), IDC_RUN_END));
        ASSERT_NE(start, nullptr);
        ASSERT_NE(end, nullptr);
        // The run starts and the focus moves at once; no event turns before
        // End is clicked, so the run is still going, however short.
        App()->RunResults();
        ASSERT_EQ(g_nRunState, RUN_RUNNING);
        ExpectFocusIn(results, "the run started with the focus on an axis");
        EXPECT_EQ(QApplication::focusWidget(), start) << Describe(QApplication::focusWidget());
        ASSERT_TRUE(end->isEnabled()) << "the run ended before End was clicked";
        QTest::mouseClick(end, Qt::LeftButton);
        EXPECT_EQ(g_nRunState, RUN_ENDED);
        ExpectFocusIn(results, "the run ended with End");
        EXPECT_EQ(QApplication::focusWidget(), start) << Describe(QApplication::focusWidget());
        Stop();
    }
}

} // namespace
} // namespace apptest
