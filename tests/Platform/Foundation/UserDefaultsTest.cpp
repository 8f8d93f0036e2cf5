/*
 * Checks a settings store that keeps each domain in a JSON file, from typed reads and observers to
 * damaged files, a full disk and other processes. Tests take their domains from freshDomain, so
 * state held for one can't leak into the next. Peer processes write or check the same file to
 * prove that the stored form carries across, while Recorder collects what observers receive and
 * LogCapture what is logged. The failure tests look at both sides: what a read returns in this
 * process and what is left on disk.
 */
#include "Platform/Foundation/LogCapture.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/PreferenceValue.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/UserDefaultsDomain.h"
#include "PeerProcess.h"
#include "SampleDefaults.h"
#include "support/FullFilesystem.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;
using FoundationTest::runPeer;
using FoundationTest::sampleDefaults;
using FoundationTest::startPeer;

namespace {

// Each test gets a domain of its own; the state of a domain is shared process-wide.
QString freshDomain()
{
    // The counter is never reset, so a test that loops over cases gets a new domain for each pass.
    // A test must be running, because current_test_info() returns null outside one.
    static int counter = 0;
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("info.norvaxel.Test.%1.%2.%3")
        .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))
        .arg(++counter);
}

// A file that can't be opened and an empty one both give an empty array, so callers that need to
// tell them apart must check existence themselves.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folder first, since opening a file doesn't create it. Succeeds only if every
// byte was accepted; for empty input that is 0 == 0, so an empty file can be made as well. The
// file is closed on return, before the caller reads the domain.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Looks beside the domain file for names that start with its own name plus ".damaged-". The
// results are bare file names, so callers have to put the folder in front again.
QStringList damagedCopies(const QString &domainFile)
{
    const QFileInfo info(domainFile);
    return QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
}

// A value with its kind, so that 3 and 3.0 compare unequal.
QString describe(const std::optional<QVariant> &value)
{
    if (!value)
        return QStringLiteral("none");
    // The type name carries the difference: the integer 3 becomes "qlonglong:3" and the real 3.0
    // becomes "double:3", although both print as 3.
    return QString::fromLatin1(value->typeName()) + QLatin1Char(':') + value->toString();
}

// Stores the values an observer receives together with the thread of each call, at matching
// positions. There is no lock, so it relies on delivery taking place on the thread that reads the
// lists.
struct Recorder {
    QList<std::optional<QVariant>> values;
    QStringList described() const
    {
        QStringList out;
        for (const auto &v : values)
            out << describe(v);
        return out;
    }
    QList<QThread *> threads;
    UserDefaults::KeyCallback callback()
    {
        // The lambda holds a pointer to this recorder, so the recorder must stay where it is and
        // outlive any call that can still arrive.
        return [this](std::optional<QVariant> v) {
            values.append(std::move(v));
            threads.append(QThread::currentThread());
        };
    }
};

} // namespace

TEST(UserDefaultsAcrossProcesses, EveryKindWrittenByAnotherProcessReadsBackAsThatKind)
{
    UserDefaults defaults(freshDomain());
    // This read comes before the peer writes, so the handle has already seen the domain as empty.
    // The reads below pass only if the store notices that the file has changed since.
    ASSERT_FALSE(defaults.object(QStringLiteral("integer.three")).has_value());

    ASSERT_EQ(runPeer({QStringLiteral("write-samples"), defaults.domain()}).exitCode, 0);

    for (const auto &[key, written] : sampleDefaults()) {
        SCOPED_TRACE(key.toStdString());
        const auto read = defaults.object(key);
        ASSERT_TRUE(read.has_value());
        // The sample goes through normalized first, because a value is stored in its canonical
        // kind and may come back as another type than the one passed in. The type is compared
        // apart from the value to give a clearer failure.
        EXPECT_EQ(read->typeId(), PreferenceValue::normalized(written)->typeId());
        EXPECT_TRUE(PreferenceValue::same(*read, *PreferenceValue::normalized(written)));
    }
    EXPECT_FALSE(defaults.object(QStringLiteral("never.written")).has_value());
    // This is 2^53 + 1, which a double can't hold. Passed through one it would come back as
    // 9007199254740992, so the check proves that integers keep all their digits.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("integer.beyondDouble")), 9007199254740993LL);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("real.three")), 3.0);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("string.three")), QStringLiteral("3"));
    // NaN is unequal even to itself, so it needs isnan. The fallback of 0 makes a missing value
    // fail the check.
    EXPECT_TRUE(std::isnan(defaults.doubleForKey(QStringLiteral("real.nan")).value_or(0)));
    EXPECT_EQ(defaults.dateForKey(QStringLiteral("date"))->timeSpec(), Qt::UTC);
}

