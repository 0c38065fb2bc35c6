// The tutorial file reader and the tutorial navigator, stepped through as a
// user would: File > Run tutorial, the buttons, the page box, the chapters.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QtTest/QTest>
#include <set>

#include "app/TutorialDlg.h"
#include "app/TutorialFile.h"
#include "platform/ui/ToolPlacement.h"
#include "scope/ScopeView.h"
#include "tests/support/AppFixture.h"
#include "tests/support/Placement.h"

namespace apptest {
namespace {

using Lines = std::vector<std::string>;

// A line feed ends a line and takes at most one carriage return with it, so "a\r\r\n" keeps one
// and gives "a\r". A line feed at the very end adds no empty line, and a last line without one
// still counts.
TEST(TutorialFile, LinesAreWholeWithTheirLineEndsCut) {
    const std::string longLine(200, 'x');
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\r\n", {"a\r"}},
        {longLine + "\n" + "next", {longLine, "next"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TutorialLines(c.text), c.lines) << c.text;
}

// The pages that exist, for the reader's check.
struct Existing {
    // Holds full paths, because the reader joins the tutorial folder and the page name before it
    // asks. The lookup respects case, so "A.VTX" does not find "/t/a.vtx".
    std::set<std::string> files;
    bool operator()(const std::string& p) const { return files.count(p) > 0; }
};

TEST(TutorialFile, ChaptersPagesAndSkippedLines) {
    const Existing exists{{"/t/a.vtx", "/t/b.vtx", "/t/sub/c.vtx", "/abs/d.vtx"}};
    // Fixes the program name and the folder, so the cases differ in their text alone.
    const auto parse = [&](const std::string& text) {
        return ParseTutorial(text, "Voltaris", "/t", exists);
    };

    // Pages before any heading: a first chapter "Start"; "\" separates too;
    // paths are the tutorial folder's unless absolute.
    TutorialContents t =
        parse("VOLTARIS\r\nMy lessons\r\na.vtx\r\nsub\\c.vtx\r\n<<Two\r\n/abs/d.vtx\r\n");
    // The first line reads "VOLTARIS" while the program name passed in is "Voltaris", so the
    // comparison has to ignore case.
    EXPECT_EQ(t.outcome, TutorialContents::Ok);
    EXPECT_EQ(t.title, "My lessons");
    EXPECT_EQ(t.pages, (Lines{"/t/a.vtx", "/t/sub/c.vtx", "/abs/d.vtx"}));
    ASSERT_EQ(t.chapters.size(), 2u);
    EXPECT_EQ(t.chapters[0].name, "Start");
    EXPECT_EQ(t.chapters[0].start, 0);
    EXPECT_EQ(t.chapters[1].name, "Two");
    // A chapter's start is the zero-based index of its first page. Two pages come before "<<Two",
    // hence 2.
    EXPECT_EQ(t.chapters[1].start, 2);
    EXPECT_TRUE(t.badLines.empty());

    // A heading without pages stays in the middle and goes at the end; bad
    // lines are skipped and leave no gap in the numbering.
    t = parse("Voltaris\nT\n<<Empty\n<<One\na.vtx\nmissing.vtx\nA.VTX\na.vtx.bak\nb.vtx.vtx\n\nb."
              "vtx\n<<Last\n<<Lost\n");
    EXPECT_EQ(t.pages, (Lines{"/t/a.vtx", "/t/b.vtx"}));
    // Four headings are read and two remain: "Last" and "Lost" have no page after them. "Empty"
    // stays because pages follow later, and it shares start 0 with "One", whose a.vtx is the next
    // page.
    ASSERT_EQ(t.chapters.size(), 2u);
    EXPECT_EQ(t.chapters[0].name, "Empty");
    EXPECT_EQ(t.chapters[0].start, 0);
    EXPECT_EQ(t.chapters[1].name, "One");
    EXPECT_EQ(t.chapters[1].start, 0);
    // Bad lines are kept as written and in file order. The blank line between the pages counts as
    // one of them.
    EXPECT_EQ(t.badLines, (Lines{"missing.vtx", "A.VTX", "a.vtx.bak", "b.vtx.vtx", ""}));

    // A long path is one line, not cut at 79 characters.
    const std::string deep = std::string(120, 'd') + ".vtx";
    // The file name is 124 characters long and only its full path exists, so a shortened line
    // would be reported as missing.
    const Existing deepExists{{"/t/" + deep}};
    t = ParseTutorial("Voltaris\nT\n" + deep + "\n", "Voltaris", "/t", deepExists);
    EXPECT_EQ(t.pages, Lines{"/t/" + deep});

    // The second line is the title and not a page, so a file that stops there has no pages. In the
    // last row the only page is missing, and its heading has to go as well.
    const struct {
        std::string text;
        TutorialContents::Outcome outcome;
    } failures[] = {
        {"", TutorialContents::Empty},
        {"Other program\na.vtx\n", TutorialContents::WrongProgram},
        {"Voltaris\n", TutorialContents::NoPages},
        {"Voltaris\nTitle only\n", TutorialContents::NoPages},
        {"Voltaris\nT\n<<Chapter\nmissing.vtx\n", TutorialContents::NoPages},
    };
    for (const auto& f : failures) {
        t = parse(f.text);
        EXPECT_EQ(t.outcome, f.outcome) << f.text;
        EXPECT_TRUE(t.pages.empty());
        EXPECT_TRUE(t.chapters.empty()) << f.text;
    }
    // The first line is kept on this failure. The message for a wrong program, tested further
    // down, names the program the file is for.
    EXPECT_EQ(parse("Other program\n").firstLine, "Other program");
}

// Fixture for the navigator tests. StartWithPages comes first, since it starts the program and
// writes the pages that RunTutorial's texts list. The accessors then reach the navigator's
// controls by id, going through the current document on each call.
class TutorialTest : public AppTest {
protected:
    // Starts the program and saves the pages: three models, so each page
    // change shows in the document, and a file that is no document.
    void StartWithPages() {
        // Makes both folders in one call, before the pages are saved into them.
        ASSERT_TRUE(QDir(Dir()).mkpath("lessons/sub"));
        Start();
        const std::pair<const char*, UINT> docs[] = {{"lessons/hh.vtx", ID_MODEL_HH},
                                                     {"lessons/sub/patch.vtx", ID_MODEL_PATCH},
                                                     {"lessons/goldman.vtx", ID_MODEL_GOLDMAN}};
        for (const auto& [name, command] : docs) {
            Menu(command);
            SaveAs(Path(name));
        }
        // This file exists, so the reader accepts it as a page, and the failure comes only when
        // the page is opened.
        WriteFile(Path("lessons/broken.vtx"), ToBytes("not a document"));
        // Ends on a model that none of the pages hold, so an opened page shows as a change of
        // m_nModel and a refused tutorial as MODEL_NETWORK still in place.
        Menu(ID_MODEL_NETWORK);
        dialogs.Clear();
    }

    // File > Run tutorial on a tutorial written with `text`.
    void RunTutorial(const std::string& text, const QString& name = "lessons/course.tut") {
        WriteFile(Path(name), ToBytes(text));
        // Queued before the menu command, which asks for the file while it runs. With nothing
        // queued the request counts as cancelled.
        dialogs.files.push_back(QString::fromStdString(Path(name)));
        Menu(ID_RUN_TUTORIAL);
    }

    CTutorialDlg* Nav() { return Doc()->TutorialDlg(); }
    QPushButton* Button(int id) { return Nav()->GetControlAs<QPushButton>(id); }
    QLineEdit* PageBox() { return Nav()->GetControlAs<QLineEdit>(1265); }
    QComboBox* Chapters() { return Nav()->GetControlAs<QComboBox>(1268); }

    // First, Previous, Next enabled.
    std::vector<bool> Buttons() {
        return {Button(1004)->isEnabled(), Button(1005)->isEnabled(), Button(1006)->isEnabled()};
    }

    // Three pages in three chapters: hh.vtx comes before any heading and falls under "Start", so
    // page n belongs to chapter index n - 1.
    static constexpr const char* kCourse =
        "Voltaris\r\nMembranes\r\nhh.vtx\r\n<<Channels\r\nsub\\patch.vtx\r\n"
        "<<Ions\r\ngoldman.vtx\r\n";
};

TEST_F(TutorialTest, StepsThroughThePagesAsOpeningThemWould) {
    StartWithPages();
    // The working folder is not the tutorial's: pages are the tutorial's own.
    const QString cwd = QDir::currentPath();
    // Moved away only while the tutorial is read, then put back. The later steps open their pages
    // from yet another working folder, so neither may matter.
    QDir::setCurrent(QDir::tempPath());
    RunTutorial(kCourse);
    QDir::setCurrent(cwd);

    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].filter, "Tutorial Files (*.tut)|*.tut|All Files (*.*)|*.*||");
    // The streamed messages[0] is evaluated only when the check fails, and then there is at least
    // one message.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(Nav()->isVisible());
    EXPECT_EQ(Nav()->windowTitle(), "Membranes");
    EXPECT_EQ(Nav()->GetControlAs<QLabel>(1266)->text(), "3");
    EXPECT_EQ(Chapters()->count(), 3);
    EXPECT_EQ(Chapters()->itemText(0), "Start");

