/*
 * Checks the call model without any running processes: the rule that turns metadata into a service
 * name and title, the JSON form of a call, and the bundle identifier tables with their preference
 * overrides. Each test starts from cleared preferences. Most tests that change one go through
 * setAndReload, because CallDetectionSettings keeps what it has read until it is reset, and the
 * tables are expected to follow the reloaded values.
 */
#include "CallDetectionTestSupport.h"

#include "VantryHelper/CallDetection/CallDetectionTables.h"
#include "VantryHelper/CallDetection/CallProperties.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class CallModelTest : public ::testing::Test {
protected:
    void SetUp() override { resetCallDetectionPreferences(); }
    void TearDown() override { resetCallDetectionPreferences(); }

    // Both halves are needed: after the set alone, shared() goes on returning the value it read
    // earlier.
    static void setAndReload(const QString &key, const QVariant &value)
    {
        VantryLegacy::HelperPreferences::sharedInstance().set(value, key);
        CallDetectionSettings::resetForTesting();
    }
};

// A title of nullopt means that there is none, which the naming rule treats differently from an
// empty string.
CallMetadata metadata(std::optional<QString> service, std::optional<QString> app, bool separate,
                      std::optional<QString> title = std::nullopt)
{
    CallMetadata m;
    m.serviceName = std::move(service);
    m.appName = std::move(app);
    m.meetingTitle = std::move(title);
    m.audioInAndOutAssertionsHaveBeenRecordedSeparately = separate;
    return m;
}

