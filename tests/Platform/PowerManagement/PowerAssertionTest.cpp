#include "Platform/Foundation/Scheduler.h"
#include "Platform/PowerManagement/AssertionStartTracker.h"
#include "Platform/PowerManagement/LinuxPowerAssertionSource.h"
#include "Platform/PowerManagement/PowerAssertion.h"
#include "Platform/PowerManagement/SimulatedPowerAssertionSource.h"
#include "PowerTestProcesses.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace Platform;

namespace {

const QDateTime kMorning(QDate(2026, 1, 5), QTime(8, 30), Qt::UTC);

struct TypedReadCase {
    const char *label;
    QString key;
    QVariant value;
    bool present;
};

} // namespace

TEST(PowerAssertion, TypedFieldsTakeOnlyValuesOfTheirOwnKind)
{
    const TypedReadCase cases[] = {
        {"level as int", PowerAssertion::LevelKey, QVariant(int(255)), true},
        {"level as unsigned", PowerAssertion::LevelKey, QVariant(uint(255)), true},
        {"level as 64-bit", PowerAssertion::LevelKey, QVariant(qint64(255)), true},
        {"level as real", PowerAssertion::LevelKey, QVariant(255.0), false},
        {"level as text", PowerAssertion::LevelKey, QVariant(QStringLiteral("255")), false},
        {"level as bool", PowerAssertion::LevelKey, QVariant(true), false},
        {"level out of int range", PowerAssertion::LevelKey, QVariant(qint64(1) << 40), false},
        {"type as text", PowerAssertion::TypeKey, QVariant(QStringLiteral("PreventUserIdleSystemSleep")), true},
        {"type as number", PowerAssertion::TypeKey, QVariant(3), false},
        {"name as byte array", PowerAssertion::NameKey, QVariant(QByteArray("call")), false},
        {"start as date", PowerAssertion::StartDateKey, QVariant(kMorning), true},
        {"start as text", PowerAssertion::StartDateKey, QVariant(QStringLiteral("2026-01-05T08:30:00Z")), false},
        {"start as invalid date", PowerAssertion::StartDateKey, QVariant(QDateTime()), false},
        {"resources as string list", PowerAssertion::ResourcesKey, QVariant(QStringList{QStringLiteral("audio-in")}), true},
        {"resources as list of strings", PowerAssertion::ResourcesKey, QVariant(QVariantList{QStringLiteral("audio-in")}), true},
        {"resources with a number", PowerAssertion::ResourcesKey, QVariant(QVariantList{QStringLiteral("audio-in"), 7}), false},
        {"resources as one string", PowerAssertion::ResourcesKey, QVariant(QStringLiteral("audio-in")), false},
        {"on behalf of as int", PowerAssertion::OnBehalfOfPidKey, QVariant(500), true},
        {"on behalf of beyond 64 bits", PowerAssertion::OnBehalfOfPidKey, QVariant(qulonglong(-1)), false},
        {"on behalf of as text", PowerAssertion::OnBehalfOfPidKey, QVariant(QStringLiteral("500")), false},
        {"process name as text", PowerAssertion::ProcessNameKey, QVariant(QStringLiteral("zoom")), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const PowerAssertion assertion = PowerAssertion::fromDictionary(300, {{c.key, c.value}});
        const bool present = (c.key == PowerAssertion::LevelKey && assertion.level) || (c.key == PowerAssertion::TypeKey && assertion.type)
                             || (c.key == PowerAssertion::NameKey && assertion.name)
                             || (c.key == PowerAssertion::StartDateKey && assertion.startDate)
                             || (c.key == PowerAssertion::ResourcesKey && assertion.resources)
                             || (c.key == PowerAssertion::OnBehalfOfPidKey && assertion.onBehalfOfPid)
                             || (c.key == PowerAssertion::ProcessNameKey && assertion.processName);
        EXPECT_EQ(present, c.present);
        EXPECT_EQ(assertion.pid, 300);
    }
}

TEST(PowerAssertion, SurvivesTheRawFormAndAttributesToTheProcessItIsHeldFor)
{
    PowerAssertion assertion;
    assertion.pid = 300;
    assertion.type = PowerAssertion::PreventUserIdleDisplaySleep;
    assertion.trueType = PowerAssertion::PreventUserIdleSystemSleep;
    assertion.name = QString(); // present but empty stays present
    assertion.level = 255;
    assertion.startDate = kMorning;
    assertion.resources = QStringList{PowerAssertion::AudioInResource, PowerAssertion::AudioOutResource};
    assertion.processName = QStringLiteral("zoom");
    assertion.onBehalfOfPid = 500;

    const QVariantMap dictionary = assertion.toDictionary();
    EXPECT_EQ(dictionary.value(QStringLiteral("AssertLevel")).toInt(), 255);
    EXPECT_EQ(dictionary.value(QStringLiteral("AssertionOnBehalfOfPID")).toLongLong(), 500);
    EXPECT_EQ(dictionary.value(QStringLiteral("Process Name")).toString(), QStringLiteral("zoom"));
    EXPECT_EQ(PowerAssertion::fromDictionary(300, dictionary), assertion);
    EXPECT_EQ(assertion.effectivePid(), 500);

    const PowerAssertion bare = PowerAssertion::fromDictionary(42, {});
    EXPECT_EQ(bare.effectivePid(), 42);
    EXPECT_TRUE(bare.toDictionary().isEmpty());
    EXPECT_EQ(bare.description(), QStringLiteral("PowerAssertion(pid: 42)"));
}

TEST(PowerAssertionSource, DescribesTheRawFormReadably)
{
    const AssertionDictionariesByProcess dictionaries{
        {12,
         {QVariantMap{{PowerAssertion::LevelKey, 255},
                      {PowerAssertion::NameKey, QStringLiteral("Audio input: \"Meet\"")},
                      {PowerAssertion::ResourcesKey, QStringList{QStringLiteral("audio-in")}},
                      {PowerAssertion::StartDateKey, kMorning},
                      {PowerAssertion::TypeKey, PowerAssertion::PreventUserIdleSystemSleep}}}},
        {40, {}},
    };
    const QString expected = QStringLiteral("{\n"
                                            "    12 = (\n"
                                            "        {\n"
                                            "            AssertLevel = 255;\n"
                                            "            AssertName = \"Audio input: \\\"Meet\\\"\";\n"
                                            "            AssertStartWhen = 2026-01-05 08:30:00 +0000;\n"
                                            "            AssertType = PreventUserIdleSystemSleep;\n"
                                            "            ResourcesUsed = (\n"
                                            "                audio-in\n"
                                            "            );\n"
                                            "        }\n"
                                            "    );\n"
                                            "    40 = (\n"
                                            "    );\n"
                                            "}");
    EXPECT_EQ(PowerAssertionSource::describe(dictionaries), expected);
    EXPECT_EQ(PowerAssertionSource::describe({}), QStringLiteral("{\n}"));
}

TEST(SimulatedPowerAssertionSource, LoadsFixturesKeepingValuesOfTheWrongKind)
{
    SimulatedPowerAssertionSource source;
    ASSERT_TRUE(source.loadFixture(PowerTest::fixture(QStringLiteral("call-assertions.json"))));
    const auto dictionaries = source.copyAssertionDictionariesByProcess();
    ASSERT_TRUE(dictionaries);
    EXPECT_EQ(dictionaries->keys(), (QList<qint64>{77, 300, 4242}));
    EXPECT_TRUE(dictionaries->value(77).isEmpty());

    const auto typed = source.copyAssertionsByProcess();
    ASSERT_TRUE(typed);
    const PowerAssertion input = typed->value(300).at(0);
    EXPECT_EQ(input.level, 255);
    EXPECT_EQ(input.startDate, kMorning);
    EXPECT_EQ(input.onBehalfOfPid, 500);
    EXPECT_EQ(input.effectivePid(), 500);
    EXPECT_EQ(typed->value(300).at(1).startDate, std::nullopt);

    const QVariantMap odd = dictionaries->value(4242).at(0);
    EXPECT_EQ(odd.value(PowerAssertion::LevelKey).typeId(), QMetaType::QString);
    EXPECT_EQ(odd.value(PowerAssertion::StartDateKey).typeId(), QMetaType::Double);
    const PowerAssertion oddTyped = typed->value(4242).at(0);
    EXPECT_EQ(oddTyped.level, std::nullopt);
    EXPECT_EQ(oddTyped.startDate, std::nullopt);
    EXPECT_EQ(oddTyped.resources, std::nullopt);
    EXPECT_EQ(oddTyped.trueType, PowerAssertion::PreventUserIdleSystemSleep);
    EXPECT_EQ(source.requestCount(), 2);
}

TEST(SimulatedPowerAssertionSource, FailsForFailureFixturesAndFixturesOfAnotherShape)
{
    const struct {
        const char *label;
        QByteArray json;
        bool loads;
    } cases[] = {
        {"failure", R"({"fails": true})", true},
        {"not json", "{", false},
        {"a bare array", "[]", false},
        {"no assertions key", R"({"other": {}})", false},
        {"a key that is no process", R"({"assertionsByProcess": {"zoom": []}})", false},
        {"a process without an array", R"({"assertionsByProcess": {"12": {}}})", false},
        {"an assertion that is no object", R"({"assertionsByProcess": {"12": [255]}})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        SimulatedPowerAssertionSource source;
        EXPECT_EQ(source.loadFixtureData(c.json), c.loads);
        EXPECT_EQ(source.copyAssertionDictionariesByProcess(), std::nullopt);
        EXPECT_EQ(source.copyAssertionsByProcess(), std::nullopt);
    }
    SimulatedPowerAssertionSource failing;
    EXPECT_TRUE(failing.loadFixture(PowerTest::fixture(QStringLiteral("fails.json"))));
    EXPECT_EQ(failing.copyAssertionDictionariesByProcess(), std::nullopt);
    SimulatedPowerAssertionSource missing;
    EXPECT_FALSE(missing.loadFixture(QStringLiteral("/nonexistent/fixture.json")));
    EXPECT_EQ(missing.copyAssertionDictionariesByProcess(), std::nullopt);
}

TEST(SimulatedPowerAssertionSource, AnswersWhatTheTestSetsAndServesAsTheSharedSource)
{
    SimulatedPowerAssertionSource source;
    EXPECT_EQ(source.copyAssertionDictionariesByProcess(), AssertionDictionariesByProcess{});

    PowerAssertion assertion;
    assertion.pid = 9;
    assertion.level = 255;
    source.add(assertion);
    source.add(9, {{PowerAssertion::NameKey, QStringLiteral("second")}});
    EXPECT_EQ(source.copyAssertionDictionariesByProcess()->value(9).size(), 2);

    source.setFailing(true);
    EXPECT_EQ(source.copyAssertionsByProcess(), std::nullopt);
    source.setFailing(false);
    EXPECT_EQ(source.copyAssertionsByProcess(), PowerAssertionsByProcess{});

    PowerAssertionSource::setShared(&source);
    EXPECT_EQ(&PowerAssertionSource::shared(), &source);
    PowerAssertionSource::setShared(nullptr);
    EXPECT_NE(dynamic_cast<LinuxPowerAssertionSource *>(&PowerAssertionSource::shared()), nullptr);
}

TEST(LinuxPowerAssertionSource, StreamsBecomeAudioAssertionsOfTheirProcess)
{
    using D = AudioStream::Direction;
    const auto stream = [](D direction, std::optional<qint64> pid, bool corked, bool linked, bool monitor) {
        AudioStream s;
        s.direction = direction;
        s.index = 7;
        s.pid = pid;
        s.applicationName = QStringLiteral("Meet");
        s.corked = corked;
        s.linked = linked;
        s.monitorCapture = monitor;
        return s;
    };
    const struct {
        const char *label;
        AudioStream stream;
        bool listed;
        QString resource;
        int level;
        QString name;
    } cases[] = {
        {"recording", stream(D::Capture, 40, false, true, false), true, QStringLiteral("audio-in"), 255,
         QStringLiteral("Audio input: Meet")},
        {"playing", stream(D::Playback, 40, false, true, false), true, QStringLiteral("audio-out"), 255,
         QStringLiteral("Audio output: Meet")},
        {"paused playback", stream(D::Playback, 40, true, true, false), true, QStringLiteral("audio-out"), 0,
         QStringLiteral("Audio output: Meet")},
        {"recording not linked yet", stream(D::Capture, 40, false, false, false), true, QStringLiteral("audio-in"), 0,
         QStringLiteral("Audio input: Meet")},
        {"recording a monitor", stream(D::Capture, 40, false, true, true), true, QStringLiteral("audio-monitor"), 255,
         QStringLiteral("Audio monitor capture: Meet")},
        {"no process", stream(D::Capture, std::nullopt, false, true, false), false, {}, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto assertion = LinuxPowerAssertionSource::assertionForStream(c.stream, [](qint64) { return QStringLiteral("meet-bin"); });
        ASSERT_EQ(assertion.has_value(), c.listed);
        if (!assertion)
            continue;
        EXPECT_EQ(assertion->pid, 40);
        EXPECT_EQ(assertion->onBehalfOfPid, std::nullopt);
        EXPECT_EQ(assertion->type, PowerAssertion::PreventUserIdleSystemSleep);
        EXPECT_EQ(assertion->resources, QStringList{c.resource});
        EXPECT_EQ(assertion->level, c.level);
        EXPECT_EQ(assertion->name, c.name);
        EXPECT_EQ(assertion->processName, QStringLiteral("meet-bin"));
    }

    AudioStream named = stream(D::Capture, 40, false, true, false);
    named.processBinary = QStringLiteral("pacat");
    named.applicationName.clear();
    const auto assertion = LinuxPowerAssertionSource::assertionForStream(named, [](qint64) { return std::optional<QString>(); });
    EXPECT_EQ(assertion->processName, QStringLiteral("pacat"));
    EXPECT_EQ(assertion->name, QStringLiteral("Audio input"));
}

TEST(LinuxPowerAssertionSource, InhibitorLocksBecomeSleepAssertions)
{
    const auto noName = [](qint64) { return std::optional<QString>(); };
    const struct {
        const char *label;
        LogindInhibitor inhibitor;
        QStringList types;
        int level;
    } cases[] = {
        {"idle and sleep, blocking",
         {QStringLiteral("sleep:idle"), QStringLiteral("fakecall"), QStringLiteral("Video call in progress"), QStringLiteral("block"), 1000,
          4242},
         {PowerAssertion::PreventSystemSleep, PowerAssertion::PreventUserIdleSystemSleep},
         255},
        {"idle, delaying",
         {QStringLiteral("idle"), QStringLiteral("player"), QStringLiteral("Playing"), QStringLiteral("delay"), 1000, 4242},
         {PowerAssertion::PreventUserIdleSystemSleep},
         0},
        {"repeated kind",
         {QStringLiteral("idle:idle"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("block"), 1000, 4242},
         {PowerAssertion::PreventUserIdleSystemSleep},
         255},
        {"kinds without counterpart",
         {QStringLiteral("shutdown:handle-lid-switch"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("block"), 0, 4242},
         {},
         0},
        {"no process", {QStringLiteral("idle"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("block"), 0, 0}, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QList<PowerAssertion> assertions = LinuxPowerAssertionSource::assertionsForInhibitor(c.inhibitor, noName);
        QStringList types;
        for (const PowerAssertion &assertion : assertions) {
            types << assertion.type.value_or(QString());
            EXPECT_EQ(assertion.pid, 4242);
            EXPECT_EQ(assertion.level, c.level);
            EXPECT_EQ(assertion.name, c.inhibitor.why);
            EXPECT_EQ(assertion.processName, c.inhibitor.who);
            EXPECT_EQ(assertion.resources, std::nullopt);
        }
        EXPECT_EQ(types, c.types);
    }
}

TEST(LinuxPowerAssertionSource, NamesProcessesFromProc)
{
    EXPECT_EQ(LinuxPowerAssertionSource::processName(QCoreApplication::applicationPid()), QStringLiteral("PowerAssertionT"));
    EXPECT_EQ(LinuxPowerAssertionSource::processName(0), std::nullopt);
    EXPECT_EQ(LinuxPowerAssertionSource::processName(-5), std::nullopt);
}

TEST(AssertionStartTracker, KeepsFirstSeenTimesWhileSeenAndForgetsTheRest)
{
    AssertionStartTracker tracker;
    const QDateTime t0 = kMorning;
    const QDateTime t1 = t0.addSecs(1);
    const QDateTime t2 = t0.addSecs(2);
    EXPECT_EQ(tracker.update({QStringLiteral("a"), QStringLiteral("b")}, t0), (QList<QDateTime>{t0, t0}));
    EXPECT_EQ(tracker.update({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("c")}, t1), (QList<QDateTime>{t0, t1, t1}));
    EXPECT_EQ(tracker.trackedCount(), 2);
    // "a" vanished for a snapshot, so its return is a new stream.
    EXPECT_EQ(tracker.update({QStringLiteral("a"), QStringLiteral("b")}, t2), (QList<QDateTime>{t2, t0}));
    EXPECT_EQ(tracker.update({}, t2), QList<QDateTime>{});
    EXPECT_EQ(tracker.trackedCount(), 0);
}

namespace {

// A Linux source whose servers are lists the test changes between snapshots.
struct ScriptedLinuxSource {
    std::optional<QList<AudioStream>> streams = QList<AudioStream>{};
    std::optional<QList<LogindInhibitor>> inhibitors = QList<LogindInhibitor>{};
    LinuxPowerAssertionSource source{[this] {
        LinuxPowerAssertionSource::Options options;
        options.audioReader = [this](QString *error) {
            if (!streams)
                *error = QStringLiteral("refused");
            return streams;
        };
        options.inhibitorReader = [this](QString *error) {
            if (!inhibitors)
                *error = QStringLiteral("no bus");
            return inhibitors;
        };
        return options;
    }()};
};

AudioStream playing(quint32 index, qint64 pid)
{
    AudioStream stream;
    stream.index = index;
    stream.pid = pid;
    stream.processBinary = QStringLiteral("meet");
    return stream;
}

} // namespace

TEST(LinuxPowerAssertionSource, AStreamIsAsOldAsItsCurrentStateAndAPlaceThatFailsKeepsItsTimes)
{
    FakeScheduler clock;
    clock.install();
    ScriptedLinuxSource scripted;
    scripted.streams = QList<AudioStream>{playing(1, 40)};
    scripted.streams->first().corked = true;
    scripted.inhibitors = QList<LogindInhibitor>{
        {QStringLiteral("idle"), QStringLiteral("meet"), QStringLiteral("Call in progress"), QStringLiteral("block"), 1000, 40}};
    const QDateTime t0 = clock.now();
    const auto startOf = [&](qsizetype i) { return scripted.source.copyAssertionsByProcess()->value(40).at(i).startDate; };
    EXPECT_EQ(startOf(0), t0);

    // Paused for five hours, then playing: young again.
    clock.advance(Milliseconds(5 * 3600 * 1000));
    scripted.streams->first().corked = false;
    const QDateTime t1 = clock.now();
    EXPECT_EQ(startOf(0), t1);
    EXPECT_EQ(startOf(1), t0); // the lock did not change

    // The sound server is away for a snapshot: the lock is still listed, and the stream keeps
    // its start when the server is back.
    clock.advance(Milliseconds(1000));
    const auto streams = scripted.streams;
    scripted.streams.reset();
    const auto partial = scripted.source.copyAssertionsByProcess();
    ASSERT_TRUE(partial);
    ASSERT_EQ(partial->value(40).size(), 1);
    EXPECT_EQ(partial->value(40).at(0).type, PowerAssertion::PreventUserIdleSystemSleep);
    EXPECT_EQ(partial->value(40).at(0).resources, std::nullopt);
    scripted.streams = streams;
    EXPECT_EQ(startOf(0), t1);

    // Both away: nothing at all.
    scripted.streams.reset();
    scripted.inhibitors.reset();
    EXPECT_EQ(scripted.source.copyAssertionDictionariesByProcess(), std::nullopt);
}

TEST(LinuxPowerAssertionSource, ListsStreamsAndLocksByProcessWithTheirDetails)
{
    ScriptedLinuxSource scripted;
    AudioStream capture = playing(3, 40);
    capture.direction = AudioStream::Direction::Capture;
    capture.applicationName = QStringLiteral("Meet");
    capture.mediaRole = QStringLiteral("phone");
    AudioStream anonymous = playing(4, 0);
    anonymous.pid.reset();
    scripted.streams = QList<AudioStream>{capture, playing(5, 40), playing(6, 41), anonymous};
    scripted.inhibitors = QList<LogindInhibitor>{
        {QStringLiteral("sleep"), QStringLiteral("updater"), QStringLiteral("Installing"), QStringLiteral("delay"), 0, 41}};

    const auto raw = scripted.source.copyAssertionDictionariesByProcess();
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->keys(), (QList<qint64>{40, 41}));
    ASSERT_EQ(raw->value(40).size(), 2);
    const QVariantMap first = raw->value(40).at(0);
    EXPECT_EQ(first.value(PowerAssertion::StreamIndexKey).toLongLong(), 3);
    EXPECT_EQ(first.value(PowerAssertion::ApplicationNameKey).toString(), QStringLiteral("Meet"));
    EXPECT_EQ(first.value(PowerAssertion::MediaRoleKey).toString(), QStringLiteral("phone"));
    EXPECT_EQ(first.value(PowerAssertion::ResourcesKey).toStringList(), QStringList{PowerAssertion::AudioInResource});
    EXPECT_FALSE(raw->value(40).at(1).contains(PowerAssertion::MediaRoleKey));
    ASSERT_EQ(raw->value(41).size(), 2);
    EXPECT_EQ(raw->value(41).at(1).value(PowerAssertion::TypeKey).toString(), PowerAssertion::PreventSystemSleep);
    EXPECT_EQ(raw->value(41).at(1).value(PowerAssertion::InhibitorModeKey).toString(), QStringLiteral("delay"));
    EXPECT_EQ(raw->value(41).at(1).value(PowerAssertion::LevelKey).toInt(), 0);
}
