/*
 * Runs the Linux bridge against real child processes on the session bus. A test has startPeer
 * write a desktop entry, launch TrackedApplicationPeer with switches that choose how it replies,
 * and wait for its READY line; it then addresses the process by pid and compares the reply or
 * error. Whether the bridge asks the process at all depends on the entry's opt-in key, the launch
 * variable in its environment and the event sent. The last test queries BusNameDirectory directly
 * for the bus names of a pid. A session bus must be reachable, and the peer program must sit
 * beside the test program.
 */
#include "Platform/AppleEvents/BusNameDirectory.h"
#include "Platform/AppleEvents/LinuxAppleEventBridge.h"
#include "Platform/Foundation/Paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

using namespace Platform;

namespace {

// Apart from the display name, the last key is all that separates this entry from the next one.
const QByteArray optedIn = "[Desktop Entry]\nType=Application\nName=Tracked\nX-VNTYSupportsAppleEventsBasedTracking=true\n";
const QByteArray notOptedIn = "[Desktop Entry]\nType=Application\nName=Plain\n";

// A running TrackedApplicationPeer, launched from a .desktop file in this test's data folder.
struct Peer {
    std::unique_ptr<QProcess> process;
    // Reported by the peer itself in its READY line, so it can check what the directory finds out
    // by asking the bus.
    QString uniqueName;
    // stop() leaves this set, so afterwards it still holds the pid of the ended process.
    qint32 pid = 0;

    // Also ends the child when a failed ASSERT leaves a test early, or when startPeer gives up
    // after the start.
    ~Peer() { stop(); }
    // May be called repeatedly; a peer without a process, or with one that has ended, is left
    // alone. Waiting after the kill matters because tests look up the pid straight afterwards and
    // expect it to be gone.
    void stop()
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
};

// Returns null if the entry can't be written, the process doesn't start or no READY line comes in
// time, so callers assert the pointer before using it. desktopId becomes the file name, and the
// bridge finds the process under the same text as a bundle identifier.
std::unique_ptr<Peer> startPeer(const QString &desktopId, const QByteArray &desktopEntry, const QStringList &arguments,
                                bool launchedFromDesktopFile = true)
{
    const QString dir = Paths::dataHome() + QStringLiteral("/applications");
    QDir().mkpath(dir);
    const QString desktopFile = dir + QLatin1Char('/') + desktopId + QStringLiteral(".desktop");
    QFile file(desktopFile);
    // The unanswered cases reuse one desktop id with different entries, so the content of the
    // previous case must not remain.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return nullptr;
    file.write(desktopEntry);
    // Closing writes out buffered data; the entry has to be complete on disk before anyone is led
    // to it by the child's environment.
    file.close();

    auto peer = std::make_unique<Peer>();
    peer->process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test runner may itself have been launched from a desktop file. Its inherited value would
    // then reach the child and spoil the case that needs the variable to be absent.
    env.remove(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"));
    if (launchedFromDesktopFile)
        env.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), desktopFile);
    peer->process->setProcessEnvironment(env);
    // Error output goes to the test's own, while standard output stays readable here for the READY
    // line.
    peer->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer->process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/TrackedApplicationPeer"), arguments);
    if (!peer->process->waitForStarted())
        return nullptr;
    // One deadline spans all rounds of the loop, so repeated short reads can't stretch the wait
    // beyond ten seconds.
    const QDeadlineTimer deadline(10'000);
    QByteArray line;
    while (!line.endsWith('\n') && !deadline.hasExpired()) {
        // Ask for a buffered line first: waitForReadyRead waits for new data and would miss a line
        // that has already arrived. A failed wait, through time-out or the peer's exit, ends the
        // loop, and the prefix check below then yields null.
        if (!peer->process->canReadLine() && !peer->process->waitForReadyRead(int(deadline.remainingTime())))
            break;
        line = peer->process->readLine();
    }
    if (!line.startsWith("READY "))
        return nullptr;
    // Skips the six characters of "READY " and the line end: "READY :1.42\n" becomes ":1.42".
    peer->uniqueName = QString::fromUtf8(line.mid(6).trimmed());
    peer->pid = qint32(peer->process->processId());
    return peer;
}

// Sends the event with a null direct parameter. Only the call to an ended process uses the default
// timeout; the others pass their own limit.
AppleEventResult getPaths(LinuxAppleEventBridge &bridge, qint32 pid, Milliseconds timeout = AppleEventBridge::defaultTimeout)
{
    return bridge.sendEvent(AppleEventTarget::forProcess(pid), AE::trackingSuite, AE::getPaths, AEDescriptor(), timeout);
}

} // namespace