    // Each step acts on the state the one before it left, so the order of the rows matters. The
    // first does nothing because RunTutorial has already opened page 1. Pages are counted from 1
    // and chapters from 0.
    const struct {
        const char* step;
        std::function<void()> act;
        int model;
        const char* file;
        const char* page;
        int chapter;
        std::vector<bool> buttons;
    } steps[] = {
        {"first page", [] {}, MODEL_HH, "lessons/hh.vtx", "1", 0, {false, false, true}},
        {"Next",
         [&] { QTest::mouseClick(Button(1006), Qt::LeftButton); },
         MODEL_PATCH,
         "lessons/sub/patch.vtx",
         "2",
         1,
         {true, true, true}},
        {"Next",
         [&] { QTest::mouseClick(Button(1006), Qt::LeftButton); },
         MODEL_GOLDMAN,
         "lessons/goldman.vtx",
         "3",
         2,
         {true, true, false}},
        {"Prev",
         [&] { QTest::mouseClick(Button(1005), Qt::LeftButton); },
         MODEL_PATCH,
         "lessons/sub/patch.vtx",
         "2",
         1,
         {true, true, true}},
        {"First",
         [&] { QTest::mouseClick(Button(1004), Qt::LeftButton); },
         MODEL_HH,
         "lessons/hh.vtx",
         "1",
         0,
         {false, false, true}},
        {"chapter Ions",
         [&] { emit Chapters()->activated(2); },
         MODEL_GOLDMAN,
         "lessons/goldman.vtx",
         "3",
         2,
         {true, true, false}},
        {"page box",
         [&] {
             // setText does not emit editingFinished, so the handler is called directly.
             PageBox()->setText("2");
             Nav()->OnPageEdited(); // the box losing the focus
         },
         MODEL_PATCH,
         "lessons/sub/patch.vtx",
         "2",
         1,
         {true, true, true}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(Doc()->m_nModel, s.model);
        EXPECT_EQ(Doc()->GetPathName(), Path(s.file));
        // Stops here on an empty list, since front() on one is undefined.
        ASSERT_FALSE(App()->RecentFiles().Files().empty());
        EXPECT_EQ(App()->RecentFiles().Files().front(), Path(s.file));
        EXPECT_EQ(Main()->windowTitle().endsWith(QFileInfo(s.file).fileName()), true);
        EXPECT_EQ(PageBox()->text(), s.page);
        EXPECT_EQ(Chapters()->currentIndex(), s.chapter);
        EXPECT_EQ(Buttons(), s.buttons);
    }

    // Out of range: the range message, the page stays.
    PageBox()->setText("4");
    Nav()->OnPageEdited();
    // The messages were not cleared since the tutorial opened, so this single entry also shows
    // that none of the steps above raised one.
    EXPECT_EQ(dialogs.messages, std::vector<QString>{"Please enter an integer between 1 and 3."});
    EXPECT_EQ(Doc()->m_nModel, MODEL_PATCH);

    // Close forgets the tutorial: the next Run tutorial asks for a file again.
    QTest::mouseClick(Button(1003), Qt::LeftButton);
    EXPECT_FALSE(Nav()->isVisible());
    EXPECT_FALSE(Nav()->IsLoaded());
    EXPECT_EQ(Chapters()->count(), 0);
    dialogs.Clear();
    // No file is queued, so the request is recorded once and cancelled, and the navigator has to
    // stay hidden.
    Menu(ID_RUN_TUTORIAL);
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_FALSE(Nav()->isVisible()) << "cancelled";
}

// The navigator opens where the Results view's tools open: clear of its
// traces and buttons and of the menu bar and toolbar, where the screen has
// room for that.
TEST_F(TutorialTest, NavigatorOpensClearOfTheTracesAndBars) {
    StartWithPages();
    // The helper starts the program without showing the main window, but the placement check needs
    // real screen positions. Processing events lets the layout settle before the navigator picks
    // its place.
    Main()->show();
    QCoreApplication::processEvents();
    RunTutorial(kCourse);
    ASSERT_TRUE(Nav()->isVisible());
    QCoreApplication::processEvents();
    auto* view = dynamic_cast<CScopeView*>(Doc()->ResultsFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    const std::vector<QRect> keep = {view->ButtonsOnScreen(), view->TracesOnScreen(),
                                     GlobalRect(Main()->menuBar()),
                                     GlobalRect(Main()->MainToolBar())};
    // An empty string means no breach; otherwise the text says what is covered.
    EXPECT_EQ(CoveredWithRoomElsewhere(Nav(), keep), "");
}

TEST_F(TutorialTest, RunTutorialShowsTheLoadedOneWithoutAskingAgain) {
    StartWithPages();
    RunTutorial(kCourse);
    // Hiding is not closing: the tutorial stays loaded, so the command only has to show the window
    // again. The Close button, 1003, would have made it ask for a file.
    Nav()->hide();
    dialogs.Clear();
    Menu(ID_RUN_TUTORIAL);
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_TRUE(Nav()->isVisible());
}

TEST_F(TutorialTest, BadFilesAreReportedAndLeaveNoTutorial) {
    // The expected texts are compared exactly, spacing included.
    const std::string noData = "This tutorial file contains no data.  Aborting load.";
    const std::string wrong =
        "You are running the program Voltaris. The first line of the tutorial file states that "
        "it is for program Other.Check the file format. Load aborted. ";
    const std::string missing =
        "Parameter file nowhere.vtx listed in tutorial file not found or not appropriate.";
    // An empty file and one without pages give the same text but different icons: stop for the
    // first, exclamation mark for the second. A missing page is reported before the message that
    // nothing is left.
    const struct {
        const char* name;
        std::string text;
        std::vector<QString> messages;
        std::vector<UINT> icons;
    } cases[] = {
        {"empty file", "", {QString::fromStdString(noData)}, {MB_OK | MB_ICONSTOP}},
        {"another program",
         "Other\nT\nhh.vtx\n",
         {QString::fromStdString(wrong)},
         {MB_OK | MB_ICONSTOP}},
        {"only the two header lines",
         "Voltaris\nT\n",
         {QString::fromStdString(noData)},
         {MB_OK | MB_ICONEXCLAMATION}},
        {"no page found",
         "Voltaris\nT\n<<One\nnowhere.vtx\n",
         {QString::fromStdString(missing), QString::fromStdString(noData)},
         {MB_OK | MB_ICONEXCLAMATION, MB_OK | MB_ICONEXCLAMATION}},
    };
    // All the cases share one session, so each failure also has to leave the navigator fit for the
    // next file.
    StartWithPages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        RunTutorial(c.text);
        EXPECT_EQ(dialogs.messages, c.messages);
        EXPECT_EQ(dialogs.types, c.icons);
        EXPECT_FALSE(Nav()->isVisible());
        EXPECT_FALSE(Nav()->IsLoaded());
        EXPECT_EQ(Chapters()->count(), 0);
        EXPECT_EQ(Doc()->m_nModel, MODEL_NETWORK);
        // The next Run tutorial reads a file again.
        dialogs.Clear();
        Menu(ID_RUN_TUTORIAL);
        EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    }
}

TEST_F(TutorialTest, MissingPageIsSkippedAndASinglePageDisablesEveryButton) {
    StartWithPages();
    RunTutorial("Voltaris\nT\nnowhere.vtx\n<<Only\ngoldman.vtx\n<<Nothing\n");
    EXPECT_EQ(
        dialogs.messages,
        std::vector<QString>{
            "Parameter file nowhere.vtx listed in tutorial file not found or not appropriate."});
    EXPECT_TRUE(Nav()->isVisible());
    EXPECT_EQ(Nav()->m_nPageCount, 1);
    EXPECT_EQ(Doc()->m_nModel, MODEL_GOLDMAN);
    // The only page is both first and last, so there is nowhere to go in either direction.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));
    // "Start" (its only line was bad) begins at page 1 too; "Nothing" went.
    ASSERT_EQ(Chapters()->count(), 2);
    EXPECT_EQ(Chapters()->itemText(1), "Only");
    // Both chapters start at the same page, and the later one is shown as current.
    EXPECT_EQ(Chapters()->currentIndex(), 1);
}

TEST_F(TutorialTest, PageThatFailsToLoadLeavesPathAndTitleButTheNavigatorMovesOn) {
    StartWithPages();
    RunTutorial("Voltaris\nT\nhh.vtx\nbroken.vtx\n");
    dialogs.Clear();
    QTest::mouseClick(Button(1006), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].contains("broken.vtx"));
    // The failed page must not take over the document's path, title or place in the recent list,
    // while the page box and the buttons already stand at page 2 of 2.
    EXPECT_EQ(Doc()->GetPathName(), Path("lessons/hh.vtx"));
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Hodgkin-Huxley model - hh.vtx");
    ASSERT_FALSE(App()->RecentFiles().Files().empty());
    EXPECT_EQ(App()->RecentFiles().Files().front(), Path("lessons/hh.vtx"));
    EXPECT_EQ(PageBox()->text(), "2");
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));
}

