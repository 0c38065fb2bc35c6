// What a load may not lose or replace unasked: the traces of an earlier run,
// a document handed over while the start-up dialog is up, a modified
// document replaced by File > Open, a recent file, a drop or FileLoad, and
// a value typed into a field and not yet left as the document goes.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/NotesView.h"
#include "app/SerializeHelpers.h"
#include "app/TutorialDlg.h"
#include "scope/ScopeView.h"
#include "tests/app/AppFixture.h"
#include "tests/support/BusFixture.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

// The service name, object path and interface together address the document object on the session
// bus. FileLoadCall below is the one place in this file that puts them into a message.
constexpr const char* kService = "org.voltaris.Voltaris";
// Qt keeps the test's second bus connection under this name within the process. disconnectFromBus
// must be given the same name, after which connectToBus under it opens a new connection.
constexpr const char* kClientName = "voltaris-loads-client";

// Sends the request and returns without waiting for the answer. The caller has to turn the event
// loop, usually with TurnUntil, before the returned call can finish.
QDBusPendingCall FileLoadCall(QDBusConnection& client, const std::string& path) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, "/Document", "org.voltaris.Document", "FileLoad");
    call.setArguments({QString::fromStdString(path)});
    // The limit of 10000 ms is shorter than TurnUntil's 15000 ms, so a call nobody answers
    // finishes as an error reply inside the wait. A finished call is therefore not yet a
    // successful one, and callers check the reply's type as well.
    return client.asyncCall(call, 10000);
}