TEST(UserDefaultsAcrossProcesses, EveryKindWrittenHereReadsBackInAnotherProcess)
{
    UserDefaults defaults(freshDomain());
    for (const auto &[key, value] : sampleDefaults())
        ASSERT_TRUE(defaults.setValue(key, value)) << key.toStdString();

    // The comparison happens in the peer, which reports it through its exit code; its output is
    // shown only when the check fails.
    const auto result = runPeer({QStringLiteral("check-samples"), defaults.domain()});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

TEST(UserDefaultsAcrossProcesses, ConcurrentWritersOfDifferentKeysLoseNothing)
{
    UserDefaults defaults(freshDomain());
    constexpr int kWrites = 50;
    // The prefixes keep the three sets of keys apart, so 3 * 50 = 150 keys must remain. A writer
    // that saved its own view without merging what the others had stored meanwhile would lose some
    // of them.
    auto first = startPeer({QStringLiteral("write-many"), defaults.domain(), QStringLiteral("a"), QString::number(kWrites)});
    auto second = startPeer({QStringLiteral("write-many"), defaults.domain(), QStringLiteral("b"), QString::number(kWrites)});
    // This process writes too, between and alongside them.
    for (int i = 0; i < kWrites; ++i)
        ASSERT_TRUE(defaults.setValue(QStringLiteral("c") + QString::number(i), qlonglong(i)));
    ASSERT_TRUE(first->waitForFinished(30000));
    ASSERT_TRUE(second->waitForFinished(30000));
    ASSERT_EQ(first->exitCode(), 0);
    ASSERT_EQ(second->exitCode(), 0);

    const QVariantMap all = defaults.dictionaryRepresentation();
    EXPECT_EQ(all.size(), 3 * kWrites);
    for (const QString &prefix : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        for (int i = 0; i < kWrites; ++i) {
            const QString key = prefix + QString::number(i);
            // Each key holds its own index, such as 17 under "a17", so a mixed-up value shows as
            // well as a lost one.
            EXPECT_EQ(defaults.integerForKey(key), i) << key.toStdString();
        }
    }
}

TEST(UserDefaultsAcrossProcesses, AnExternalWriteReachesKeyObservers)
{
    UserDefaults defaults(freshDomain());
    // Gives the second observer's key a value that the peer's write must carry over unchanged; its
    // observer then has no reason to be called.
    defaults.setValue(QStringLiteral("other"), qlonglong(1));
    QObject owner;
    Recorder observed, other;
    defaults.observe(QStringLiteral("watched"), &owner, observed.callback());
    defaults.observe(QStringLiteral("other"), &owner, other.callback());

    ASSERT_EQ(runPeer({QStringLiteral("set-integer"), defaults.domain(), QStringLiteral("watched"), QStringLiteral("42")}).exitCode, 0);

    // No read here: the folder watch alone must notice the change.
    ASSERT_TRUE(VantryTest::waitFor([&] { return !observed.values.isEmpty(); }));
    EXPECT_EQ(observed.described(), QStringList{QStringLiteral("qlonglong:42")});
    // value(0) yields null for an empty list instead of reading out of bounds.
    EXPECT_EQ(observed.threads.value(0), QThread::currentThread());
    EXPECT_TRUE(other.values.isEmpty());
}

TEST(UserDefaults, TypedGettersAnswerOnlyForTheirOwnKind)
{
    UserDefaults defaults(freshDomain());
    for (const auto &[key, value] : sampleDefaults())
        defaults.setValue(key, value);

    using Kind = PreferenceValue::Kind;
    // Pairs each kind with the getter that should answer for it. Every sample is then tried on
    // every getter, so the test also shows that none of them converts: a stored 3.0 gives nothing
    // through integerForKey.
    const std::vector<std::pair<Kind, std::function<bool(const QString &)>>> getters = {
        {Kind::Bool, [&](const QString &k) { return defaults.boolForKey(k).has_value(); }},
        {Kind::Integer, [&](const QString &k) { return defaults.integerForKey(k).has_value(); }},
        {Kind::Real, [&](const QString &k) { return defaults.doubleForKey(k).has_value(); }},
        {Kind::String, [&](const QString &k) { return defaults.stringForKey(k).has_value(); }},
        {Kind::Date, [&](const QString &k) { return defaults.dateForKey(k).has_value(); }},
        {Kind::Data, [&](const QString &k) { return defaults.dataForKey(k).has_value(); }},
        {Kind::Array, [&](const QString &k) { return defaults.arrayForKey(k).has_value(); }},
        {Kind::Dictionary, [&](const QString &k) { return defaults.dictionaryForKey(k).has_value(); }},
    };
    for (const auto &[key, value] : sampleDefaults()) {
        const Kind kind = *PreferenceValue::kind(*PreferenceValue::normalized(value));
        for (const auto &[getterKind, answers] : getters) {
            EXPECT_EQ(answers(key), getterKind == kind) << key.toStdString() << " getter " << int(getterKind);
            EXPECT_FALSE(answers(QStringLiteral("unset")));
        }
    }
}

TEST(UserDefaults, HandlesOfOneDomainShareState)
{
    const QString domain = freshDomain();
    // Must come before standard() is called below, which is expected to return this domain.
    UserDefaults::setStandardDomain(domain);
    UserDefaults one(domain);
    UserDefaults two = UserDefaults::suite(domain);
    ASSERT_EQ(UserDefaults::standard().domain(), domain);

    QObject owner;
    Recorder seen;
    // Observed through one handle, written through another and read through a third, so only state
    // shared by the domain can satisfy all the checks.
    two.observe(QStringLiteral("k"), &owner, seen.callback());
    one.setValue(QStringLiteral("k"), QStringLiteral("v"));

    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("k")), QStringLiteral("v"));
    // Checked with no wait in between: a write on the owner's own thread reaches the observer
    // before setValue returns.
    EXPECT_EQ(seen.values.size(), 1);
    EXPECT_EQ(one.filePath(), Paths::vantryConfigDir() + QLatin1Char('/') + domain + QStringLiteral(".json"));
    EXPECT_TRUE(QFile::exists(one.filePath()));
}

