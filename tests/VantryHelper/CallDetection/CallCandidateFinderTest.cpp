#include "CallDetectionTestSupport.h"

#include "Platform/Accessibility/SimulatedAccessibility.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/WindowServer/SimulatedWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"
#include "VantryHelper/CallDetection/CallCandidateFinder.h"

#include <gtest/gtest.h>

namespace {

using Platform::AXAttributes;
using PID = PowerManagementAssertions::PIDAndRunningApplication;

class CallCandidateFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCallDetectionPreferences();
        accessibility.install();
        Platform::WindowServer::setBackend(&windowServer);
    }
    void TearDown() override
    {
        Platform::WindowServer::setBackend(nullptr);
        resetCallDetectionPreferences();
    }

    static PID app(qint32 pid, std::optional<QString> bundle, std::optional<QString> name, bool separate = true)
    {
        PID entry;
        entry.pid = pid;
        entry.bundleIdentifier = std::move(bundle);
        entry.applicationName = std::move(name);
        entry.audioInAndOutAssertionsHaveBeenRecordedSeparately = separate;
        return entry;
    }
    void runningApp(qint32 pid, const QString &bundle, const QStringList &titles)
    {
        Platform::RunningApplication application;
        application.processIdentifier = pid;
        application.bundleIdentifier = bundle;
        windowServer.addApplication(application);
        auto element = accessibility.application(pid, bundle);
        for (const QString &title : titles)
            element.window({{"AXTitle", title}});
    }
    static PowerManagementAssertions::Assertion processAssertion(const QString &processName)
    {
        PowerManagementAssertions::Assertion a;
        a.pid = 99;
        a.processName = processName;
        return a;
    }
    static VantryUI::VQActivity activity(const QString &bundle, std::optional<QString> title, std::optional<QString> url = {})
    {
        VantryUI::RunningApplicationIdentity identity;
        identity.processIdentifier = 1000;
        identity.bundleIdentifier = bundle;
        auto details = std::make_shared<VantryUI::VQActivityDetails>();
        details->setWindowTitle(std::move(title));
        details->setDocumentPath(std::move(url));
        return VantryUI::VQActivity(identity, details);
    }

    Platform::SimulatedAccessibility accessibility;
    Platform::SimulatedWindowServer windowServer;
};

TEST_F(CallCandidateFinderTest, ApplicationCandidatesByTableAndSettings)
{
    auto zoom = CallCandidateFinder::candidateCall(app(1, "us.zoom.xos", "zoom.us"), nullptr);
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->metadata.serviceName, QStringLiteral("Zoom"));
    auto unknown = CallCandidateFinder::candidateCall(app(2, "org.example.Foo", "Foo"), nullptr);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->metadata.serviceName, std::nullopt);
    EXPECT_FALSE(CallCandidateFinder::candidateCall(app(3, "org.example.Foo", std::nullopt), nullptr));
    EXPECT_FALSE(CallCandidateFinder::candidateCall(app(4, std::nullopt, "Foo"), nullptr));
    EXPECT_FALSE(CallCandidateFinder::candidateCall(app(5, "com.spotify.client", "Spotify"), nullptr));
    for (const QString &steinberg : {QStringLiteral("COM.Steinberg.cubase"), QStringLiteral("net.steinberg.dorico")}) {
        EXPECT_FALSE(CallCandidateFinder::candidateCall(app(6, steinberg, "X"), nullptr));
        EXPECT_FALSE(CallCandidateFinder::browserCandidateCall(app(6, steinberg, "X"), nullptr));
    }
    VantryLegacy::HelperPreferences::sharedInstance().set(false, QStringLiteral("RunningCallDetector_callDetectionEnabledForUnknownApps"));
    CallDetectionSettings::resetForTesting();
    EXPECT_FALSE(CallCandidateFinder::candidateCall(app(2, "org.example.Foo", "Foo"), nullptr));
}