TEST_F(CallModelTest, TitlesFollowTheNamingRuleWithDefaults)
{
    struct Case {
        CallMetadata metadata;
        std::optional<QString> title;
    };
    // A known service gives a title even without separate assertions, while an app name alone
    // counts only with them: "Foo" gives nothing for false and "Foo call" for true. An empty
    // meeting title is still a title, hence "Zoom call: " with its trailing space.
    const QList<Case> cases = {
        {metadata("Zoom", "zoom.us", false), QStringLiteral("Zoom call")},
        {metadata("Zoom", "zoom.us", false, "Weekly planning"), QStringLiteral("Zoom call: Weekly planning")},
        {metadata("Zoom", std::nullopt, false, ""), QStringLiteral("Zoom call: ")},
        {metadata(std::nullopt, "Foo", false), std::nullopt},
        {metadata(std::nullopt, "Foo", true), QStringLiteral("Foo call")},
        {metadata(std::nullopt, std::nullopt, true), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.metadata.timeEntryTitle(), c.title) << qPrintable(c.metadata.debugDescription());
}

TEST_F(CallModelTest, SettingsTightenTheNamingRule)
{
    // Under this setting even a known service needs separate assertions, so Zoom with false has no
    // name.
    setAndReload(QStringLiteral("RunningCallDetector_callDetectionAlwaysRequiresSeparateAudioAssertions"), true);
    EXPECT_EQ(metadata("Zoom", "zoom.us", false).effectiveServiceName(), std::nullopt);
    EXPECT_EQ(metadata("Zoom", "zoom.us", true).effectiveServiceName(), QStringLiteral("Zoom"));

    // Puts the first setting back so that the second is tested alone; otherwise metadata without
    // separate assertions would still be refused.
    resetCallDetectionPreferences();
    setAndReload(QStringLiteral("RunningCallDetector_callDetectionRequiresSeparateAudioAssertionsIfServiceNameUnknown"), false);
    EXPECT_EQ(metadata(std::nullopt, "Foo", false).effectiveServiceName(), QStringLiteral("Foo"));
}

TEST_F(CallModelTest, OnceReadSettingsIgnoreLaterChangesUntilReloaded)
{
    // Reading before the write makes sure that the old value is already cached when the preference
    // changes.
    EXPECT_TRUE(CallDetectionSettings::shared().pmAssertionBasedCallDetectionEnabled);
    VantryLegacy::HelperPreferences::sharedInstance().set(false,
                                                          QStringLiteral("RunningCallDetector_pmAssertionBasedCallDetectionEnabled"));
    EXPECT_TRUE(CallDetectionSettings::shared().pmAssertionBasedCallDetectionEnabled);
    CallDetectionSettings::resetForTesting();
    EXPECT_FALSE(CallDetectionSettings::shared().pmAssertionBasedCallDetectionEnabled);
    EXPECT_EQ(CallDetectionSettings::shared().thresholdForConsideringACallToBeOver.count(), 2200);
}

TEST_F(CallModelTest, JsonUsesReferenceDateSecondsAndLeavesOutAbsentTexts)
{
    CallProperties call;
    // Times are stored as seconds since 2001-01-01 00:00 UTC, so 00:01:00.500 on that day becomes
    // 60.5 and 00:02:00 becomes 120. The half second shows that fractions survive.
    call.startedAt = QDateTime(QDate(2001, 1, 1), QTime(0, 1, 0, 500), Qt::UTC);
    call.lastSeen = QDateTime(QDate(2001, 1, 1), QTime(0, 2, 0), Qt::UTC);
    call.metadata = metadata(std::nullopt, std::nullopt, false);
    const QJsonObject json = QJsonDocument::fromJson(call.toJsonData()).object();
    EXPECT_DOUBLE_EQ(json.value("startedAt").toDouble(), 60.5);
    EXPECT_DOUBLE_EQ(json.value("lastSeen").toDouble(), 120.0);
    const QJsonObject meta = json.value("metadata").toObject();
    // An absent text leaves out its key instead of writing null, while the flag is written even
    // when it is false.
    EXPECT_EQ(meta.keys(), QStringList{"audioInAndOutAssertionsHaveBeenRecordedSeparately"});
    EXPECT_EQ(CallProperties::fromJsonData(call.toJsonData()), call);

    // The second round trip has all three texts present, as the first one covers only absent ones.
    call.metadata = metadata("Zoom", "zoom.us", true, "Weekly planning");
    EXPECT_EQ(CallProperties::fromJsonData(call.toJsonData()), call);
}

TEST_F(CallModelTest, DecodingNeedsEveryRequiredKey)
{
    // Each row has its own reason to fail: no flag in the metadata, no startedAt, no metadata, a
    // startedAt that is text, and data that isn't JSON.
    const QList<QByteArray> undecodable = {
        R"({"startedAt":1,"lastSeen":2,"metadata":{"serviceName":"Zoom"}})",
        R"({"lastSeen":2,"metadata":{"audioInAndOutAssertionsHaveBeenRecordedSeparately":true}})",
        R"({"startedAt":1,"lastSeen":2})",
        R"({"startedAt":"x","lastSeen":2,"metadata":{"audioInAndOutAssertionsHaveBeenRecordedSeparately":true}})",
        "not json",
    };
    for (const QByteArray &data : undecodable)
        EXPECT_FALSE(CallProperties::fromJsonData(data)) << data.constData();
    // An unknown key such as "extra" is tolerated, and so are the missing serviceName and
    // meetingTitle, because the texts are optional.
    const auto decoded = CallProperties::fromJsonData(
        R"({"startedAt":1,"lastSeen":2,"extra":1,"metadata":{"appName":"A","audioInAndOutAssertionsHaveBeenRecordedSeparately":true}})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->metadata.appName, QStringLiteral("A"));
}

TEST_F(CallModelTest, IgnoreSetHasFixedAndGeneratedMembers)
{
    // Pins the number of generated identifiers, so widening or narrowing a generated range has to
    // change this number too.
    EXPECT_EQ(CallDetectionTables::generatedIgnoredBundleIdentifiers().size(), 112);
    const QSet<QString> &ignored = CallDetectionTables::ignoredBundleIdentifiers();
    EXPECT_TRUE(ignored.contains("com.techsmith.camtasia2030"));
    EXPECT_TRUE(ignored.contains("com.adobe.PremierePro.30"));
    EXPECT_TRUE(ignored.contains("com.native-instruments.Maschine 2"));
    EXPECT_TRUE(ignored.contains("com.apple.dt.Xcode"));
    // The negative checks mark the edges: 2030 is in the set but 2031 is not, and the lower-case
    // "xcode" fails because the comparison is case-sensitive.
    EXPECT_FALSE(ignored.contains("com.techsmith.camtasia2031"));
    EXPECT_FALSE(ignored.contains("com.makemusic.Finale19"));
    EXPECT_FALSE(ignored.contains("com.apple.dt.xcode"));
}

TEST_F(CallModelTest, EnabledListWinsOverDisabledAndFixedLists)
{
    // "org.example.Both" stands in both lists and Xcode is in the fixed set, so their absence
    // below shows that the enabled list is applied last.
    setAndReload("RunningCallDetector_appsWithCallTrackingDisabled", QStringList{"org.example.Both", "org.example.Off"});
    setAndReload("RunningCallDetector_appsWithCallTrackingEnabled", QStringList{"org.example.Both", "com.apple.dt.Xcode"});
    const QSet<QString> &ignored = CallDetectionTables::ignoredBundleIdentifiers();
    EXPECT_TRUE(ignored.contains("org.example.Off"));
    EXPECT_FALSE(ignored.contains("org.example.Both"));
    EXPECT_FALSE(ignored.contains("com.apple.dt.Xcode"));
}

TEST_F(CallModelTest, ExtraAppsAddOrReplaceRows)
{
    // Counted before the extra apps are set, so that the later check measures only what they add.
    const int fixedRows = CallDetectionTables::meetingApplicationServiceNames().size();
    EXPECT_EQ(fixedRows, 23);
    // Four entries add one row, 23 to 24: "broken" has no colon and "a:b:c" has two, so both are
    // dropped, and the Zoom entry replaces the name in an existing row.
    setAndReload("RunningCallDetector_extraAppsForCallTracking",
                 QStringList{"x.y.talk:Talk", "broken", "a:b:c", "us.zoom.xos:Zoom Workplace"});
    EXPECT_EQ(CallDetectionTables::meetingApplicationServiceNames().size(), fixedRows + 1);
    // The key "x.y.talk" also matches inside a longer identifier, here with text on both sides of
    // it.
    EXPECT_EQ(CallDetectionTables::serviceNameForBundleIdentifier("org.x.y.talk.app"), QStringLiteral("Talk"));
    EXPECT_EQ(CallDetectionTables::serviceNameForBundleIdentifier("us.zoom.xos"), QStringLiteral("Zoom Workplace"));
    EXPECT_EQ(CallDetectionTables::serviceNameForBundleIdentifier("a"), std::nullopt);
}

} // namespace