TEST(LinuxAppleEventBridge, AnOptedInApplicationAnswersGetPathsOverTheBus)
{
    const auto peer = startPeer(
        QStringLiteral("info.example.Writer"), optedIn,
        {QStringLiteral("--paths"), QStringLiteral("Library"), QStringLiteral("Novel"), QStringLiteral("Chapter 3")});
    ASSERT_TRUE(peer);
    LinuxAppleEventBridge bridge;

    const AppleEventResult first = getPaths(bridge, peer->pid, Milliseconds(5000));
    ASSERT_TRUE(first.succeeded()) << AppleEventError::describe(first.error()).toStdString();
    // The arguments after the switch come back as a list in the same order.
    EXPECT_EQ(first.value()->toTextList(), (QStringList{QStringLiteral("Library"), QStringLiteral("Novel"), QStringLiteral("Chapter 3")}));
    EXPECT_EQ(getPaths(bridge, peer->pid, Milliseconds(5000)), first) << "the second ask uses the known bus names";
}

TEST(LinuxAppleEventBridge, RepliesAreBoundedInCountAndLength)
{
    const auto peer = startPeer(QStringLiteral("info.example.Bounds"), optedIn, {QStringLiteral("--bounds")});
    ASSERT_TRUE(peer);
    LinuxAppleEventBridge bridge;

    const AppleEventResult result = getPaths(bridge, peer->pid, Milliseconds(5000));
    ASSERT_TRUE(result.succeeded()) << AppleEventError::describe(result.error()).toStdString();
    const QStringList paths = *result.value()->toTextList();
    // Has to be an ASSERT, since fixed positions are read next.
    ASSERT_EQ(paths.size(), LinuxAppleEventBridge::maximumPathCount);
    // The two paths of 4097 characters are dropped; one of exactly 4096 is kept in its place.
    EXPECT_EQ(paths.at(3), QStringLiteral("/p/4"));
    EXPECT_EQ(paths.at(4).size(), LinuxAppleEventBridge::maximumPathLength);
    EXPECT_EQ(paths.at(5), QStringLiteral("/p/6"));
    EXPECT_EQ(paths.at(6), QStringLiteral("/p/8"));
    // Read the names as numbers counted from 0: position 3 holds 4, so one path was lost before
    // it, and position 6 holds 8, so the other was 7. With that shift of two, number 65 is at
    // position 63, which makes 64 entries. Dropped paths therefore don't use up the count.
    EXPECT_EQ(paths.last(), QStringLiteral("/p/65"));
}

TEST(LinuxAppleEventBridge, ATextReplyIsTheDocumentPath)
{
    const auto peer = startPeer(QStringLiteral("info.example.Text"), optedIn,
                                {QStringLiteral("--text"), QStringLiteral("/home/a/Chapter.md")});
    ASSERT_TRUE(peer);
    LinuxAppleEventBridge bridge;
    // A single string stays a text descriptor and isn't wrapped in a list of one.
    EXPECT_EQ(getPaths(bridge, peer->pid, Milliseconds(5000)).value(), AEDescriptor::text(QStringLiteral("/home/a/Chapter.md")));
}

TEST(LinuxAppleEventBridge, RepliesOfAnotherShapeAreNotValid)
{
    // The conversion is static and takes a plain QVariant, so these shapes need neither peer nor
    // bus.
    EXPECT_EQ(LinuxAppleEventBridge::resultFromPathsReply(QVariant(42)).error(), AppleEventError::errAEReplyNotValid);
    // One character over the limit. A lone text that is too long fails the whole reply, whereas in
    // a list only the long entry is dropped.
    EXPECT_EQ(LinuxAppleEventBridge::resultFromPathsReply(QString(4097, QLatin1Char('x'))).error(), AppleEventError::errAEReplyNotValid);
    // An empty list is a valid answer and succeeds with an empty value.
    EXPECT_EQ(LinuxAppleEventBridge::resultFromPathsReply(QStringList()).value(), AEDescriptor::list({}));

    const auto peer = startPeer(QStringLiteral("info.example.Wrong"), optedIn, {QStringLiteral("--wrong")});
    ASSERT_TRUE(peer);
    LinuxAppleEventBridge bridge;
    EXPECT_EQ(getPaths(bridge, peer->pid, Milliseconds(5000)).error(), AppleEventError::errAEReplyNotValid);
}

