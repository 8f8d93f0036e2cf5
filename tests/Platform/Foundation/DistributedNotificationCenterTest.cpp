/*
 * Checks notifications sent over the D-Bus session bus, inside this process and to and from a
 * second one, and through a center that has no bus. Observers write what they get into a Received,
 * which the test reads after waiting. The default center is shared by the tests, so uniqueName
 * keeps them from hearing one another. To show that nothing more arrives, settle sends a marker
 * behind the posts under test and waits for it.
 */
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Platform/Foundation/LogCapture.h"
#include "PeerProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <thread>

using namespace Platform;
using FoundationTest::startPeer;

namespace {

// Keeps each notification with the thread it came on, so notifications[0] was delivered on
// threads[0]. The callback holds this, so the object must stay in place and alive while
// notifications can still come. The lists have no lock and rely on delivery on the main thread.
struct Received {
    QList<Notification> notifications;
    QList<QThread *> threads;
    NotificationCallback callback()
    {
        return [this](const Notification &n) {
            notifications.append(n);
            threads.append(QThread::currentThread());
        };
    }
};

QString uniqueName(const char *base)
{
    // The process id keeps runs on the same bus apart, and the counter keeps calls within a run
    // apart, whatever their base. If the third call in process 812 passes "own", it gives
    // Test.own.812.3.
    static int counter = 0;
    return QStringLiteral("Test.%1.%2.%3").arg(QString::fromLatin1(base)).arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Posts a marker after whatever is under test and waits for it; the bus keeps order, so any
// duplicate or stray delivery before it has arrived by then.
void settle(DistributedNotificationCenter &center, QObject &owner)
{
    const QString marker = uniqueName("marker");
    bool arrived = false;
    center.addObserver(marker, &owner, [&](const Notification &) { arrived = true; });
    // A failed ASSERT leaves only settle, not the test that called it, which goes on with its own
    // checks.
    ASSERT_TRUE(center.post(marker));
    ASSERT_TRUE(VantryTest::waitFor([&] { return arrived; }));
}

} // namespace

TEST(DistributedNotificationCenter, OwnPostsComeBackExactlyOnceOnTheMainThread)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    ASSERT_TRUE(center.isConnectedToBus());
    QObject owner;
    Received received, other;
    const QString name = uniqueName("own");
    center.addObserver(name, &owner, received.callback());
    center.addObserver(uniqueName("unrelated"), &owner, other.callback());

    // Posted from a worker to show that delivery still moves to the main thread. The join makes
    // sure the post goes out ahead of settle's marker.
    std::thread worker([&] { EXPECT_TRUE(center.post(name, {{QStringLiteral("k"), QStringLiteral("v")}})); });
    worker.join();
    settle(center, owner);

    // Exactly one: a local delivery on top of the bus echo would make two.
    ASSERT_EQ(received.notifications.size(), 1);
    EXPECT_EQ(received.notifications[0].name, name);
    // Only the name and the user info travel; there is no sender object on the receiving side.
    EXPECT_EQ(received.notifications[0].object, nullptr);
    EXPECT_EQ(received.notifications[0].userInfo.value(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(received.threads[0], QCoreApplication::instance()->thread());
    EXPECT_TRUE(other.notifications.isEmpty());
}

TEST(DistributedNotificationCenter, UserInfoKeepsItsTypesOverTheBus)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    QObject owner;
    Received received;
    const QString name = uniqueName("types");
    center.addObserver(name, &owner, received.callback());
    // One entry for each kind of value that can travel, nested ones included. The long is 2 to the
    // power of 40, or 1099511627776, which would not survive being cut to 32 bits.
    const QVariantMap info{
        {QStringLiteral("bool"), true},
        {QStringLiteral("int"), 7},
        {QStringLiteral("long"), qlonglong(1) << 40},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("text"), QStringLiteral("Zo\u00eb %@")},
        {QStringLiteral("strings"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariantList{false}}},
        {QStringLiteral("map"), QVariantMap{{QStringLiteral("inner"), QVariantMap{{QStringLiteral("n"), 1.5}}}}},
        {QStringLiteral("empty"), QVariantMap{}},
    };
    ASSERT_TRUE(center.post(name, info));
    ASSERT_TRUE(VantryTest::waitFor([&] { return !received.notifications.isEmpty(); }));

    const QVariantMap got = received.notifications[0].userInfo;
    EXPECT_EQ(got, info);
    // Comparing the maps is not enough: QVariant treats numbers of different types as equal, so an
    // int 7 that came back as a long 7 would pass. The type ids catch that.
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        EXPECT_EQ(got.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
    const QVariantList list = got.value(QStringLiteral("list")).toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[2].typeId(), QMetaType::QVariantList);
}

TEST(DistributedNotificationCenter, UserInfoThatCannotTravelIsRefusedWithALogLine)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    QObject owner;
    Received received;
    const QString name = uniqueName("refused");
    center.addObserver(name, &owner, received.callback());
    LogCapture log;

    // The nested case holds a date without a value inside a list, so the check has to look into
    // containers and go by type, not by content.
    const QList<QVariantMap> refused{
        {{QStringLiteral("date"), QDateTime::currentDateTimeUtc()}},
        {{QStringLiteral("data"), QByteArray("x")}},
        {{QStringLiteral("object"), QVariant::fromValue(&owner)}},
        {{QStringLiteral("nested"), QVariantList{QVariant::fromValue(QDateTime())}}},
    };
    for (const QVariantMap &info : refused)
        EXPECT_FALSE(center.post(name, info)) << info.firstKey().toStdString();
    EXPECT_FALSE(center.post(QString()));
    // A refused post has no echo to wait for; once the marker is back, an empty list means that
    // nothing was sent.
    settle(center, owner);

    EXPECT_TRUE(received.notifications.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Refused to post"), QtWarningMsg));
}