// Turns the event loop until `done` holds or `ms` have gone by. Running out of time is not
// reported, so callers must check the state they waited for. When `done` holds at entry no event
// is processed at all.
void TurnUntil(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Stops at the first pixel that is not opaque white. An image without pixels counts as white,
// because neither loop runs.
bool AllWhite(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

class LoadTest : public AppTest {
protected:
    // Looked up anew on each call, because a restart or a change of model can put another view in
    // the frame. The cast gives null when the active view is of another class.
    CScopeView* Scope() const {
        return dynamic_cast<CScopeView*>(Doc()->ResultsFrame()->GetActiveView());
    }
    // A button that is not found counts as disabled, so only a true result shows that the control
    // is there.
    bool ClearEnabled() const {
        QWidget* clear = FindControl(Scope(), IDC_RUN_CLEAR);
        return clear && clear->isEnabled();
    }
    // Start, then idle steps: until the sweep ends, or `steps` of them.
    void Run(int steps = -1) {
        // The step count is tested before OnIdle, so Run(40) makes at most 40 idle calls and can
        // leave the sweep under way. The ceiling of 10000000 keeps a sweep that never ends from
        // hanging the test. Neither way out is reported, which is why callers assert g_nRunState
        // afterwards.
        App()->RunResults();
        for (int i = 0; (steps < 0 || i < steps) && App()->OnIdle(1) && i < 10000000; ++i) {
        }
    }
    // The modified document with check before close on, about to be replaced.
    void ModifiedHH() {
        // The model is switched before the check is on and the document marked modified, so the
        // switch itself asks nothing. The check command is a toggle: each caller sends it once
        // more when done, or the next call here would turn the check off. Clearing the dialogs
        // last lets the caller count boxes from zero.
        Menu(ID_MODEL_HH);
        Menu(ID_FILE_CHECK_BEFORE_CLOSE);
        Doc()->SetModifiedFlag(true);
        dialogs.Clear();
    }
};

// Works with three files: `plain` is saved before any run, `ran` after an ended one, and `again`
// is saved after a load and compared with its source byte for byte. A trace left over from an
// earlier run would show up as a difference in the bytes.
TEST_F(LoadTest, SweepDocumentShowsItsOwnPictureOrNoneAndSavesNoOther) {
    const struct {
        UINT command;
        int model;
    } models[] = {{ID_MODEL_HH, MODEL_HH}, {ID_MODEL_CABLE, MODEL_CABLE}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        Start();
        Menu(m.command);
        // Carries out deletes the model switch may have put off, so that what follows meets only
        // the new model's windows.
        FlushDeferredDeletes();
        const std::string plain = Path("plain.vtx"), ran = Path("ran.vtx"),
                          again = Path("again.vtx");
        SaveAs(plain);
        Run();
        ASSERT_EQ(g_nRunState, RUN_ENDED);
        ASSERT_FALSE(AllWhite(Scope()->TraceImage()));
        SaveAs(ran);
        // Makes sure `ran` really holds a picture. Without that the loads below could not tell a
        // restored picture from a missing one.
        ASSERT_GT(ReadFile(ran).size(), ReadFile(plain).size()) << "the ended run's picture";

        // After an ended run, a document without a picture shows none.
        ASSERT_TRUE(App()->OpenDocumentFile(plain));
        EXPECT_EQ(g_nRunState, RUN_IDLE);
        EXPECT_TRUE(AllWhite(Scope()->TraceImage()));
        EXPECT_FALSE(ClearEnabled());
        SaveAs(again);
        EXPECT_EQ(ReadFile(again), ReadFile(plain)) << "no picture of the earlier run";

        // One with a picture shows it, in place of what was drawn before.
        ASSERT_TRUE(App()->OpenDocumentFile(ran));
        EXPECT_EQ(g_nRunState, RUN_ENDED);
        EXPECT_FALSE(AllWhite(Scope()->TraceImage()));
        EXPECT_TRUE(ClearEnabled());

        // A run under way ends, either way.
        Run(40);
        // Forty idle steps must leave the sweep unfinished, or the load that follows would not
        // interrupt anything.
        ASSERT_EQ(g_nRunState, RUN_RUNNING);
        ASSERT_TRUE(App()->OpenDocumentFile(plain));
        EXPECT_EQ(g_nRunState, RUN_IDLE);
        EXPECT_TRUE(AllWhite(Scope()->TraceImage()));
        Run(40);
        ASSERT_TRUE(App()->OpenDocumentFile(ran));
        EXPECT_EQ(g_nRunState, RUN_ENDED);
        SaveAs(again);
        EXPECT_EQ(ReadFile(again), ReadFile(ran)) << "the picture read, not the run cut short";
        Stop();
    }
}

// White, with one-pixel black rows and red columns: a trace picture whose
// every line a scaled copy can lose.
QImage OnePixelLines(const QSize& size, const std::vector<int>& rows,
                     const std::vector<int>& columns) {
    // A 32-bit format keeps each colour exactly as set, so pixels can later be compared for
    // equality.
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x : columns)
        for (int y = 0; y < size.height(); ++y)
            img.setPixel(x, y, qRgb(255, 0, 0));
    // Rows are drawn after columns, so a crossing is black. StretchFaults relies on this order: it
    // wants a row black from end to end, but lets a column have black pixels in it.
    for (int y : rows)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

// Where a stretch of `lines` (from OnePixelLines) into `shown` is not whole:
// every row and column the lines were drawn at shows in full at its place
// scaled (within a pixel), nothing is blended, and no ink lies away from a
// line. Empty when whole.
std::string StretchFaults(const QImage& shown, const QSize& stored, const std::vector<int>& rows,
                          const std::vector<int>& columns) {
    // Shown pixels per stored pixel, worked out for each direction on its own, since a plot may
    // change its width and height by different factors.
    const double sx = double(shown.width()) / stored.width();
    const double sy = double(shown.height()) / stored.height();
    const auto nearLine = [](int at, const std::vector<int>& lines, double scale) {
        for (int l : lines)
            if (at >= std::floor(l * scale) - 1 && at <= std::ceil((l + 1) * scale)) return true;
        return false;
    };
    std::string faults;
    const auto wholeRow = [&](int y) {
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != qRgb(0, 0, 0)) return false;
        return true;
    };
    // Asks only that no pixel is white, because the black rows cut through every red column.
    const auto wholeColumn = [&](int x) {
        for (int y = 0; y < shown.height(); ++y)
            if (shown.pixel(x, y) == qRgb(255, 255, 255)) return false;
        return true;
    };
    for (int r : rows) {
        bool found = false;
        // Tries each place the row may have been scaled to and stops at the first that is black
        // throughout. The range can begin at -1 for row 0 and reach the height for the last row,
        // so the bounds are tested before wholeRow reads any pixel.
        for (int y = int(std::floor(r * sy)) - 1; y <= int(std::ceil((r + 1) * sy)) && !found; ++y)
            found = y >= 0 && y < shown.height() && wholeRow(y);
        if (!found) faults += "row " + std::to_string(r) + " lost; ";
    }
    for (int c : columns) {
        bool found = false;
        for (int x = int(std::floor(c * sx)) - 1; x <= int(std::ceil((c + 1) * sx)) && !found; ++x)
            found = x >= 0 && x < shown.width() && wholeColumn(x);
        if (!found) faults += "column " + std::to_string(c) + " lost; ";
    }
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (p == qRgb(255, 255, 255)) continue;
            // A smoothing stretch would mix line colours with white and give a third colour. The
            // first such pixel ends the check, as one blended line would otherwise fill the
            // message with hundreds of entries.
            if (p != qRgb(0, 0, 0) && p != qRgb(255, 0, 0)) {
                faults += "blended at " + std::to_string(x) + "," + std::to_string(y) + "; ";
                return faults;
            }
            // Ink passes when it is near a row or near a column, whichever of the two colours it
            // has. The whole-line checks above are what tie black to rows and red to columns.
            if (!nearLine(y, rows, sy) && !nearLine(x, columns, sx)) {
                faults += "stray ink at " + std::to_string(x) + "," + std::to_string(y) + "; ";
                return faults;
            }
        }
    return faults;
}

