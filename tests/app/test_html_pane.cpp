// The HTML pane: pages and links as a user follows them, documents linked
// from pages (local, and fetched from a small HTTP server this test runs),
// failed transfers, Stop, the stored link of a loaded document, and
// File > Link/clear HTML.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QTest>
#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "app/AnimateCtrl.h"
#include "app/HtmlView.h"
#include "app/LinkHtmlDlg.h"
#include "models/hh/HHData.h"
#include "models/hh/SetupHH.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

// Answers GET requests on 127.0.0.1 from a table of paths, on a thread of
// its own, one connection at a time.
class LocalServer {
public:
    // Tests fill this by position, so the order of the fields matters: {200, "", "", -1, true}
    // sets stall, and a sixth value of true sets held. A new field belongs at the end, or every
    // such list changes its meaning.
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray type = "text/html";
        // Any value of 0 or more replaces the real size in the header, while the body is still
        // sent as it is. With -1 the header tells the body's own size.
        qint64 claimedLength = -1; // a Content-Length other than the body's
        bool stall = false;        // read the request, never answer
        bool held = false;         // answered only once Release() is called
    };

    // The zeroed address leaves the port at 0, so the system picks a free one, and getsockname()
    // then reads it back for Url(). The socket listens from here on, so a client that connects
    // before Run() waits in the queue of up to 8 connections instead of being refused.
    LocalServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        EXPECT_EQ(::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), len), 0);
        EXPECT_EQ(::listen(m_listen, 8), 0);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    // The flag goes first, because the thread's loops end by reading it, then the join, and the
    // listening socket is closed last, when the thread can no longer poll it. A server that was
    // never run has no thread to join.
    ~LocalServer() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        ::close(m_listen);
    }
    // Serving begins once the table is filled.
    void Run() {
        // The table has no lock. It must be complete before this line, since the thread reads it
        // from then on.
        m_thread = std::thread([this] { Loop(); });
    }

    std::string Url(const QString& path) const {
        return QString("http://127.0.0.1:%1%2").arg(m_port).arg(path).toStdString();
    }
    // Counts a request once its headers are complete and before any answer goes out, so a test can
    // wait for this number to know that a transfer is under way. Requests for unknown paths count
    // too.
    size_t Requests() const { return m_requests; }
    // Lets the held replies go.
    void Release() { m_released = true; }

    // The key is the path as it stands in the request line, with its leading slash: "/index.html".
    std::map<QString, Reply> replies;

private:
    // Waits up to 50 ms for `fd` to be readable.
    static bool Readable(int fd) {
        // A closed or broken connection also makes poll() return more than 0, so the caller goes
        // on to recv() and learns of the end there. A timeout returns 0, which gives the loops a
        // chance to look at m_stop about 20 times a second.
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 50) > 0;
    }

    // Serve() runs to its end before the next accept(), so a stalled or held request keeps later
    // clients waiting in the queue.
    void Loop() {
        while (!m_stop) {
            if (!Readable(m_listen)) continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            Serve(fd);
            ::close(fd);
        }
    }

    void Serve(int fd) {
        QByteArray request;
        char buf[4096];
        // The headers may arrive in several pieces, so the text is gathered until the blank line
        // that ends them. A GET has no body to read after that. A client that leaves early gets no
        // answer and is not counted.
        while (!m_stop && !request.contains("\r\n\r\n")) {
            if (!Readable(fd)) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, n);
        }
        // "GET /patch.vtx HTTP/1.1" split at the spaces has the path at index 1. With a malformed
        // line value(1) gives an empty array, which matches no normal path and ends in the 404
        // reply.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        ++m_requests;
        const auto it = replies.find(path);
        const Reply r = it != replies.end() ? it->second : Reply{404, "no such page"};
        // What the client still sends is read and dropped. A recv() of 0 or less means it has
        // closed the connection, and that frees this thread for the next request.
        if (r.stall) {
            // Held open until the client goes away.
            while (!m_stop)
                if (Readable(fd) && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
            return;
        }
        // Readable() serves here as a pause of up to 50 ms between two looks at the flags. The
        // released flag is never reset, so a test that needs to hold a reply again needs a new
        // server.
        while (r.held && !m_released && !m_stop)
            Readable(fd);
        // "/short.vtx" claims 5000 bytes and sends 10, so the connection closes in the middle of
        // the transfer. "/big.vtx" claims 70 << 20 = 73400320 bytes, above the limit of 64 MiB =
        // 67108864, without a body having to be made.
        const qint64 length = r.claimedLength >= 0 ? r.claimedLength : r.body.size();
        // "Connection: close" matches Loop(), which closes the socket as soon as Serve() returns.
        // MSG_NOSIGNAL makes a send to a client that has gone fail with an error; without it
        // SIGPIPE could end the whole test program.
        const QByteArray reply = QString("HTTP/1.1 %1 X\r\nContent-Type: %2\r\nContent-Length: "
                                         "%3\r\nConnection: close\r\n\r\n")
                                     .arg(r.status)
                                     .arg(QString::fromLatin1(r.type))
                                     .arg(length)
                                     .toLatin1() +
                                 r.body;
        ::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
    }

    int m_listen = -1;
    int m_port = 0;
    // The three atomics are shared by the test's thread and the server's: the test sets the two
    // flags and reads the count, the server thread does the reverse.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    std::atomic<size_t> m_requests{0};
    std::thread m_thread;
};

