// Against FakeNotificationServer on this test's own session bus.
#include "Platform/UserNotifications/FreedesktopNotificationCenter.h"
#include "Platform/UserNotifications/SimulatedNotificationCenter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <memory>

using namespace Platform;

namespace {

// These tests drive FreedesktopNotificationCenter over a real session bus. A request goes through
// add() to the FakeServer process, the test reads back over the control path what arrived, and
// commands to the same path make the server emit signals whose answers end up in
// RecordingDelegate. Signals arrive on their own time, so a test waits for an answer it expects
// and calls settle() before it claims that no further one came. Most tests start the server before
// the centre; the permission test reverses this to see a centre without a server.
const QString kCategory = QStringLiteral("info.norvaxel.Vantry2.callEnded");

// Responses stay in the order they arrived. settle() takes its own out again, so what remains was
// caused by the test.
struct RecordingDelegate : UserNotificationCenterDelegate {
    QList<NotificationResponse> responses;
    void didReceiveResponse(const NotificationResponse &response) override { responses.append(response); }
};

bool serverRegistered()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(FreedesktopNotificationCenter::ServiceName);
}

// Owns the server process: stdin and stdout carry its start and end, the bus carries the test's
// commands.
class FakeServer {
public:
    explicit FakeServer(const QString &capabilities)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/FakeNotificationServer"));
        m_process.setArguments({capabilities});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        // The wait also ends when the process exits, for instance because the bus name was taken;
        // the line is then empty and the server counts as not ready.
        VantryTest::waitFor([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 10000);
        m_ready = QString::fromUtf8(m_process.readLine()).trimmed() == QLatin1String("ready");
    }

    ~FakeServer()
    {
        // End of input is what makes the server quit; the kill is for one that has not done so
        // within 3 s.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
        // The bus may release the name a moment after the process is gone. Without this wait the
        // next server could fail to register it.
        VantryTest::waitFor([] { return !serverRegistered(); });
    }

    bool isReady() const { return m_ready; }

    QJsonArray calls() const
    {
        const QDBusMessage reply = control(QStringLiteral("Calls"), {});
        // A failed call ends as an empty array: value(0) accepts a missing argument, and an error
        // text does not parse as JSON.
        return QJsonDocument::fromJson(reply.arguments().value(0).toString().toUtf8()).array();
    }
    QJsonArray notifyCalls() const
    {
        QJsonArray notifies;
        for (const QJsonValue &call : calls())
            if (call[QStringLiteral("method")] == QLatin1String("Notify"))
                notifies.append(call);
        return notifies;
    }
    // The list must not be empty, so this is for use after a successful add(). After a replacement
    // it is the id that was used again.
    uint lastId() const { return uint(notifyCalls().last()[QStringLiteral("id")].toInteger()); }

    void invokeAction(uint id, const QString &key) const { control(QStringLiteral("InvokeAction"), {id, key}); }
    void close(uint id, uint reason) const { control(QStringLiteral("Close"), {id, reason}); }
    void sendActivationToken(uint id, const QString &token) const { control(QStringLiteral("SendActivationToken"), {id, token}); }

private:
    static QDBusMessage control(const QString &method, const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(FreedesktopNotificationCenter::ServiceName, QStringLiteral("/control"),
                                                           QStringLiteral("info.norvaxel.test.FakeNotifications"), method);
        call.setArguments(arguments);
        // When this returns, the server has carried out the command. Block runs no event loop, so
        // signals sent meanwhile reach the centre during a later wait.
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    }

    QProcess m_process;
    bool m_ready = false;
};

NotificationCategory callEnded(NotificationCategory::Options options = NotificationCategory::Option::None)
{
    // The order matters: the buttons are expected at the server in this sequence, after the
    // default action.
    return {kCategory,
            {{QStringLiteral("createTaskForCall"), QStringLiteral("Create Time Entry"), NotificationAction::Option::Foreground},
             {QStringLiteral("reportFalsePositive"), QStringLiteral("Report False Positive"), {}},
             {QStringLiteral("doNotAskAgain"), QStringLiteral("Don’t Ask Again"), {}}},
            options};
}

