// Against a stand-in login manager on this test's own session bus.
#include "Platform/Foundation/LogCapture.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/PowerManagement/LinuxPowerAssertionSource.h"
#include "Platform/PowerManagement/LogindInhibitorReader.h"
#include "PowerTestProcesses.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QElapsedTimer>

using namespace Platform;
using PowerTest::startPeer;

namespace {

LogindInhibitorReader::Options sessionBusOptions(Milliseconds timeout = Milliseconds(500))
{
    LogindInhibitorReader::Options options;
    options.bus = QDBusConnection::sessionBus();
    options.timeout = timeout;
    return options;
}

std::unique_ptr<PowerTest::Peer> startLoginManager(const QString &mode)
{
    auto peer = startPeer({QStringLiteral("login-manager"), mode, PowerTest::fixture(QStringLiteral("inhibitors.json"))});
    EXPECT_EQ(PowerTest::firstLine(*peer->process), QStringLiteral("ready"));
    return peer;
}

class LoginManagerGone : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The next test claims the name again.
        VantryTest::waitFor(
            [] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(LogindInhibitorReader::ServiceName); });
    }
};

using LogindInhibitorReaderTest = LoginManagerGone;
using LinuxPowerAssertionSourceInhibitors = LoginManagerGone;

} // namespace

TEST_F(LogindInhibitorReaderTest, ReadsEveryLockWithItsFields)
{
    auto manager = startLoginManager(QStringLiteral("fixture"));
    const auto inhibitors = LogindInhibitorReader(sessionBusOptions()).readInhibitors();
    ASSERT_TRUE(inhibitors);
    ASSERT_EQ(inhibitors->size(), 3);
    EXPECT_EQ(inhibitors->at(0), (LogindInhibitor{QStringLiteral("sleep:idle"), QStringLiteral("fakecall"),
                                                  QStringLiteral("Video call in progress"), QStringLiteral("block"), 1000, 4242}));
    EXPECT_EQ(inhibitors->at(1).mode, QStringLiteral("delay"));
    EXPECT_EQ(inhibitors->at(2).whatList(), QStringList{QStringLiteral("handle-lid-switch")});
}

TEST_F(LogindInhibitorReaderTest, AnswersNothingWhenTheManagerCannotBeAskedOrAnswersBadly)
{
    // Nobody owns the name.
    EXPECT_EQ(LogindInhibitorReader(sessionBusOptions()).readInhibitors(), std::nullopt);

    {
        auto manager = startLoginManager(QStringLiteral("wrong-signature"));
        EXPECT_EQ(LogindInhibitorReader(sessionBusOptions()).readInhibitors(), std::nullopt);
    }
    VantryTest::waitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(LogindInhibitorReader::ServiceName); });

    auto silent = startLoginManager(QStringLiteral("silent"));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(LogindInhibitorReader(sessionBusOptions(Milliseconds(200))).readInhibitors(), std::nullopt);
    EXPECT_LT(elapsed.elapsed(), 5000) << "the call must give up on its own time-out";

    LogindInhibitorReader::Options disconnected;
    disconnected.bus = QDBusConnection(QStringLiteral("never-connected"));
    EXPECT_EQ(LogindInhibitorReader(disconnected).readInhibitors(), std::nullopt);
}

TEST_F(LinuxPowerAssertionSourceInhibitors, ListsLocksUnderTheirProcessesEvenWithoutASoundServer)
{
    FakeScheduler clock;
    clock.install();
    auto manager = startLoginManager(QStringLiteral("fixture"));

    LinuxPowerAssertionSource::Options options;
    options.audio.server = QStringLiteral("unix:") + VantryTest::temporaryRoot() + QStringLiteral("/no-such-server/native");
    options.inhibitors = sessionBusOptions();
    LinuxPowerAssertionSource source(options);

    const auto first = source.copyAssertionsByProcess();
    ASSERT_TRUE(first);
    // The lid-switch lock has no counterpart; the two others give three assertions.
    EXPECT_EQ(first->keys(), (QList<qint64>{812, 4242}));
    const QList<PowerAssertion> call = first->value(4242);
    ASSERT_EQ(call.size(), 2);
    EXPECT_EQ(call.at(1).type, PowerAssertion::PreventUserIdleSystemSleep);
    EXPECT_EQ(call.at(1).name, QStringLiteral("Video call in progress"));
    EXPECT_EQ(call.at(1).level, 255);
    EXPECT_EQ(call.at(1).startDate, clock.now());
    // No process 4242 runs in the test's own process namespace, so the lock's own description names it.
    EXPECT_EQ(call.at(1).processName, QStringLiteral("fakecall"));
    EXPECT_EQ(first->value(812).at(0).level, 0);

    const auto raw = source.copyAssertionDictionariesByProcess();
    EXPECT_EQ(raw->value(4242).at(0).value(PowerAssertion::InhibitorWhoKey), QStringLiteral("fakecall"));
    EXPECT_EQ(raw->value(4242).at(0).value(PowerAssertion::InhibitorModeKey), QStringLiteral("block"));

    const QDateTime firstSeen = clock.now();
    clock.advance(Milliseconds(90'000));
    const auto later = source.copyAssertionsByProcess();
    ASSERT_TRUE(later);
    EXPECT_EQ(later->value(4242).at(1).startDate, firstSeen);

    manager.reset();
    VantryTest::waitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(LogindInhibitorReader::ServiceName); });
    // Neither place can be read now; that is logged once, not at every snapshot.
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source.copyAssertionDictionariesByProcess(), std::nullopt);
    int reports = 0;
    for (const Log::Line &line : log.lines())
        reports += line.message.startsWith(QStringLiteral("Inhibitor locks cannot be read")) ? 1 : 0;
    EXPECT_EQ(reports, 1);
}
