/*
 * Feeds hand-made power assertions into a simulated source and checks the snapshot that
 * PowerManagementAssertions::take() builds from them. The tests cover which assertions pass the
 * filters, how resources and names sort a process into input, output or both, and which processes
 * are then listed as meeting-related. A changed setting shows up only in a snapshot taken after
 * setAndReload. The last test leaves out take() and checks how pids are mapped to application
 * names through the fake lookup.
 */
#include "CallDetectionTestSupport.h"

#include "Platform/Foundation/Scheduler.h"
#include "Platform/PowerManagement/SimulatedPowerAssertionSource.h"
#include "VantryHelper/CallDetection/PowerManagementAssertions.h"

#include <gtest/gtest.h>

namespace {

using Platform::PowerAssertion;

class PowerManagementAssertionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCallDetectionPreferences();
        clock.install();
        Platform::PowerAssertionSource::setShared(&source);
        ProcessApplicationLookup::setShared(&lookup);
    }
    void TearDown() override
    {
        // The source and the lookup are members of the fixture, so the shared pointers to them are
        // withdrawn before it is destroyed.
        Platform::PowerAssertionSource::setShared(nullptr);
        ProcessApplicationLookup::setShared(nullptr);
        resetCallDetectionPreferences();
    }

    // The default type and level pass the filters, so a test states only what it wants to vary.
    // With no resources the key is left out altogether instead of holding an empty list.
    QVariantMap assertion(const QStringList &resources, const QString &type = PowerAssertion::PreventUserIdleDisplaySleep,
                          int level = 255) const
    {
        QVariantMap d{{PowerAssertion::TypeKey, type}, {PowerAssertion::LevelKey, level}};
        if (!resources.isEmpty())
            d.insert(PowerAssertion::ResourcesKey, resources);
        return d;
    }
    // Takes the map by value, so the caller's dictionary stays unnamed and can be used again.
    static QVariantMap named(QVariantMap d, const QString &name)
    {
        d.insert(PowerAssertion::NameKey, name);
        return d;
    }
    static void setAndReload(const QString &key, const QVariant &value)
    {
        VantryLegacy::HelperPreferences::sharedInstance().set(value, key);
        CallDetectionSettings::resetForTesting();
    }

    Platform::FakeScheduler clock;
    Platform::SimulatedPowerAssertionSource source;
    FakeProcessLookup lookup;
};

TEST_F(PowerManagementAssertionsTest, ClassifiesAudioDirections)
{
    source.add(10, assertion({"audio-in", "audio-out"})); // both in one
    source.add(20, assertion({"audio-in"}));              // separate in and out
    source.add(20, assertion({"BuiltInSpeakerDevice"}));
    source.add(30, assertion({"audio-in"}));              // input only
    source.add(40, assertion({"audio-out"}));             // output only
    source.add(50, assertion({"audio-in", "audio-out"})); // both plus extra input
    source.add(50, assertion({"BuiltInMicrophoneDevice"}));
    const auto snapshot = PowerManagementAssertions::take();
    EXPECT_EQ(snapshot.assertions.size(), 7);
    // An assertion naming both directions puts its pid only in this set, which is why 10 is
    // missing from the two below. Pid 50 is in the input set as well, because of its second
    // assertion.
    EXPECT_EQ(snapshot.pidsOfAppsWithBothAssertions, (QSet<qint32>{10, 50}));
    EXPECT_EQ(snapshot.pidsOfAppsWithAudioInAssertion, (QSet<qint32>{20, 30, 50}));
    EXPECT_EQ(snapshot.pidsOfAppsWithAudioOutAssertion, (QSet<qint32>{20, 40}));
    // Keyed by pid, so the order of the list isn't tested. Pids 30 and 40 are left out for having
    // one direction only; 50 counts as separate because it has an input assertion besides the
    // combined one.
    QMap<qint32, bool> listed;
    for (const auto &app : snapshot.appsWithMeetingRelatedPMAssertions)
        listed.insert(app.pid, app.audioInAndOutAssertionsHaveBeenRecordedSeparately);
    EXPECT_EQ(listed, (QMap<qint32, bool>{{10, false}, {20, true}, {50, true}}));
}

