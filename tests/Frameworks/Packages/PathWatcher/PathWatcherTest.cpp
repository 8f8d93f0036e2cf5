/*
 * Runs a folder watcher against real changes in a temporary folder and checks what reaches its
 * listener. The fixture connects one watcher to a listener that records events in arrival order;
 * the tests change files, wait until an expected event has arrived, and then inspect the record.
 * Because delivery is asynchronous, a test for the absence of an event first waits for a later
 * change to show up. The last test bypasses the file system and hands an event to the watcher
 * directly.
 */
#include "Frameworks/Packages/PathWatcher/PathWatcher.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using PathWatcher::PathWatcherEvent;

namespace {

class RecordingListener : public PathWatcher::PathWatcherListener {
public:
    void pathWatcherEventOccurred(PathWatcher::PathWatcher &watcher, const PathWatcherEvent &event) override
    {
        events.append(event);
        // The event is recorded before the callback runs, so a callback that stops the watcher
        // still leaves the event that triggered it in the list.
        if (onEvent)
            onEvent(watcher);
    }
    bool sawEvent(const QString &path, quint32 flag) const
    {
        // The path must match exactly, while the flags are tested as a mask: an event carrying
        // other bits as well still counts.
        for (const auto &event : events)
            if (event.path == path && (event.flags & flag))
                return true;
        return false;
    }
    QList<PathWatcherEvent> events;
    std::function<void(PathWatcher::PathWatcher &)> onEvent;
};

class PathWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that could not be created.
        ASSERT_TRUE(folder.isValid());
        watcher.setListener(&listener);
    }
    bool writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        // The file is closed when it goes out of scope on return, which is what produces the
        // ClosedAfterWrite event the tests wait for. A short write counts as failure.
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    QTemporaryDir folder;
    PathWatcher::PathWatcher watcher;
    RecordingListener listener;
};

