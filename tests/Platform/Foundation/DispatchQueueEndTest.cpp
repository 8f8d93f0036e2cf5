// The end of all queues of a process, as a program's main() ends them: the queues whose work is
// given up first, then those that finish their writes, so that a read's last write still lands.
// A program of its own: after it no queue of this process takes work.
#include "Platform/Foundation/DispatchQueue.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

using namespace Platform;
using namespace std::chrono_literals;
using VantryTest::Gate;

TEST(DispatchQueueEnd, ReadsAreGivenUpAndTheWritesTheyQueuedStillRun)
{
    DispatchQueue writes(QStringLiteral("writes"), QualityOfService::UserInitiated, 1, AtShutdown::finishQueuedWork);
    DispatchQueue reads(QStringLiteral("reads"), QualityOfService::UserInitiated, 1);
    DispatchQueue &shared = DispatchQueue::global(QualityOfService::Utility);

    std::atomic<int> written = 0;
    std::atomic<int> queuedReads = 0;
    Gate request;
    // Work the user asked for (a rule re-applied), which ends by queueing its write.
    reads.async(
        [&] {
            request.pass();
            writes.async([&] {
                QThread::msleep(20);
                ++written;
            });
        },
        WorkKind::mustRun);
    // A read that stops only when told.
    std::atomic<bool> readRunning = false;
    shared.async([&] {
        readRunning = true;
        while (!DispatchQueue::isCurrentWorkCancelled())
            QThread::yieldCurrentThread();
    });
    ASSERT_TRUE(VantryTest::waitFor([&] { return request.entered.load() && readRunning.load(); }));
    reads.async([&] { ++queuedReads; });
    writes.async([&] { ++written; });

    std::thread opener([&] {
        QThread::msleep(30);
        request.open = true;
    });
    EXPECT_TRUE(DispatchQueue::shutDownAll(20s));
    opener.join();
    EXPECT_EQ(written, 2) << "the queued write and the one queued meanwhile both ran";
    EXPECT_EQ(queuedReads, 0);
    for (DispatchQueue *queue : {&writes, &reads, &shared}) {
        EXPECT_TRUE(queue->isShutDown());
        EXPECT_FALSE(queue->hasUnfinishedWork());
    }
    EXPECT_TRUE(DispatchQueue::shutDownAll(0ms)) << "a second end finds nothing to wait for";
}