TEST_F(PowerManagementAssertionsTest, LevelAndTypeFilterAssertionsOut)
{
    // Only pid 4 survives: level 0 drops the first and an unaccepted type the second.
    source.add(1, assertion({"audio-in", "audio-out"}, PowerAssertion::PreventUserIdleDisplaySleep, 0));
    source.add(2, assertion({"audio-in", "audio-out"}, QStringLiteral("PreventSystemSleep")));
    QVariantMap wrongLevelKind = assertion({"audio-in", "audio-out"});
    // Equal in value to the default level but stored as a double, and the filter insists on the
    // integer kind.
    wrongLevelKind.insert(PowerAssertion::LevelKey, 255.0);
    source.add(3, wrongLevelKind);
    QVariantMap trueType = assertion({"audio-in", "audio-out"}, QStringLiteral("NoIdleSleepAssertion"));
    // The true type lets the assertion through although its own type isn't accepted; the snapshot
    // still reports its own type.
    trueType.insert(PowerAssertion::TrueTypeKey, PowerAssertion::PreventUserIdleSystemSleep);
    source.add(4, trueType);
    source.add(5, QVariantMap{});
    const auto snapshot = PowerManagementAssertions::take();
    ASSERT_EQ(snapshot.assertions.size(), 1);
    EXPECT_EQ(snapshot.assertions[0].pid, 4);
    EXPECT_EQ(snapshot.assertions[0].type, QStringLiteral("NoIdleSleepAssertion"));
}

TEST_F(PowerManagementAssertionsTest, CallNamesCountAsBothDirectionsPerSetting)
{
    // Neither assertion has resources, so the name alone decides. By default "Call In Progress"
    // counts as both directions and the WebRTC name doesn't, yet both stay in the list of
    // assertions.
    source.add(7, named(assertion({}), QStringLiteral("Call In Progress")));
    source.add(8, named(assertion({}), QStringLiteral("WebRTC has active PeerConnections")));
    auto snapshot = PowerManagementAssertions::take();
    EXPECT_EQ(snapshot.appsWithMeetingRelatedPMAssertions.size(), 1);
    // value(0) gives a default entry for an empty list, so the test can go on after a failed size
    // check.
    EXPECT_EQ(snapshot.appsWithMeetingRelatedPMAssertions.value(0).pid, 7);
    EXPECT_EQ(snapshot.assertions.size(), 2);

    // Swapping the two settings swaps the result from pid 7 to pid 8.
    setAndReload("PowerManagementAssertions_treatOnACallLikeAudioInAndOutAssertions", false);
    setAndReload("PowerManagementAssertions_treatWebRTCLikeAudioInAndOutAssertions", true);
    snapshot = PowerManagementAssertions::take();
    ASSERT_EQ(snapshot.appsWithMeetingRelatedPMAssertions.size(), 1);
    EXPECT_EQ(snapshot.appsWithMeetingRelatedPMAssertions[0].pid, 8);
    EXPECT_FALSE(snapshot.pidsOfAppsWithAudioInAssertion.contains(7));
}

TEST_F(PowerManagementAssertionsTest, AgeLimitAndUsbSuppression)
{
    // The fake clock stands still during the test, so the ages are exact: 14400 seconds is already
    // too old and 14399 is kept. Pids 3 and 4 have no start date and pass.
    const QDateTime now = clock.now();
    QVariantMap tooOld = assertion({"audio-in", "audio-out"});
    tooOld.insert(PowerAssertion::StartDateKey, now.addSecs(-14400));
    QVariantMap young = assertion({"audio-in", "audio-out"});
    young.insert(PowerAssertion::StartDateKey, now.addSecs(-14399));
    source.add(1, tooOld);
    source.add(2, young);
    source.add(3, named(assertion({"audio-in", "audio-out"}), QStringLiteral("USBAudio device")));
    source.add(4, named(assertion({"audio-in", "audio-out"}), QStringLiteral("usbaudio device")));
    auto snapshot = PowerManagementAssertions::take();
    QList<qint32> pids;
    for (const auto &a : snapshot.assertions)
        pids.append(a.pid);
    EXPECT_EQ(pids, (QList<qint32>{2, 3, 4}));

    // The name is matched case-sensitively, so "USBAudio device" from pid 3 is dropped and
    // "usbaudio device" from pid 4 stays.
    setAndReload("PowerManagementAssertions_suppressUSBAudioDevices", true);
    snapshot = PowerManagementAssertions::take();
    pids.clear();
    for (const auto &a : snapshot.assertions)
        pids.append(a.pid);
    EXPECT_EQ(pids, (QList<qint32>{2, 4}));
}

