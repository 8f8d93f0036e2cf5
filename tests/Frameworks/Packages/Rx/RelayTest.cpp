/*
 * Compares what a subscriber gets from each kind of relay and subject: the current value, a
 * replayed tail or nothing at first, and then whatever is sent later. Delivery runs inside
 * accept() on the caller's thread, which the multi-threaded test confirms by encoding the sender
 * in each value. The last test calls accept() again from within a handler.
 */
#include "Frameworks/Packages/Rx/Rx.h"

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace Rx;

TEST(Relay, BehaviorRelayGivesTheCurrentValueThenChanges)
{
    BehaviorRelay<QString> relay(QStringLiteral("a"));
    EXPECT_EQ(relay.value(), QStringLiteral("a"));
    // Sent before anyone subscribes, "b" replaces "a", so the later subscriber never sees "a".
    relay.accept(QStringLiteral("b"));
    std::vector<QString> seen;
    DisposeBag bag;
    relay.asObservable().subscribe([&](const QString &v) { seen.push_back(v); }).disposed(bag);
    relay.accept(QStringLiteral("c"));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(relay.value(), QStringLiteral("c"));

    // A copy of the handle is the same relay.
    BehaviorRelay<QString> copy = relay;
    copy.accept(QStringLiteral("d"));
    EXPECT_EQ(relay.value(), QStringLiteral("d"));
    EXPECT_EQ(seen.back(), QStringLiteral("d"));
}

TEST(Relay, BoolRelayValueIsReadSafely)
{
    // A bool relay once handed out a reference into a temporary; the sanitizer build catches it.
    BehaviorRelay<bool> relay(false);
    relay.accept(true);
    EXPECT_TRUE(relay.value());
    relay.accept(false);
    EXPECT_FALSE(relay.value());
}

TEST(Relay, PublishAndReplayKinds)
{
    PublishRelay<int> publish;
    // Keeps the last two values: after 1, 2, 3 a new subscriber gets 2 and 3, and once 4 has been
    // sent the buffer holds 3 and 4.
    ReplaySubject<int> replay(2);
    PublishSubject<int> subject;
    for (int v : {1, 2, 3}) {
        publish.accept(v);
        replay.onNext(v);
        subject.onNext(v);
    }
    std::vector<int> fromPublish, fromReplay, fromSubject;
    DisposeBag bag;
    publish.asObservable().subscribe([&](int v) { fromPublish.push_back(v); }).disposed(bag);
    replay.asObservable().subscribe([&](int v) { fromReplay.push_back(v); }).disposed(bag);
    subject.asObservable().subscribe([&](int v) { fromSubject.push_back(v); }).disposed(bag);
    publish.accept(4);
    replay.onNext(4);
    subject.onNext(4);
    EXPECT_EQ(fromPublish, (std::vector<int>{4}));
    EXPECT_EQ(fromReplay, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(fromSubject, (std::vector<int>{4}));

    // After completion: the replayed values, then the completion at once; nothing more passes.
    replay.onCompleted();
    subject.onCompleted();
    subject.onNext(5);
    std::vector<int> late;
    int completions = 0;
    // This late subscriber gets the buffered 3 and 4 before its completion. The plain subject on
    // the next line keeps no values, so it adds only a completion.
    replay.asObservable().subscribe([&](int v) { late.push_back(v); }, [&] { ++completions; });
    subject.asObservable().subscribe([&](int v) { late.push_back(v); }, [&] { ++completions; });
    EXPECT_EQ(late, (std::vector<int>{3, 4}));
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(subject.observerCount(), 0u);
}

TEST(Relay, AcceptFromManyThreadsDeliversEveryValueOnItsSendersThread)
{
    constexpr int threads = 8;
    constexpr int perThread = 2000;
    BehaviorRelay<int> relay(-1);
    std::mutex mutex;
    std::atomic<int> delivered{0};
    std::atomic<int> wrongThread{0};
    // Each thread has its own copy, which the handler reads without capturing it. If a value were
    // delivered on another thread, the handler would see that thread's number instead of the
    // sender's.
    thread_local int expectedSender = -1;
    DisposeBag bag;
    // skip(1) drops the initial -1, which is delivered on this thread while subscribing. It would
    // add one to the count, and as -1 / 2000 is 0 and not -1, it would also count as a wrong
    // thread.
    relay.asObservable()
        .skip(1)
        .subscribe([&](int v) {
            ++delivered;
            // Senders emit t * 2000 + i, so division recovers the thread: 4003 / 2000 = 2, sent by
            // thread 2 with i = 3.
            if (v / perThread != expectedSender)
                ++wrongThread;
        })
        .disposed(bag);

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&relay, t] {
            expectedSender = t;
            for (int i = 0; i < perThread; ++i)
                relay.accept(t * perThread + i);
        });
    // Subscribing and disposing while values fly must not disturb the others.
    for (int i = 0; i < 200; ++i)
        relay.asObservable().subscribe([](int) {}).dispose();
    for (auto &w : workers)
        w.join();
    EXPECT_EQ(delivered.load(), threads * perThread);
    EXPECT_EQ(wrongThread.load(), 0);
    // Which thread finishes last is unpredictable, but its final value has i = 1999, so only the
    // remainder can be checked.
    EXPECT_EQ(relay.value() % perThread, perThread - 1);
    EXPECT_EQ(relay.observerCount(), 1u);
}

TEST(Relay, AcceptInsideAHandlerDeliversTheNewValue)
{
    BehaviorRelay<int> relay(0);
    std::vector<int> seen;
    DisposeBag bag;
    relay.asObservable()
        .subscribe([&](int v) {
            seen.push_back(v);
            if (v == 1)
                relay.accept(2);
        })
        .disposed(bag);
    // The handler calls accept(2) before this call has returned. The nested value must arrive
    // once, and the outer call must not put 1 back as the current value.
    relay.accept(1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(relay.value(), 2);
}