// A stored picture comes back as it was: from a normal frame 1:1 from its
// top left corner, cut in a smaller plot and on white in a larger one;
// from a maximised frame over the whole plot, smaller or larger, with
// every one-pixel line kept.
TEST_F(LoadTest, StoredPictureShowsOneToOneOrFillsAMaximisedFrameKeepingItsLines) {
    const struct {
        const char* name;
        bool maximised;
        bool largerPane;
    } cases[] = {
        {"normal, smaller pane", false, false},
        {"normal, larger pane", false, true},
        {"maximised, smaller pane", true, false},
        {"maximised, larger pane", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Menu(ID_MODEL_HH);
        FlushDeferredDeletes();
        Main()->resize(900, 700);
        Main()->show();
        FrameWnd* frame = Doc()->ResultsFrame();
        ASSERT_NE(frame, nullptr);
        if (c.maximised) frame->showMaximized();
        // Lets the new sizes reach the plot before the run, since the picture's size is read from
        // the plot afterwards.
        QCoreApplication::processEvents();
        Run();
        ASSERT_EQ(g_nRunState, RUN_ENDED);
        // The picture: the plot's size, but a normal frame's is smaller than
        // the pane it comes back to when that is the case's point.
        const QSize plot = Scope()->TraceImage().size();
        // For the normal frame with a larger pane the picture is made two thirds of the plot: a
        // plot of 600 by 300 gives a picture of 400 by 200. In the other cases it has the plot's
        // own size.
        const QSize stored = c.largerPane && !c.maximised ? plot * 2 / 3 : plot;
        // Takes in the first and last line of each direction, where a stretch can run off the
        // edge, and neighbours such as 0 and 1 or 5 and 6. When shrunk, two neighbours may land on
        // the same pixel line, which StretchFaults accepts because their search ranges overlap.
        const std::vector<int> rows = {0, 1, 7, stored.height() / 2, stored.height() - 1};
        const std::vector<int> columns = {0, 5, 6, stored.width() / 3, stored.width() - 1};
        const QImage lines = OnePixelLines(stored, rows, columns);
        // TraceImage() gives a reference, so this replaces the sweep's drawing in the view itself,
        // and SaveAs then stores pixels the test knows exactly.
        Scope()->TraceImage() = lines;
        const std::string doc = Path("lines.vtx");
        SaveAs(doc);

        // Three of the cases get their difference in size here, by resizing the main window after
        // the save. The normal frame with a larger pane is left alone, because its picture was
        // already made smaller than the plot.
        if (c.maximised || !c.largerPane) {
            Main()->resize(c.largerPane ? QSize(1200, 950) : QSize(650, 480));
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(App()->OpenDocumentFile(doc));
        QCoreApplication::processEvents();
        ASSERT_EQ(g_nRunState, RUN_ENDED);
        EXPECT_EQ(Doc()->ResultsFrame()->isMaximized(), c.maximised);
        const QImage shown = Scope()->TraceImage().convertToFormat(QImage::Format_RGB32);
        // Both directions must differ strictly from the stored size. At equal sizes a stretched
        // picture and one shown 1:1 would look the same and the case would prove nothing.
        if (c.largerPane) {
            ASSERT_GT(shown.width(), stored.width());
            ASSERT_GT(shown.height(), stored.height());
        } else {
            ASSERT_LT(shown.width(), stored.width());
            ASSERT_LT(shown.height(), stored.height());
        }
        if (c.maximised) {
            EXPECT_EQ(StretchFaults(shown, stored, rows, columns), "");
        } else {
            int differ = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    // Inside the stored size the pixel must be the stored one, beyond it white.
                    // The loops run over the shown plot, so in a smaller plot the part cut off is
                    // not looked at.
                    const QRgb want = x < stored.width() && y < stored.height()
                                          ? lines.pixel(x, y)
                                          : qRgb(255, 255, 255);
                    // Adds 0 or 1 for each pixel, so a wrong picture gives one failure with a
                    // count instead of one failure for each pixel.
                    differ += shown.pixel(x, y) != want;
                }
            EXPECT_EQ(differ, 0) << "pixels not as stored from the top left";
        }
        Stop();
    }
}

// A Results view resized during a run lays itself out when the display is
// cleared; a load of the same model clears it after the old data has gone
// and before the view has been pointed into the new data.
TEST_F(LoadTest, ResizedDuringARunTheResultsViewLaysOutOverTheLoadedDocument) {
    const struct {
        UINT command;
        int model;
    } models[] = {{ID_MODEL_HH, MODEL_HH},
                  {ID_MODEL_CABLE, MODEL_CABLE},
                  {ID_MODEL_NETWORK, MODEL_NETWORK},
                  {ID_MODEL_NEURON, MODEL_NEURON}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        Start();
        Menu(m.command);
        FlushDeferredDeletes();
        const std::string plain = Path("plain.vtx");
        SaveAs(plain);
        // Qt holds back the resize event of a hidden widget until it is shown, so the window must
        // be up for the resize below to reach the view.
        Main()->show();
        CScopeView* scope = Scope();
        ASSERT_NE(scope, nullptr);
        Run(40);
        ASSERT_EQ(g_nRunState, RUN_RUNNING);
        scope->resize(scope->width() - 30, scope->height() - 30);
        // The resize during the run must only have been noted, not carried out. This pending
        // layout is what the load then has to deal with.
        ASSERT_TRUE(scope->LayoutPending());

        ASSERT_TRUE(App()->OpenDocumentFile(plain));
        // The same view object must live through the load, otherwise the view with the pending
        // layout would simply have been thrown away. The pointer taken before the load is kept for
        // this comparison.
        EXPECT_EQ(Scope(), scope) << "the view stays";
        EXPECT_EQ(g_nRunState, RUN_IDLE);
        EXPECT_FALSE(scope->LayoutPending());
        Stop();
    }
}

TEST_F(LoadTest, DocumentHandedOverDuringTheStartUpDialogLoadsOnceTheModelIsSet) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus: run under dbus-run-session";
    const std::string doc = Path("handed.vtx");
    Start();
    Menu(ID_MODEL_PATCH);
    SaveAs(doc);
    Stop();

    const struct {
        const char* name;
        QStringList args;
        UINT dialog;
    } cases[] = {
        {"the model chooser", {}, 295},
        {"the About box", {"/4"}, 267},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        bool answered = false;
        // This answer runs while the start-up dialog is up, inside Start() below. It sends the
        // document over the bus, turns the event loop until the call is answered, and only then
        // cancels the dialog. It refers to `answered` and `doc`, so it has to be used up within
        // this pass.
        dialogs.modalAnswers.push_back([&](CDialog&) {
            QDBusConnection client =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClientName);
            QDBusPendingCall pending = FileLoadCall(client, doc);
            TurnUntil([&] { return pending.isFinished(); });
            answered = pending.isFinished() && pending.reply().type() == QDBusMessage::ReplyMessage;
            // Closed in each pass, so that the next case connects afresh under the same name.
            QDBusConnection::disconnectFromBus(kClientName);
            return IDCANCEL;
        });
        Start(c.args);
        // Exactly one dialog may have come up: the document handed over must not bring a second
        // one.
        EXPECT_EQ(dialogs.modalTemplates, std::vector<UINT>{c.dialog});
        EXPECT_TRUE(answered);
        EXPECT_EQ(Doc()->m_nModel, MODEL_PATCH);
        EXPECT_EQ(Doc()->GetPathName(), doc);
        EXPECT_EQ(Main()->windowTitle(), "Voltaris Membrane patch model - handed.vtx");
        EXPECT_TRUE(dialogs.messages.empty());
        Stop();
    }
}