TEST_F(CallCandidateFinderTest, SlackTitlesFromCallWindows)
{
    struct Case {
        QString title;
        std::optional<QString> expected;
    };
    const QList<Case> cases = {
        {"Huddle | design-team | 12:34", QStringLiteral("design-team")},
        {"Huddle | design-team | 1:02:03", QStringLiteral("design-team")},
        {"A | B | C | 00:10", QStringLiteral("C")},
        {"Huddle | design-team | 1:3", std::nullopt},
        {"Huddle | design-team", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CallCandidateFinder::slackCallTitle(c.title), c.expected) << qPrintable(c.title);

    runningApp(11, "com.tinyspeck.slackmacgap", {"Slack | general", "Huddle | standup | 05:00"});
    const auto candidate = CallCandidateFinder::candidateCall(app(11, "com.tinyspeck.slackmacgap", "Slack"), nullptr);
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->metadata.meetingTitle, QStringLiteral("standup"));
}

TEST_F(CallCandidateFinderTest, TeamViewerAndFaceTimeByProcessName)
{
    const auto calls = CallCandidateFinder::findCandidateCalls(
        {processAssertion("TeamViewer"), processAssertion("TeamViewer_Desktop"), processAssertion("FaceTime")}, {}, nullptr);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].bundleIdentifier, QStringLiteral("TeamViewer"));
    EXPECT_TRUE(calls[0].metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately);
    EXPECT_EQ(calls[1].bundleIdentifier, QStringLiteral("com.apple.FaceTime"));
    EXPECT_EQ(calls[1].metadata.meetingTitle, std::nullopt);

    VantryLegacy::HelperPreferences::sharedInstance().set(QStringList{"TeamViewer"},
                                                          QStringLiteral("RunningCallDetector_appsWithCallTrackingDisabled"));
    CallDetectionSettings::resetForTesting();
    EXPECT_TRUE(CallCandidateFinder::findCandidateCalls({processAssertion("TeamViewer")}, {}, nullptr).isEmpty());
}

TEST_F(CallCandidateFinderTest, FaceTimeTitleFromWindowOrNotification)
{
    runningApp(21, "com.apple.FaceTime", {"FaceTime", "Call with Anna"});
    EXPECT_EQ(CallCandidateFinder::faceTimeWindowCallTitle(), QStringLiteral("Call with Anna"));

    auto centre = accessibility.application(22, "com.apple.notificationcenterui");
    auto window = centre.window();
    auto group = window.child("AXScrollArea").child("AXOpaqueProviderGroup").child("AXGroup");
    group.child("AXStaticText", {{"AXValue", QStringLiteral("\u202AAnna\u202C")}});
    group.child("AXStaticText", {{"AXValue", "03:15"}});
    auto button = group.child("AXButton", {{"AXDescription", "Open FaceTime"}});
    EXPECT_EQ(CallCandidateFinder::faceTimeNotificationCallTitle(window), QStringLiteral("Anna"));
    button.set("AXDescription", "Open");
    EXPECT_EQ(CallCandidateFinder::faceTimeNotificationCallTitle(window), std::nullopt);
}

TEST_F(CallCandidateFinderTest, NewTeamsTitleNeedsTheInCallToolbar)
{
    auto teams = accessibility.application(1000, "com.microsoft.teams2");
    auto window = teams.window();
    auto level = window.child("AXScrollArea").child("AXWebArea").child("AXGroup").child("AXGroup").child("AXGroup");
    auto toolbar = level.child("AXGroup").child("AXGroup").child("AXGroup").child("AXToolbar", {{"AXDescription", "Meeting controls"}});
    auto sample = activity("com.microsoft.teams2", QStringLiteral("Planning | Microsoft Teams"));
    sample.setAccessibilityWindows(VantryUI::VQActivity::AccessibilityWindows{AXUIElement::toAccessibilityWindow(window)});
    EXPECT_EQ(CallCandidateFinder::microsoftTeamsMeetingTitle(&sample), QStringLiteral("Planning"));

    sample.details().setWindowTitle(QStringLiteral(" | Microsoft Teams"));
    EXPECT_EQ(CallCandidateFinder::microsoftTeamsMeetingTitle(&sample), std::nullopt);

    sample.details().setWindowTitle(QStringLiteral("Planning | Microsoft Teams"));
    toolbar.set("AXDescription", "Chat");
    EXPECT_EQ(CallCandidateFinder::microsoftTeamsMeetingTitle(&sample), std::nullopt);
    // Without a sample there is never a Teams title.
    EXPECT_EQ(CallCandidateFinder::microsoftTeamsMeetingTitle(nullptr), std::nullopt);
}