NotificationRequest request(const QString &identifier)
{
    // The tags in the title and the ampersand in the subtitle show which fields are escaped and
    // for which server.
    NotificationRequest r;
    r.identifier = identifier;
    r.content.title = QStringLiteral("Zoom call has ended (5 min): <b>Weekly</b>");
    r.content.subtitle = QStringLiteral("Meetings & calls");
    r.content.body = QStringLiteral("Click here to record time for this call.");
    r.content.categoryIdentifier = kCategory;
    r.content.userInfo = {{QStringLiteral("bundleIdentifier"), QStringLiteral("us.zoom.xos")}};
    return r;
}

class FreedesktopNotificationCenterTest : public ::testing::Test {
protected:
    void start(const QString &capabilities = QStringLiteral("actions,body"))
    {
        // A second call needs server.reset() first: the new process starts before the assignment
        // would end the old one, and both cannot own the name.
        server = std::make_unique<FakeServer>(capabilities);
        ASSERT_TRUE(server->isReady());
    }

    void makeCenter(NotificationCategory::Options options = NotificationCategory::Option::None)
    {
        FreedesktopNotificationCenter::Options o;
        o.applicationName = QStringLiteral("VantryHelper");
        o.iconName = QStringLiteral("vantry");
        o.desktopEntry = QStringLiteral("info.norvaxel.VantryHelper");
        center = std::make_unique<FreedesktopNotificationCenter>(o);
        // Categories are set before any request is added, because a request only names its
        // category and the buttons come from there.
        center->setNotificationCategories({callEnded(options)});
        center->setDelegate(&delegate);
    }

    // Adds and waits for the server's answer.
    std::optional<QString> add(const NotificationRequest &r)
    {
        // A flag of its own is needed because success is reported as no error, which is also what
        // error holds before the answer.
        bool answered = false;
        std::optional<QString> error;
        center->add(r, [&](const std::optional<QString> &e) {
            answered = true;
            error = e;
        });
        EXPECT_TRUE(VantryTest::waitFor([&] { return answered; }));
        return error;
    }

    // Shows a notification and lets the server answer on it after a marker notification, so
    // that everything sent before has arrived when the marker's answer has.
    void settle()
    {
        // The bus keeps the order of messages between one sender and one receiver, so the marker's
        // answer comes behind all earlier signals. A new number each time keeps one marker from
        // replacing another.
        const QString marker = QStringLiteral("marker-%1").arg(++markers);
        ASSERT_EQ(add(request(marker)), std::nullopt);
        // Counted after add(), so answers that came in during that wait are not taken for the
        // marker's.
        const qsizetype before = delegate.responses.size();
        server->invokeAction(server->lastId(), NotificationResponse::DefaultActionIdentifier);
        ASSERT_TRUE(VantryTest::waitFor([&] { return delegate.responses.size() > before; }));
        // If a late answer to an earlier signal ended the wait, it is caught here and not removed
        // in the marker's place.
        ASSERT_EQ(delegate.responses.last().notification.identifier(), marker);
        // Leaves only the test's own answers. The click has also taken the marker off the
        // delivered list, which a test that counts that list depends on.
        delegate.responses.removeLast();
    }

    // Declared first and so destroyed last: the centre, which was given its address, goes before
    // it.
    RecordingDelegate delegate;
    std::unique_ptr<FakeServer> server;
    std::unique_ptr<FreedesktopNotificationCenter> center;
    int markers = 0;
};

} // namespace

TEST_F(FreedesktopNotificationCenterTest, PermissionIsGrantedOnlyWhileTheServerAnswers)
{
    makeCenter();
    const auto ask = [&] {
        // An optional tells "not answered yet" from "refused"; with a plain bool the wait could
        // not.
        std::optional<bool> granted;
        center->requestAuthorization(UserNotificationCenter::AuthorizationOption::Alert,
                                     [&](bool g, const std::optional<QString> &) { granted = g; });
        EXPECT_TRUE(VantryTest::waitFor([&] { return granted.has_value(); }));
        return granted.value_or(false);
    };
    // No server runs yet, so permission is refused, and adding a notification must report an
    // error.
    EXPECT_FALSE(ask());
    EXPECT_EQ(center->lastKnownAuthorizationStatus(), UserNotificationCenter::AuthorizationStatus::Denied);
    EXPECT_TRUE(add(request(QStringLiteral("nobody"))).has_value());

    start(QStringLiteral("actions,body,sound"));
    // The same centre is asked again, so an earlier refusal must not stick once a server has
    // appeared.
    EXPECT_TRUE(ask());
    EXPECT_EQ(center->capabilities(), (QStringList{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("sound")}));
}

