/*
 * Exercises the usage event log: events become JSON lines in a file, subject to a sharing switch,
 * sampling, shortening and, for sensitive ones, hashing. The interface is static, so recorder,
 * size limit and files outlive a single test, and the fixture resets them. Tests of the file call
 * logEvent() and parse the result through readLines(), while others install a recorder that
 * receives the events instead of the file. The last two tests need no fixture and check the stored
 * key and the rounding of numbers.
 */
#include "Frameworks/Packages/CrashReporting/UsageDataSharing.h"
#include "Frameworks/VantryLegacy/AnalyticsKeyStore.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace VantryLegacy;

namespace {

// A file that cannot be opened gives an empty list, just as an empty file does, so tests that need
// the difference ask QFileInfo::exists().
QList<QJsonObject> readLines(const QString &path)
{
    QList<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // Text that ends in a newline splits into one extra, empty part; it is skipped so that the
    // list size equals the number of events.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // The check does not stop the loop: a broken line is reported with its text and still
        // counts, as an empty object.
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        lines.append(document.object());
    }
    return lines;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int permissionsOf(const QString &path)
{
    struct stat info { };
    // -1 cannot equal a masked mode, so a missing file fails the comparison. For a regular file
    // with mode 0100600 the mask leaves 0600.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

class AnalyticsWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(AnalyticsWrapper::eventsFilePath());
        // The rotated file sits beside the current one and is removed too, since a leftover from
        // an earlier test would be read as this one's.
        QFile::remove(QFileInfo(AnalyticsWrapper::eventsFilePath()).absolutePath() + QStringLiteral("/usage-events.1.jsonl"));
        // The limit is static and the rotation test lowers it to 4096 bytes, so it is set to 2 MiB
        // again before each test.
        AnalyticsWrapper::setMaximumFileSizeForTesting(2 * 1024 * 1024);
        clock.install();
    }
    // Recorders are lambdas that refer to locals of the test body; clearing them here keeps later
    // events from calling into variables that are gone.
    void TearDown() override { AnalyticsWrapper::setRecorderForTesting({}); }

    QList<QJsonObject> lines() const { return readLines(AnalyticsWrapper::eventsFilePath()); }

    Platform::FakeScheduler clock;
};

} // namespace

TEST_F(AnalyticsWrapperTest, WritesOneJsonLinePerEvent)
{
    AnalyticsWrapper::logEvent(QStringLiteral("ActivityListController.writeItemsToPasteboard"),
                               {{QStringLiteral("contentIdentifier"), QStringLiteral("(nil)")},
                                {QStringLiteral("items.count"), 20.0},
                                {QStringLiteral("optionKeyPressed"), true},
                                {QStringLiteral("successful"), 1},
                                {QStringLiteral("broken"), std::numeric_limits<double>::quiet_NaN()}},
                               SamplingFrequency::always, {});
    AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.onboardingStarted"), {}, SamplingFrequency::always, AnalyticsFlag::critical);
    // The overload that takes a bool uses it as the critical flag: false leaves the flag out in
    // written[2], true sets it in written[3].
    AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.FirstLaunch"), {}, false);
    AnalyticsWrapper::logEvent(QStringLiteral("VQHelperAppDelegate.quitManually"), {}, true);

    const auto written = lines();
    ASSERT_EQ(written.size(), 4);
    const QJsonObject first = written[0];
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("ActivityListController.writeItemsToPasteboard"));
    EXPECT_EQ(first.value(QStringLiteral("time")).toString(), QStringLiteral("2026-01-05T09:00:00.000Z"));
    EXPECT_EQ(first.value(QStringLiteral("samplingFrequency")).toString(), QStringLiteral("always"));
    EXPECT_EQ(first.value(QStringLiteral("sampleWeight")).toInt(), 1);
    EXPECT_FALSE(first.contains(QStringLiteral("critical")));
    EXPECT_FALSE(first.contains(QStringLiteral("sensitive")));
    const QJsonObject attributes = first.value(QStringLiteral("attributes")).toObject();
    EXPECT_EQ(attributes.value(QStringLiteral("contentIdentifier")).toString(), QStringLiteral("(nil)"));
    EXPECT_EQ(attributes.value(QStringLiteral("items.count")).toDouble(), 20.0);
    EXPECT_EQ(attributes.value(QStringLiteral("optionKeyPressed")).toBool(), true);
    EXPECT_EQ(attributes.value(QStringLiteral("successful")).toInt(), 1);
    // JSON has no notation for NaN, so the value arrives as null while its key is kept.
    EXPECT_TRUE(attributes.value(QStringLiteral("broken")).isNull());

    EXPECT_TRUE(written[1].value(QStringLiteral("critical")).toBool());
    EXPECT_FALSE(written[1].contains(QStringLiteral("attributes")));
    EXPECT_FALSE(written[2].contains(QStringLiteral("critical")));
    EXPECT_TRUE(written[3].value(QStringLiteral("critical")).toBool());
    EXPECT_EQ(permissionsOf(AnalyticsWrapper::eventsFilePath()), 0600);
}