TEST(UserDefaults, ObserversSeeOwnWritesOfTheirKeyOnlyWhenTheValueChanges)
{
    UserDefaults defaults(freshDomain());
    QObject owner;
    Recorder seen;
    defaults.observe(QStringLiteral("k"), &owner, seen.callback());

    // The int is stored as a qlonglong, which is why the next write counts as the same value. Of
    // the six calls, three are changes to "k": to 3, to 3.0 and to nothing. The second removal
    // finds no value and reports none.
    defaults.setValue(QStringLiteral("k"), 3);
    defaults.setValue(QStringLiteral("k"), qlonglong(3)); // same value: no call
    defaults.setValue(QStringLiteral("k"), 3.0);          // same number, other kind: a change
    defaults.setValue(QStringLiteral("unrelated"), true);
    defaults.removeObject(QStringLiteral("k"));
    defaults.removeObject(QStringLiteral("k"));

    EXPECT_EQ(seen.described(), (QStringList{QStringLiteral("qlonglong:3"), QStringLiteral("double:3"), QStringLiteral("none")}));
}

TEST(UserDefaults, ObservationEndsWithItsOwnerOrOnRemoval)
{
    UserDefaults defaults(freshDomain());
    // Held by pointer so that it can be destroyed in mid-test while its observation is still
    // registered.
    auto owner = std::make_unique<QObject>();
    QObject keeper;
    Recorder ended, removed, kept;
    defaults.observe(QStringLiteral("k"), owner.get(), ended.callback());
    const ObservationToken token = defaults.observe(QStringLiteral("k"), &keeper, removed.callback());
    defaults.observe(QStringLiteral("k"), &keeper, kept.callback());

    owner.reset();
    // The token ends one observation only; the other one with the same owner and key must still be
    // called.
    defaults.removeObserver(token);
    defaults.setValue(QStringLiteral("k"), 1);

    EXPECT_TRUE(ended.values.isEmpty());
    EXPECT_TRUE(removed.values.isEmpty());
    EXPECT_EQ(kept.values.size(), 1);
}