TEST_F(LoadTest, OpenRecentAndDropAskBeforeReplacingAModifiedDocument) {
    Start();
    const std::string doc = Path("cable.vtx");
    Menu(ID_MODEL_CABLE);
    SaveAs(doc);

    const std::function<void()> routes[] = {
        [&] {
            dialogs.files.push_back(QString::fromStdString(doc));
            Menu(ID_FILE_OPEN);
        },
        [&] {
            QAction* placeholder = Main()->FindMenuAction(ID_FILE_MRU_FILE1);
            // The menu is opened before the entries are looked for, as they are found among the
            // placeholder's neighbours by object name. Only the end of the text is compared, which
            // leaves room for something in front of the path.
            OpenMenuOf(placeholder);
            QAction* entry = nullptr;
            for (QAction* a : qobject_cast<QMenu*>(placeholder->parent())->actions())
                if (a->objectName() == "recentFile" &&
                    a->text().endsWith(QString::fromStdString(doc)))
                    entry = a;
            // A failed ASSERT returns only from this lambda, not from the test. The loop below
            // then finds no message box and stops there.
            ASSERT_NE(entry, nullptr);
            entry->trigger();
        },
        [&] {
            // The events hold only a pointer to this object. It may live on the stack because
            // sendEvent delivers each event before it returns.
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(doc))});
            // Over the main window's edge, where no pane takes it.
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(Main(), &enter);
            ASSERT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Main(), &drop);
        },
        [&] {
            // On the notes, whose editor takes text drops.
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(doc))});
            // A scrolling Qt editor receives its drag events through its viewport, so they are
            // sent there and not to the editor itself.
            QWidget* notes = App()->m_pNotesView->Edit()->viewport();
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(notes, &enter);
            ASSERT_TRUE(enter.isAccepted());
            // An enter, a move and a drop follow each other as in a real drag, so the editor goes
            // through the same states it would with a mouse.
            QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction, &mime, Qt::LeftButton,
                                Qt::NoModifier);
            QApplication::sendEvent(notes, &move);
            QDropEvent drop(QPointF(6, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(notes, &drop);
            // Left to itself the text editor would insert the dropped address as text.
            EXPECT_FALSE(App()->m_pNotesView->Edit()->toPlainText().contains("file:"));
        },
    };
    const char* const names[] = {"File > Open", "a recent file", "a dropped file",
                                 "a file dropped on the notes"};
    // The names are matched to the routes by index, so both lists must keep the same order.
    for (size_t r = 0; r < std::size(routes); ++r) {
        for (int answer : {IDCANCEL, IDNO}) {
            SCOPED_TRACE(std::string(names[r]) + (answer == IDNO ? ", No" : ", Cancel"));
            ModifiedHH();
            dialogs.answers = {answer};
            routes[r]();
            // A route may only queue its load, so the loop is turned until the box has come. If it
            // is there already this returns at once.
            TurnUntil([&] { return !dialogs.messages.empty(); });
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_TRUE(dialogs.messages[0].startsWith("Save changes to"));
            // The low four bits of a message box type hold its set of buttons. The mask drops the
            // icon and other flags.
            EXPECT_EQ(dialogs.types[0] & 0x0F, MB_YESNOCANCEL);
            if (answer == IDNO) {
                EXPECT_EQ(Doc()->m_nModel, MODEL_CABLE);
                EXPECT_EQ(Doc()->GetPathName(), doc);
                EXPECT_FALSE(Doc()->IsModified());
            } else {
                EXPECT_EQ(Doc()->m_nModel, MODEL_HH);
                EXPECT_TRUE(Doc()->IsModified());
            }
            Menu(ID_FILE_CHECK_BEFORE_CLOSE);
        }
    }
}