TEST_F(FreedesktopNotificationCenterTest, NotifySendsTheTextsButtonsAndHints)
{
    start(QStringLiteral("actions,body,body-markup"));
    makeCenter();
    // This request has a sound and the next has none, which is what the two sets of hints are
    // compared for.
    NotificationRequest loud = request(QStringLiteral("loud"));
    loud.content.sound = NotificationSound::defaultSound();
    ASSERT_EQ(add(loud), std::nullopt);
    ASSERT_EQ(add(request(QStringLiteral("silent"))), std::nullopt);

    const QJsonArray calls = server->notifyCalls();
    ASSERT_EQ(calls.size(), 2);
    const QJsonObject first = calls.at(0).toObject();
    // The unique name of this process's shared session connection, which shows that the centre
    // sends on it.
    EXPECT_EQ(first[QStringLiteral("sender")].toString(), QDBusConnection::sessionBus().baseService());
    EXPECT_EQ(first[QStringLiteral("appName")].toString(), QStringLiteral("VantryHelper"));
    EXPECT_EQ(first[QStringLiteral("icon")].toString(), QStringLiteral("vantry"));
    EXPECT_EQ(first[QStringLiteral("replacesId")].toInteger(), 0);
    // The summary is plain text by definition; the body is read as markup by this server.
    EXPECT_EQ(first[QStringLiteral("summary")].toString(), QStringLiteral("Zoom call has ended (5 min): <b>Weekly</b>"));
    // Notify has one body field, so subtitle and body are joined by a line break. The ampersand is
    // escaped because this server announced body-markup.
    EXPECT_EQ(first[QStringLiteral("body")].toString(), QStringLiteral("Meetings &amp; calls\nClick here to record time for this call."));
    // Keys and labels alternate. The first pair stands for a click on the notification itself; the
    // other three come from the category.
    EXPECT_EQ(first[QStringLiteral("actions")].toArray(),
              QJsonArray::fromStringList({QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("createTaskForCall"),
                                          QStringLiteral("Create Time Entry"), QStringLiteral("reportFalsePositive"),
                                          QStringLiteral("Report False Positive"), QStringLiteral("doNotAskAgain"),
                                          QStringLiteral("Don’t Ask Again")}));
    // -1 leaves the time of expiry to the server.
    EXPECT_EQ(first[QStringLiteral("expire")].toInt(), -1);
    const QJsonObject hints = first[QStringLiteral("hints")].toObject();
    EXPECT_EQ(hints[QStringLiteral("desktop-entry")].toString(), QStringLiteral("QString:info.norvaxel.VantryHelper"));
    // The hint must be a byte. Its value 1, normal urgency, is recorded as the character with that
    // code, not as the digit.
    EXPECT_EQ(hints[QStringLiteral("urgency")].toString(), QStringLiteral("uchar:\x01"));
    EXPECT_EQ(hints[QStringLiteral("sound-name")].toString(), QStringLiteral("QString:message-new-instant"));
    EXPECT_FALSE(hints.contains(QStringLiteral("suppress-sound")));
    // userInfo stays in the process.
    EXPECT_FALSE(QJsonDocument(first).toJson().contains("us.zoom.xos"));

    const QJsonObject silent = calls.at(1).toObject().value(QStringLiteral("hints")).toObject();
    // A request without sound has to say so, since leaving out the sound name alone would let the
    // server play its own.
    EXPECT_EQ(silent[QStringLiteral("suppress-sound")].toString(), QStringLiteral("bool:true"));
    EXPECT_FALSE(silent.contains(QStringLiteral("sound-name")));
}

TEST_F(FreedesktopNotificationCenterTest, AServerWithoutActionsOrMarkupGetsPlainNotifications)
{
    start(QStringLiteral("body"));
    makeCenter();
    ASSERT_EQ(add(request(QStringLiteral("plain"))), std::nullopt);
    const QJsonObject call = server->notifyCalls().at(0).toObject();
    EXPECT_TRUE(call[QStringLiteral("actions")].toArray().isEmpty());
    // The ampersand stays as it is: without body-markup the server would show an escaped one
    // literally.
    EXPECT_EQ(call[QStringLiteral("body")].toString(), QStringLiteral("Meetings & calls\nClick here to record time for this call."));
}