TEST(LinuxAppleEventBridge, ASilentApplicationTimesOut)
{
    const auto peer = startPeer(QStringLiteral("info.example.Silent"), optedIn, {QStringLiteral("--silent")});
    ASSERT_TRUE(peer);
    LinuxAppleEventBridge bridge;
    // The peer never replies, so the test lasts as long as this timeout; hence the short one.
    const AppleEventResult result = getPaths(bridge, peer->pid, Milliseconds(300));
    EXPECT_EQ(result.error(), AppleEventError::errAETimeout);
    EXPECT_FALSE(result.value());
}

// Each peer is silent: had the bridge asked it, the answer would be a time-out, not "not handled".
struct UnansweredCase {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char *name;
    QByteArray desktopEntry;
    // When false, the desktop file is still written, but the child's environment doesn't name it.
    bool launchedFromDesktopFile;
    FourCharCode eventClass;
    FourCharCode eventID;
};

class LinuxAppleEventBridgeUnanswered : public testing::TestWithParam<UnansweredCase> { };

TEST_P(LinuxAppleEventBridgeUnanswered, IsNotHandledWithoutAskingTheApplication)
{
    const UnansweredCase &c = GetParam();
    const auto peer = startPeer(QStringLiteral("info.example.Unanswered"), c.desktopEntry, {QStringLiteral("--silent")},
                                c.launchedFromDesktopFile);
    ASSERT_TRUE(peer);
    LinuxAppleEventBridge bridge;
    const AppleEventResult result = bridge.sendEvent(AppleEventTarget::forProcess(peer->pid), c.eventClass, c.eventID, AEDescriptor(),
                                                     Milliseconds(5000));
    EXPECT_EQ(result.error(), AppleEventError::errAEEventNotHandled) << AppleEventError::describe(result.error()).toStdString();
}

// The first two cases each remove one condition for being asked, the opt-in key or the launch
// variable. The other three keep both and change the event. "OtherGetPathsEvent" has the right ID
// under another class, so matching on the ID alone would fail here.
INSTANTIATE_TEST_SUITE_P(All, LinuxAppleEventBridgeUnanswered,
                         testing::Values(UnansweredCase{"NoOptIn", notOptedIn, true, AE::trackingSuite, AE::getPaths},
                                         UnansweredCase{"NotLaunchedFromItsDesktopFile", optedIn, false, AE::trackingSuite, AE::getPaths},
                                         UnansweredCase{"GetEvent", optedIn, true, AE::coreSuite, AE::getData},
                                         UnansweredCase{"OtherGetPathsEvent", optedIn, true, "Ulys", AE::getPaths},
                                         UnansweredCase{"CustomEvent", optedIn, true, "Note", "Titl"}),
                         [](const testing::TestParamInfo<UnansweredCase> &testCase) { return std::string(testCase.param.name); });

TEST(LinuxAppleEventBridge, AnOptedInApplicationWithoutTheObjectDoesNotHandleIt)
{
    const auto peer = startPeer(QStringLiteral("info.example.NoObject"), optedIn, {QStringLiteral("--no-object")});
    ASSERT_TRUE(peer);
    LinuxAppleEventBridge bridge;
    // Opt-in and event both fit here, yet the result is the same code as for an application that
    // never opted in, not an invalid reply or a time-out.
    EXPECT_EQ(getPaths(bridge, peer->pid, Milliseconds(5000)).error(), AppleEventError::errAEEventNotHandled);
}