TEST_F(LoadTest, AnOldParameterFileAsksBeforeReplacingAModifiedDocumentAndTakesItsPath) {
    Start();
    const std::string mine = Path("mine.vtx");
    ModifiedHH();
    SaveAs(mine);
    Doc()->m_bLegacyWarningOff = 1;
    const QString old = QString::fromStdString(
        (fs::path(VOLTARIS_SOURCE_DIR) / "fuzz" / "corpus" / "legacy_hh" / "ok_v30a.hh").string());
    // Cancel has to come first, because it leaves the document with its path and title for the
    // second pass. After No both are gone, and the checks behind the loop rest on that being the
    // last answer.
    for (int answer : {IDCANCEL, IDNO}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Cancel");
        Doc()->SetModifiedFlag(true);
        dialogs.Clear();
        dialogs.answers = {answer};
        dialogs.files.push_back(old);
        Menu(ID_FILE_OPEN_LEGACY);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0], "Save changes to mine.vtx?");
        if (answer == IDCANCEL) {
            EXPECT_EQ(Doc()->GetPathName(), mine);
            EXPECT_EQ(Doc()->GetTitle(), "mine.vtx");
        }
    }
    // The values are the old file's: the next Save proposes no earlier path.
    EXPECT_TRUE(Doc()->GetPathName().empty());
    EXPECT_NE(Doc()->GetTitle(), "mine.vtx");
    // With no path left, Save has to ask for a file, and the request it records shows which path
    // it would propose.
    dialogs.Clear();
    Menu(ID_FILE_SAVE);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_FALSE(dialogs.fileRequests[0].initialPath.contains("mine"))
        << dialogs.fileRequests[0].initialPath.toStdString();
    Menu(ID_FILE_CHECK_BEFORE_CLOSE);
}

