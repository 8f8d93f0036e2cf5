/*
 * Tests which observers a post reaches, in what order and on which thread. Most tests build a
 * center of their own, register lambdas that append to a local list or raise a counter, post, and
 * compare the record. Because delivery happens inside post(), the result can be read as soon as it
 * returns, without an event loop. Observers end by token, by owner or with the destruction of
 * their owner, and the tests cover each way, also in the middle of a delivery.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

#include <memory>
#include <thread>

using namespace Platform;

namespace {
const QString kName = QStringLiteral("Test.changed");
}

TEST(NotificationCenter, DeliversToMatchingObserversInRegistrationOrder)
{
    NotificationCenter center;
    QObject owner;
    QStringList calls;
    center.addObserver(kName, &owner, [&](const Notification &) { calls << QStringLiteral("first"); });
    center.addObserver(QStringLiteral("Other.name"), &owner, [&](const Notification &) { calls << QStringLiteral("other"); });
    // An empty name matches any notification. This observer still takes its turn by registration,
    // between "first" and "last", and is not put before or after the named ones.
    center.addObserver(QString(), &owner, [&](const Notification &n) { calls << QStringLiteral("any:") + n.name; });
    center.addObserver(kName, &owner,
                       [&](const Notification &n) { calls << QStringLiteral("last:") + n.userInfo.value(QStringLiteral("v")).toString(); });

    center.post(kName, nullptr, {{QStringLiteral("v"), QStringLiteral("1")}});

    EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("any:Test.changed"), QStringLiteral("last:1")}));
}

TEST(NotificationCenter, AnObjectFilterAdmitsOnlyThatSender)
{
    NotificationCenter center;
    QObject owner, senderA, senderB;
    int fromA = 0, fromAnyone = 0;
    // The filter compares the sender's address. Of the three posts below only the first matches; a
    // post from senderB or without a sender does not, while the unfiltered observer counts all
    // three.
    center.addObserver(
        kName, &owner,
        [&](const Notification &n) {
            EXPECT_EQ(n.object, &senderA);
            ++fromA;
        },
        &senderA);
    center.addObserver(kName, &owner, [&](const Notification &) { ++fromAnyone; });

    center.post(kName, &senderA);
    center.post(kName, &senderB);
    center.post(kName);

    EXPECT_EQ(fromA, 1);
    EXPECT_EQ(fromAnyone, 3);
}

TEST(NotificationCenter, AnObserverEndsWithItsOwner)
{
    NotificationCenter center;
    auto owner = std::make_unique<QObject>();
    QObject other;
    int calls = 0;
    center.addObserver(kName, owner.get(), [&](const Notification &) { ++calls; });
    center.addObserver(kName, owner.get(), [&](const Notification &) { ++calls; });
    center.addObserver(kName, &other, [&](const Notification &) {});
    ASSERT_EQ(center.observerCount(), 3);

    // Both observers of this owner must go with it, leaving just the one of the other object: the
    // count drops from 3 to 1.
    owner.reset();
    center.post(kName);

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount(), 1);
}

TEST(NotificationCenter, RemovingByTokenOrByOwnerStopsDelivery)
{
    NotificationCenter center;
    QObject a, b;
    QStringList calls;
    // The token ends this one registration, so "a2" of the same owner still runs in the first
    // post. Removing by owner then ends "a2" as well, and the second post reaches "b" and
    // "ownerless" only.
    const auto token = center.addObserver(kName, &a, [&](const Notification &) { calls << QStringLiteral("a1"); });
    center.addObserver(kName, &a, [&](const Notification &) { calls << QStringLiteral("a2"); });
    center.addObserver(kName, &b, [&](const Notification &) { calls << QStringLiteral("b"); });
    // With a null owner there is no object whose end could remove the observer, and removing the
    // observers of a does not affect it.
    center.addObserver(kName, nullptr, [&](const Notification &) { calls << QStringLiteral("ownerless"); });

    center.removeObserver(token);
    center.post(kName);
    center.removeObserver(&a);
    center.post(kName);

    EXPECT_EQ(calls, (QStringList{QStringLiteral("a2"), QStringLiteral("b"), QStringLiteral("ownerless"), QStringLiteral("b"),
                                  QStringLiteral("ownerless")}));
}

TEST(NotificationCenter, ChangesDuringDeliveryAreSafe)
{
    NotificationCenter center;
    QObject owner;
    auto doomedOwner = std::make_unique<QObject>();
    QStringList calls;
    // Declared ahead of the lambdas, which capture them by reference: each token gets its value
    // only when addObserver returns, and is read later, during the post.
    ObservationToken self, second;
    self = center.addObserver(kName, &owner, [&](const Notification &) {
        calls << QStringLiteral("self-removing");
        center.removeObserver(self);
    });
    // This runs between other observers and changes the list under delivery in three ways. An
    // observer removed here must not run later in the same post, nor one whose owner has just been
    // destroyed, and one added here has to wait for the next post.
    center.addObserver(kName, &owner, [&](const Notification &) {
        calls << QStringLiteral("remover");
        center.removeObserver(second);
        doomedOwner.reset();
        center.addObserver(kName, &owner, [&](const Notification &) { calls << QStringLiteral("added"); });
    });
    second = center.addObserver(kName, &owner, [&](const Notification &) { calls << QStringLiteral("removed"); });
    center.addObserver(kName, doomedOwner.get(), [&](const Notification &) { calls << QStringLiteral("owner destroyed"); });
    center.addObserver(kName, &owner, [&](const Notification &) { calls << QStringLiteral("survivor"); });

    center.post(kName);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("self-removing"), QStringLiteral("remover"), QStringLiteral("survivor")}));

    calls.clear();
    center.post(kName);
    // "added" is the observer registered during the first post. The remover has registered another
    // one during this post, which again does not run yet. Its other two steps repeat on an already
    // removed token and an empty pointer, and change nothing.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("remover"), QStringLiteral("survivor"), QStringLiteral("added")}));
}

TEST(NotificationCenter, DeliversOnThePostingThread)
{
    NotificationCenter center;
    QObject owner;
    QThread *deliveredOn = nullptr;
    // The owner lives on the main thread, which is blocked in join() below. A delivery queued to
    // the owner's thread could not run in time and would leave this pointer null.
    center.addObserver(kName, &owner, [&](const Notification &) { deliveredOn = QThread::currentThread(); });

    QThread *poster = nullptr;
    std::thread worker([&] {
        poster = QThread::currentThread();
        center.post(kName);
    });
    worker.join();

    // Checked separately, since two null pointers would also compare equal. The pointers are
    // compared but not followed, as the thread has ended.
    EXPECT_NE(deliveredOn, nullptr);
    EXPECT_EQ(deliveredOn, poster);
}

TEST(NotificationCenter, TheDefaultCenterIsOneForTheProcess)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}
