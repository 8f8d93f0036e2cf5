/*
 * Checks the rules between client and listener without a bus: an in-process transport joins the
 * two, and a fake scheduler decides when queued work and time-outs run. Requests and answers move
 * when a test calls settle or advances the clock, so each stage can be inspected before the next.
 * The fixture's handler answers nothing by itself: it notes the request in started and parks its
 * reply in held, and the same index in both belongs to one request. A test plays the service by
 * calling held[n], or installs a handler of its own.
 */
#include "Platform/Foundation/Scheduler.h"
#include "Platform/XPC/InProcessXPCTransport.h"
#include "Platform/XPC/XPCConnection.h"
#include "Platform/XPC/XPCServiceListener.h"
#include "Platform/XPC/XPCWireValue.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <memory>
#include <vector>

using namespace Platform;

namespace {

// The listener is built with an address, but the in-process transport is given the listener itself
// and looks nothing up.
const XPCServiceAddress address{QStringLiteral("info.example.Service"), QStringLiteral("/info/example/Service"),
                                QStringLiteral("info.example.Protocol")};

QVariantMap record(const QString &title)
{
    return {{QStringLiteral("class"), QStringLiteral("VQActivityDetails")}, {QStringLiteral("windowTitle"), title}};
}

// Every answer a client got, so tests can count them.
struct Answers {
    std::vector<std::optional<QVariantMap>> received;
    XPCDetailsCallback callback()
    {
        return [this](std::optional<QVariantMap> reply) { received.push_back(std::move(reply)); };
    }
};

class XPCConnectionTest : public testing::Test {
protected:
    XPCConnectionTest()
    {
        scheduler.install();
        listener.setRequestHandler([this](const QVariantMap &r, int pid, XPCReply reply) {
            started.push_back({r, pid});
            // Moved out of the handler because a reply destroyed unanswered counts as a failure;
            // kept here, the request stays open until the test answers it.
            held.push_back(std::move(reply));
        });
    }

    // Every client gets a transport of its own, all joined to the fixture's one listener, so
    // clients compete for the same queue.
    std::unique_ptr<XPCConnection> connect() { return std::make_unique<XPCConnection>(std::make_shared<InProcessXPCTransport>(listener)); }
    // Runs the main queue until nothing more is due now.
    void settle()
    {
        // A task may queue further tasks, so one pass is not enough; the loop ends with the first
        // pass that ran nothing. The clock does not move, so a time-out still ahead does not fire.
        while (scheduler.runPending() > 0) { }
    }

    // Members are destroyed in reverse order: replies still held go first and may report their
    // failure while the listener and the scheduler exist.
    FakeScheduler scheduler;
    XPCServiceListener listener{address};
    std::vector<std::pair<QVariantMap, int>> started;
    std::vector<XPCReply> held;
};

} // namespace

TEST_F(XPCConnectionTest, TwoClientsAreServedOneAfterTheOtherEachAnsweredOnce)
{
    const auto first = connect();
    const auto second = connect();
    Answers a, b;
    first->getDetails(record(QStringLiteral("one")), 11, a.callback());
    second->getDetails(record(QStringLiteral("two")), 22, b.callback());
    settle();

    ASSERT_EQ(started.size(), 1u) << "the second request waits until the first is answered";
    EXPECT_EQ(started[0].second, 11);
    // Counts only waiting requests: of the two sent, one is being served and one is queued.
    EXPECT_EQ(listener.queuedCount(), 1);

    QVariantMap filled = started[0].first;
    filled.insert(QStringLiteral("documentPath"), QStringLiteral("/tmp/one.txt"));
    held[0](filled);
    // A repeated reply must neither answer the first client again nor count as the answer to the
    // second request.
    held[0](record(QStringLiteral("again"))); // ignored
    settle();

    ASSERT_EQ(a.received.size(), 1u);
    EXPECT_EQ(a.received[0], filled);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].first.value(QStringLiteral("windowTitle")), QStringLiteral("two"));
    // The second request has only been started; its client hears nothing until held[1] is called.
    EXPECT_TRUE(b.received.empty());

    held[1](started[1].first);
    settle();
    ASSERT_EQ(b.received.size(), 1u);
    EXPECT_EQ(b.received[0], record(QStringLiteral("two")));
    EXPECT_EQ(a.received.size(), 1u);
    // Two requests were served, although replies were called three times.
    EXPECT_EQ(listener.servedCount(), 2);
    EXPECT_EQ(first->pendingCount() + second->pendingCount(), 0);
}