TEST_F(PathWatcherTest, ReportsEachChangeOfAnEntryWithItsPathAndFlags)
{
    ASSERT_TRUE(watcher.startWatching(folder.path())) << qPrintable(watcher.errorString());
    EXPECT_EQ(watcher.watchedPaths(), QStringList{QDir::cleanPath(folder.path())});
    // Spaces, a dollar sign and quotes have to come through in the event path unchanged.
    const QString file = folder.filePath(QStringLiteral("Vantry Helper $1 \"new\""));
    const QString renamed = folder.filePath(QStringLiteral("VantryHelper"));
    ASSERT_TRUE(writeFile(file, "build 2"));
    ASSERT_TRUE(QFile::rename(file, renamed));
    ASSERT_TRUE(QFile::remove(renamed));

    // Deletion is the last change made, so once it has arrived the earlier events can be checked
    // without further waiting.
    ASSERT_TRUE(VantryTest::waitFor([&] { return listener.sawEvent(renamed, PathWatcherEvent::Deleted); }, 10'000));
    EXPECT_TRUE(listener.sawEvent(file, PathWatcherEvent::Created));
    EXPECT_TRUE(listener.sawEvent(file, PathWatcherEvent::ClosedAfterWrite));
    EXPECT_TRUE(listener.sawEvent(file, PathWatcherEvent::MovedFrom));
    EXPECT_TRUE(listener.sawEvent(renamed, PathWatcherEvent::MovedTo));
    // In the kernel's order: created first, deleted last.
    EXPECT_TRUE(listener.events.first().flags & PathWatcherEvent::Created);
    EXPECT_TRUE(listener.events.last().flags & PathWatcherEvent::Deleted);
}

TEST_F(PathWatcherTest, SubfoldersAreNotWatched)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(watcher.startWatching(folder.path()));
    // The inner file is written before the outer one, so by the time the outer file's event
    // arrives, an event for the inner one would have been recorded too.
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("sub/inner")), "x"));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("outer")), "x"));
    ASSERT_TRUE(VantryTest::waitFor(
        [&] { return listener.sawEvent(folder.filePath(QStringLiteral("outer")), PathWatcherEvent::ClosedAfterWrite); }, 10'000));
    for (const auto &event : listener.events)
        EXPECT_FALSE(event.path.endsWith(QStringLiteral("inner"))) << qPrintable(event.path);
}

TEST_F(PathWatcherTest, TheFolderGoingAwayIsReportedAndEndsItsWatch)
{
    const QString sub = folder.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(sub));
    ASSERT_TRUE(watcher.startWatching(sub));
    ASSERT_TRUE(QDir(sub).removeRecursively());
    // Waiting for the end of the watch, not just for the deletion, makes it valid to expect an
    // empty list of watched paths below.
    ASSERT_TRUE(VantryTest::waitFor([&] { return listener.sawEvent(sub, PathWatcherEvent::WatchRemoved); }, 10'000));
    EXPECT_TRUE(listener.sawEvent(sub, PathWatcherEvent::WatchedFolderDeleted));
    EXPECT_TRUE(watcher.watchedPaths().isEmpty());
}

TEST_F(PathWatcherTest, AStoppedWatcherDeliversNothingMore)
{
    ASSERT_TRUE(watcher.startWatching(folder.path()));
    // The listener stops the watcher at the first event of a burst.
    listener.onEvent = [](PathWatcher::PathWatcher &w) { w.stopWatching(); };
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("f%1").arg(i)), "x"));
    ASSERT_TRUE(VantryTest::waitFor([&] { return !listener.events.isEmpty(); }, 10'000));
    // Taken before the next change, so that any event delivered after the stop would raise the
    // size above it.
    const auto count = listener.events.size();
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("after")), "x"));
    // A second watcher on the same folder shows that the change has been reported by now.
    PathWatcher::PathWatcher other;
    RecordingListener otherListener;
    other.setListener(&otherListener);
    ASSERT_TRUE(other.startWatching(folder.path()));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("marker")), "x"));
    ASSERT_TRUE(VantryTest::waitFor([&] { return !otherListener.events.isEmpty(); }, 10'000));
    EXPECT_EQ(listener.events.size(), count);
    // Five files were written, yet one event is recorded: the rest of the burst is dropped as
    // well, not only changes made after the stop.
    EXPECT_EQ(count, 1);
}

TEST_F(PathWatcherTest, FoldersThatCannotBeWatchedSaySo)
{
    struct Case {
        QString path;
        QString message;
    };
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("plain")), "x"));
    const QList<Case> cases{
        {folder.filePath(QStringLiteral("missing")), QStringLiteral("does not exist")},
        {folder.filePath(QStringLiteral("plain")), QStringLiteral("is not a folder")},
        {QString(), QStringLiteral("No folder to watch")},
    };
    // One watcher goes through all the cases, so each message has to replace the one before it.
    for (const Case &c : cases) {
        EXPECT_FALSE(watcher.startWatching(c.path)) << qPrintable(c.path);
        EXPECT_TRUE(watcher.errorString().contains(c.message)) << qPrintable(watcher.errorString());
    }
    EXPECT_TRUE(watcher.watchedPaths().isEmpty());
    // A failed start must not spoil the watcher: the next valid folder works and clears the error
    // left by the last case.
    EXPECT_TRUE(watcher.startWatching(folder.path()));
    EXPECT_TRUE(watcher.errorString().isEmpty());
}

TEST_F(PathWatcherTest, DeliverHandsAnEventStraightToTheListener)
{
    const PathWatcherEvent event{QStringLiteral("/opt/Vantry/bin/VantryHelper"), PathWatcherEvent::MovedTo};
    // Delivery here is synchronous, so the list can be checked without waiting, and the path need
    // not exist on disk.
    watcher.deliver(event);
    ASSERT_EQ(listener.events.size(), 1);
    EXPECT_EQ(listener.events.first(), event);
    // Without a listener the event is dropped, and the former listener's list stays at one.
    watcher.setListener(nullptr);
    watcher.deliver(event);
    EXPECT_EQ(listener.events.size(), 1);
}

} // namespace