TEST_F(AnalyticsWrapperTest, NothingIsRecordedOnceTheUserSwitchedSharingOffUntilTheNextStart)
{
    Platform::UserDefaults mainApplication = Platform::UserDefaults::suite(CrashReporting::UsageDataSharing::mainApplicationDomain());
    CrashReporting::UsageDataSharing::setEnabled(mainApplication, false);
    int recorded = 0;
    // Both outputs are tried: without a recorder an event would reach the file, with one it would
    // raise the counter.
    for (const bool withRecorder : {false, true}) {
        // A new process: the answer is read at its first event.
        AnalyticsWrapper::setRecorderForTesting(withRecorder ? AnalyticsWrapper::Recorder([&](const AnalyticsEvent &) { ++recorded; })
                                                             : AnalyticsWrapper::Recorder());
        AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.onboardingStarted"), {}, SamplingFrequency::always, AnalyticsFlag::critical);
        AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.FirstLaunch"), {}, false);
        EXPECT_FALSE(AnalyticsWrapper::recordsEvents());
    }
    EXPECT_EQ(recorded, 0);
    EXPECT_FALSE(QFileInfo::exists(AnalyticsWrapper::eventsFilePath()));

    // Switched on again, the running process stays as it started; the next one records.
    CrashReporting::UsageDataSharing::setEnabled(mainApplication, true);
    // The answer read at the first event after the recorder was set still holds, so the counter
    // stays at 0.
    AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.FirstLaunch"), {}, false);
    EXPECT_EQ(recorded, 0);
    // Setting the recorder again, even to none, makes the next event read the switch afresh; that
    // event is the single line found in the file.
    AnalyticsWrapper::setRecorderForTesting({});
    AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.FirstLaunch"), {}, false);
    EXPECT_EQ(lines().size(), 1);
    // Removes the stored value instead of leaving it at true, so that later tests find no choice
    // made.
    mainApplication.removeObject(CrashReporting::UsageDataSharing::key());
}

TEST_F(AnalyticsWrapperTest, SensitiveAttributeValuesNeverAppearInTheClear)
{
    std::vector<Platform::Log::Line> logged;
    Platform::Log::setCaptureHandler([&](const Platform::Log::Line &line) { logged.push_back(line); });

    const QString secret = QStringLiteral("Salary review – Jane Doe");
    // 4711 occurs both inside a text and as a number: a sensitive number has to be hashed like a
    // text, although plain events keep it readable.
    AnalyticsWrapper::logEvent(QStringLiteral("ExclusionsPredicateHolder.setPredicate"),
                               {{QStringLiteral("title"), secret},
                                {QStringLiteral("again"), secret},
                                {QStringLiteral("other"), QStringLiteral("Bank statement 4711")},
                                {QStringLiteral("count"), 4711}},
                               SamplingFrequency::always, AnalyticsFlag::sensitive);
    // The handler refers to the local vector, so it is taken out before any assertion can leave
    // the test early.
    Platform::Log::setCaptureHandler({});

    const QByteArray file = readAll(AnalyticsWrapper::eventsFilePath());
    ASSERT_FALSE(file.isEmpty());
    EXPECT_FALSE(file.contains(secret.toUtf8()));
    EXPECT_FALSE(file.contains("Jane"));
    EXPECT_FALSE(file.contains("4711"));

    const auto written = lines();
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].value(QStringLiteral("sensitive")).toBool());
    const QJsonObject attributes = written[0].value(QStringLiteral("attributes")).toObject();
    static const QRegularExpression hashed(QStringLiteral("^hmac-sha256:[0-9a-f]{64}$"));
    for (const QString &key : {QStringLiteral("title"), QStringLiteral("again"), QStringLiteral("other"), QStringLiteral("count")})
        EXPECT_TRUE(hashed.match(attributes.value(key).toString()).hasMatch()) << key.toStdString();
    // Equal values hash alike, so they can still be counted; different ones do not.
    EXPECT_EQ(attributes.value(QStringLiteral("title")), attributes.value(QStringLiteral("again")));
    EXPECT_NE(attributes.value(QStringLiteral("title")), attributes.value(QStringLiteral("other")));

    // The key is private, stable, and neither in the events nor in the log.
    const QString keyPath = AnalyticsKeyStore::keyFilePath();
    EXPECT_EQ(permissionsOf(keyPath), 0600);
    const QByteArray key = readAll(keyPath);
    // The length is settled first so that the searches below look for a whole key, as raw bytes
    // and in hexadecimal form.
    ASSERT_EQ(key.size(), AnalyticsKeyStore::keyLength);
    EXPECT_FALSE(file.contains(key));
    EXPECT_FALSE(file.contains(key.toHex()));
    for (const auto &line : logged) {
        EXPECT_FALSE(line.message.contains(secret));
        EXPECT_FALSE(line.message.contains(QString::fromLatin1(key.toHex())));
    }
}

