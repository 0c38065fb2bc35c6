#pragma once
// The application fixture with the document served on the session bus, and
// a client that calls it as a script does: the call is answered from
// whatever event loop runs (a dialog's, a menu's). Skipped without a
// session bus (run under dbus-run-session).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>

#include "tests/support/AppFixture.h"

namespace apptest {

class BusTest : public AppTest {
protected:
    static constexpr const char* kBusClientName = "voltaris-bus-client";

    void SetUp() override {
        AppTest::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus: run under dbus-run-session";
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus(kBusClientName);
        AppTest::TearDown();
    }

    // Calls `method` of the document without waiting for the answer.
    static QDBusPendingCall Call(const QString& method, const QVariantList& args = {}) {
        QDBusConnection client =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, kBusClientName);
        QDBusMessage call = QDBusMessage::createMethodCall("org.voltaris.Voltaris", "/Document",
                                                           "org.voltaris.Document", method);
        call.setArguments(args);
        return client.asyncCall(call, 10000);
    }
    // Turns the event loop until the call is answered (at most 15 s, a
    // fault, not a timing); whether the answer is a reply.
    static bool Answered(const QDBusPendingCall& call) {
        QDBusPendingCall c = call;
        return QTest::qWaitFor([&c] { return c.isFinished(); }, 15000) &&
               c.reply().type() == QDBusMessage::ReplyMessage;
    }
};

} // namespace apptest