// A damaged old file is refused whole: the document keeps its values, its
// path, its title and whether it was modified, so the next Save goes where
// the document came from; with or without the Save question first. A file
// read whole still takes the path and the title.
TEST_F(LoadTest, ARefusedOldParameterFileLeavesTheDocumentAsItWas) {
    const struct {
        UINT model;
        const char* folder;
        std::vector<const char*> damaged;
        const char* whole;
    } readers[] = {
        {ID_MODEL_HH,
         "legacy_hh",
         {"bad_banner.hh", "bad_truncated.hh", "bad_duration.hh", "bad_notes_length.hh",
          "bad_truncated_picture.hh"},
         "ok_v30a.hh"},
        {ID_MODEL_PATCH, "legacy_patch", {"bad_banner.ptc", "bad_rate.ptc"}, "ok_v30a.ptc"},
        {ID_MODEL_CABLE,
         "legacy_cable",
         {"bad_banner.cab", "bad_truncated_picture.cab"},
         "ok_extras.cab"},
        {ID_MODEL_NETWORK,
         "legacy_network",
         {"bad_banner.ntw", "bad_truncated.ntw"},
         "ok_v30a.ntw"},
        {ID_MODEL_NEURON, "legacy_neuron", {"bad_banner.nrn", "bad_truncated.nrn"}, "ok_v30a.nrn"},
    };
    Start();
    const std::string mine = Path("mine.vtx");
    // The document's values are compared through its summary text, taken once before the damaged
    // files and again after each of them.
    const auto summary = [this] {
        std::vector<std::string> lines;
        Doc()->GetSummary(&lines);
        return lines;
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.folder);
        const auto file = [&](const char* name) {
            return QString::fromStdString(
                (fs::path(VOLTARIS_SOURCE_DIR) / "fuzz" / "corpus" / r.folder / name).string());
        };
        ModifiedHH();
        // The check is turned off around the model switch, because ModifiedHH leaves the document
        // modified and the switch would otherwise ask. The second toggle turns it on again.
        Menu(ID_FILE_CHECK_BEFORE_CLOSE);
        Menu(r.model);
        Menu(ID_FILE_CHECK_BEFORE_CLOSE);
        SaveAs(mine);
        Doc()->m_bLegacyWarningOff = 1;
        // One set of values and one title serve for every damaged file of this reader. That works
        // because each refusal must leave the document exactly as it found it.
        const std::vector<std::string> values = summary();
        const std::string title = Main()->windowTitle().toStdString();
        for (const char* damaged : r.damaged)
            for (bool modified : {true, false}) {
                SCOPED_TRACE(std::string(damaged) + (modified ? ", modified, No" : ", saved"));
                Doc()->SetModifiedFlag(modified);
                dialogs.Clear();
                // The Save question (asked while modified): No; then the refusal.
                if (modified) dialogs.answers = {IDNO};
                dialogs.files.push_back(file(damaged));
                Menu(ID_FILE_OPEN_LEGACY);
                ASSERT_EQ(dialogs.messages.size(), modified ? 2u : 1u);
                if (modified) {
                    EXPECT_EQ(dialogs.messages[0], "Save changes to mine.vtx?");
                }
                // The refusal is the last box whether or not the save question came first. The
                // bits under 0xF0 hold a box's icon, apart from the buttons in the low four.
                EXPECT_NE(dialogs.types.back() & 0xF0, 0u) << "the refusal has an icon";
                EXPECT_EQ(summary(), values);
                EXPECT_EQ(Doc()->GetPathName(), mine);
                EXPECT_EQ(Doc()->GetTitle(), "mine.vtx");
                EXPECT_EQ(Doc()->IsModified(), modified);
                EXPECT_EQ(Main()->windowTitle().toStdString(), title);
                // This global lies outside the document, so none of the checks above would notice
                // if a refused load left it set.
                EXPECT_EQ(g_nLegacyModule, 0);
                dialogs.Clear();
                Menu(ID_FILE_SAVE);
                ASSERT_EQ(dialogs.fileRequests.size(), 1u);
                EXPECT_EQ(dialogs.fileRequests[0].initialPath.toStdString(), mine);
            }
        // An untitled fetched copy keeps the folder its stored names resolve against.
        Doc()->SetPathName(std::string());
        Doc()->m_strDocPath = Path("fetched.vtx");
        const std::string folder = Doc()->GetDocumentFolder();
        dialogs.Clear();
        // The loop above ends with the modified flag off, so no save question comes here and no
        // answer is queued for one.
        dialogs.files.push_back(file(r.damaged[0]));
        Menu(ID_FILE_OPEN_LEGACY);
        EXPECT_EQ(Doc()->GetDocumentFolder(), folder);
        EXPECT_TRUE(Doc()->GetPathName().empty());
        EXPECT_EQ(Doc()->GetTitle(), "mine.vtx");

        Doc()->SetModifiedFlag(false);
        dialogs.Clear();
        dialogs.files.push_back(file(r.whole));
        Menu(ID_FILE_OPEN_LEGACY);
        // The text after << is built only when the check fails, so messages[0] is not read while
        // the list is empty.
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].toStdString();
        EXPECT_TRUE(Doc()->GetPathName().empty());
        EXPECT_EQ(Doc()->GetTitle(), r.whole);
        // The folder goes along with the path: after a whole file is read, stored names no longer
        // resolve against the earlier document's folder.
        EXPECT_TRUE(Doc()->GetDocumentFolder().empty());
        EXPECT_NE(Main()->windowTitle().toStdString(), title);
        // Leaves the document unmodified and the check off, which is what ModifiedHH expects when
        // the next reader begins.
        Doc()->SetModifiedFlag(false);
        Menu(ID_FILE_CHECK_BEFORE_CLOSE);
    }
}

