/*
 * Exercises the preference classes against real stored files, from the untyped holder up to the
 * typed properties of the main app and helper. Values go in through one call and are checked
 * through another: a second holder on the same domain, the raw getters under the literal key, or
 * the file on disk. This pins the stored format as well as the API. Tests that write take a domain
 * from freshDomain(), while the shared instances are only read. Analytics events are caught by a
 * recorder that lives as long as one local object.
 */
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <atomic>
#include <vector>

using namespace VantryLegacy;

namespace {

// Every test works in its own domains, so no test sees another's values.
QString freshDomain()
{
    // Shared by all tests in the process, so a test that asks for several domains, such as one per
    // table row, gets a different one each time.
    static std::atomic_int counter{0};
    // GoogleTest answers null here when no test is running, so this function may only be called
    // from within a test, not from a static initializer.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The first two names are filled in together, then the number takes the remaining %3. The
    // first call of a run, made in the first test below, would give
    // "test.PreferencesHolder.UnsetOrOtherKindAnswersNothing.1".
    return QStringLiteral("test.%1.%2.%3")
        .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))
        .arg(++counter);
}

// Collects analytics events for the length of a scope. The recorder is global and its lambda holds
// this object's address, so keep one instance at a time, as a local that is neither copied nor
// moved.
class RecordedEvents {
public:
    RecordedEvents()
    {
        AnalyticsWrapper::setRecorderForTesting([this](const AnalyticsEvent &event) { events.push_back(event); });
    }
    // The destructor body runs before the members are destroyed, so the recorder that refers to
    // the vector is replaced while the vector still exists.
    ~RecordedEvents() { AnalyticsWrapper::setRecorderForTesting({}); }
    // Events in the order they were sent; tests index into it after asserting the size.
    std::vector<AnalyticsEvent> events;
};

} // namespace

// The getters answer an optional, so EXPECT_FALSE here checks that there is no value at all. A
// stored false would be a present value and would fail it, which is why stored Bools are compared
// with EXPECT_EQ instead.
TEST(PreferencesHolder, UnsetOrOtherKindAnswersNothing)
{
    PreferencesHolder holder(freshDomain());
    const QString key = QStringLiteral("someKey");
    EXPECT_FALSE(holder.getBool(key));
    EXPECT_FALSE(holder.getInt(key));
    EXPECT_FALSE(holder.getDouble(key));
    EXPECT_FALSE(holder.getString(key));
    EXPECT_FALSE(holder.getData(key));
    EXPECT_FALSE(holder.getDate(key));
    EXPECT_FALSE(holder.getStringArray(key));
    EXPECT_FALSE(holder.object(key));

    // The same key is now overwritten with one kind after another. Each getter must look at the
    // kind of the stored value and not convert it: true must not read as the integer 1, nor as a
    // text.
    holder.set(true, key);
    EXPECT_EQ(holder.getBool(key), true);
    EXPECT_FALSE(holder.getInt(key));
    EXPECT_FALSE(holder.getString(key));

    holder.set(QStringLiteral("20"), key);
    EXPECT_FALSE(holder.getInt(key)) << "a text is not converted to a number";
    EXPECT_FALSE(holder.getBool(key));

    // One wrong element makes the whole list unreadable as texts; it is neither skipped nor
    // converted. The untyped object() still answers it, so the value is stored and only the typed
    // view refuses it.
    holder.set(QVariantList{QStringLiteral("a"), 1}, key);
    EXPECT_FALSE(holder.getStringArray(key)) << "an array with a non-text element is not a list of texts";
    EXPECT_TRUE(holder.object(key));
}