TEST(UserDefaults, AWriteOnAnotherThreadIsDeliveredOnTheOwnersThread)
{
    UserDefaults defaults(freshDomain());
    QObject owner;
    Recorder seen;
    defaults.observe(QStringLiteral("k"), &owner, seen.callback());

    // The handle is captured by value. The copy reaches the same domain state, so the observer
    // registered on this thread hears of the write.
    std::thread writer([defaults]() mutable { defaults.setValue(QStringLiteral("k"), QStringLiteral("from a worker")); });
    writer.join();

    // The join only proves that the write has returned. The callback has to run on this thread, so
    // it can't arrive until the thread waits for it here.
    ASSERT_TRUE(VantryTest::waitFor([&] { return !seen.values.isEmpty(); }));
    EXPECT_EQ(seen.values.value(0), QVariant(QStringLiteral("from a worker")));
    EXPECT_EQ(seen.threads.value(0), QThread::currentThread());
}

TEST(UserDefaults, AnObserverMayWriteTheDomainFromItsCallback)
{
    UserDefaults defaults(freshDomain());
    QObject owner;
    // Writing from inside a callback would hang if the store held a plain lock while calling
    // observers. The callback writes a different key, so it doesn't set itself off again.
    defaults.observe(QStringLiteral("k"), &owner,
                     [&](std::optional<QVariant> v) { defaults.setValue(QStringLiteral("echo"), v.value_or(QVariant())); });
    defaults.setValue(QStringLiteral("k"), QStringLiteral("x"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("echo")), QStringLiteral("x"));
}

TEST(UserDefaults, ValuesThatCannotBeStoredAreRefusedAndChangeNothing)
{
    UserDefaults defaults(freshDomain());
    defaults.setValue(QStringLiteral("k"), QStringLiteral("kept"));
    LogCapture log;

    // Covers types with no stored form, an invalid date, an integer above the signed 64-bit
    // maximum of 9223372036854775807, and unsupported values nested in a list and in a map. One
    // bad element is enough to refuse the whole container.
    const QList<QVariant> refused{
        QVariant(QUrl(QStringLiteral("https://example.org"))),
        QVariant(QPoint(1, 2)),
        QVariant(QDateTime()),
        QVariant(qulonglong(std::numeric_limits<quint64>::max())),
        QVariant(QVariantList{QVariant(QPoint(1, 2))}),
        QVariant(QVariantMap{{QStringLiteral("nested"), QVariant(QUrl())}}),
    };
    for (const QVariant &value : refused) {
        EXPECT_FALSE(defaults.setValue(QStringLiteral("k"), value)) << value.metaType().name();
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("k")), QStringLiteral("kept"));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Refused"), QtWarningMsg));

    // An invalid variant means "no value".
    EXPECT_TRUE(defaults.setValue(QStringLiteral("k"), QVariant()));
    EXPECT_FALSE(defaults.object(QStringLiteral("k")).has_value());
}

TEST(UserDefaults, ConvertibleValuesAreStoredInTheirCanonicalKind)
{
    UserDefaults defaults(freshDomain());
    defaults.setValue(QStringLiteral("int"), int(-5));
    defaults.setValue(QStringLiteral("uint"), uint(5));
    // 0.5 is exact in binary, so the widened float equals the double 0.5. A value such as 0.1f
    // would not equal 0.1.
    defaults.setValue(QStringLiteral("float"), 0.5f);
    defaults.setValue(QStringLiteral("strings"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    // Normalizing reaches into containers: the hash becomes a map and the int inside it a
    // qlonglong.
    defaults.setValue(QStringLiteral("hash"), QVariantHash{{QStringLiteral("x"), 1}});
    // Noon at one hour ahead of UTC is stored as 11:00 UTC. QDateTime equality compares the
    // instant, so the two match, and the time spec needs a check of its own.
    const QDateTime local(QDate(2026, 3, 1), QTime(12, 0), Qt::OffsetFromUTC, 3600);
    defaults.setValue(QStringLiteral("date"), local);

    EXPECT_EQ(defaults.integerForKey(QStringLiteral("int")), -5);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("uint")), 5);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("float")), 0.5);
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("strings")), (QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("hash")), (QVariantMap{{QStringLiteral("x"), qlonglong(1)}}));
    const auto date = defaults.dateForKey(QStringLiteral("date"));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(*date, local);
    EXPECT_EQ(date->timeSpec(), Qt::UTC);
}