TEST_F(CallCandidateFinderTest, ClassicTeamsNeedsTheChildWindowBody)
{
    auto teams = accessibility.application(1000, "com.microsoft.teams");
    auto window = teams.window();
    auto group = window.child("AXWebArea").child("AXGroup", {{"AXDOMIdentifier", "other"}});
    group.child("AXGroup").child("AXToolbar").child("AXStaticText", {{"AXSubrole", "AXApplicationTimer"}});
    auto sample = activity("com.microsoft.teams", QStringLiteral("Sync | Microsoft Teams"));
    sample.setAccessibilityWindows(VantryUI::VQActivity::AccessibilityWindows{AXUIElement::toAccessibilityWindow(window)});
    EXPECT_EQ(CallCandidateFinder::microsoftTeamsMeetingTitle(&sample), std::nullopt);
    group.set("AXDOMIdentifier", "child-window-body");
    EXPECT_EQ(CallCandidateFinder::microsoftTeamsMeetingTitle(&sample), QStringLiteral("Sync"));
}

TEST_F(CallCandidateFinderTest, BrowserServicesFromTheFrontTab)
{
    auto meet = activity("org.example.other", QStringLiteral("Meet - abc-defg-hij - Google Chrome \U0001F50A"),
                         QStringLiteral("https://meet.google.com/abc-defg-hij"));
    auto chrome = CallCandidateFinder::browserCandidateCall(app(1, "com.google.Chrome", "Google Chrome"), &meet);
    ASSERT_TRUE(chrome);
    EXPECT_EQ(chrome->metadata.serviceName, QStringLiteral("Google Meet"));
    EXPECT_EQ(chrome->metadata.meetingTitle, QStringLiteral("abc-defg-hij"));

    auto whereby = activity("org.mozilla.firefox", QStringLiteral("/team-room Whereby"));
    auto firefox = CallCandidateFinder::browserCandidateCall(app(2, "org.mozilla.firefox", "Firefox"), &whereby);
    ASSERT_TRUE(firefox);
    EXPECT_EQ(firefox->metadata.serviceName, QStringLiteral("Whereby"));
    EXPECT_EQ(firefox->metadata.meetingTitle, QStringLiteral("team-room"));

    auto plain = CallCandidateFinder::browserCandidateCall(app(3, "com.apple.Safari", "Safari"), nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->metadata.serviceName, std::nullopt);
    EXPECT_FALSE(CallCandidateFinder::browserCandidateCall(app(4, "us.zoom.xos", "zoom.us"), &meet));
    EXPECT_FALSE(CallCandidateFinder::browserCandidateCall(app(5, QString(), "X"), &meet));
}

