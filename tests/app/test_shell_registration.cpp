// The shell registration in a scratch data folder, and a second start on a
// document handing it to the first over the session bus.
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <thread>

#include "app/ShellRegistration.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

// A file that cannot be opened reads as empty, so the checks on its contents fail as they would
// for a missing text.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The path always stands in double quotes with %f outside them, since a field code inside quotes
// is not reliably expanded. A space needs only the quotes. A $ or a quote gets two backslashes in
// the file: the quoting rule asks for one, and the entry's string escaping doubles it. A % is
// doubled because a single one would start a field code.
TEST(ShellRegistration, ExecLineQuotesTheProgram) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/voltaris", "\"/usr/bin/voltaris\" %f"},
        {"/opt/my apps/voltaris", "\"/opt/my apps/voltaris\" %f"},
        {"/opt/$x/\"v\"", "\"/opt/\\\\$x/\\\\\"v\\\\\"\" %f"},
        {"/opt/100%/v", "\"/opt/100%%/v\" %f"},
    };
    for (const auto& [program, exec] : cases)
        EXPECT_EQ(DesktopExecLine(program), exec) << program;
}

// Three registrations run on one scratch folder, each judged against what the one before left
// there. The returned list names the files written, and its order counts in the comparisons.
TEST(ShellRegistration, WritesWhatIsMissingOrDifferentOnly) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString data = home.path();
    const QString desktop = data + "/applications/voltaris.desktop";
    const QString mime = data + "/mime/packages/voltaris.xml";
    const QString icon = data + "/icons/hicolor/48x48/apps/voltaris.png";

    EXPECT_EQ(RegisterShellFileTypes(data, "/opt/voltaris/bin/voltaris"),
              (QStringList{desktop, mime, icon}));
    const QByteArray entry = Contents(desktop);
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/voltaris/bin/voltaris\" %f\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-voltaris-document;\n"));
    EXPECT_TRUE(entry.contains("\nIcon=voltaris\n"));
    const QByteArray type = Contents(mime);
    EXPECT_TRUE(type.contains("<mime-type type=\"application/x-voltaris-document\">"));
    EXPECT_TRUE(type.contains("<comment>Voltaris Document</comment>"));
    EXPECT_TRUE(type.contains("<glob pattern=\"*.vtx\"/>"));
    EXPECT_FALSE(QImage(icon).isNull());
    // The globs2 file is generated by that tool from the packages folder, so it can be expected
    // only where the tool is installed.
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        // The database knows the type once refreshed.
        EXPECT_TRUE(
            Contents(data + "/mime/globs2").contains("application/x-voltaris-document:*.vtx"));
    }

    EXPECT_TRUE(RegisterShellFileTypes(data, "/opt/voltaris/bin/voltaris").isEmpty())
        << "all in place";
    // Another program path rewrites the entry alone; a damaged icon is mended.
    QFile damaged(icon);
    // Opening for writing truncates the icon, leaving one byte that is no picture. Closing it
    // flushes that byte to disk before the next registration looks at the file.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("x");
    damaged.close();
    EXPECT_EQ(RegisterShellFileTypes(data, "/usr/bin/voltaris"), (QStringList{desktop, icon}));
    EXPECT_TRUE(Contents(desktop).contains("\nExec=\"/usr/bin/voltaris\" %f\n"));
}

TEST_F(AppTest, StartRegistersInTheUsersDataFolder) {
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    ASSERT_FALSE(data.isEmpty());
    ASSERT_NE(data, QDir::homePath() + "/.local/share") << "tests keep out of the real home";
    // An entry left by an earlier start in this folder would let the check below pass even if this
    // start wrote nothing.
    QFile::remove(data + "/applications/voltaris.desktop");
    Start();
    const QByteArray entry = Contents(data + "/applications/voltaris.desktop");
    EXPECT_TRUE(entry.contains(DesktopExecLine(QCoreApplication::applicationFilePath()).toUtf8()));
}

TEST_F(AppTest, SecondStartOnADocumentHandsItToTheFirst) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus: run under dbus-run-session";
    const std::string doc = Path("handed.vtx");
    Start();
    Menu(ID_MODEL_PATCH);
    SaveAs(doc);
    // Moves the first instance off the saved model, so that finding MODEL_PATCH at the end shows
    // the file was opened again.
    Menu(ID_MODEL_HH);

    // The program itself, as a file manager starts it; this process answers
    // its call from the event loop while waiting.
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(VOLTARIS_PROGRAM, {QString::fromStdString(doc)});
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    // A blocking wait for the process would stop this event loop, leaving the second start's bus
    // call unanswered. The clock bounds the wait at 60 seconds.
    while (second.state() != QProcess::NotRunning && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Fatal on failure, because the exit code means nothing while the process still runs.
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second start ends once it handed over";
    EXPECT_EQ(second.exitCode(), 0);
    // No events are processed after the loop, so the document must already be open here by the
    // time the second process has ended.
    EXPECT_EQ(Doc()->m_nModel, MODEL_PATCH);
    EXPECT_EQ(Doc()->GetPathName(), doc);
}

} // namespace
} // namespace apptest