TEST(LinuxAppleEventBridge, RunningTargetsAreAllowedAndOthersNotFound)
{
    // Not opted in: being found as running, or allowed, doesn't depend on the tracking key.
    const auto peer = startPeer(QStringLiteral("info.example.Running"), notOptedIn, {QStringLiteral("--silent")});
    ASSERT_TRUE(peer);
    LinuxAppleEventBridge bridge;
    const AppleEventTarget byPid = AppleEventTarget::forProcess(peer->pid);
    const AppleEventTarget byBundle = AppleEventTarget::forBundleIdentifier(QStringLiteral("info.example.Running"));
    const AppleEventTarget unknown = AppleEventTarget::forBundleIdentifier(QStringLiteral("info.example.NotRunning"));

    EXPECT_TRUE(bridge.isRunning(byPid));
    EXPECT_TRUE(bridge.isRunning(byBundle));
    EXPECT_FALSE(bridge.isRunning(unknown));
    EXPECT_EQ(bridge.determinePermissionToAutomate(byPid, AE::anyEvent, AE::anyEvent, false), AppleEventError::noErr);
    EXPECT_EQ(bridge.determinePermissionToAutomate(byBundle, AE::anyEvent, AE::anyEvent, false), AppleEventError::noErr);
    EXPECT_EQ(bridge.determinePermissionToAutomate(unknown, AE::anyEvent, AE::anyEvent, false), AppleEventError::procNotFound);
    // A target that names nothing is a bad parameter, which is kept apart from a named target that
    // isn't running.
    EXPECT_EQ(bridge.determinePermissionToAutomate(AppleEventTarget(), AE::anyEvent, AE::anyEvent, false), AppleEventError::paramErr);

    // A resolver from elsewhere (the window server's identities) replaces the scan.
    bridge.setProcessResolver(
        [&](const QString &id) { return id == QLatin1String("com.example.Alias") ? QList<qint32>{peer->pid} : QList<qint32>{}; });
    EXPECT_TRUE(bridge.isRunning(AppleEventTarget::forBundleIdentifier(QStringLiteral("com.example.Alias"))));
    // The peer still runs, but the resolver now has the only say on identifiers and knows just the
    // alias.
    EXPECT_FALSE(bridge.isRunning(byBundle));

    const qint32 pid = peer->pid;
    peer->stop();
    // Same bridge and same target as above: an earlier positive answer must not be remembered.
    EXPECT_FALSE(bridge.isRunning(byPid));
    EXPECT_EQ(bridge.determinePermissionToAutomate(byPid, AE::anyEvent, AE::anyEvent, false), AppleEventError::procNotFound);
    // This peer never opted in, yet the answer is "not found" instead of "not handled", so the
    // check for a live process comes first.
    EXPECT_EQ(getPaths(bridge, pid).error(), AppleEventError::procNotFound);
}

TEST(BusNameDirectory, FindsTheConnectionsOfAProcessAndForgetsThoseThatLeft)
{
    const auto peer = startPeer(QStringLiteral("info.example.Names"), notOptedIn,
                                {QStringLiteral("--silent"), QStringLiteral("--own"), QStringLiteral("info.example.Names")});
    ASSERT_TRUE(peer);
    BusNameDirectory names(QDBusConnection::sessionBus());

    // The peer is also told to own a well-known name, but only its unique name may be listed.
    EXPECT_EQ(names.uniqueNamesOfProcess(peer->pid, QDeadlineTimer(5000)), QStringList{peer->uniqueName});
    // Expects exactly one name, so this test process must hold no second bus connection.
    EXPECT_EQ(names.uniqueNamesOfProcess(qint32(QCoreApplication::applicationPid()), QDeadlineTimer(5000)),
              QStringList{QDBusConnection::sessionBus().baseService()});
    const int known = names.cachedNameCount();
    // The peer and this process make two; other clients of the bus may add more, hence a lower
    // bound.
    EXPECT_GE(known, 2);

    const qint32 pid = peer->pid;
    peer->stop();
    EXPECT_TRUE(names.uniqueNamesOfProcess(pid, QDeadlineTimer(5000)).isEmpty());
    // Counted relative to the earlier number because other clients may be included. The peer had
    // one connection, so one name goes.
    EXPECT_EQ(names.cachedNameCount(), known - 1);
    EXPECT_TRUE(names.uniqueNamesOfProcess(pid, QDeadlineTimer(0)).isEmpty()) << "an expired deadline asks nothing";
}