TEST_F(XPCConnectionTest, AnswersNeverArriveFromInsideTheCall)
{
    // Replying from inside the handler is the quickest a service can be, and the answer must still
    // wait for the scheduler.
    listener.setRequestHandler([](const QVariantMap &r, int, XPCReply reply) { reply(r); });
    const auto client = connect();
    Answers answers;
    client->getDetails(record(QStringLiteral("t")), 1, answers.callback());
    EXPECT_TRUE(answers.received.empty());
    settle();
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_TRUE(answers.received[0]);
}

TEST_F(XPCConnectionTest, ATimeOutAnswersNulloptAndTheLateReplyIsDropped)
{
    const auto client = connect();
    Answers answers;
    client->getDetails(record(QStringLiteral("slow")), 5, Milliseconds(300), answers.callback());
    settle();
    ASSERT_EQ(held.size(), 1u);

    // The limit is 300 ms and settle took no fake time: at 299 the client still waits, and one
    // more millisecond ends the call.
    scheduler.advance(Milliseconds(299));
    EXPECT_TRUE(answers.received.empty());
    scheduler.advance(Milliseconds(1));
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_FALSE(answers.received[0]);
    EXPECT_EQ(client->pendingCount(), 0);

    // The service still finishes its work; the client no longer listens, and the queue moves on.
    Answers next;
    // The listener is still busy with the slow request, since the client's time-out does not free
    // it. This one starts only after held[0] is called.
    client->getDetails(record(QStringLiteral("next")), 6, next.callback());
    held[0](started[0].first);
    settle();
    EXPECT_EQ(answers.received.size(), 1u);
    ASSERT_EQ(started.size(), 2u);
    held[1](started[1].first);
    settle();
    ASSERT_EQ(next.received.size(), 1u);
    EXPECT_TRUE(next.received[0]);
}

TEST_F(XPCConnectionTest, AReplyDroppedUnansweredFailsAtOnceAndFreesTheQueue)
{
    int calls = 0;
    // The reply is a parameter taken by value, so it is destroyed unanswered when the handler
    // returns.
    listener.setRequestHandler([&](const QVariantMap &, int, XPCReply) { ++calls; });
    const auto client = connect();
    Answers answers;
    client->getDetails(record(QStringLiteral("a")), 1, answers.callback());
    client->getDetails(record(QStringLiteral("b")), 2, answers.callback());
    settle();

    // The second request could start only because the first dropped reply released the queue.
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(answers.received.size(), 2u);
    EXPECT_FALSE(answers.received[0]);
    EXPECT_FALSE(answers.received[1]);
    // Minus one stands for an empty schedule; a time-out left behind would show here as a positive
    // wait.
    EXPECT_EQ(scheduler.nextDueIn(), Milliseconds(-1)) << "no time-out left running";
}

TEST_F(XPCConnectionTest, AListenerThatGoesAwayAnswersEveryWaitingClient)
{
    // A listener of its own, because the test has to destroy it while the client and its transport
    // live on.
    auto service = std::make_unique<XPCServiceListener>(address);
    std::vector<XPCReply> kept;
    service->setRequestHandler([&](const QVariantMap &, int, XPCReply reply) { kept.push_back(std::move(reply)); });
    XPCConnection client(std::make_shared<InProcessXPCTransport>(*service));
    Answers answers;
    client.getDetails(record(QStringLiteral("served")), 1, answers.callback());
    client.getDetails(record(QStringLiteral("queued")), 2, answers.callback());
    settle();
    ASSERT_EQ(kept.size(), 1u);

    service.reset();
    settle();
    // The order of answers is not the order of asking: the queued request fails first, as the
    // other one still has a live reply in kept.
    ASSERT_EQ(answers.received.size(), 1u) << "the queued request fails with the listener";
    EXPECT_FALSE(answers.received[0]);

    kept.clear(); // the request being served had its reply held elsewhere
    settle();
    ASSERT_EQ(answers.received.size(), 2u);
    EXPECT_FALSE(answers.received[1]);

    // The transport outlives its listener and has to answer nullopt, not reach for the destroyed
    // object.
    client.getDetails(record(QStringLiteral("later")), 3, answers.callback());
    settle();
    ASSERT_EQ(answers.received.size(), 3u);
    EXPECT_FALSE(answers.received[2]);
}