TEST_F(FreedesktopNotificationCenterTest, ActionsAndClicksAreAnsweredOnceWithTheTokenAndUserInfo)
{
    start();
    makeCenter();
    ASSERT_EQ(add(request(QStringLiteral("call-1"))), std::nullopt);
    const uint id = server->lastId();
    // The token travels in a signal of its own ahead of the action, so the centre has to keep it
    // until the action arrives.
    server->sendActivationToken(id, QStringLiteral("token-42"));
    server->invokeAction(id, QStringLiteral("createTaskForCall"));
    // Servers close a notification after its action; that close is no second answer.
    server->close(id, 2);
    ASSERT_TRUE(VantryTest::waitFor([&] { return !delegate.responses.isEmpty(); }));
    // The wait above ends with the first answer. Only after this has the close arrived too, so
    // that a count of 1 means something.
    settle();
    ASSERT_EQ(delegate.responses.size(), 1);
    // A reference into the list, good only until another response is appended; it is not used
    // after the next add().
    const NotificationResponse &response = delegate.responses.at(0);
    EXPECT_EQ(response.actionIdentifier, QStringLiteral("createTaskForCall"));
    EXPECT_EQ(response.activationToken, QStringLiteral("token-42"));
    EXPECT_EQ(response.notification.request.content.userInfo.value(QStringLiteral("bundleIdentifier")), QStringLiteral("us.zoom.xos"));
    EXPECT_TRUE(center->deliveredNotifications().isEmpty());

    ASSERT_EQ(add(request(QStringLiteral("call-2"))), std::nullopt);
    server->invokeAction(server->lastId(), NotificationResponse::DefaultActionIdentifier);
    // The first response is still in the list, so the second makes two.
    ASSERT_TRUE(VantryTest::waitFor([&] { return delegate.responses.size() == 2; }));
    EXPECT_TRUE(delegate.responses.at(1).isDefaultAction());
    EXPECT_EQ(delegate.responses.at(1).notification.identifier(), QStringLiteral("call-2"));
}

TEST_F(FreedesktopNotificationCenterTest, ClosingAnswersWithDismissOnlyWhenTheUserClosedIt)
{
    start();
    // This option asks for dismissals to be reported as responses.
    makeCenter(NotificationCategory::Option::CustomDismissAction);
    ASSERT_EQ(add(request(QStringLiteral("dismissed"))), std::nullopt);
    const uint dismissed = server->lastId();
    ASSERT_EQ(add(request(QStringLiteral("expired"))), std::nullopt);
    const uint expired = server->lastId();
    // Reason 1 means expired and 2 dismissed by the user. The expiry goes first, so if it were
    // reported it would be response 0 and the checks below would fail.
    server->close(expired, 1);
    server->close(dismissed, 2);
    ASSERT_TRUE(VantryTest::waitFor([&] { return !delegate.responses.isEmpty(); }));
    settle();
    ASSERT_EQ(delegate.responses.size(), 1);
    EXPECT_TRUE(delegate.responses.at(0).isDismissal());
    EXPECT_EQ(delegate.responses.at(0).notification.identifier(), QStringLiteral("dismissed"));
    // Both are gone from the list, although only one of them was answered.
    EXPECT_TRUE(center->deliveredNotifications().isEmpty());
}

