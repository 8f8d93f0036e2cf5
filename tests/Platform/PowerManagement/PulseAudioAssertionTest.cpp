// Against a real PulseAudio server that the test starts for itself.
#include "Platform/Foundation/Scheduler.h"
#include "Platform/PowerManagement/LinuxPowerAssertionSource.h"
#include "Platform/PowerManagement/PulseAudioStreamReader.h"
#include "PowerTestProcesses.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

using namespace Platform;
using PowerTest::PrivateSoundServer;

namespace {

// These tests run the PulseAudio stream reader, and the power-assertion source that reports its
// streams as assertions, against a live server process. SetUp gives each test a private server;
// tests that need streams also start a peer with one capture and one playback stream and pick out
// its results by pid. Where pauses or ages matter, a FakeScheduler is installed before the reader
// or source is built, so that time moves only when the test advances it. TearDown ends the peer
// before the server it is connected to.
class PulseAudioAssertions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // libpulse writes its cookie under the home folder; keep it in the test's own world.
        qputenv("HOME", VantryTest::temporaryRoot().toLocal8Bit());
    }

    // For tests of what is read and how often: the helper's half-second deadline is tested on its
    // own, and a loaded machine can take longer than that to answer a first read.
    PulseAudioStreamReader::Options patientOptions() const { return {server->address(), Milliseconds(10'000)}; }

    // A skip or a fatal failure here keeps the test body from running, so the tests may use server
    // without a null check.
    void SetUp() override
    {
        if (!PrivateSoundServer::available())
            GTEST_SKIP() << "pulseaudio is not installed";
        // The serial is raised first, so the first test runs in pulse-1, the next in pulse-2: no
        // test meets a socket left by an earlier one.
        server = std::make_unique<PrivateSoundServer>(QStringLiteral("pulse-%1").arg(++s_serial));
        ASSERT_TRUE(server->isReady()) << "the private sound server did not start";
    }

    void TearDown() override
    {
        // The peer ends while its server still runs. TearDown also follows a skipped SetUp, when
        // both pointers are null, which reset() accepts.
        peer.reset();
        server.reset();
    }

    LinuxPowerAssertionSource::Options audioOnly() const
    {
        // With inhibitors off, only the private server can contribute assertions, so a test can
        // expect exactly two, or none, whatever the desktop around it holds.
        LinuxPowerAssertionSource::Options options;
        options.audio.server = server->address();
        options.readInhibitors = false;
        return options;
    }

    void startCall(const QString &captureDevice, const QString &role = QStringLiteral("phone"))
    {
        // libpulse takes extra properties from PULSE_PROP, so the role needs no argument: "phone"
        // travels as media.role=phone and returns in the server's stream list.
        QProcessEnvironment environment = server->clientEnvironment();
        environment.insert(QStringLiteral("PULSE_PROP"), QStringLiteral("media.role=") + role);
        peer = PowerTest::startPeer({QStringLiteral("audio-call"), captureDevice}, environment);
        // A failed assertion returns from this helper only, not from the test that called it.
        ASSERT_EQ(PowerTest::firstLine(*peer->process), QStringLiteral("ready"));
    }

    // The peer's streams as the server lists them, once both are there.
    QList<AudioStream> peerStreams(const PulseAudioStreamReader &reader)
    {
        QList<AudioStream> streams;
        // Every poll clears the list, so the result is one reading and not a sum of several. A
        // failed read counts as an empty list and the wait goes on. After a timeout the last
        // reading is returned as it is, so callers check its size.
        VantryTest::waitFor([&] {
            streams.clear();
            for (const AudioStream &stream : reader.readStreams().value_or(QList<AudioStream>{}))
                if (stream.pid == peer->pid())
                    streams.append(stream);
            return streams.size() == 2;
        });
        return streams;
    }

    // Declared before peer, so that plain member destruction would also end the peer first.
    std::unique_ptr<PrivateSoundServer> server;
    std::unique_ptr<PowerTest::Peer> peer;
    // Static because each test gets a new fixture object, in which an ordinary member would start
    // at 0 again.
    static inline int s_serial = 0;
};

} // namespace

TEST_F(PulseAudioAssertions, AProcessWithACaptureAndAPlaybackStreamHoldsBothAudioAssertions)
{
    FakeScheduler clock;
    clock.install();
    startCall(QStringLiteral("nullmic"));
    LinuxPowerAssertionSource source(audioOnly());

    // Kept outside the lambda, so the checks below look at the very reading that ended the wait.
    std::optional<PowerAssertionsByProcess> assertions;
    ASSERT_TRUE(VantryTest::waitFor([&] {
        assertions = source.copyAssertionsByProcess();
        return assertions && assertions->value(peer->pid()).size() == 2;
    })) << "the backend did not report both streams of the peer";

    const QList<PowerAssertion> held = assertions->value(peer->pid());
    QStringList resources;
    for (const PowerAssertion &assertion : held) {
        EXPECT_EQ(assertion.pid, peer->pid());
        EXPECT_EQ(assertion.effectivePid(), peer->pid());
        EXPECT_EQ(assertion.type, PowerAssertion::PreventUserIdleSystemSleep);
        EXPECT_EQ(assertion.level, PowerAssertion::LevelOn);
        EXPECT_EQ(assertion.processName, QStringLiteral("PowerTestPeer"));
        EXPECT_EQ(assertion.startDate, clock.now());
        ASSERT_TRUE(assertion.resources);
        resources << *assertion.resources;
    }
    // Sorting takes the order of the server's lists out of the comparison; the expected list must
    // itself be in sorted order.
    resources.sort();
    EXPECT_EQ(resources, (QStringList{PowerAssertion::AudioInResource, PowerAssertion::AudioOutResource}));

    const auto raw = source.copyAssertionDictionariesByProcess();
    ASSERT_TRUE(raw);
    for (const QVariantMap &dictionary : raw->value(peer->pid())) {
        EXPECT_EQ(dictionary.value(PowerAssertion::MediaRoleKey), QStringLiteral("phone"));
        EXPECT_EQ(dictionary.value(PowerAssertion::ApplicationNameKey), QStringLiteral("PowerTestPeer"));
    }

    // Still the same streams a minute later: they keep their start.
    const QDateTime firstSeen = clock.now();
    // A start taken anew at each read would now be 60 s later than firstSeen, so the comparison
    // below can tell the two apart.
    clock.advance(Milliseconds(60'000));
    const auto later = source.copyAssertionsByProcess();
    ASSERT_TRUE(later);
    ASSERT_EQ(later->value(peer->pid()).size(), 2);
    EXPECT_EQ(later->value(peer->pid()).at(0).startDate, firstSeen);

    // When the call ends its assertions go.
    peer.reset();
    // The whole result must be empty, not just the peer's entry, since no other client streams to
    // this server. A failed read does not count as empty.
    ASSERT_TRUE(VantryTest::waitFor([&] {
        const auto after = source.copyAssertionsByProcess();
        return after && after->isEmpty();
    }));
}

TEST_F(PulseAudioAssertions, ACaptureOfASinkMonitorIsNoAudioInput)
{
    // A sink's monitor records what is being played, not a microphone, so the capture must be told
    // apart from one on nullmic.
    startCall(QStringLiteral("nullsink.monitor"), QStringLiteral("music"));
    const QList<AudioStream> streams = peerStreams(PulseAudioStreamReader({server->address()}));
    ASSERT_EQ(streams.size(), 2);
    // The fixed indexes rely on the reader listing captures ahead of playback streams.
    EXPECT_EQ(streams.at(0).direction, AudioStream::Direction::Capture);
    EXPECT_TRUE(streams.at(0).monitorCapture);
    EXPECT_TRUE(streams.at(0).isActive());
    EXPECT_EQ(streams.at(1).direction, AudioStream::Direction::Playback);
    EXPECT_FALSE(streams.at(1).monitorCapture);
    EXPECT_EQ(streams.at(1).mediaRole, QStringLiteral("music"));

    const auto capture = LinuxPowerAssertionSource::assertionForStream(streams.at(0), LinuxPowerAssertionSource::processName);
    EXPECT_EQ(capture->resources, QStringList{PowerAssertion::AudioMonitorResource});
}

TEST_F(PulseAudioAssertions, AnUnreachableOrFrozenServerGivesNothingInBoundedTime)
{
    const QString missing = QStringLiteral("unix:") + VantryTest::temporaryRoot() + QStringLiteral("/missing/native");
    EXPECT_EQ(PulseAudioStreamReader({missing}).readStreams(), std::nullopt);
    EXPECT_EQ(PulseAudioStreamReader({QStringLiteral("tcp:127.0.0.1:1")}).readStreams(), std::nullopt);

    PulseAudioStreamReader::Options frozenOptions{server->address(), Milliseconds(300)};
    // This read succeeds with the same options, so the failure after freeze() can only come from
    // the freeze.
    ASSERT_TRUE(PulseAudioStreamReader(frozenOptions).readStreams());
    // A stopped process keeps its listening socket and the kernel still queues connections to it,
    // so connecting can succeed and only the deadline ends the read.
    server->freeze();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(PulseAudioStreamReader(frozenOptions).readStreams(), std::nullopt);
    EXPECT_LT(elapsed.elapsed(), 5000) << "the read must give up at its own deadline";
    server->thaw();
    // Each read here uses a new reader; one that had just failed would still be in its reconnect
    // pause.
    EXPECT_TRUE(PulseAudioStreamReader(frozenOptions).readStreams());

    server->kill();
    EXPECT_EQ(PulseAudioStreamReader(frozenOptions).readStreams(), std::nullopt);
    LinuxPowerAssertionSource::Options options = audioOnly();
    // The source passes the failure on as no value, which differs from an empty result, meaning
    // that nothing is held.
    EXPECT_EQ(LinuxPowerAssertionSource(options).copyAssertionDictionariesByProcess(), std::nullopt);
}

TEST_F(PulseAudioAssertions, OneConnectionServesEveryReadAndALostServerIsAskedAgainWithBackOff)
{
    FakeScheduler clock;
    clock.install();
    PulseAudioStreamReader reader(patientOptions());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(reader.readStreams());
    EXPECT_EQ(reader.connectionsOpened(), 1) << "each sample must not connect afresh";

    server->kill();
    QString error;
    EXPECT_EQ(reader.readStreams(&error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    // The count is taken and not assumed, so the test does not depend on whether the read that met
    // the loss tried to reconnect.
    const int afterLoss = reader.connectionsOpened();
    // Until the pause is over nothing is tried: no connection, no system call.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(reader.readStreams(), std::nullopt);
    EXPECT_EQ(reader.connectionsOpened(), afterLoss);

    // The pauses double: 1 s, 2 s, 4 s.
    clock.advance(PulseAudioStreamReader::firstReconnectDelay);
    EXPECT_EQ(reader.readStreams(), std::nullopt);
    EXPECT_EQ(reader.connectionsOpened(), afterLoss + 1);
    // The failed attempt started a pause of twice the first: after 1999 ms nothing is tried, and
    // the last millisecond brings the second attempt.
    clock.advance(PulseAudioStreamReader::firstReconnectDelay * 2 - Milliseconds(1));
    EXPECT_EQ(reader.readStreams(), std::nullopt);
    EXPECT_EQ(reader.connectionsOpened(), afterLoss + 1);
    clock.advance(Milliseconds(1));
    EXPECT_EQ(reader.readStreams(), std::nullopt);
    EXPECT_EQ(reader.connectionsOpened(), afterLoss + 2);

    // A server that is back at its address is used again once the pause is over.
    const QString address = server->address();
    // Both texts are copied out before the reset destroys the object they come from.
    const QString staleSocket = server->socketPath();
    server.reset();
    QFile::remove(staleSocket);
    // The serial is not raised here, so the same name leads to the same folder and the address the
    // reader already has.
    server = std::make_unique<PrivateSoundServer>(QStringLiteral("pulse-%1").arg(s_serial));
    ASSERT_TRUE(server->isReady());
    ASSERT_EQ(server->address(), address);
    EXPECT_EQ(reader.readStreams(), std::nullopt) << "still within its pause";
    clock.advance(PulseAudioStreamReader::firstReconnectDelay * 4);
    EXPECT_TRUE(reader.readStreams());
    EXPECT_TRUE(reader.readStreams());
    // Two failed attempts and one that succeeded make three; the second successful read reused the
    // connection.
    EXPECT_EQ(reader.connectionsOpened(), afterLoss + 3);
}

TEST_F(PulseAudioAssertions, ReadsWithoutNewsAnswerFromTheLastListsAndStreamsThatComeOrGoAreSeen)
{
    FakeScheduler clock;
    clock.install();
    PulseAudioStreamReader reader(patientOptions());
    ASSERT_TRUE(reader.readStreams());
    ASSERT_EQ(reader.listReads(), 1);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(reader.readStreams());
    EXPECT_EQ(reader.listReads(), 1) << "a server without news must not be asked for its lists on every read";

    // The lists are read again after a while even without news.
    clock.advance(PulseAudioStreamReader::relistInterval - Milliseconds(1));
    // One millisecond short of the interval the remembered lists still serve; reaching it exactly
    // is enough for a new read.
    ASSERT_TRUE(reader.readStreams());
    EXPECT_EQ(reader.listReads(), 1);
    clock.advance(Milliseconds(1));
    ASSERT_TRUE(reader.readStreams());
    EXPECT_EQ(reader.listReads(), 2);

    // The clock stands still from here: only the server's news can bring the call's streams.
    startCall(QStringLiteral("nullmic"));
    EXPECT_EQ(peerStreams(reader).size(), 2) << "streams that started were not seen";
    peer.reset();
    EXPECT_TRUE(VantryTest::waitFor([&] {
        const auto streams = reader.readStreams();
        return streams && streams->isEmpty();
    })) << "streams that ended were still reported";
    EXPECT_EQ(reader.connectionsOpened(), 1);
}