TEST(DistributedNotificationCenter, SignalsOfAnotherShapeAreIgnored)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    QObject owner;
    Received received;
    const QString name = uniqueName("shape");
    // An empty name observes every notification, so a bad signal would show up under any name. It
    // hears settle's marker too, hence the one entry expected below.
    center.addObserver(QString(), &owner, received.callback());

    QDBusMessage wrong = QDBusMessage::createSignal(DistributedNotificationCenter::ObjectPath, DistributedNotificationCenter::Interface,
                                                    DistributedNotificationCenter::SignalName);
    // Path, interface and signal name are the right ones. Only the arguments, a string and a
    // number, are wrong, so the receiver has to drop the signal by looking at them.
    wrong << name << 5;
    ASSERT_TRUE(QDBusConnection::sessionBus().send(wrong));
    settle(center, owner);

    ASSERT_EQ(received.notifications.size(), 1) << "only the marker";
    EXPECT_NE(received.notifications[0].name, name);
}

TEST(DistributedNotificationCenter, APostReachesAnObserverInAnotherProcess)
{
    const QString name = uniqueName("toPeer");
    auto peer = startPeer({QStringLiteral("observe"), name, QStringLiteral("10000")});
    // The peer says READY once its observer is registered. D-Bus does not keep signals for late
    // listeners, so a post made earlier would be lost and the peer would run into its timeout.
    ASSERT_TRUE(VantryTest::waitFor([&] { return peer->canReadLine(); }, 10000));
    ASSERT_EQ(peer->readLine().trimmed(), QByteArray("READY"));

    ASSERT_TRUE(DistributedNotificationCenter::defaultCenter().post(
        name, {{QStringLiteral("count"), 3}, {QStringLiteral("text"), QStringLiteral("hello")}}));

    ASSERT_TRUE(peer->waitForFinished(10000));
    EXPECT_EQ(peer->exitCode(), 0);
    const QByteArray line = peer->readLine().trimmed();
    ASSERT_TRUE(line.startsWith("RECEIVED ")) << line.toStdString();
    // Skips "RECEIVED ", eight letters and a space. The rest is JSON, which does not keep the
    // exact number type, so the count is read with toInt().
    const QVariantMap info = QJsonDocument::fromJson(line.mid(9)).object().toVariantMap();
    EXPECT_EQ(info.value(QStringLiteral("count")).toInt(), 3);
    EXPECT_EQ(info.value(QStringLiteral("text")).toString(), QStringLiteral("hello"));
}

TEST(DistributedNotificationCenter, APostOfAnotherProcessReachesObserversHere)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    QObject owner;
    Received received;
    const QString name = uniqueName("fromPeer");
    // Registered before the peer starts, because the peer posts without waiting for a sign from
    // here.
    center.addObserver(name, &owner, received.callback());

    auto peer = startPeer({QStringLiteral("post"), name, QStringLiteral("{\"who\":\"peer\",\"n\":[1,2]}")});
    ASSERT_TRUE(VantryTest::waitFor([&] { return peer->state() == QProcess::NotRunning; }, 15000));
    ASSERT_EQ(peer->exitCode(), 0);
    EXPECT_EQ(peer->readAllStandardOutput().trimmed(), QByteArray("ECHOES 1")) << "the poster hears itself once";

    ASSERT_TRUE(VantryTest::waitFor([&] { return !received.notifications.isEmpty(); }));
    const QVariantMap info = received.notifications[0].userInfo;
    EXPECT_EQ(info.value(QStringLiteral("who")).toString(), QStringLiteral("peer"));
    EXPECT_EQ(info.value(QStringLiteral("n")).toList().size(), 2);
}

TEST(DistributedNotificationCenter, WithoutABusPostsStayInTheProcess)
{
    // nullopt in place of a connection gives a center that delivers only within itself; its posts
    // still succeed.
    DistributedNotificationCenter local(std::nullopt);
    EXPECT_FALSE(local.isConnectedToBus());
    QObject owner;
    Received here, onBus;
    const QString name = uniqueName("local");
    local.addObserver(name, &owner, here.callback());
    DistributedNotificationCenter::defaultCenter().addObserver(name, &owner, onBus.callback());

    std::thread worker([&] { EXPECT_TRUE(local.post(name, {{QStringLiteral("k"), 1}})); });
    worker.join();
    ASSERT_TRUE(VantryTest::waitFor([&] { return !here.notifications.isEmpty(); }));
    // Run on the default center, where a leaked post would have arrived ahead of the marker.
    settle(DistributedNotificationCenter::defaultCenter(), owner);

    EXPECT_EQ(here.notifications.size(), 1);
    EXPECT_EQ(here.threads[0], QCoreApplication::instance()->thread());
    EXPECT_EQ(here.notifications[0].userInfo.value(QStringLiteral("k")), 1);
    EXPECT_TRUE(onBus.notifications.isEmpty());
}

TEST(DistributedNotificationCenter, ObserversEndWithTheirOwner)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    // Owns the marker's observer in settle, since the other owner is gone by then.
    QObject keeper;
    auto owner = std::make_unique<QObject>();
    Received gone;
    const QString name = uniqueName("owner");
    center.addObserver(name, owner.get(), gone.callback());
    // Destroyed before the post, while gone lives on, so a delivery that should not happen would
    // be recorded and fail the check.
    owner.reset();

    ASSERT_TRUE(center.post(name));
    settle(center, keeper);
    EXPECT_TRUE(gone.notifications.isEmpty());
}