TEST_F(AnalyticsWrapperTest, RecorderSeesEventsAsGivenAndNothingIsWritten)
{
    std::vector<AnalyticsEvent> events;
    AnalyticsWrapper::setRecorderForTesting([&](const AnalyticsEvent &event) { events.push_back(event); });
    AnalyticsWrapper::setSamplingSeedForTesting(1);
    for (int i = 0; i < 5; ++i)
        AnalyticsWrapper::logEvent(QStringLiteral("Sampled.low"), {{QStringLiteral("i"), i}}, SamplingFrequency::low, {});
    AnalyticsWrapper::logEvent(QStringLiteral("Secret"), {{QStringLiteral("title"), QStringLiteral("clear")}}, SamplingFrequency::medium,
                               AnalyticsFlag::sensitive | AnalyticsFlag::critical);
    AnalyticsWrapper::logEvent(QStringLiteral("Old"), {}, true);

    ASSERT_EQ(events.size(), 7u) << "the recorder sees every call, before sampling";
    EXPECT_EQ(events[0].name, QStringLiteral("Sampled.low"));
    EXPECT_EQ(events[0].samplingFrequency, SamplingFrequency::low);
    EXPECT_EQ(events[4].attributes.value(QStringLiteral("i")), 4);
    // Hashing belongs to the writing side, so the recorder still gets the readable value of a
    // sensitive event.
    EXPECT_EQ(events[5].attributes.value(QStringLiteral("title")), QStringLiteral("clear"));
    EXPECT_TRUE(events[5].isSensitive());
    EXPECT_TRUE(events[5].isCritical());
    EXPECT_EQ(events[6].samplingFrequency, SamplingFrequency::always);
    EXPECT_TRUE(events[6].isCritical());
    EXPECT_EQ(events[6].time, clock.now());
    EXPECT_FALSE(QFileInfo::exists(AnalyticsWrapper::eventsFilePath()));
}