TEST(UserDefaults, ADamagedFileIsReportedReadsAsEmptyAndIsKeptAsideBeforeTheNextWrite)
{
    // The cases range from text that doesn't parse, through a wrong top-level type, to valid JSON
    // whose values have no meaning here. The last one passes its length because QByteArray would
    // otherwise stop at the zero byte.
    const QList<std::pair<const char *, QByteArray>> damages = {
        {"not JSON", QByteArray("{\"k\": tru")},
        {"empty file", QByteArray()},
        {"an array at the top", QByteArray("[1, 2, 3]")},
        {"a null value", QByteArray("{\"k\": null}")},
        {"an unknown tag", QByteArray("{\"k\": {\"$colour\": \"red\"}}")},
        {"a date that is none", QByteArray("{\"k\": {\"$date\": \"yesterday\"}}")},
        {"data that is not base64", QByteArray("{\"k\": {\"$data\": \"%%%\"}}")},
        {"binary noise", QByteArray("\x00\x01\xfe\xff", 4)},
    };
    for (const auto &[what, bytes] : damages) {
        SCOPED_TRACE(what);
        UserDefaults defaults(freshDomain());
        // Written before the first read, so the store meets the damage when it first loads the
        // domain.
        ASSERT_TRUE(writeBytes(defaults.filePath(), bytes));
        LogCapture log;

        EXPECT_FALSE(defaults.object(QStringLiteral("k")).has_value());
        EXPECT_TRUE(defaults.allKeys().isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("damaged"), QtWarningMsg));
        EXPECT_TRUE(damagedCopies(defaults.filePath()).isEmpty()) << "reading alone keeps the file where it is";

        // The first write moves the damaged file aside and starts a new one. The checks below
        // expect one copy with the very same bytes and a new file holding nothing but this key.
        ASSERT_TRUE(defaults.setValue(QStringLiteral("fresh"), true));

        const QStringList copies = damagedCopies(defaults.filePath());
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readAll(QFileInfo(defaults.filePath()).absolutePath() + QLatin1Char('/') + copies.first()), bytes);
        const QJsonDocument now = QJsonDocument::fromJson(readAll(defaults.filePath()));
        EXPECT_EQ(now.object().keys(), QStringList{QStringLiteral("fresh")});
    }
}

TEST(UserDefaults, AFileThatCannotBeReadIsNeverOverwritten)
{
    UserDefaults defaults(freshDomain());
    // A folder where the file should be: it opens but cannot be read, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(defaults.filePath()));
    LogCapture log;

    // False means that the value didn't reach the disk, not that it was dropped: the getter below
    // still returns it.
    EXPECT_FALSE(defaults.setValue(QStringLiteral("a"), 1));
    EXPECT_TRUE(QFileInfo(defaults.filePath()).isDir());
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("a")), 1) << "the change holds in this process";
    EXPECT_TRUE(log.contains(QStringLiteral("Cannot read"), QtWarningMsg));

    // With the folder gone the path is free again, so the next write can save both its own key and
    // the one held back.
    ASSERT_TRUE(QDir(defaults.filePath()).removeRecursively());
    EXPECT_TRUE(defaults.setValue(QStringLiteral("b"), 2));
    const QJsonObject onDisk = QJsonDocument::fromJson(readAll(defaults.filePath())).object();
    EXPECT_EQ(onDisk.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")})) << "the earlier change went with it";
}

TEST(UserDefaults, AnOversizedFileIsNotReadAndIsKeptAsideLikeADamagedOne)
{
    // A fixed time makes the name of the copy predictable: 4:05:06 on 3 February 2026 becomes
    // "20260203-040506". The clock must be installed before the write that names the copy.
    Platform::FakeScheduler clock(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC));
    clock.install();
    UserDefaults defaults(freshDomain());
    // Well-formed, so only its size keeps it from being read.
    QByteArray bytes("{\"k\": \"");
    // The string alone fills the whole limit, and the 9 characters of JSON around it push the file
    // over.
    bytes.append(QByteArray(UserDefaultsDomain::maximumFileSize, 'a')).append("\"}");
    ASSERT_TRUE(writeBytes(defaults.filePath(), bytes));
    LogCapture log;

    EXPECT_FALSE(defaults.object(QStringLiteral("k")).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("damaged"), QtWarningMsg));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("fresh"), true));
    const QStringList copies = damagedCopies(defaults.filePath());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.first().endsWith(QStringLiteral(".damaged-20260203-040506"))) << "named by the shared clock";
    EXPECT_EQ(QFileInfo(QFileInfo(defaults.filePath()).absolutePath() + QLatin1Char('/') + copies.first()).size(), bytes.size());
    EXPECT_EQ(QJsonDocument::fromJson(readAll(defaults.filePath())).object().keys(), QStringList{QStringLiteral("fresh")});
}