TEST_F(FreedesktopNotificationCenterTest, SignalsFromOthersAndForOtherNotificationsAreIgnored)
{
    start();
    makeCenter();
    ASSERT_EQ(add(request(QStringLiteral("mine"))), std::nullopt);
    const uint id = server->lastId();

    // Another client on the bus sends a look-alike of the server's signal.
    QDBusConnection impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    // A separate connection has its own unique name, and this is all that sets the forged signal
    // apart from a real one.
    ASSERT_TRUE(impostor.isConnected());
    QDBusMessage forged = QDBusMessage::createSignal(FreedesktopNotificationCenter::ObjectPath, FreedesktopNotificationCenter::Interface,
                                                     QStringLiteral("ActionInvoked"));
    // Id and key are both valid, so the signal would count as an answer if its sender were not
    // checked.
    forged << id << QStringLiteral("doNotAskAgain");
    ASSERT_TRUE(impostor.send(forged));
    // A round trip on the impostor's connection: the forged signal has reached the bus by now.
    impostor.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
                  QDBus::Block, 5000);
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));

    // The real server answers for notifications of other applications and with unknown keys.
    server->invokeAction(id + 1000, QStringLiteral("createTaskForCall"));
    // Here the id is right and the key is not among the category's; in the call before, the key
    // was known and the id was not.
    server->invokeAction(id, QStringLiteral("rm -rf"));
    settle();
    EXPECT_TRUE(delegate.responses.isEmpty());
    // Ignoring a signal also means that it does not take the notification off the list.
    ASSERT_EQ(center->deliveredNotifications().size(), 1);
    EXPECT_EQ(center->deliveredNotifications().at(0).identifier(), QStringLiteral("mine"));
}

TEST_F(FreedesktopNotificationCenterTest, ReplacingAndWithdrawingUseTheServersIds)
{
    start();
    makeCenter();
    ASSERT_EQ(add(request(QStringLiteral("same"))), std::nullopt);
    const uint id = server->lastId();
    NotificationRequest second = request(QStringLiteral("same"));
    second.content.title = QStringLiteral("second");
    ASSERT_EQ(add(second), std::nullopt);
    // The second request has the same identifier, so it must carry the id that the server gave the
    // first.
    EXPECT_EQ(server->notifyCalls().at(1)[QStringLiteral("replacesId")].toInteger(), id);
    EXPECT_EQ(center->deliveredNotifications().size(), 1);

    center->removeDeliveredNotifications({QStringLiteral("same")});
    // Removal offers no callback here, so the test watches the server's record until the close
    // request is its last entry.
    ASSERT_TRUE(VantryTest::waitFor([&] {
        const QJsonArray calls = server->calls();
        return !calls.isEmpty() && calls.last()[QStringLiteral("method")] == QLatin1String("CloseNotification");
    }));
    EXPECT_EQ(server->calls().last()[QStringLiteral("id")].toInteger(), id);
    // A late action for the withdrawn notification is no answer.
    server->invokeAction(id, QStringLiteral("createTaskForCall"));
    // The server also answered the withdrawal with a NotificationClosed of reason 3. That signal
    // has arrived by now as well and must not count as an answer.
    settle();
    EXPECT_TRUE(delegate.responses.isEmpty());
}

TEST_F(FreedesktopNotificationCenterTest, ARestartedServerTakesTheShownNotificationsWithIt)
{
    start();
    makeCenter();
    ASSERT_EQ(add(request(QStringLiteral("before"))), std::nullopt);
    // The destructor returns once the bus name is free, so the centre can learn of the loss before
    // the next server starts.
    server.reset();
    ASSERT_TRUE(VantryTest::waitFor([&] { return center->deliveredNotifications().isEmpty(); }));
    start();
    ASSERT_EQ(add(request(QStringLiteral("after"))), std::nullopt);
    // The new server counts its ids from 1 again, so an id kept from the old one could name an
    // unrelated notification.
    EXPECT_EQ(server->notifyCalls().at(0)[QStringLiteral("replacesId")].toInteger(), 0);
}

TEST(UserNotificationCenterCurrent, IsTheDesktopsUnlessATestInstalledAnother)
{
    UserNotificationCenter &desktop = UserNotificationCenter::current();
    // The pointer form of the cast gives null for another type, so a wrong centre fails the check
    // instead of throwing.
    EXPECT_NE(dynamic_cast<FreedesktopNotificationCenter *>(&desktop), nullptr);
    {
        // The inner scope destroys this centre while it is still installed; afterwards current()
        // must give the same desktop object as before, compared by address.
        SimulatedNotificationCenter simulated;
        UserNotificationCenter::setCurrent(&simulated);
        EXPECT_EQ(&UserNotificationCenter::current(), &simulated);
    }
    // A destroyed centre is never left installed.
    EXPECT_EQ(&UserNotificationCenter::current(), &desktop);
}