// The searches go through the helper's accessibility layer: bounded as the sampler's are, web
// areas found by hit test when no scroll area holds one, the enhanced interface switched on once.
TEST_F(CallCandidateFinderTest, ToolbarSearchReadsNothingBelowTheDepthLimit)
{
    VantryLegacy::HelperPreferences::sharedInstance().set(2, QStringLiteral("AXUIElement_maxRecursionLevel"));
    auto teams = accessibility.application(1000, "com.microsoft.teams");
    auto window = teams.window();
    auto group = window.child("AXWebArea").child("AXGroup", {{"AXDOMIdentifier", "child-window-body"}});
    auto one = group.child("AXGroup");
    auto two = one.child("AXGroup");
    two.child("AXToolbar").child("AXStaticText", {{"AXSubrole", "AXApplicationTimer"}});
    auto sample = activity("com.microsoft.teams", QStringLiteral("Sync | Microsoft Teams"));
    sample.setAccessibilityWindows(VantryUI::VQActivity::AccessibilityWindows{AXUIElement::toAccessibilityWindow(window)});

    // The toolbar lies three levels below the group: out of reach, and the last level in reach
    // is tested without its children being asked for.
    EXPECT_EQ(CallCandidateFinder::microsoftTeamsMeetingTitle(&sample), std::nullopt);
    EXPECT_EQ(two.requestCount("AXChildren"), 0);

    VantryLegacy::HelperPreferences::sharedInstance().set(3, QStringLiteral("AXUIElement_maxRecursionLevel"));
    AXUIElement::resetMaxRecursionLevelForTesting();
    EXPECT_EQ(CallCandidateFinder::microsoftTeamsMeetingTitle(&sample), QStringLiteral("Sync"));
}

TEST_F(CallCandidateFinderTest, NewTeamsWebAreaFoundByHitTest)
{
    auto teams = accessibility.application(1000, "com.microsoft.teams2");
    auto window = teams.window({{"AXPosition", QPointF(0, 0)}, {"AXSize", QSizeF(800, 600)}});
    // No scroll area holds the web area, as when the page sits in plain groups.
    auto area = window.child("AXGroup").child("AXWebArea");
    auto level = area.child("AXGroup").child("AXGroup").child("AXGroup");
    level.child("AXGroup").child("AXGroup").child("AXGroup").child("AXToolbar", {{"AXDescription", "Calling controls"}});
    teams.setElementAtPosition(level);
    auto sample = activity("com.microsoft.teams2", QStringLiteral("Review | Microsoft Teams"));
    sample.setAccessibilityWindows(VantryUI::VQActivity::AccessibilityWindows{AXUIElement::toAccessibilityWindow(window)});
    EXPECT_EQ(CallCandidateFinder::microsoftTeamsMeetingTitle(&sample), QStringLiteral("Review"));
    EXPECT_EQ(accessibility.hitTestPoints().size(), 1);
}

TEST_F(CallCandidateFinderTest, ClassicTeamsSwitchesTheEnhancedInterfaceOnOnce)
{
    const QString bundle = QStringLiteral("com.microsoft.teams");
    Platform::UserDefaults::suite(bundle).removeObject(AdvancedAccessibility::voiceOverOnOffKey);
    VantryLegacy::HelperPreferences::sharedInstance().setAdvancedAccessibilityTrackingEnabled(true);
    auto teams = accessibility.application(1000, bundle);
    teams.set("AXEnhancedUserInterface", false).setSettable("AXEnhancedUserInterface");
    auto window = teams.window();
    auto sample = activity(bundle, QStringLiteral("Sync | Microsoft Teams"));
    sample.setAccessibilityWindows(VantryUI::VQActivity::AccessibilityWindows{AXUIElement::toAccessibilityWindow(window)});
    accessibility.setRecordsRequests(true);
    const auto sets = [this] {
        int n = 0;
        for (const auto &request : accessibility.requests())
            n += request.operation == Platform::SimulatedAccessibility::Operation::SetAttributeValue
                 && request.name == u"AXEnhancedUserInterface";
        return n;
    };

    CallCandidateFinder::microsoftTeamsMeetingTitle(&sample);
    EXPECT_EQ(sets(), 1);
    EXPECT_EQ(teams.value("AXEnhancedUserInterface"), Platform::AXValue(1.0));
    // Later samples find it on and leave it alone.
    teams.set("AXEnhancedUserInterface", true);
    CallCandidateFinder::microsoftTeamsMeetingTitle(&sample);
    CallCandidateFinder::microsoftTeamsMeetingTitle(&sample);
    EXPECT_EQ(sets(), 1);
    Platform::UserDefaults::suite(bundle).removeObject(AdvancedAccessibility::voiceOverOnOffKey);
}

} // namespace
