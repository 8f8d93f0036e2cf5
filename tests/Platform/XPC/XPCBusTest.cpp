/*
 * Sends detail requests from XPCConnection over the session bus, to the extraction service that
 * the bus starts and to listeners living in the test process itself. Each test hands getDetails a
 * callback that appends to an Answers vector, then lets VantryTest::waitFor run until the answer
 * shows up, so answers are counted as well as compared. An absent service, a missed time-out and a
 * refused record class all reach the client as nullopt. The last test therefore repeats its
 * refused request as a raw bus message to see the error behind it.
 */
#include "Platform/Foundation/Scheduler.h"
#include "Platform/XPC/DBusXPCTransport.h"
#include "Platform/XPC/XPCConnection.h"
#include "Platform/XPC/XPCServiceListener.h"
#include "Platform/XPC/XPCWireValue.h"
#include "VantryInfoExtractorService/Service/InfoExtractorServiceAddress.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <vector>

using namespace Platform;

namespace {

// No process has this identifier: the service answers such a request with the record unchanged.
constexpr int noSuchProcess = 0x7ffffff0;

QVariantMap sampleRecord(const QString &title)
{
    return {{QStringLiteral("class"), QStringLiteral("VQActivityDetails")},
            {QStringLiteral("windowTitle"), title},
            {QStringLiteral("documentPath"), QStringLiteral("/home/a/report.odt")},
            {QStringLiteral("pathComponents"), QStringList{QStringLiteral("Work"), QStringLiteral("Reports")}},
            {QStringLiteral("privateActivity"), true},
            {QStringLiteral("automationConsentState"), qint64(1)},
            {QStringLiteral("noInfoExtractorFound"), false}};
}

struct Answers {
    // One entry per run of the callback: an empty vector means no answer yet, an entry holding
    // nullopt means the request failed.
    std::vector<std::optional<QVariantMap>> received;
    XPCDetailsCallback callback()
    {
        // The callback keeps a bare pointer to this object, which must stay in place until the
        // answer has come.
        return [this](std::optional<QVariantMap> reply) { received.push_back(std::move(reply)); };
    }
};

// One test listens at this address as it is; the other extends the service name of a copy, so the
// two do not share a bus name.
const XPCServiceAddress testAddress{QStringLiteral("info.norvaxel.Test.XPCBus"), QStringLiteral("/info/norvaxel/Test/XPCBus"),
                                    QStringLiteral("info.norvaxel.Test.XPCBusProtocol")};

} // namespace