TEST_F(AnalyticsWrapperTest, LongValuesAreCutBeforeTheyAreWritten)
{
    const qsizetype limit = AnalyticsWrapper::maximumAttributeTextLength;
    const QString link = QStringLiteral("vantry2://startTimer?title=") + QString(3'000'000, u'x');
    QVariantList manyItems;
    for (int i = 0; i < 5000; ++i)
        manyItems.append(i);
    // This character takes two UTF-16 units, a surrogate pair, in a QString.
    const QString emoji = QStringLiteral("\U0001F600");
    // The pair text has limit - 2 + 2 + 2 units, two more than allowed. With one unit reserved for
    // the ellipsis, limit - 1 remain, which would end between the halves of the first emoji; the
    // cut therefore goes back to limit - 2, and the result is one unit shorter than the limit.
    AnalyticsWrapper::logEvent(QStringLiteral("GetURLCommand.handleGetURL"),
                               {{QStringLiteral("fullURL"), link},
                                {QStringLiteral("short"), QStringLiteral("kept")},
                                {QStringLiteral("pair"), QString(QString(limit - 2, u'p') + emoji + emoji)},
                                {QStringLiteral("list"), manyItems},
                                {QStringLiteral("nested"), QVariantMap{{QStringLiteral("inner"), link}}},
                                {QStringLiteral("number"), 7}},
                               SamplingFrequency::always, {});

    const auto written = lines();
    ASSERT_EQ(written.size(), 1);
    EXPECT_LT(QFileInfo(AnalyticsWrapper::eventsFilePath()).size(), 16 * 1024);
    const QJsonObject attributes = written[0].value(QStringLiteral("attributes")).toObject();
    const QString url = attributes.value(QStringLiteral("fullURL")).toString();
    // The limit includes the ellipsis: limit - 1 units of the link are followed by U+2026.
    EXPECT_EQ(url.size(), limit);
    EXPECT_TRUE(url.startsWith(QStringLiteral("vantry2://startTimer?title=xxx")));
    EXPECT_TRUE(url.endsWith(QChar(0x2026)));
    EXPECT_EQ(attributes.value(QStringLiteral("short")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(attributes.value(QStringLiteral("pair")).toString(), QString(limit - 2, u'p') + QChar(0x2026))
        << "a cut never splits a surrogate pair";
    EXPECT_EQ(attributes.value(QStringLiteral("list")).toArray().size(), AnalyticsWrapper::maximumAttributeListLength);
    EXPECT_EQ(attributes.value(QStringLiteral("nested")).toObject().value(QStringLiteral("inner")).toString().size(), limit);
    EXPECT_EQ(attributes.value(QStringLiteral("number")).toInt(), 7);
}

TEST_F(AnalyticsWrapperTest, SamplesByFrequencyAndKeepsEveryCriticalEvent)
{
    struct Case {
        SamplingFrequency frequency;
        AnalyticsFlags flags;
        // Bounds for the number of lines kept out of 2000 calls; weight is the sampleWeight
        // expected in the first of them.
        int minimum;
        int maximum;
        int weight;
    };
    // A weight of 10 stands for one event in ten, so 2000 calls give about 200 lines, inside 140
    // to 260; a weight of 100 gives about 20, inside 5 to 40. A critical event escapes sampling
    // even at the low frequency and so has weight 1.
    const std::vector<Case> cases = {
        {SamplingFrequency::always, {}, 2000, 2000, 1},
        {SamplingFrequency::medium, {}, 140, 260, 10},
        {SamplingFrequency::low, {}, 5, 40, 100},
        {SamplingFrequency::low, AnalyticsFlag::critical, 2000, 2000, 1},
    };
    for (const Case &c : cases) {
        // Counts are taken from the file, so each case needs it gone; reseeding makes the number
        // of lines repeatable.
        QFile::remove(AnalyticsWrapper::eventsFilePath());
        AnalyticsWrapper::setSamplingSeedForTesting(42);
        for (int i = 0; i < 2000; ++i)
            AnalyticsWrapper::logEvent(QStringLiteral("Sampled"), {}, c.frequency, c.flags);
        const auto written = lines();
        EXPECT_GE(written.size(), c.minimum) << int(c.frequency);
        EXPECT_LE(written.size(), c.maximum) << int(c.frequency);
        if (!written.isEmpty()) {
            EXPECT_EQ(written[0].value(QStringLiteral("sampleWeight")).toInt(), c.weight);
        }
    }

    // The same seed makes the same choices.
    auto keptWithSeed = [](quint32 seed) {
        // Without the removal, the second call would also read the lines of the first and the
        // lists would differ.
        QFile::remove(AnalyticsWrapper::eventsFilePath());
        AnalyticsWrapper::setSamplingSeedForTesting(seed);
        for (int i = 0; i < 500; ++i)
            AnalyticsWrapper::logEvent(QStringLiteral("Seeded"), {{QStringLiteral("i"), i}}, SamplingFrequency::medium, {});
        QList<int> kept;
        for (const QJsonObject &line : readLines(AnalyticsWrapper::eventsFilePath()))
            kept.append(line.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("i")).toInt());
        return kept;
    };
    EXPECT_EQ(keptWithSeed(7), keptWithSeed(7));
}

TEST_F(AnalyticsWrapperTest, RotatesTheFileWhenItGetsTooLarge)
{
    // 200 events are too much for two files of 4096 bytes, so rotation happens more than once
    // during the loop.
    AnalyticsWrapper::setMaximumFileSizeForTesting(4096);
    for (int i = 0; i < 200; ++i)
        AnalyticsWrapper::logEvent(QStringLiteral("Filler"), {{QStringLiteral("i"), i}});
    const QString rotated = QFileInfo(AnalyticsWrapper::eventsFilePath()).absolutePath() + QStringLiteral("/usage-events.1.jsonl");
    EXPECT_LE(QFileInfo(AnalyticsWrapper::eventsFilePath()).size(), 4096);
    EXPECT_LE(QFileInfo(rotated).size(), 4096);
    // QFileInfo reports size 0 for a missing file, which would satisfy the upper bound; this line
    // proves that a rotation took place.
    EXPECT_GT(QFileInfo(rotated).size(), 0);
    // The newest event is in the current file, whole.
    const auto current = lines();
    ASSERT_FALSE(current.isEmpty());
    auto indexOf = [](const QJsonObject &line) {
        return line.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("i")).toInt();
    };
    EXPECT_EQ(indexOf(current.last()), 199);
    // The rotated file ends just before the current one begins.
    const auto previous = readLines(rotated);
    ASSERT_FALSE(previous.isEmpty());
    // If the rotated file ends with event 170, say, the current one must begin with 171: no event
    // is lost or written twice where the files meet.
    EXPECT_EQ(indexOf(previous.last()) + 1, indexOf(current.first()));
}