TEST_F(XPCConnectionTest, RecordsOfAnotherClassAreRefusedBothWays)
{
    listener.setAllowedRecordClass(QStringLiteral("VQActivityDetails"));
    const auto client = connect();
    Answers refused;
    QVariantMap foreign = record(QStringLiteral("x"));
    foreign.insert(QStringLiteral("class"), QStringLiteral("NSData"));
    // The client has no class restriction yet, so this refusal comes from the listener, before its
    // handler runs.
    client->getDetails(foreign, 1, refused.callback());
    settle();
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(refused.received.size(), 1u);
    EXPECT_FALSE(refused.received[0]);

    client->setAllowedRecordClass(QStringLiteral("VQActivityDetails"));
    Answers answers;
    client->getDetails(record(QStringLiteral("y")), 2, answers.callback());
    settle();
    ASSERT_EQ(held.size(), 1u);
    // The request itself was acceptable; now it is the client that turns down the class of the
    // reply.
    held[0](QVariantMap{{QStringLiteral("class"), QStringLiteral("Other")}});
    settle();
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_FALSE(answers.received[0]);
}

TEST_F(XPCConnectionTest, InvalidatingAnswersPendingCallsAndLaterOnes)
{
    const auto client = connect();
    Answers answers;
    client->getDetails(record(QStringLiteral("a")), 1, answers.callback());
    settle();
    client->invalidate();
    // Invalidating does not run callbacks from inside the call either; the pending request gets
    // its nullopt on the next settle.
    EXPECT_TRUE(answers.received.empty());
    settle();
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_FALSE(answers.received[0]);
    EXPECT_FALSE(client->isValid());

    held[0](started[0].first);
    client->getDetails(record(QStringLiteral("b")), 2, answers.callback());
    settle();
    // One nullopt from invalidating and one for the later call: the reply given through held[0]
    // added nothing.
    ASSERT_EQ(answers.received.size(), 2u);
    EXPECT_FALSE(answers.received[1]);
    EXPECT_EQ(started.size(), 1u) << "nothing more reaches the service";
}

TEST_F(XPCConnectionTest, DestroyingTheClientDropsItsCallbacks)
{
    auto client = connect();
    Answers answers;
    client->getDetails(record(QStringLiteral("a")), 1, Milliseconds(100), answers.callback());
    settle();
    // Unlike invalidate, destruction does not answer the pending request. Neither the reply that
    // follows nor the 100 ms time-out, passed by advancing 200, may run the callback.
    client.reset();
    held[0](started[0].first);
    scheduler.advance(Milliseconds(200));
    EXPECT_TRUE(answers.received.empty());
}

TEST_F(XPCConnectionTest, RecordsCarryOnlyWhatTheBusCould)
{
    listener.setRequestHandler([](const QVariantMap &r, int, XPCReply reply) { reply(r); });
    const auto client = connect();
    Answers answers;
    QVariantMap rich = record(QStringLiteral("t"));
    rich.insert(QStringLiteral("pathComponents"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    rich.insert(QStringLiteral("privateActivity"), true);
    rich.insert(QStringLiteral("automationConsentState"), qint64(3));
    // The two maps part here: sent gains values that a bus message cannot carry, while rich
    // becomes what must be left of them.
    QVariantMap sent = rich;
    sent.insert(QStringLiteral("link"), QUrl(QStringLiteral("https://example.com")));
    sent.insert(QStringLiteral("nothing"), QVariant());
    sent.insert(QStringLiteral("nested"), QVariantList{QVariant(), QStringLiteral("kept")});
    // The URL and the empty value vanish with their keys; inside the list only the empty element
    // goes, leaving one entry.
    rich.insert(QStringLiteral("nested"), QVariantList{QStringLiteral("kept")});

    client->getDetails(sent, 1, answers.callback());
    settle();
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_EQ(answers.received[0], rich);
    // The reduction called directly gives the same map as the round trip, so the in-process
    // transport is no more generous than the bus.
    EXPECT_EQ(XPCWireValue::sendable(sent), rich);
}