TEST(XPCBus, TheServiceIsStartedOnDemandAndAnswersEveryClientOnce)
{
    XPCConnection first(infoExtractorServiceAddress());
    XPCConnection second(infoExtractorServiceAddress());
    // Only the first client is restricted to a record class, so both settings run against the same
    // service.
    first.setAllowedRecordClass(QStringLiteral("VQActivityDetails"));
    Answers a, b;
    first.getDetails(sampleRecord(QStringLiteral("First")), noSuchProcess, Milliseconds(10'000), a.callback());
    second.getDetails(sampleRecord(QStringLiteral("Second")), noSuchProcess, Milliseconds(10'000), b.callback());

    // The wait outlasts the 10 seconds each call is given, so a call that times out still adds its
    // entry and fails below as nullopt, not here as silence.
    ASSERT_TRUE(VantryTest::waitFor([&] { return !a.received.empty() && !b.received.empty(); }, 15'000));
    // The condition cannot hold, so this spends the full 100 ms and gives a duplicate answer time
    // to arrive before the sizes are checked.
    VantryTest::waitFor([] { return false; }, 100);
    ASSERT_EQ(a.received.size(), 1u);
    ASSERT_EQ(b.received.size(), 1u);
    ASSERT_TRUE(a.received[0]);
    ASSERT_TRUE(b.received[0]);
    EXPECT_EQ(*a.received[0], sampleRecord(QStringLiteral("First")));
    EXPECT_EQ(*b.received[0], sampleRecord(QStringLiteral("Second")));
    // The wire keeps the value types the record codec relies on.
    EXPECT_EQ(a.received[0]->value(QStringLiteral("pathComponents")).userType(), QMetaType::QStringList);
    // QVariant compares numbers by value across types, so the map comparison above would also
    // accept a plain int 1 here. Only the type check tells the two apart.
    EXPECT_EQ(a.received[0]->value(QStringLiteral("automationConsentState")).userType(), QMetaType::LongLong);
    EXPECT_EQ(a.received[0]->value(QStringLiteral("privateActivity")).userType(), QMetaType::Bool);
}

TEST(XPCBus, AServiceThatIsNotThereAnswersNullopt)
{
    XPCConnection client(XPCServiceAddress{QStringLiteral("info.norvaxel.Test.Absent"), QStringLiteral("/info/norvaxel/Test/Absent"),
                                           QStringLiteral("info.norvaxel.Test.AbsentProtocol")});
    Answers answers;
    client.getDetails(sampleRecord(QStringLiteral("x")), noSuchProcess, Milliseconds(10'000), answers.callback());
    // Still empty right after the call: even a request that is bound to fail is answered later,
    // from the event loop.
    EXPECT_TRUE(answers.received.empty());
    ASSERT_TRUE(VantryTest::waitFor([&] { return !answers.received.empty(); }, 20000)) << "the bus says at once that nobody owns the name";
    EXPECT_FALSE(answers.received[0]);
}

// Each sample would otherwise ask a service that is not installed, and get the bus's error.
TEST(XPCBus, AServiceTheBusCannotFindIsAskedAgainOnlyAfterAPause)
{
    FakeScheduler clock;
    // Installed before the transport and the client exist, so the pause is measured in fake time
    // and the 30 second steps below cost no real waiting.
    clock.install();
    // The test keeps its own share of the transport to read callsSent while the client uses it.
    auto transport = std::make_shared<DBusXPCTransport>(XPCServiceAddress{QStringLiteral("info.norvaxel.Test.Absent"),
                                                                          QStringLiteral("/info/norvaxel/Test/Absent"),
                                                                          QStringLiteral("info.norvaxel.Test.AbsentProtocol")});
    XPCConnection client(transport);
    // Makes one request, waits for its nullopt and returns the running total of calls sent. A
    // request answered during the pause leaves that total unchanged, which is how the steps tell
    // it from one that went to the bus.
    const auto ask = [&] {
        Answers answers;
        client.getDetails(sampleRecord(QStringLiteral("x")), noSuchProcess, Milliseconds(10'000), answers.callback());
        EXPECT_TRUE(answers.received.empty()) << "answered from inside the call";
        // What the main queue is handed runs on the fake clock's turn.
        EXPECT_TRUE(VantryTest::waitFor(
            [&] {
                // Advancing by zero runs what is already due without moving the clock, so polling
                // for the real bus does not eat into the pause.
                clock.advance(Milliseconds(0));
                return !answers.received.empty();
            },
            20000));
        EXPECT_TRUE(!answers.received.empty() && !answers.received.front());
        return transport->callsSent();
    };
    using namespace std::chrono_literals;
    struct Step {
        const char *what;
        Milliseconds wait;
        quint64 sent;
    };
    // In fake time the requests fall at 0, 0, 30, 60 and 90 seconds. The failure at 0 starts a 30
    // second pause, so the second request is not sent and the third is. The failure at 30 starts a
    // pause of 60, so the request at 60 is held back and the one at 90 goes out as the third call.
    const Step steps[] = {
        {"first", 0ms, 1}, {"at once", 0ms, 1}, {"after the first pause", 30s, 2}, {"the pause doubled", 30s, 2}, {"after it", 30s, 3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        clock.advance(step.wait);
        EXPECT_EQ(ask(), step.sent);
    }
}

TEST(XPCBus, AServiceThatDoesNotAnswerInTimeGivesNulloptOnce)
{
    XPCServiceListener service(testAddress);
    std::vector<XPCReply> held;
    // The reply has to be kept: one destroyed unanswered fails the request at once, and the
    // time-out would not be what ends the call.
    service.setRequestHandler([&](const QVariantMap &, int, XPCReply reply) { held.push_back(std::move(reply)); });
    ASSERT_TRUE(service.resume());

    XPCConnection client(testAddress);
    Answers answers;
    client.getDetails(sampleRecord(QStringLiteral("slow")), 7, Milliseconds(300), answers.callback());
    ASSERT_TRUE(VantryTest::waitFor([&] { return !answers.received.empty(); }, 20000));
    EXPECT_FALSE(answers.received[0]);
    // Rules out that the nullopt came from a service that was not found.
    ASSERT_EQ(held.size(), 1u) << "the request did reach the service";

    held[0](sampleRecord(QStringLiteral("late")));
    // Time for the late reply to cross the bus; the count must stay at one.
    VantryTest::waitFor([] { return false; }, 200);
    EXPECT_EQ(answers.received.size(), 1u);
}

TEST(XPCBus, TheListenerRefusesRecordsOfAnotherClass)
{
    XPCServiceAddress address = testAddress;
    address.serviceName += QStringLiteral("Strict");
    XPCServiceListener service(address);
    service.setAllowedRecordClass(QStringLiteral("VQActivityDetails"));
    int served = 0;
    service.setRequestHandler([&](const QVariantMap &r, int, XPCReply reply) {
        // Counts only the requests that got past the listener's class check.
        ++served;
        reply(r);
    });
    ASSERT_TRUE(service.resume());

    XPCConnection client(address);
    Answers answers;
    QVariantMap foreign = sampleRecord(QStringLiteral("x"));
    foreign.insert(QStringLiteral("class"), QStringLiteral("NSArchiver"));
    client.getDetails(foreign, 1, Milliseconds(5000), answers.callback());
    client.getDetails(sampleRecord(QStringLiteral("y")), 1, Milliseconds(5000), answers.callback());
    // Both requests share one Answers, so the entries stand in the order of answering: the refusal
    // first, then the echoed record.
    ASSERT_TRUE(VantryTest::waitFor([&] { return answers.received.size() == 2; }, 20000));
    EXPECT_FALSE(answers.received[0]);
    ASSERT_TRUE(answers.received[1]);
    EXPECT_EQ(answers.received[1]->value(QStringLiteral("windowTitle")), QStringLiteral("y"));
    EXPECT_EQ(served, 1);

    // The caller learns why: the class is not served, not that nobody answered.
    QDBusMessage call = QDBusMessage::createMethodCall(address.serviceName, address.objectPath, address.interfaceName,
                                                       QStringLiteral("GetDetails"));
    // The same two arguments a client sends: the record reduced to what the bus can carry, then
    // the process identifier.
    call << QVariant::fromValue(XPCWireValue::sendable(foreign)) << 1;
    // The service lives in this very process, so the test waits through waitFor, which lets the
    // event loop run, and not in a blocking call.
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, 5000);
    ASSERT_TRUE(VantryTest::waitFor([&] { return pending.isFinished(); }));
    const QDBusMessage refusal = pending.reply();
    EXPECT_EQ(refusal.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refusal.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
    EXPECT_EQ(refusal.errorMessage(),
              QStringLiteral("Records of class “NSArchiver” are not served; this service serves “VQActivityDetails”."));
    EXPECT_EQ(served, 1);
}