TEST(AnalyticsKeyStore, KeepsOneKeyAndRepairsItsFile)
{
    const QString path = AnalyticsKeyStore::keyFilePath();
    QFile::remove(path);
    const auto first = AnalyticsKeyStore::loadOrCreateKey();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), AnalyticsKeyStore::keyLength);
    EXPECT_EQ(AnalyticsKeyStore::loadOrCreateKey(), first);

    // Widened permissions are narrowed again; the key stays.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    EXPECT_EQ(AnalyticsKeyStore::loadOrCreateKey(), first);
    EXPECT_EQ(permissionsOf(path), 0600);

    // A damaged file is replaced by a new key.
    {
        // The inner scope closes the file, so the five bytes have reached it before the key is
        // loaded again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("short");
    }
    const auto replaced = AnalyticsKeyStore::loadOrCreateKey();
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->size(), AnalyticsKeyStore::keyLength);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(permissionsOf(path), 0600);
}

TEST(AnalyticsWrapperRounding, RoundsToTheNearestStepOfAOneTwoFiveScale)
{
    struct Case {
        double value;
        double expected;
    };
    // Steps are 1, 2 and 5 times a power of ten, and nearest is meant on a logarithmic scale: the
    // borders are the geometric means, about 1.414, 3.162 and 7.071. So 34 becomes 50, although 20
    // is nearer by difference, and 86400, being 8.64 times 10000, goes up to 100000. Zero has no
    // logarithm and stays 0; negative numbers are rounded by size and keep their sign.
    const std::vector<Case> cases = {
        {0, 0},         {1, 1},          {1.41, 1},  {1.42, 2},   {2, 2},       {3, 2},          {3.16, 2},  {3.17, 5},
        {4, 5},         {7, 5},          {7.07, 5},  {7.08, 10},  {9.99, 10},   {10, 10},        {14, 10},   {15, 20},
        {20, 20},       {34, 50},        {100, 100}, {999, 1000}, {1234, 1000}, {86400, 100000}, {0.3, 0.2}, {0.05, 0.05},
        {0.001, 0.001}, {0.0042, 0.005}, {-3, -2},   {-40, -50},  {1e15, 1e15}, {3.3e-7, 5e-7},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(AnalyticsWrapper::roundNumberToLogScale(c.value), c.expected) << c.value;

    EXPECT_TRUE(std::isnan(AnalyticsWrapper::roundNumberToLogScale(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(AnalyticsWrapper::roundNumberToLogScale(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    // Results are the exact decimal steps, not near misses.
    EXPECT_EQ(AnalyticsWrapper::roundNumberToLogScale(0.3), 0.2);
    // 7 lies below the border at 7.071 and gives 0.05, while 8 in the next line lies above it and
    // gives 1000.
    EXPECT_EQ(AnalyticsWrapper::roundNumberToLogScale(0.07), 0.05);
    EXPECT_EQ(AnalyticsWrapper::roundNumberToLogScale(800), 1000.0);
}