TEST_F(LoadTest, FileLoadAnswersAtOnceAndTheLoadFollowsTheQuestion) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) GTEST_SKIP() << "no session bus: run under dbus-run-session";
    Start();
    const std::string doc = Path("cable.vtx");
    Menu(ID_MODEL_CABLE);
    SaveAs(doc);
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClientName);
    ASSERT_TRUE(client.isConnected());

    for (int answer : {IDCANCEL, IDNO}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Cancel");
        ModifiedHH();
        QDBusPendingCall pending = FileLoadCall(client, doc);
        // The box "waits for the user", turning the event loop as a modal
        // box does, and notes whether the caller had its answer by then.
        std::vector<bool> answeredFirst;
        // The seam and its lambda refer to locals of this pass, so the previous seam is put back
        // before they go out of scope. The call has already been sent, but its effects arrive only
        // once the event loop turns, by which time the seam is in place.
        DialogSeam seam;
        seam.messageBox = [&](const QString& text, const QString&, UINT) {
            dialogs.messages.push_back(text);
            TurnUntil([&] { return pending.isFinished(); });
            answeredFirst.push_back(pending.isFinished());
            return answer;
        };
        DialogSeam* previous = Dialogs::SetSeam(&seam);
        // This wait contains the one inside the box: the load asks its question while events are
        // processed here. The condition is tested again only after the box has returned its
        // answer.
        TurnUntil([&] { return pending.isFinished() && !answeredFirst.empty(); });
        Dialogs::SetSeam(previous);

        ASSERT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage);
        // The value 0 is expected after Cancel too. It says that the request was taken, not that
        // the document was loaded.
        EXPECT_EQ(pending.reply().arguments().value(0).toUInt(), 0u);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].startsWith("Save changes to"));
        // One entry that is true means the question came exactly once and the caller had its reply
        // while the box was still up.
        EXPECT_EQ(answeredFirst, std::vector<bool>{true});
        EXPECT_EQ(Doc()->m_nModel, answer == IDNO ? MODEL_CABLE : MODEL_HH);
        EXPECT_EQ(Doc()->IsModified(), answer != IDNO);
        Menu(ID_FILE_CHECK_BEFORE_CLOSE);
    }
    QDBusConnection::disconnectFromBus(kClientName);
}

// A value typed into a Setup field and not yet left, as the document is
// closed or replaced whichever way: a valid one is stored first, so the
// save question comes (Cancel keeps all); a refused one gives the field's
// box and keeps the document, the field in front with what was typed.
class TypedFieldTest : public BusTest {};