TEST(UserDefaults, AFileThatIsNoRegularFileIsNeitherReadNorReplaced)
{
    // make puts the special file in place, and isStill checks afterwards that the store hasn't
    // swapped it for a regular one.
    const struct {
        const char *name;
        std::function<bool(const QString &path)> make;
        std::function<bool(const QString &path)> isStill;
    } cases[] = {
        // Opening a FIFO without a writer blocks for ever; reading one with a writer never ends.
        {"a FIFO", [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         [](const QString &path) { return QFileInfo(path).isFile() == false && QFileInfo::exists(path); }},
        // Endless zeros.
        {"a link to /dev/zero", [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); },
         [](const QString &path) { return QFileInfo(path).symLinkTarget() == QStringLiteral("/dev/zero"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults defaults(freshDomain());
        // Neither mkfifo nor a link creates missing folders, so the parent has to exist first.
        QDir().mkpath(QFileInfo(defaults.filePath()).absolutePath());
        ASSERT_TRUE(c.make(defaults.filePath()));
        LogCapture log;

        // Getting past this call is part of the test, since a store that opened the path before
        // checking its type would hang here.
        EXPECT_FALSE(defaults.object(QStringLiteral("k")).has_value());
        EXPECT_TRUE(log.contains(QStringLiteral("not a regular file"), QtWarningMsg));
        // The write is refused as well, because saving would replace something that isn't a
        // settings file.
        EXPECT_FALSE(defaults.setValue(QStringLiteral("k"), 1));
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("k")), 1) << "the change holds in this process";
        EXPECT_TRUE(c.isStill(defaults.filePath()));
    }
}

TEST(UserDefaults, ADomainNameThatCannotBeAFileNameStaysInMemory)
{
    // Each name would lead out of the folder, into a subfolder, to a hidden file or to no name at
    // all. Such a domain has an empty path and still works, but only in memory.
    for (const QString &name : {QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral(".hidden"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        LogCapture log;
        UserDefaults defaults(name);
        EXPECT_TRUE(defaults.filePath().isEmpty());
        EXPECT_FALSE(defaults.setValue(QStringLiteral("k"), 1)) << "not written anywhere";
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("k")), 1);
    }
    // This is where "../escape" would end up if the name were joined to the path unchecked.
    EXPECT_FALSE(QFile::exists(Paths::configHome() + QStringLiteral("/escape.json")));
    // Dots inside a name are fine; only names like those above are turned down.
    EXPECT_TRUE(UserDefaults::isValidDomainName(QStringLiteral("info.norvaxel.VantryHelper.InfoExtractorService")));
}

TEST(UserDefaults, TheFileIsTheOwnersAloneAndAFullDiskLeavesItAsItWas)
{
    VantryTest::FullFilesystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    // Set before the domain is made, because its file path is derived from this variable. The
    // assertion on filePath() below stops the test if the redirect had no effect, so the disk that
    // gets filled is the test's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
    // Under this mask a file created with the usual 0666 would end up as 0644. Finding 0600 shows
    // that the store narrows the permissions itself.
    const mode_t previousMask = ::umask(022);
    UserDefaults defaults(freshDomain());
    ASSERT_TRUE(defaults.filePath().startsWith(disk.path()));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("kept"), QStringLiteral("before")));
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(defaults.filePath()).constData(), &info), 0);
    // The mask removes the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const QByteArray before = readAll(defaults.filePath());

    // Room for the lock file, not for the settings.
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    disk.fill(page);
    // At one byte per character this is two pages of text, more than the free space can take.
    const QString large(int(2 * page), u'x');
    LogCapture log;
    EXPECT_FALSE(defaults.setValue(QStringLiteral("later"), large));
    EXPECT_TRUE(log.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)), QtCriticalMsg));
    // The old bytes must survive in full, which rules out truncating the file before the new
    // content is known to fit.
    EXPECT_EQ(readAll(defaults.filePath()), before);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("later")).value_or(QString()), large) << "the change holds in this process";

    // Written with the next change once there is room again.
    disk.empty();
    EXPECT_TRUE(defaults.setValue(QStringLiteral("after"), true));
    // The keys come back sorted, and "later" among them shows that the write that failed was saved
    // along with this one.
    EXPECT_EQ(QJsonDocument::fromJson(readAll(defaults.filePath())).object().keys(),
              (QStringList{QStringLiteral("after"), QStringLiteral("kept"), QStringLiteral("later")}));
    ::umask(previousMask);
    qputenv("XDG_CONFIG_HOME", previousConfig);
}