TEST(PreferencesHolder, SettersRoundTripAndWriteAtOnce)
{
    const QString domain = freshDomain();
    PreferencesHolder holder(domain);
    // The 250 milliseconds are deliberate: a stored form that kept whole seconds would fail the
    // comparison below.
    const QDateTime when = QDateTime(QDate(2026, 1, 5), QTime(9, 30, 15, 250), Qt::UTC);

    holder.set(false, QStringLiteral("b"));
    holder.set(20, QStringLiteral("i"));
    // 2 to the power of 40 is 1099511627776, beyond 32 bits, so integers have to keep their full
    // 64-bit width on the way to the file and back.
    holder.set(qint64(1) << 40, QStringLiteral("big"));
    holder.set(-7, QStringLiteral("negative"));
    holder.set(0.25, QStringLiteral("d"));
    holder.set(QStringLiteral("text"), QStringLiteral("s"));
    // The explicit length is needed because the first byte is zero. Without it QByteArray would
    // stop at that byte and the test would store an empty array.
    holder.set(QByteArray("\x00\x01", 2), QStringLiteral("data"));
    holder.set(when, QStringLiteral("date"));
    holder.set(QStringList{QStringLiteral("x"), QStringLiteral("y")}, QStringLiteral("list"));
    holder.set(QVariant(QVariantMap{{QStringLiteral("k"), 1}}), QStringLiteral("object"));

    // A second holder over the same domain reads what the first wrote, at once.
    PreferencesHolder other(domain);
    EXPECT_EQ(other.getBool(QStringLiteral("b")), false);
    EXPECT_EQ(other.getInt(QStringLiteral("i")), 20);
    EXPECT_EQ(other.getInt(QStringLiteral("big")), qint64(1) << 40);
    EXPECT_EQ(other.getInt(QStringLiteral("negative")), -7);
    EXPECT_EQ(other.getDouble(QStringLiteral("d")), 0.25);
    // Widening goes one way only: the integer 20 reads as 20.0, while 0.25 under "d" is refused as
    // an integer and not rounded.
    EXPECT_EQ(other.getDouble(QStringLiteral("i")), 20.0) << "an integer reads as a Double too";
    EXPECT_FALSE(other.getInt(QStringLiteral("d"))) << "a Double is not an integer";
    EXPECT_EQ(other.getString(QStringLiteral("s")), QStringLiteral("text"));
    EXPECT_EQ(other.getData(QStringLiteral("data")), QByteArray("\x00\x01", 2));
    EXPECT_EQ(other.getDate(QStringLiteral("date")), when);
    EXPECT_EQ(other.getStringArray(QStringLiteral("list")), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(other.getDictionary(QStringLiteral("object")), (QVariantMap{{QStringLiteral("k"), qint64(1)}}));
    // The file must exist already, with no flush or sync call before this point.
    EXPECT_TRUE(QFileInfo::exists(holder.defaults().filePath()));

    // Setting a null variant clears a key just as removeObject does. The second holder was opened
    // before these two calls and must still see them, so a holder may not go on answering from
    // values it read earlier.
    holder.set(QVariant(), QStringLiteral("s"));
    holder.removeObject(QStringLiteral("i"));
    EXPECT_FALSE(other.getString(QStringLiteral("s")));
    EXPECT_FALSE(other.getInt(QStringLiteral("i")));
}

// A change arrives as the new value and a removal as an empty optional. The write to "other" comes
// first, so if it were reported too, it would land in seen[0] and fail the comparison with 3.
TEST(PreferencesHolder, ObservesChangesOfOneKey)
{
    PreferencesHolder holder(freshDomain());
    QObject owner;
    std::vector<std::optional<QVariant>> seen;
    holder.observe(QStringLiteral("watched"), &owner, [&](std::optional<QVariant> value) { seen.push_back(value); });
    holder.set(true, QStringLiteral("other"));
    holder.set(3, QStringLiteral("watched"));
    holder.removeObject(QStringLiteral("watched"));
    // Waits because delivery need not happen inside set(). It is an ASSERT because seen[1] below
    // would be out of range with fewer than two entries.
    ASSERT_TRUE(VantryTest::waitFor([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen[0], QVariant(qint64(3)));
    EXPECT_FALSE(seen[1].has_value());
}

// Walks one domain through its life: missing, first backup, second backup after changes, and
// restore.
TEST(PreferencesHolder, BacksUpADomainToItsFallback)
{
    const QString domain = freshDomain();
    const QString fallback = domain + PreferencesHolder::fallbackDomainSuffix;
    EXPECT_EQ(PreferencesHolder::fallbackDomainSuffix, QStringLiteral(".fallback"));

    // A domain that does not exist is not copied.
    EXPECT_FALSE(PreferencesHolder::backUpDefaultsDomain(domain));
    // A holder is built here just to learn the path, so building one and asking for its path must
    // not create the file either.
    EXPECT_FALSE(QFileInfo::exists(PreferencesHolder(fallback).defaults().filePath()));

    PreferencesHolder holder(domain);
    holder.set(2, QStringLiteral("runCount"));
    holder.set(QStringLiteral("kept"), QStringLiteral("gone later"));
    holder.set(QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC), QStringLiteral("firstLaunchAt"));
    ASSERT_TRUE(PreferencesHolder::backUpDefaultsDomain(domain));

    PreferencesHolder copy(fallback);
    // Compares the complete dictionaries, so the copy must hold the same keys and values, the date
    // included, with nothing added.
    EXPECT_EQ(copy.defaults().dictionaryRepresentation(), holder.defaults().dictionaryRepresentation());

    // The copy follows the domain exactly: removed keys go, changed keys change.
    holder.removeObject(QStringLiteral("gone later"));
    holder.set(3, QStringLiteral("runCount"));
    ASSERT_TRUE(PreferencesHolder::backUpDefaultsDomain(domain));
    // This holder was opened before the second backup, so it must notice that the content beneath
    // it was replaced.
    EXPECT_FALSE(copy.getString(QStringLiteral("gone later")));
    EXPECT_EQ(copy.getInt(QStringLiteral("runCount")), 3);
    EXPECT_EQ(copy.defaults().dictionaryRepresentation(), holder.defaults().dictionaryRepresentation());

    // And back.
    holder.set(99, QStringLiteral("runCount"));
    // This key is absent from the copy. Restoring replaces the domain and does not merge into it,
    // so the key must vanish, and runCount must go from 99 back to the 3 of the second backup.
    holder.set(true, QStringLiteral("added after the backup"));
    ASSERT_TRUE(PreferencesHolder::restoreDefaultsDomainFromFallback(domain));
    EXPECT_EQ(holder.getInt(QStringLiteral("runCount")), 3);
    EXPECT_FALSE(holder.getBool(QStringLiteral("added after the backup")));
}

// Restoring needs both conditions: the domain's file is damaged and the fallback is sound. A
// missing domain does not count as damaged, so a sound fallback alone brings nothing back.
TEST(PreferencesHolder, ADamagedDomainTakesItsSoundFallbackAndIsNeverBackedUp)
{
    enum class File { Missing, Sound, Damaged };
    // One combination of file states; restored is the answer expected from
    // restoreDamagedDefaultsDomain.
    struct Case {
        const char *name;
        File domain;
        File fallback;
        bool restored;
    };
    const Case cases[] = {
        {"damaged domain, sound copy", File::Damaged, File::Sound, true},
        {"damaged domain, no copy", File::Damaged, File::Missing, false},
        {"damaged domain, damaged copy", File::Damaged, File::Damaged, false},
        {"sound domain", File::Sound, File::Sound, false},
        {"no domain", File::Missing, File::Sound, false},
    };
    // Each row gets its own domain, so files left by one row, including those set aside, cannot
    // affect the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString domain = freshDomain();
        PreferencesHolder holder(domain);
        PreferencesHolder copy(domain + PreferencesHolder::fallbackDomainSuffix);
        // Brings one file into the wanted state. The run count differs between domain and copy, so
        // a later read tells which file it came from. A failed ASSERT leaves only this lambda, not
        // the test.
        const auto make = [](PreferencesHolder &h, File file, qint64 runCount) {
            if (file == File::Missing)
                return;
            h.set(true, QStringLiteral("onboardingHasCompleted"));
            h.set(runCount, QStringLiteral("runCount"));
            if (file == File::Damaged) {
                // The setters have just written a sound file through the holder. It is now
                // overwritten directly, so the holder has to detect damage that did not come
                // through its own calls.
                QFile f(h.defaults().filePath());
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                // The text ends in the middle of a key, so it cannot be parsed as JSON, although
                // its start looks like a usable runCount of 4. QFile writes it out when it goes
                // out of scope.
                f.write("{\"runCount\": 4, \"onboard");
            }
        };
        make(copy, c.fallback, 7);
        make(holder, c.domain, 9);
        // Taken before the restore attempt, to show further down that a refused backup left the
        // copy as it was.
        const QVariantMap before = copy.defaults().dictionaryRepresentation();

        EXPECT_EQ(PreferencesHolder::restoreDamagedDefaultsDomain(domain), c.restored);
        if (c.restored) {
            // 7 is the copy's count; the domain had 9 before it was damaged and the broken text
            // says 4, so only the fallback can give this value.
            EXPECT_EQ(holder.getInt(QStringLiteral("runCount")), 7);
            EXPECT_EQ(holder.getBool(QStringLiteral("onboardingHasCompleted")), true);
            EXPECT_FALSE(holder.defaults().isDamaged());
            // The damaged file is kept aside, not lost.
            const QFileInfo file(holder.defaults().filePath());
            // The name of the set-aside file is the original name plus ".damaged-" and a varying
            // ending, hence the wildcard search in the same directory.
            EXPECT_FALSE(file.dir().entryList({file.fileName() + QStringLiteral(".damaged-*")}).isEmpty());
        }
        // A damaged domain never replaces its copy.
        if (holder.defaults().isDamaged()) {
            // Reached by the two rows whose damage could not be repaired: no copy, and a copy that
            // is damaged itself.
            EXPECT_FALSE(PreferencesHolder::backUpDefaultsDomain(domain));
            EXPECT_EQ(copy.defaults().dictionaryRepresentation(), before);
        }
    }
}

// Pins the literal domain names, since values stored under one name are not found under another.
// It only reads, because these instances work on the real domains and not on a fresh one.
TEST(MainAppPreferences, DomainAndSharedInstance)
{
    EXPECT_EQ(MainAppPreferences::defaultsDomainName, QStringLiteral("info.norvaxel.Vantry2"));
    EXPECT_EQ(HelperPreferences::defaultsDomainName, QStringLiteral("info.norvaxel.VantryHelper"));
    // Compares addresses: repeated calls must give the same object, not equal ones.
    EXPECT_EQ(&MainAppPreferences::sharedInstance(), &MainAppPreferences::sharedInstance());
    EXPECT_EQ(MainAppPreferences::sharedInstance().domainName(), MainAppPreferences::defaultsDomainName);
    EXPECT_EQ(HelperPreferences::sharedInstance().domainName(), HelperPreferences::defaultsDomainName);
    EXPECT_TRUE(MainAppPreferences::sharedInstance().defaultsObject().has_value());
}

// The object is const, so reading a default must not need a write. For plain Bools EXPECT_FALSE
// checks the default value; for optional properties such as firstLaunchAt it checks that nothing
// is set.
TEST(MainAppPreferences, TypedPropertiesAnswerTheirDefaultsWhileUnset)
{
    const MainAppPreferences p(freshDomain());
    EXPECT_FALSE(p.onboardingHasCompleted());
    EXPECT_FALSE(p.firstLaunchAt());
    EXPECT_FALSE(p.firstLaunchAtDirect());
    EXPECT_TRUE(p.inAppNotificationsEnabled());
    EXPECT_EQ(p.hourShift(), 0);
    EXPECT_TRUE(p.popoverAnimationsEnabled());
    EXPECT_TRUE(p.secondaryPopoverAnimationsEnabled());
    EXPECT_EQ(p.timelineOrientation(), MainAppPreferences::Orientation::horizontal);
    EXPECT_FALSE(p.shouldHideHintAboutMissingTimeline());
    EXPECT_FALSE(p.deviceSelection());
    EXPECT_EQ(p.lastReportMode(), ReportMode::new_);
    EXPECT_TRUE(p.ignoredActivityKeywords().isEmpty());
    EXPECT_FALSE(p.includeTaskActivitiesInProductivityScore());
    EXPECT_EQ(p.activityDurationThreshold(), 0.0);
    EXPECT_TRUE(p.mergeProjectsWithExistingIfAvailable());
    // Two views of one setting: this one is empty while the user has made no choice, the next
    // turns that into a plain false.
    EXPECT_FALSE(p.calendarIntegrationEnabled());
    EXPECT_FALSE(p.calendarIntegrationEnabledWithDefaultValue());
    EXPECT_TRUE(p.calendarIntegrationExcludeCanceledEvents());
    EXPECT_EQ(p.calendarSelectionMode(), MainAppPreferences::CalendarSelectionMode::allExceptHidden);
    EXPECT_TRUE(p.hiddenCalendarIdentifiers().isEmpty());
    EXPECT_TRUE(p.includedCalendarIdentifiers().isEmpty());
    EXPECT_TRUE(p.automaticUpdatesEnabled());
    EXPECT_EQ(p.topLevelProjectColorScheme(), 0);
    EXPECT_EQ(p.childProjectColorScheme(), 0);
}

// Each value set here differs from the property's default, so a setter that stored nothing would
// be noticed.
TEST(MainAppPreferences, TypedPropertiesRoundTripUnderTheirKeys)
{
    MainAppPreferences p(freshDomain());
    const QDateTime first(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

    p.setOnboardingHasCompleted(true);
    p.setFirstLaunchAt(first);
    // One second apart from the previous date, so the two properties would be caught sharing a
    // key.
    p.setFirstLaunchAtDirect(first.addSecs(1));
    p.setInAppNotificationsEnabled(false);
    p.setHourShift(-2);
    p.setPopoverAnimationsEnabled(false);
    p.setTimelineOrientation(MainAppPreferences::Orientation::vertical);
    p.setIgnoredActivityKeywords({QStringLiteral("lunch"), QStringLiteral("Zoom")});
    p.setActivityDurationThreshold(90.5);
    p.setCalendarIntegrationEnabled(true);
    p.setCalendarSelectionMode(MainAppPreferences::CalendarSelectionMode::onlyIncluded);
    p.setIncludedCalendarIdentifiers({QStringLiteral("cal-1")});
    p.setDeviceSelection(QVariantMap{{QStringLiteral("excluded"), QVariantList{QStringLiteral("A")}}});

    EXPECT_TRUE(p.onboardingHasCompleted());
    EXPECT_EQ(p.firstLaunchAt(), first);
    EXPECT_EQ(p.firstLaunchAtDirect(), first.addSecs(1));
    EXPECT_FALSE(p.inAppNotificationsEnabled());
    EXPECT_EQ(p.hourShift(), -2);
    EXPECT_FALSE(p.popoverAnimationsEnabled());
    EXPECT_EQ(p.timelineOrientation(), MainAppPreferences::Orientation::vertical);
    EXPECT_EQ(p.ignoredActivityKeywords(), (QStringList{QStringLiteral("lunch"), QStringLiteral("Zoom")}));
    EXPECT_EQ(p.activityDurationThreshold(), 90.5);
    EXPECT_EQ(p.calendarIntegrationEnabled(), true);
    EXPECT_TRUE(p.calendarIntegrationEnabledWithDefaultValue());
    EXPECT_EQ(p.calendarSelectionMode(), MainAppPreferences::CalendarSelectionMode::onlyIncluded);
    EXPECT_EQ(p.includedCalendarIdentifiers(), QStringList{QStringLiteral("cal-1")});
    ASSERT_TRUE(p.deviceSelection());
    EXPECT_EQ(p.deviceSelection()->value(QStringLiteral("excluded")).toList().size(), 1);

    // Keys: the property's own name unless a caller names the key.
    EXPECT_EQ(p.getInt(QStringLiteral("hourShift")), -2);
    EXPECT_EQ(p.getBool(QStringLiteral("onboardingHasCompleted")), true);
    EXPECT_EQ(p.getDate(QStringLiteral("firstLaunchAt")), first);
    // Enumerations are stored as their raw integer, vertical as 1. Renumbering the enumerators
    // would change the meaning of values already stored.
    EXPECT_EQ(p.getInt(QStringLiteral("timelineOrientation")), 1);
    EXPECT_EQ(p.getBool(MainAppPreferences::calendarIntegrationEnabledKey), true);
    // The public key constants must stay equal to the keys in the Settings entries; otherwise code
    // that uses a constant would read a different entry from the one the property writes.
    EXPECT_EQ(MainAppPreferences::calendarIntegrationEnabledKey, MainAppPreferences::Settings::calendarIntegrationEnabled.key);
    EXPECT_EQ(MainAppPreferences::ignoredAppActivityKeywordsKey, MainAppPreferences::Settings::ignoredActivityKeywords.key);
    EXPECT_EQ(p.getStringArray(MainAppPreferences::ignoredAppActivityKeywordsKey)->size(), 2);

    // Clearing the optional ones removes their keys.
    p.setFirstLaunchAt(std::nullopt);
    // An empty optional is a third state beside true and false. It removes the key, as the raw
    // object() check below shows, so it is not the same as storing false.
    p.setCalendarIntegrationEnabled(std::nullopt);
    p.setDeviceSelection(std::nullopt);
    EXPECT_FALSE(p.firstLaunchAt());
    EXPECT_FALSE(p.object(MainAppPreferences::calendarIntegrationEnabledKey));
    EXPECT_FALSE(p.deviceSelection());
}

// A typed property must check both the kind and the range of what it finds, since any value can be
// stored under its key through the untyped set().
TEST(MainAppPreferences, StoredValuesOfTheWrongShapeReadAsDefaults)
{
    MainAppPreferences p(freshDomain());
    struct Case {
        const char *key;
        QVariant stored;
    };
    // Covers enumeration values outside their range (5 and -1), a text and an oversized integer
    // for an int, an integer for a Bool, and a single text for a list.
    const std::vector<Case> cases = {
        {"timelineOrientation", 5},         {"calendarSelectionMode", -1},
        {"hourShift", QStringLiteral("3")}, {"hourShift", qint64(1) << 40}, // does not fit the property
        {"onboardingHasCompleted", 1},      {"ignoredActivityKeywords", QStringLiteral("lunch")},
    };
    // The values pile up in one domain and all five properties are read after each, so a bad value
    // under one key must not disturb the others.
    for (const Case &c : cases) {
        p.set(c.stored, QString::fromLatin1(c.key));
        EXPECT_EQ(p.timelineOrientation(), MainAppPreferences::Orientation::horizontal) << c.key;
        EXPECT_EQ(p.calendarSelectionMode(), MainAppPreferences::CalendarSelectionMode::allExceptHidden) << c.key;
        EXPECT_EQ(p.hourShift(), 0) << c.key;
        EXPECT_FALSE(p.onboardingHasCompleted()) << c.key;
        EXPECT_TRUE(p.ignoredActivityKeywords().isEmpty()) << c.key;
    }
}

TEST(MainAppPreferences, LastReportModeReadsOnlyOfferedModes)
{
    MainAppPreferences p(freshDomain());
    const QString key = QStringLiteral("ReportsLayout_lastReportMode");
    struct Case {
        QVariant stored;
        ReportMode expected;
    };
    // Only 0 and 1 select a mode by their value. 2 is the raw value of newWeb, yet it reads as
    // new_, like the unknown 7 and -1. The null variant in the first row stands for a key that is
    // not set.
    const std::vector<Case> cases = {
        {QVariant(), ReportMode::new_}, {0, ReportMode::new_}, {1, ReportMode::legacy},
        {2, ReportMode::new_},          {7, ReportMode::new_}, {-1, ReportMode::new_},
    };
    for (const Case &c : cases) {
        p.set(c.stored, key);
        EXPECT_EQ(p.lastReportMode(), c.expected) << c.stored.toString().toStdString();
    }
}

TEST(MainAppPreferences, SettingLastReportModeSendsAnEventOnlyOnAChange)
{
    MainAppPreferences p(freshDomain());
    const QString key = QStringLiteral("ReportsLayout_lastReportMode");
    RecordedEvents recorded;

    // Nothing is stored yet, so the property reads as new_ and setting legacy counts as a change.
    p.setLastReportMode(ReportMode::legacy);
    ASSERT_EQ(recorded.events.size(), 1u);
    EXPECT_EQ(recorded.events[0].name, QStringLiteral("MainAppPreferences.lastReportMode.set"));
    EXPECT_EQ(recorded.events[0].attributes, (QVariantMap{{QStringLiteral("reportMode"), QStringLiteral("legacy")}}));
    EXPECT_EQ(recorded.events[0].samplingFrequency, SamplingFrequency::always);
    EXPECT_EQ(recorded.events[0].flags, AnalyticsFlags());
    EXPECT_EQ(p.getInt(key), 1);

    // Setting the value it already has must send nothing, so the count stays at one.
    p.setLastReportMode(ReportMode::legacy);
    EXPECT_EQ(recorded.events.size(), 1u);
    EXPECT_EQ(p.getInt(key), 1);

    // A stored newWeb reads as new, so setting new is no change, but the raw value is rewritten.
    p.set(2, key);
    p.setLastReportMode(ReportMode::new_);
    EXPECT_EQ(recorded.events.size(), 1u);
    EXPECT_EQ(p.getInt(key), 0);

    // The property reads as new_ at this point, so newWeb is a change. It is stored as 2 and named
    // in the event, even though a stored 2 is read back as new_.
    p.setLastReportMode(ReportMode::newWeb);
    ASSERT_EQ(recorded.events.size(), 2u);
    EXPECT_EQ(recorded.events[1].attributes.value(QStringLiteral("reportMode")), QStringLiteral("newWeb"));
    EXPECT_EQ(p.getInt(key), 2);
}

TEST(HelperPreferences, TypedPropertiesDefaultsAndKeys)
{
    HelperPreferences p(freshDomain());
    EXPECT_EQ(p.callNotificationMode(), CallNotificationMode::notification);
    EXPECT_FALSE(p.playSoundWhenMeetingDetected());
    EXPECT_TRUE(p.statusItemVisible());
    EXPECT_TRUE(p.shouldAskForTaskAfterIdle());
    EXPECT_TRUE(p.shouldSuspendTrackingUponIdle());
    EXPECT_FALSE(p.startTaskShortcut());
    EXPECT_FALSE(p.advancedAccessibilityTrackingEnabled());
    EXPECT_FALSE(p.ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault());
    EXPECT_TRUE(p.colorStatusItemForCurrentTaskProject());
    EXPECT_FALSE(p.exclusionsPredicate());

    p.setPlaySoundWhenMeetingDetected(true);
    // This key carries a prefix that is not in the property's name, so it is spelled out here to
    // keep stored settings readable.
    EXPECT_EQ(p.getBool(QStringLiteral("RunningCallDetector_playSoundWhenMeetingDetected")), true);
    p.setStatusItemVisible(false);
    EXPECT_FALSE(p.statusItemVisible());
    p.setAdvancedAccessibilityTrackingEnabled(true);
    EXPECT_EQ(p.getBool(QStringLiteral("advancedAccessibilityTrackingEnabled")), true);

    const QVariantMap shortcut{{QStringLiteral("keyCode"), 17}, {QStringLiteral("modifierFlags"), 1048576}};
    p.setStartTaskShortcut(shortcut);
    // Reads through the raw dictionary and then through the property, to show that both use the
    // same key and that the numbers survive storage.
    EXPECT_EQ(p.getDictionary(HelperPreferences::startTaskShortcutKey)->value(QStringLiteral("keyCode")), qint64(17));
    EXPECT_EQ(p.startTaskShortcut()->value(QStringLiteral("modifierFlags")), qint64(1048576));
    p.setStartTaskShortcut(std::nullopt);
    EXPECT_FALSE(p.object(HelperPreferences::startTaskShortcutKey));
}

// The raw numbers are the stored format, so each mode is checked twice: as the integer under the
// key and as the mode read back from it.
TEST(HelperPreferences, CallNotificationModeKeepsRawValues)
{
    HelperPreferences p(freshDomain());
    const QString key = QStringLiteral("callNotificationMode");
    struct Case {
        CallNotificationMode mode;
        qint64 raw;
    };
    for (const Case &c : std::vector<Case>{
             {CallNotificationMode::notification, 0}, {CallNotificationMode::editorPopover, 1}, {CallNotificationMode::nothing, 2}}) {
        p.setCallNotificationMode(c.mode);
        EXPECT_EQ(p.getInt(key), c.raw);
        EXPECT_EQ(p.callNotificationMode(), c.mode);
    }
    // 3 is one past the last mode. The loop left 2, nothing, in place, so reading notification
    // shows the fallback to the default and not a leftover value.
    p.set(3, key);
    EXPECT_EQ(p.callNotificationMode(), CallNotificationMode::notification);
}

TEST(HelperPreferences, ExclusionsPredicateRoundTripsAsJson)
{
    HelperPreferences p(freshDomain());
    // Built to be awkward for a JSON round trip: nested objects in an array, a non-ASCII dash, a
    // number, and a key whose value is null. That key must come back as present with null, not be
    // dropped, or the comparison fails.
    const QJsonObject predicate{
        {QStringLiteral("operator"), QStringLiteral("or")},
        {QStringLiteral("subpredicates"), QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("title")},
                                                                 {QStringLiteral("value"), QStringLiteral("Bank – private")},
                                                                 {QStringLiteral("missing"), QJsonValue::Null},
                                                                 {QStringLiteral("count"), 2}}}},
    };
    p.setExclusionsPredicate(predicate);
    EXPECT_EQ(p.exclusionsPredicate(), predicate);

    p.setExclusionsPredicate(std::nullopt);
    EXPECT_FALSE(p.exclusionsPredicate());
    EXPECT_FALSE(p.object(QStringLiteral("exclusionsPredicate")));

    // Valid JSON, but an array at the top level. The reader must check for an object and not
    // merely for text that parses.
    p.set(QStringLiteral("[1, 2]"), QStringLiteral("exclusionsPredicate"));
    EXPECT_FALSE(p.exclusionsPredicate()) << "a stored text that is no JSON object is no predicate";
}