// A port nothing listens on.
int ClosedPort() {
    // Binding to port 0 makes the system choose a free port, whose number is read before the
    // socket is closed. listen() is never called, so a connection to that port finds no one to
    // answer.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The program's transfers and timers need the event loop, so this turns it instead of sleeping.
// The condition is asked once more at the end, so one that came true in the last turn still
// counts. It may therefore run again after returning true and must have no side effects.
bool WaitUntil(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class HtmlPaneTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Fetched copies go to the system temp folder: this test's own.
        m_oldTmp = qgetenv("TMPDIR");
        // TearDown() runs even if this check ends SetUp() early, so the old TMPDIR has to be read
        // before it. Otherwise an empty value would be put back.
        ASSERT_TRUE(m_tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }
    void TearDown() override {
        AppTest::TearDown();
        // Put back after the base class has finished, so that its teardown still runs with this
        // test's folder.
        qputenv("TMPDIR", m_oldTmp);
    }

    CHTMLView* Pane() const { return App()->m_pHtmlView; }
    QTextBrowser* Browser() const { return Pane()->Browser(); }
    QString Shown() const { return Browser()->toPlainText(); }
    // The status bar's message.
    QString StatusText() const {
        // The bar may hold other labels, so the message is recognised by its text. An empty string
        // means that neither kind of message is there.
        for (QLabel* l : Main()->statusBar()->findChildren<QLabel*>())
            if (l->text() == "Ready" || l->text().startsWith("Fetching")) return l->text();
        return QString();
    }
    QStringList Copies() const { return QDir(m_tmp.path()).entryList({"voltaris-*"}, QDir::Files); }

    // Types an address into the address bar and presses Enter.
    void TypeAddress(const std::string& address) {
        auto* frame = qobject_cast<CWebFrame*>(App()->m_pHtmlFrame);
        QLineEdit* edit = frame->AddressBox()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(address));
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Clicks the link whose text is `text`, where the page shows it.
    void ClickLink(const QString& text) {
        // The search takes the first match in the page, so the link texts on one page must differ.
        // A cursor is set in the middle of the match, six characters into "Patch lesson", and its
        // rectangle gives the point to click. That point is in viewport coordinates, which is why
        // the viewport gets the click. The assertion leaves this helper, not the calling test.
        const QTextCursor found = Browser()->document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor mid(Browser()->document());
        mid.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        const QPoint at = Browser()->cursorRect(mid).center();
        QTest::mouseClick(Browser()->viewport(), Qt::LeftButton, {}, at);
    }

    void WaitForPane() {
        ASSERT_TRUE(WaitUntil([this] { return !Pane()->IsBusy(); }));
    }

    // A document of `model` saved by the program, its bytes.
    Bytes SavedDocument(UINT modelCommand, const QString& name) {
        // The saved document stays the current one, with its path. Tests that need an untitled
        // document choose a model again afterwards.
        Menu(modelCommand);
        SaveAs(Path(name));
        return ReadFile(Path(name));
    }

    QTemporaryDir m_tmp;
    QByteArray m_oldTmp;
};

TEST_F(HtmlPaneTest, LinkToALocalDocumentLoadsItAndThePageStays) {
    Start();
    const std::string page = QUrl::fromLocalFile(Dir() + "/page.html").toString().toStdString();
    WriteFile(Path("page.html"),
              ToBytes("<html><head><title>Lesson page</title></head><body>"
                      "<p><a href=\"lesson.vtx\">Patch lesson</a></p>"
                      "<p><a href=\"upper.VTX\">Upper case</a></p></body></html>"));
    WriteFile(Path("upper.VTX"), ToBytes("Not taken for a document"));
    // The lesson links back to its page, so loading it keeps the page.
    Menu(ID_MODEL_PATCH);
    App()->HtmlNavigate(page);
    SaveAs(Path("lesson.vtx"));
    Menu(ID_MODEL_HH);
    EXPECT_EQ(App()->HtmlAddress(), CHTMLView::kStartPage);

    TypeAddress(page);
    EXPECT_TRUE(Shown().contains("Patch lesson"));
    EXPECT_EQ(App()->HtmlAddress(), page);
    EXPECT_EQ(Doc()->GetTitle(), "Lesson page") << "the page's title becomes the document's";
    QComboBox* box = qobject_cast<CWebFrame*>(App()->m_pHtmlFrame)->AddressBox();
    EXPECT_EQ(box->itemText(box->count() - 1).toStdString(), page)
        << "typed addresses join the list";

    ClickLink("Patch lesson");
    EXPECT_EQ(Doc()->m_nModel, MODEL_PATCH);
    EXPECT_EQ(Doc()->GetPathName(), Path("lesson.vtx"));
    EXPECT_EQ(App()->HtmlAddress(), page);
    EXPECT_TRUE(Shown().contains("Patch lesson"));

    // Another letter case is no document: the pane shows the file.
    Menu(ID_MODEL_HH);
    // Choosing a model has put the pane back on the start page, so the page with the links must be
    // opened again.
    TypeAddress(page);
    ClickLink("Upper case");
    EXPECT_EQ(Doc()->m_nModel, MODEL_HH);
    EXPECT_TRUE(Doc()->GetPathName().empty());
    EXPECT_TRUE(Shown().contains("Not taken for a document"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// A teacher's page of lessons: each lesson loads from it and the page
// stays, whatever link the lesson has of its own; a save then keeps the page.
TEST_F(HtmlPaneTest, LessonPageStaysWhileItsLinksLoadLessons) {
    Start();
    const std::string page = QUrl::fromLocalFile(Dir() + "/lessons.html").toString().toStdString();
    WriteFile(Path("lessons.html"),
              ToBytes("<html><head><title>Lessons</title></head><body>"
                      "<p><a href=\"cable.vtx\">Cable lesson</a></p>"
                      "<p><a href=\"goldman.vtx\">Goldman lesson</a></p></body></html>"));
    WriteFile(Path("other.html"), ToBytes("<html><body><p>Another page</p></body></html>"));
    // One lesson with no link of its own, one linking another page.
    SavedDocument(ID_MODEL_CABLE, "cable.vtx");
    Menu(ID_MODEL_GOLDMAN);
    App()->HtmlNavigate(QUrl::fromLocalFile(Dir() + "/other.html").toString().toStdString());
    SaveAs(Path("goldman.vtx"));
    Menu(ID_MODEL_HH);

    TypeAddress(page);
    // The cable lesson comes twice: the second time it follows the Goldman lesson, which stores a
    // link to other.html, so the page must have outlived that load too.
    for (const auto& [link, model, file] :
         {std::tuple{"Cable lesson", MODEL_CABLE, "cable.vtx"},
          std::tuple{"Goldman lesson", MODEL_GOLDMAN, "goldman.vtx"},
          std::tuple{"Cable lesson", MODEL_CABLE, "cable.vtx"}}) {
        SCOPED_TRACE(link);
        ClickLink(link);
        EXPECT_EQ(Doc()->m_nModel, model);
        EXPECT_EQ(Doc()->GetPathName(), Path(file));
        EXPECT_EQ(App()->HtmlAddress(), page);
        // This text is in lessons.html and not in other.html, so it fails if the lesson's own link
        // has replaced the page.
        EXPECT_TRUE(Shown().contains("Goldman lesson"));
    }
    // The page shown is the link the next save stores: by name, beside it.
    SaveAs(Path("kept.vtx"));
    const Bytes kept = ReadFile(Path("kept.vtx"));
    // The link kind starts at byte 35, after a length byte, the 14 characters of "Voltaris v 4.2"
    // and five 4-byte values. It takes bytes 35 to 38, the name's length is at 39 and the name
    // starts at 40. "lessons.html" has 12 characters and so ends at byte 51, within the size asked
    // for here.
    ASSERT_GT(kept.size(), 55u);
    EXPECT_EQ(kept[35], 1);
    EXPECT_EQ(std::string(kept.begin() + 40, kept.begin() + 40 + kept[39]), "lessons.html");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(HtmlPaneTest, RemoteDocumentsComeAsUntitledCopiesThatGoAtTheNextLoadAndAtExit) {
    LocalServer server;
    Start();
    for (const auto& [command, name] :
         {std::pair{ID_MODEL_PATCH, "patch.vtx"}, std::pair{ID_MODEL_GOLDMAN, "goldman.vtx"}}) {
        const Bytes b = SavedDocument(command, name);
        server.replies[QString("/") + name] = {
            200, QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())),
            "application/octet-stream"};
    }
    // One link is relative and the other starts at the server's root. Both must be resolved
    // against the page's address to reach the table's entries.
    server.replies["/index.html"] = {
        200, "<html><head><title>Remote lessons</title></head><body>"
             "<a href=\"patch.vtx\">First</a> <a href=\"/goldman.vtx\">Second</a></body></html>"};
    server.Run();
    Menu(ID_MODEL_HH);
    // Taken after the local saves, so that a later difference can come from the fetched document
    // alone.
    const std::vector<std::string> recent = App()->RecentFiles().Files();

    TypeAddress(server.Url("/index.html"));
    WaitForPane();
    EXPECT_TRUE(Shown().contains("First"));
    EXPECT_EQ(Doc()->GetTitle(), "Remote lessons");

    ClickLink("First");
    WaitForPane();
    EXPECT_EQ(Doc()->m_nModel, MODEL_PATCH);
    EXPECT_TRUE(Doc()->GetPathName().empty()) << "Save asks where to put it";
    EXPECT_EQ(Doc()->GetTitle(), "Untitled");
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Membrane patch model - Untitled");
    EXPECT_EQ(App()->RecentFiles().Files(), recent);
    ASSERT_EQ(Copies().size(), 1);
    // Kept because the next load gives the document another copy, and the test must then see that
    // this one has gone.
    const std::string first = Doc()->m_strTempFile;
    EXPECT_EQ(QFileInfo(QString::fromStdString(first)).absolutePath(),
              QFileInfo(m_tmp.path()).absoluteFilePath());

    // The page with the links stays.
    EXPECT_EQ(App()->HtmlAddress(), server.Url("/index.html"));
    ClickLink("Second");
    WaitForPane();
    EXPECT_EQ(Doc()->m_nModel, MODEL_GOLDMAN);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(first)));
    EXPECT_EQ(Copies().size(), 1);
    EXPECT_TRUE(dialogs.messages.empty());

    // The program is ended here and not left to TearDown(), so that the folder can still be looked
    // at afterwards.
    Stop();
    EXPECT_TRUE(Copies().isEmpty()) << "the last copy goes at exit";
}

TEST_F(HtmlPaneTest, FailedTransfersLeaveNoCopyAndThePaneSaysWhy) {
    LocalServer server;
    server.replies["/short.vtx"] = {200, "Voltaris v", "application/octet-stream", 5000};
    server.replies["/big.vtx"] = {200, "", "application/octet-stream", 70LL << 20};
    server.replies["/junk.vtx"] = {200, "This is no document at all", "application/octet-stream"};
    server.Run();
    const std::string deadFtp =
        QString("ftp://127.0.0.1:%1/lesson.vtx").arg(ClosedPort()).toStdString();

    const struct {
        const char* name;
        std::string url;
        const char* reason;
        size_t messages; // the load's own report of a refused file
    } cases[] = {
        {"error status", server.Url("/missing.vtx"), "status 404", 0},
        {"short body", server.Url("/short.vtx"), "could not copy it", 0},
        {"over 64 MiB", server.Url("/big.vtx"), "larger than 64 MiB", 0},
        {"refused load", server.Url("/junk.vtx"), "not a document it can read", 1},
        {"dead FTP address", deadFtp, "could not copy it", 0},
    };
    Start();
    // A model other than the fetched files' or the default one, so that a document replaced or
    // reset by a failed transfer would show.
    Menu(ID_MODEL_NETWORK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        Pane()->Navigate(c.url);
        WaitForPane();
        EXPECT_TRUE(Shown().contains(c.reason)) << Shown().toStdString();
        EXPECT_TRUE(Copies().isEmpty()) << Copies().join(' ').toStdString();
        EXPECT_EQ(Doc()->m_nModel, MODEL_NETWORK);
        EXPECT_TRUE(Doc()->m_strTempFile.empty());
        EXPECT_EQ(dialogs.messages.size(), c.messages);
    }
}

TEST_F(HtmlPaneTest, StopCancelsAFetchWhileTheWindowGoesOn) {
    LocalServer server;
    server.replies["/slow.vtx"] = {200, "", "", -1, true};
    server.replies["/slow.html"] = {200, "", "", -1, true};
    server.Run();
    Start();
    for (const char* path : {"/slow.vtx", "/slow.html"}) {
        SCOPED_TRACE(path);
        // The count runs on over both rounds, so each compares with its own start. The server
        // handles one connection at a time, so the second request can be counted only after Stop
        // has ended the first connection.
        const size_t before = server.Requests();
        // Timers keep firing while the transfer runs: the window is not held up.
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        Pane()->Navigate(server.Url(path));
        EXPECT_TRUE(Pane()->IsBusy());
        ASSERT_TRUE(WaitUntil([&] { return server.Requests() > before && ticks > 5; }));
        EXPECT_TRUE(qobject_cast<CWebFrame*>(App()->m_pHtmlFrame)->Animation()->IsPlaying());
        // The text stops after the dot, so it fits both slow.vtx and slow.html.
        EXPECT_TRUE(WaitUntil([&] { return StatusText().startsWith("Fetching slow."); }, 5000))
            << StatusText().toStdString();
        App()->OnViewHtml();
        Menu(ID_VIEW_STOP);
        EXPECT_FALSE(Pane()->IsBusy());
        EXPECT_FALSE(qobject_cast<CWebFrame*>(App()->m_pHtmlFrame)->Animation()->IsPlaying());
        QCoreApplication::processEvents();
        EXPECT_EQ(StatusText(), "Ready");
        EXPECT_TRUE(WaitUntil([this] { return Copies().isEmpty(); }, 5000));
    }
    EXPECT_EQ(Doc()->m_nModel, MODEL_HH);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A saved document (link kind 0) given another stored link.
Bytes WithLink(Bytes doc, uint32_t kind, const std::string& link) {
    // Skips the length byte, the version text of that length and five 4-byte values: 1 + 14 + 20 =
    // 35 for "Voltaris v 4.2". Kind 0 has no text after it, so just its four bytes are taken out
    // before the new kind and link go in.
    const size_t kindAt = 1 + doc[0] + 5 * 4;
    Bytes stored;
    Put32(stored, kind);
    PutShortString(stored, link);
    doc.erase(doc.begin() + long(kindAt), doc.begin() + long(kindAt) + 4);
    doc.insert(doc.begin() + long(kindAt), stored.begin(), stored.end());
    return doc;
}

TEST_F(HtmlPaneTest, StoredLinkToADocumentOpensNothingOnLoad) {
    LocalServer server;
    server.Run();
    Start();
    const Bytes plain = SavedDocument(ID_MODEL_PATCH, "plain.vtx");
    const struct {
        const char* name;
        uint32_t kind;
        std::string link;
    } cases[] = {
        {"link to itself", 1, "self.vtx"},
        {"remote document", 2, server.Url("/other.vtx")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Menu(ID_MODEL_HH);
        WriteFile(Path("self.vtx"), WithLink(plain, c.kind, c.link));
        ASSERT_TRUE(App()->OpenDocumentFile(Path("self.vtx")));
        EXPECT_EQ(App()->HtmlAddress(), CHTMLView::kStartPage);
        EXPECT_FALSE(Pane()->IsBusy());
        EXPECT_EQ(Doc()->m_nModel, MODEL_PATCH);
        EXPECT_EQ(Doc()->GetPathName(), Path("self.vtx"));
    }
    // The server has an empty table but counts a request before looking it up, so even one
    // answered with 404 would show here.
    EXPECT_EQ(server.Requests(), 0u);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(HtmlPaneTest, ModifiedDocumentIsOfferedForSavingBeforeALinkReplacesIt) {
    Start();
    SavedDocument(ID_MODEL_PATCH, "lesson.vtx");
    Menu(ID_MODEL_HH);
    Menu(ID_FILE_CHECK_BEFORE_CLOSE);
    Doc()->SetModifiedFlag(true);
    dialogs.Clear();
    dialogs.answers = {IDCANCEL};
    // A local document is loaded, or refused, within this call, so the checks follow without
    // waiting for the pane.
    Pane()->Navigate(QUrl::fromLocalFile(Dir() + "/lesson.vtx").toString().toStdString());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Save changes to"));
    EXPECT_EQ(Doc()->m_nModel, MODEL_HH);

    dialogs.answers = {IDNO};
    Pane()->Navigate(QUrl::fromLocalFile(Dir() + "/lesson.vtx").toString().toStdString());
    EXPECT_EQ(Doc()->m_nModel, MODEL_PATCH);
}

// With Check before close on, the Setup is edited while a linked copy is
// on its way: the question comes when the copy arrives; Cancel keeps the
// edited document, No takes the copy.
TEST_F(HtmlPaneTest, EditsMadeWhileACopyIsFetchedAreOfferedForSavingWhenItArrives) {
    Start();
    const Bytes b = SavedDocument(ID_MODEL_PATCH, "patch.vtx");
    Menu(ID_MODEL_HH);
    Menu(ID_FILE_CHECK_BEFORE_CLOSE);
    Main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
    // Cancel must come first: it leaves the HH document open, and the second round needs that
    // model's clamp control again.
    for (int answer : {IDCANCEL, IDNO}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Cancel");
        LocalServer server;
        server.replies["/patch.vtx"] = {
            200,
            QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())),
            "application/octet-stream",
            -1,
            false,
            true};
        server.Run();
        dialogs.Clear();
        TypeAddress(server.Url("/patch.vtx"));
        // From here the request has reached the server and its reply is held, so the edit below
        // surely falls within the transfer. Release() comes after the edit and after the answer
        // has been queued.
        ASSERT_TRUE(WaitUntil([&] { return server.Requests() > 0; }));
        EXPECT_TRUE(dialogs.messages.empty()) << "nothing to save yet";

        App()->ActivatePane(2);
        QWidget* clamp = FindControl(Doc()->SetupFrame()->GetActiveView(), IDC_HH_VOLTAGE_CLAMP);
        ASSERT_NE(clamp, nullptr);
        QTest::mouseClick(clamp, Qt::LeftButton, {}, QPoint(4, clamp->height() / 2));
        ASSERT_TRUE(Doc()->IsModified());
        ASSERT_EQ(dynamic_cast<CHHData*>(Doc()->m_pData)->m_nClampMode, HH_VOLTAGE_CLAMP);

        dialogs.answers = {answer};
        server.Release();
        WaitForPane();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].startsWith("Save changes to"));
        if (answer == IDCANCEL) {
            EXPECT_EQ(Doc()->m_nModel, MODEL_HH);
            EXPECT_TRUE(Doc()->IsModified());
            EXPECT_EQ(dynamic_cast<CHHData*>(Doc()->m_pData)->m_nClampMode, HH_VOLTAGE_CLAMP);
            EXPECT_TRUE(WaitUntil([this] { return Copies().isEmpty(); }, 5000));
        } else {
            EXPECT_EQ(Doc()->m_nModel, MODEL_PATCH);
            EXPECT_FALSE(Doc()->IsModified());
            EXPECT_EQ(Doc()->GetTitle(), "Untitled");
        }
    }
}

