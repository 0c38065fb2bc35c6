// The automation methods on the session bus, called as another program would.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>

#include "platform/ui/IdleDriver.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

constexpr const char* kService = "org.voltaris.Voltaris";
constexpr const char* kClientName = "voltaris-test-client";

// The server answers from this very event loop: the call goes out on a
// connection of its own and the loop turns until the reply is back.
QDBusMessage CallDocument(QDBusConnection& client, const QString& method,
                          const QVariantList& args = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, "/Document", "org.voltaris.Document", method);
    call.setArguments(args);
    QDBusPendingCall pending = client.asyncCall(call, 10000);
    QElapsedTimer clock;
    clock.start();
    while (!pending.isFinished() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pending.reply();
}

// Turns the event loop until the changes the calls made have all run.
void SettleChanges() {
    QElapsedTimer clock;
    clock.start();
    while (OutsideChanges::Waiting() > 0 && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST_F(AppTest, AutomationLoadsFilesAndRunsOverTheSessionBus) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) GTEST_SKIP() << "no session bus: run under dbus-run-session";

    // A network document as the program writes it.
    const std::string path = Path("remote.vtx");
    Start();
    Doc()->SetModel(MODEL_NETWORK);
    ASSERT_TRUE(Doc()->OnSaveDocument(path));
    Doc()->SetModel(MODEL_HH);
    QDBusConnectionInterface* bus = session.interface();
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(bus->isServiceRegistered(kService).value());
    EXPECT_EQ(bus->serviceOwner(kService).value(), session.baseService());

    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClientName);
    ASSERT_TRUE(client.isConnected());

    const QDBusMessage loaded = CallDocument(client, "FileLoad", {QString::fromStdString(path)});
    ASSERT_EQ(loaded.type(), QDBusMessage::ReplyMessage) << loaded.errorMessage().toStdString();
    SettleChanges();
    ASSERT_EQ(loaded.arguments().size(), 1);
    EXPECT_EQ(loaded.signature(), "q");
    EXPECT_EQ(loaded.arguments()[0].toUInt(), 0u);
    EXPECT_EQ(Doc()->m_nModel, MODEL_NETWORK);
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Network model - remote.vtx");

    {
        ASSERT_EQ(g_nRunState, RUN_IDLE);
        const QDBusMessage ran = CallDocument(client, "ResultsRun");
        ASSERT_EQ(ran.type(), QDBusMessage::ReplyMessage) << ran.errorMessage().toStdString();
        // The run starts from the event loop; the change queued right after
        // it keeps the idle steps resting, so the run is seen going.
        std::unique_ptr<ModalState::ModalScope> rests;
        OutsideChanges::RunWhenSafe(
            [&rests] { rests = std::make_unique<ModalState::ModalScope>(); });
        QElapsedTimer clock;
        clock.start();
        while (!rests && clock.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(g_nRunState, RUN_RUNNING);
        EXPECT_EQ(Main()->ActiveFrame(), Doc()->ResultsFrame());
        rests.reset();

        const QDBusMessage cleared = CallDocument(client, "ResultsClear");
        ASSERT_EQ(cleared.type(), QDBusMessage::ReplyMessage)
            << cleared.errorMessage().toStdString();
        SettleChanges();
        EXPECT_EQ(g_nRunState, RUN_IDLE);
    }
    EXPECT_TRUE(dialogs.messages.empty());
    QDBusConnection::disconnectFromBus(kClientName);
}

// A load that fails answers the caller first; the message comes after, in
// the event loop, so a script is not held up behind a box nobody clicks.
TEST_F(AppTest, AutomationFileLoadAnswersBeforeItsMessage) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) GTEST_SKIP() << "no session bus: run under dbus-run-session";
    const std::string path = Path("broken.vtx");
    WriteFile(path, Cat({{6}, ToBytes("junk"), {0x00, 0x01}}));
    Start();
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClientName);
    ASSERT_TRUE(client.isConnected());

    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, "/Document", "org.voltaris.Document", "FileLoad");
    call.setArguments({QString::fromStdString(path)});
    QDBusPendingCall pending = client.asyncCall(call, 10000);
    // The box "waits for the user": it turns the event loop, as a modal box
    // does, and notes whether the caller already had its answer.
    std::vector<bool> answeredFirst;
    DialogSeam seam;
    seam.messageBox = [&](const QString& text, const QString&, UINT) {
        dialogs.messages.push_back(text);
        QElapsedTimer clock;
        clock.start();
        while (!pending.isFinished() && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        answeredFirst.push_back(pending.isFinished());
        return IDOK;
    };
    DialogSeam* previous = Dialogs::SetSeam(&seam);
    QElapsedTimer clock;
    clock.start();
    while ((!pending.isFinished() || answeredFirst.empty()) && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Dialogs::SetSeam(previous);

    const QDBusMessage reply = pending.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toUInt(), 0u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Parameter file not recognized - version reports: junk.");
    EXPECT_EQ(answeredFirst, std::vector<bool>{true});
    QDBusConnection::disconnectFromBus(kClientName);
}

} // namespace
} // namespace apptest