TEST(UserDefaults, AFileReplacedByHandIsReadAgain)
{
    UserDefaults defaults(freshDomain());
    defaults.setValue(QStringLiteral("k"), 1);
    // Written without going through the store. The tagged form is needed because JSON has no
    // literal for infinity.
    ASSERT_TRUE(writeBytes(defaults.filePath(), QByteArray("{\"k\": 2, \"r\": {\"$real\": \"-inf\"}}")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("k")), 2);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("r")), -std::numeric_limits<double>::infinity());
    // Removing the file counts as a change too: the values read before must not live on in memory.
    ASSERT_TRUE(QFile::remove(defaults.filePath()));
    EXPECT_FALSE(defaults.object(QStringLiteral("k")).has_value());
}

TEST(UserDefaultsAcrossProcesses, AReadBatchLooksAtTheFileOnceAndTheFirstReadAfterItSeesChanges)
{
    UserDefaults defaults(freshDomain());
    const QString key = QStringLiteral("k");
    // Changes come from another process because this process sees its own writes at once, even
    // within a batch, and they would prove nothing about it.
    const auto setElsewhere = [&](int value) {
        return runPeer({QStringLiteral("set-integer"), defaults.domain(), key, QString::number(value)}).exitCode == 0;
    };
    ASSERT_TRUE(defaults.setValue(key, 1));
    {
        // The batch lasts as long as this object. The first read inside it looks at the file, and
        // later reads on this thread reuse that look, so they still return 1 after the peer has
        // stored 2.
        const UserDefaults::ReadBatch batch;
        EXPECT_EQ(defaults.integerForKey(key), 1);
        ASSERT_TRUE(setElsewhere(2));
        {
            const UserDefaults::ReadBatch inner;
            EXPECT_EQ(defaults.integerForKey(key), 1) << "the batch has looked at the file already";
        }
        EXPECT_EQ(defaults.dictionaryRepresentation().value(key).toLongLong(), 1) << "the end of an inner batch leaves the outer one";
        // Has a side effect the next checks rely on: to merge, the write reads the file again and
        // so picks up the peer's 2.
        ASSERT_TRUE(defaults.setValue(QStringLiteral("own"), true));
        EXPECT_EQ(defaults.boolForKey(QStringLiteral("own")), true) << "this process's writes are seen at once";
        EXPECT_EQ(defaults.integerForKey(key), 2) << "a write reads the file it merges into";

        ASSERT_TRUE(setElsewhere(3));
        std::optional<qint64> onAnotherThread;
        // Joined at once, so the result is complete before it is compared and the two threads
        // don't use the handle together.
        std::thread([&] { onAnotherThread = defaults.integerForKey(key); }).join();
        EXPECT_EQ(onAnotherThread, 3) << "a batch holds for its own thread only";

        ASSERT_TRUE(setElsewhere(4));
        defaults.synchronize();
        EXPECT_EQ(defaults.integerForKey(key), 4) << "synchronize looks at the file within a batch too";
        // Stored just before the batch ends and not read inside it, so the next read must notice
        // the change by itself.
        ASSERT_TRUE(setElsewhere(5));
    }
    EXPECT_EQ(defaults.integerForKey(key), 5) << "the first read after the batch";
    ASSERT_TRUE(setElsewhere(6));
    EXPECT_EQ(defaults.integerForKey(key), 6) << "without a batch every read looks";
    ASSERT_TRUE(setElsewhere(7));
    // The 7 was stored before this batch began. The read below must find it, so a batch starts
    // with a look of its own and doesn't inherit the previous one.
    const UserDefaults::ReadBatch next;
    EXPECT_EQ(defaults.integerForKey(key), 7) << "a new batch looks again";
}