TEST_F(HtmlPaneTest, LinkClearHtmlTakesAddressesAndFiles) {
    WriteFile(Path("notes.html"), ToBytes("<html><body>Notes page</body></html>"));
    const std::string notes = QUrl::fromLocalFile(Dir() + "/notes.html").toString().toStdString();
    const struct {
        const char* name;
        std::function<void(CDialog&)> user;
        std::string link;  // the document's link after OK
        std::string shown; // the pane's address
        std::vector<QString> messages;
    } cases[] = {
        {"a file name",
         [&](CDialog& d) { d.GetControlAs<QLineEdit>(1397)->setText(Dir() + "/notes.html"); },
         notes,
         notes,
         {}},
        {"found with Find file",
         [&](CDialog& d) {
             // Queued before the click, because the file dialog asks for its answer while the
             // click is still being handled.
             dialogs.files.push_back(Dir() + "/notes.html");
             QTest::mouseClick(d.GetControl(1003), Qt::LeftButton);
         },
         notes,
         notes,
         {}},
        {"any scheme",
         [](CDialog& d) { d.GetControlAs<QLineEdit>(1397)->setText("gopher://example.org/x"); },
         "gopher://example.org/x",
         "gopher://example.org/x",
         {}},
        {"a missing file",
         [&](CDialog& d) { d.GetControlAs<QLineEdit>(1397)->setText(Dir() + "/none.html"); },
         "",
         CHTMLView::kStartPage,
         {"Unable to find specified file"}},
        {"cleared",
         [](CDialog& d) { QTest::mouseClick(d.GetControl(311), Qt::LeftButton); },
         "",
         CHTMLView::kStartPage,
         {}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Menu(ID_MODEL_HH);
        App()->HtmlNavigate(notes); // shown in the dialog, then replaced
        dialogs.Clear();
        std::string offered;
        // Runs while the dialog is open, within the Menu() call below, so the references to this
        // round's variables are still valid. It notes the offered address before the case's action
        // can change it.
        dialogs.modalAnswers.push_back([&](CDialog& d) {
            offered = d.GetControlAs<QLineEdit>(1397)->text().toStdString();
            c.user(d);
            d.OnOK();
            return IDOK;
        });
        Menu(ID_FILE_LINK_HTML);
        EXPECT_EQ(offered, notes);
        EXPECT_EQ(dialogs.messages, c.messages);
        // With a message expected, the case's link and address are not compared.
        if (c.messages.empty()) {
            EXPECT_EQ(Doc()->m_strHtmlLink, c.link);
            EXPECT_EQ(App()->HtmlAddress(), c.shown);
        }
        EXPECT_FALSE(Doc()->IsModified());
    }
    // Cleared, the next save stores link kind 0.
    SaveAs(Path("cleared.vtx"));
    const Bytes saved = ReadFile(Path("cleared.vtx"));
    // Gives 1 + 14 + 20 = 35. The cleared case must stay last in the table, because the document
    // it leaves is the one saved here.
    const size_t kindAt = 1 + std::string("Voltaris v 4.2").size() + 5 * 4;
    ASSERT_GT(saved.size(), kindAt + 4);
    EXPECT_EQ(saved[kindAt], 0);
}

TEST_F(HtmlPaneTest, BackForwardStartPageAndTextSize) {
    WriteFile(Path("a.html"), ToBytes("<html><body>Page A</body></html>"));
    WriteFile(Path("b.html"), ToBytes("<html><body>Page B</body></html>"));
    Start();
    App()->OnViewHtml();
    TypeAddress((Dir() + "/a.html").toStdString());
    TypeAddress((Dir() + "/b.html").toStdString());
    EXPECT_TRUE(Shown().contains("Page B"));
    Menu(ID_GO_BACK);
    EXPECT_TRUE(Shown().contains("Page A"));
    Menu(ID_GO_FORWARD);
    EXPECT_TRUE(Shown().contains("Page B"));
    Menu(ID_GO_START_PAGE);
    EXPECT_EQ(App()->HtmlAddress(), CHTMLView::kStartPage);
    EXPECT_TRUE(Shown().contains("Control-Shift V"));
    // Going back from the start page leads to page B, so the start page is a step of its own in
    // the history.
    Menu(ID_GO_BACK);
    EXPECT_TRUE(Shown().contains("Page B"));

    // The size of the font really in use depends on the machine, so the test compares sizes with
    // the first one measured and expects no fixed number.
    const auto height = [this] { return QFontInfo(Browser()->font()).pixelSize(); };
    const int medium = height();
    Menu(ID_VIEW_FONTS_LARGEST);
    EXPECT_EQ(Pane()->Zoom(), 4);
    EXPECT_GT(height(), medium);
    QAction* largest = Main()->FindMenuAction(ID_VIEW_FONTS_LARGEST);
    OpenMenuOf(largest);
    EXPECT_TRUE(largest->isChecked());
    Menu(ID_VIEW_FONTS_SMALLEST);
    EXPECT_LT(height(), medium);
    Menu(ID_VIEW_FONTS_MEDIUM);
    EXPECT_EQ(height(), medium);
}

} // namespace
} // namespace apptest