// Every route is tried with a value the field takes and with one it refuses, all in one running
// program. Each try must therefore leave window, document, page and field fit for the next one.
TEST_F(TypedFieldTest, AValueNotYetLeftIsCheckedBeforeTheDocumentGoes) {
    for (const char* model : {"/1", "/4", "/3"}) {
        SCOPED_TRACE(model);
        Start({model});
        Main()->show();
        Main()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
        const std::string doc = Path("page.vtx");
        ASSERT_TRUE(Doc()->OnSaveDocument(doc));
        ASSERT_TRUE(App()->LoadDocumentFile(doc)); // on the recent-file list
        // Both pages name the same document, so there is a second page to go to and its file
        // exists. That the page number stays 1 then shows that the move was stopped.
        WriteFile(Path("course.tut"), ToBytes("Voltaris\r\nT\r\npage.vtx\r\npage.vtx\r\n"));
        dialogs.files.push_back(QString::fromStdString(Path("course.tut")));
        Menu(ID_RUN_TUTORIAL);
        CTutorialDlg* tutorial = Doc()->TutorialDlg();
        ASSERT_TRUE(tutorial->IsLoaded());
        // Turned on only after the save, the load and the tutorial's start, so none of these can
        // raise a question.
        Doc()->m_bCheckBeforeClose = 1;

        const struct {
            const char* name;
            std::function<void()> go;
        } routes[] = {
            {"File > Exit", [&] { Menu(ID_APP_EXIT); }},
            {"the main window closed", [&] { Main()->close(); }},
            {"the Model menu", [&] { Menu(ID_MODEL_GOLDMAN); }},
            {"File > Open",
             [&] {
                 dialogs.files.push_back(QString::fromStdString(doc));
                 Menu(ID_FILE_OPEN);
             }},
            {"a recent file",
             [&] {
                 QAction* placeholder = Main()->FindMenuAction(ID_FILE_MRU_FILE1);
                 OpenMenuOf(placeholder);
                 for (QAction* a : qobject_cast<QMenu*>(placeholder->parent())->actions())
                     if (a->objectName() == "recentFile") {
                         a->trigger();
                         // Triggering the entry only queues the command. Running it here brings
                         // the box up before the loop counts the messages.
                         Main()->RunPendingCommands();
                         break;
                     }
             }},
            {"bus FileLoad",
             [&] {
                 const QDBusPendingCall call = Call("FileLoad", {QString::fromStdString(doc)});
                 ASSERT_TRUE(Answered(call));
                 EXPECT_EQ(call.reply().arguments().value(0).toUInt(), 0u);
                 // The bus call is answered before the load is dealt with, so the route waits
                 // until no outside change is left in the queue.
                 EXPECT_TRUE(QTest::qWaitFor([] { return OutsideChanges::Waiting() == 0; }));
             }},
            {"the tutorial's next page",
             [&] { QTest::mouseClick(tutorial->GetControlAs<QPushButton>(1006), Qt::LeftButton); }},
        };
        FrameWnd* setup = Doc()->SetupFrame();
        if (Main()->ActiveFrame() != setup) ToolBarButton(ID_VIEW_SETUP);
        // A field holding a fraction where there is one (an integer field
        // may refuse a fraction): one more digit is another number it takes.
        QLineEdit* field = nullptr;
        // Takes the first editable field and exchanges it at most once, for the first that shows a
        // decimal point. With fields holding 10, 0.5 and 1.2 it ends at the one with 0.5.
        for (QLineEdit* e : setup->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() &&
                (!field || (e->text().contains('.') && !field->text().contains('.'))))
                field = e;
        ASSERT_NE(field, nullptr);
        const QString held = field->text();
        // A held 0.5 becomes 0.51, a different number. The other text typed, 5E, is an exponent
        // without digits and so no number.
        const QString other = held + "1";
        for (const auto& route : routes) {
            for (const QString& typed : {other, QString("5E")}) {
                SCOPED_TRACE(std::string(route.name) + ", " + typed.toStdString());
                const bool refused = typed == "5E";
                ASSERT_EQ(Main()->ActiveFrame(), setup);
                // Cleared before typing, so that a set flag afterwards can only come from the
                // typed value being stored.
                Doc()->SetModifiedFlag(false);
                const void* data = Doc()->m_pData;
                // Real clicks and keys give the field the focus and leave the value typed but not
                // yet stored, which setting the text directly would not do.
                QTest::mouseClick(field, Qt::LeftButton);
                field->selectAll();
                QTest::keyClicks(field, typed);
                dialogs.Clear();
                // Queued for both values, though a refused one brings the field's own box and
                // never gets as far as the save question. Cancel is the answer that must keep
                // everything.
                dialogs.answers = {IDCANCEL}; // to the save question
                route.go();
                ASSERT_EQ(dialogs.messages.size(), 1u)
                    << dialogs.messages.back().toStdString() << " after "
                    << dialogs.messages.front().toStdString();
                if (refused)
                    EXPECT_TRUE(dialogs.messages[0].startsWith("Please enter a"))
                        << dialogs.messages[0].toStdString();
                else
                    EXPECT_TRUE(dialogs.messages[0].startsWith("Save changes to"))
                        << dialogs.messages[0].toStdString();
                // Kept: the same window, model data and page, the field as typed.
                EXPECT_TRUE(Main()->isVisible());
                EXPECT_EQ(Doc()->m_pData, data);
                EXPECT_EQ(tutorial->m_nPageNumber, 1);
                // A valid value was stored before the question, which marks the document modified.
                // A refused one must not have touched it.
                EXPECT_EQ(Doc()->IsModified(), !refused);
                EXPECT_EQ(Main()->ActiveFrame(), setup);
                EXPECT_EQ(Main()->focusWidget(), field);
                EXPECT_EQ(field->text(), typed);
                // If a route did close the window, the failure is already recorded. Showing it
                // again lets the remaining routes run.
                if (!Main()->isVisible()) Main()->show();
            }
            // Put back as it was.
            field->selectAll();
            // The field still holds 5E from the last try. The earlier text is typed back and
            // stored, or the next route would begin with an edit already open.
            QTest::keyClicks(field, held);
            ASSERT_TRUE(Doc()->SetupFrame()->GetActiveView()->StoreEditedField());
        }
        // The document may still be marked modified, so the check is turned off before Stop() to
        // let the program close without a question.
        Doc()->m_bCheckBeforeClose = 0;
        Stop();
    }
}

} // namespace
} // namespace apptest