TEST_F(PowerManagementAssertionsTest, OnBehalfOfProcessOwnsTheAssertionAndIsDumped)
{
    QVariantMap d = assertion({"audio-in", "audio-out"});
    // Pid 300 holds the assertion for pid 500, and the snapshot counts it for 500 alone.
    d.insert(PowerAssertion::OnBehalfOfPidKey, 500);
    source.add(300, d);
    QStringList pieces;
    // The callback receives the dump piece by piece in a fixed order, so the checks below go by
    // position.
    const auto snapshot = PowerManagementAssertions::take([&](const QString &p) { pieces.append(p); });
    EXPECT_EQ(snapshot.pidsOfAppsWithBothAssertions, QSet<qint32>{500});
    EXPECT_EQ(pieces.value(0), QStringLiteral("PowerManagementAssertions.pmAssertionsDictionary:"));
    EXPECT_TRUE(pieces.value(2).startsWith(QStringLiteral("\nPowerManagementAssertions\n\tassertions:\n\t\tAssertion(pid: 500")));
    EXPECT_EQ(pieces.value(3), QStringLiteral("\nInfo for *all* processes found in the assertions dictionary:\n"));
    // Both the holder and the owner are dumped, in ascending order, with six lines and an empty
    // one each. The lookup has no rows, hence "(nil)" throughout.
    EXPECT_EQ(pieces.mid(4), (QStringList{"PID: 300", "bundleIdentifier: (nil)", "localizedName: (nil)", "executableURL: (nil)",
                                          "alternativeBundleIdentifier: (nil)", "alternativeLocalizedName: (nil)", "", "PID: 500",
                                          "bundleIdentifier: (nil)", "localizedName: (nil)", "executableURL: (nil)",
                                          "alternativeBundleIdentifier: (nil)", "alternativeLocalizedName: (nil)", ""}));
}

TEST_F(PowerManagementAssertionsTest, FailureGivesEmptySnapshotAndNoDump)
{
    // A failing source leads to an empty snapshot instead of an error, and the dump callback isn't
    // called even once.
    source.setFailing(true);
    bool dumped = false;
    const auto snapshot = PowerManagementAssertions::take([&](const QString &) { dumped = true; });
    EXPECT_TRUE(snapshot.assertions.isEmpty());
    EXPECT_TRUE(snapshot.appsWithMeetingRelatedPMAssertions.isEmpty());
    EXPECT_FALSE(dumped);
}

TEST_F(PowerManagementAssertionsTest, MapsProcessesToApplicationNames)
{
    lookup.addApplication(1, "com.tinyspeck.slackmacgap", QStringLiteral("Slack Helper (Renderer)"));
    lookup.addApplication(2, "org.example.app", QStringLiteral("Foo Helper Tool"));
    // No running application: the innermost bundle of the executable's path.
    lookup.executables.insert(3, "/opt/Outer.app/Contents/Frameworks/Inner Helper.app/Contents/MacOS/inner");
    lookup.bundles.insert("/opt/Outer.app/Contents/Frameworks/Inner Helper.app",
                          {QStringLiteral("org.example.inner"), QStringLiteral("Inner Helper")});
    // The outer bundle is known too, so the result shows that the innermost one wins and not
    // merely the only one found.
    lookup.bundles.insert("/opt/Outer.app", {QStringLiteral("org.example.outer"), QStringLiteral("Outer")});
    // The second argument names the pids whose directions were recorded separately. The results
    // follow the order of the first, and pid 4, unknown to the lookup, still gets a row with its
    // names absent.
    const auto apps = PowerManagementAssertions::runningApplications({1, 2, 3, 4}, {1});
    ASSERT_EQ(apps.size(), 4);
    EXPECT_EQ(apps[0].applicationName, QStringLiteral("Slack"));
    EXPECT_TRUE(apps[0].audioInAndOutAssertionsHaveBeenRecordedSeparately);
    // "Helper" stands in the middle here and the name stays whole, while "Inner Helper" below is
    // shortened to "Inner".
    EXPECT_EQ(apps[1].applicationName, QStringLiteral("Foo Helper Tool"));
    EXPECT_EQ(apps[2].bundleIdentifier, QStringLiteral("org.example.inner"));
    EXPECT_EQ(apps[2].applicationName, QStringLiteral("Inner"));
    EXPECT_EQ(apps[3].bundleIdentifier, std::nullopt);
    EXPECT_EQ(apps[3].applicationName, std::nullopt);
    EXPECT_EQ(apps[3].description(), QStringLiteral("PIDAndRunningApplication(pid: 4, audioInAndOutSeparate: false)"));
}

} // namespace