TEST_F(TutorialTest, ModifiedDocumentIsOfferedForSavingBeforeAPageReplacesIt) {
    StartWithPages();
    Menu(ID_FILE_CHECK_BEFORE_CLOSE);
    Doc()->SetModifiedFlag(true);
    // Cancel: no tutorial, the document stays.
    dialogs.answers = {IDCANCEL};
    RunTutorial(kCourse);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Save changes to"));
    EXPECT_FALSE(Nav()->IsLoaded());
    EXPECT_TRUE(Doc()->IsModified());
    // The network document was never saved, so an empty path shows that no page replaced it.
    EXPECT_TRUE(Doc()->GetPathName().empty());

    // No: the first page loads; a later change asks again, Cancel stays put.
    dialogs.Clear();
    dialogs.answers = {IDNO};
    RunTutorial(kCourse);
    EXPECT_EQ(Doc()->m_nModel, MODEL_HH);
    // Page 1 has replaced the modified document, so the new one has to be marked before Next will
    // ask.
    Doc()->SetModifiedFlag(true);
    dialogs.Clear();
    dialogs.answers = {IDCANCEL};
    QTest::mouseClick(Button(1006), Qt::LeftButton);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(Doc()->m_nModel, MODEL_HH);
    EXPECT_EQ(PageBox()->text(), "1");
}

} // namespace
} // namespace apptest
