/*
 * Runs the window sampler and its extractor registry against a simulated window server,
 * accessibility tree and preferences, so no desktop is needed. A test puts an application in
 * front, takes a sample with currentActivity, may pass it through the extractor chosen by bundle
 * identifier, and then checks the details, the statistics or the number of accessibility requests
 * made. The sampler and the registry are static, so preferences have to be set before the call
 * that reads them, and resetForTesting has to be followed by installing the permission check and
 * the registrations again. The last group takes several samples of one window with a fake clock
 * and checks when an earlier read may be used again and when the application must be asked afresh.
 */
#include "SamplingTestSupport.h"
#include "Platform/Foundation/Scheduler.h"
#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/AdobeProjectPathInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/AmazonChimeInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/CatalystInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/ChatGPTInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/ChatGPTAtlasInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/ChromeProfileInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/DiscordInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/FinalCutInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/FirefoxInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/GitHubDesktopInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/MailWritingInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/MicrosoftTeamsInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/MimestreamInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/NewOutlookInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/NotesInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/NotionInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/SafariInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/SlackInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/SparkInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/WebAreaTitleInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/WebAreaURLInfoExtractor.h"

using Platform::AXValue;
using Platform::SimulatedElement;
using Platform::SimulatedWindowServer;
using Platform::WindowInfo;

namespace {

// Gives the sampler a permission answer of its own, so that these tests decide between the
// accessibility path and the window list without asking the desktop.
class VQInfoExtractorTest : public SamplingTest {
protected:
    void SetUp() override
    {
        SamplingTest::SetUp();
        // The lambda reads the member through this on each call, so a test can change permitted
        // after SetUp and the new value counts at the next check.
        VQInfoExtractor::setAccessibilityPermissionCheck([this] { return permitted; });
    }
    // Makes the application known to the window server and puts it in front, then returns its
    // accessibility element, which has no windows yet. The front window takes the pid as its
    // number and carries no title, so a title found in a sample comes from the accessibility tree
    // or from the list given to setWindows.
    SimulatedElement front(qint32 pid, const QString &bundleIdentifier, const QString &executable = QStringLiteral("/usr/bin/app"))
    {
        windowServer.addApplication(SimulatedWindowServer::application(pid, bundleIdentifier, QStringLiteral("App"), executable));
        windowServer.setFrontmostApplication(pid);
        // An ordinary window of the application is in front.
        windowServer.setFrontmostWindow(SimulatedWindowServer::window(quint32(pid), pid, std::nullopt));
        return sim.application(pid, bundleIdentifier);
    }
    // Starts as true, so a test goes the accessibility way unless it says otherwise.
    bool permitted = true;
};

TEST_F(VQInfoExtractorTest, SkipAllTrackingAnswersNothing)
{
    // The object expression is evaluated before the arguments of setMainWindow, so front has
    // registered pid 10 by the time sim.application(10) is asked for a window.
    front(10, QStringLiteral("org.example.editor")).setMainWindow(sim.application(10).window({{"AXTitle", "A"}}));
    preferences().set(true, QStringLiteral("VQInfoExtractor_skipAllTracking"));
    EXPECT_EQ(VQInfoExtractor::currentActivity(), nullptr);
    // The second null has another cause than the first: the switch is removed again, but now no
    // application is in front.
    windowServer.setFrontmostApplication(-1);
    preferences().removeObject(QStringLiteral("VQInfoExtractor_skipAllTracking"));
    EXPECT_EQ(VQInfoExtractor::currentActivity(), nullptr);
}

TEST_F(VQInfoExtractorTest, AlwaysIgnoredApplicationsAreCounted)
{
    // The first three rows are recognised by their bundle identifier, since their executable is an
    // ordinary path. The last has an ordinary identifier and is ignored because of its executable.
    const struct {
        const char *bundle;
        const char *executable;
    } cases[] = {{"com.apple.loginwindow", "/usr/bin/x"},
                 {"com.apple.dock", "/usr/bin/x"},
                 {"com.apple.ScreenSaver.Engine", "/usr/bin/x"},
                 {"org.example.backup", "/opt/ccc/ccc_helper"}};
    qint64 expected = 0;
    for (const auto &c : cases) {
        // The pid follows the running count, giving 20, 21, 22 and 23, so each row is an
        // application of its own.
        front(20 + int(expected), QString::fromLatin1(c.bundle), QString::fromLatin1(c.executable));
        EXPECT_EQ(VQInfoExtractor::currentActivity(), nullptr) << c.bundle;
        // The expectation also advances the count, so it must stay the single place in the loop
        // that does so; the pid of the next row depends on it.
        EXPECT_EQ(VQInfoExtractor::numberOfTimesWeHaveSeenAlwaysIgnoredApplications(), ++expected);
        EXPECT_EQ(VQInfoExtractor::lastAlwaysIgnoredApplication(), QString::fromLatin1(c.bundle));
    }
    front(40, QStringLiteral("com.apple.Dock")); // membership is case-sensitive
    EXPECT_NE(VQInfoExtractor::currentActivity(), nullptr);
}

TEST_F(VQInfoExtractorTest, TheHelperItselfGivesEmptyDetails)
{
    auto app = front(50, QStringLiteral("info.norvaxel.VantryHelper"));
    // The title is offered by both sources, the accessibility window here and the window list
    // below. Empty details therefore show that neither was used, and not that there was nothing to
    // find.
    app.setMainWindow(app.window({{"AXTitle", "Status"}}));
    windowServer.setWindows({SimulatedWindowServer::window(1, 50, QStringLiteral("Status"))});
    const auto activity = VQInfoExtractor::currentActivity();
    // The helper is still reported as an activity, unlike the ignored applications, for which the
    // sampler answers null.
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->details(), VantryUI::VQActivityDetails());
    EXPECT_FALSE(activity->isFullscreen());
    EXPECT_FALSE(VQInfoExtractor::hasEnteredAccessibilityBranchAtAll());
}

TEST_F(VQInfoExtractorTest, EmptyExtraNoAccessibilityListReplacesTheBuiltInOnes)
{
    EXPECT_TRUE(VQInfoExtractor::noAccessibilityApplicationBundleIdentifiers().contains(QStringLiteral("org.gephi")));
    // The list has already been asked for above, so the sampler is reset before the preference is
    // set, and the next call starts from a fresh state.
    VQInfoExtractor::resetForTesting();
    // An empty list is a value and differs from a preference that is not set: it takes the place
    // of the built-in identifiers and leaves none, where an unset one leaves them in force.
    preferences().set(QStringList(), QStringLiteral("extraNoAccessibilityApplicationBundleIdentifiers"));
    EXPECT_TRUE(VQInfoExtractor::noAccessibilityApplicationBundleIdentifiers().isEmpty());
}

TEST_F(VQInfoExtractorTest, SheetStandsForItsWindowAndOneWindowIsTakenOnce)
{
    auto app = front(60, QStringLiteral("org.example.editor"));
    auto document = app.window({{"AXTitle", "Letter"}, {"AXDocument", "file:///home/u/Letter.odt"}});
    // The sheet has neither title nor document, so the values expected below can come from its
    // parent window alone.
    auto sheet = document.child("AXSheet");
    // The main window is the sheet and the focused window is its parent. Once the sheet is
    // replaced by its parent, both name the same element, which must appear once in the list.
    app.setMainWindow(sheet).setFocusedWindow(document);
    const auto activity = VQInfoExtractor::currentActivity();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(AXUIElement::accessibilityWindows(*activity), QList<Platform::AXElement>{document});
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Letter"));
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("file:///home/u/Letter.odt"));
    EXPECT_TRUE(VQInfoExtractor::hasSuccessfullyFetchedAccessibilityWindow());
    EXPECT_TRUE(VQInfoExtractor::hasSuccessfullyUsedAccessibility());
}

TEST_F(VQInfoExtractorTest, WindowsWithTheSameIdentifierAreOneWindow)
{
    auto app = front(61, QStringLiteral("org.example.editor"));
    auto a = app.window({{"AXIdentifier", "w1"}});
    auto b = app.window({{"AXIdentifier", "w1"}});
    // Two different elements share the identifier w1. The main window is the one that stays and
    // the focused one is dropped as its duplicate.
    app.setMainWindow(a).setFocusedWindow(b);
    EXPECT_EQ(AXUIElement::accessibilityWindows(*VQInfoExtractor::currentActivity()), QList<Platform::AXElement>{a});
}

// One row of the full screen table: what the window says of itself, how large it is, and the
// answer expected for that application.
struct FullScreenCase {
    const char *name;
    const char *bundle;
    // A null value means that the window lacks the attribute altogether, which is not the same as
    // an attribute that is false.
    AXValue fullScreenAttribute;
    QSizeF size;
    bool expected;
};

class FullScreenTest : public VQInfoExtractorTest, public ::testing::WithParamInterface<FullScreenCase> { };

TEST_P(FullScreenTest, FromAttributeOrScreenSize)
{
    auto app = front(70, QString::fromLatin1(GetParam().bundle));
    auto window = app.window({{"AXTitle", "Video"}, {"AXSize", GetParam().size}});
    // Setting a null value would blur the difference between an absent and a false attribute, so
    // the attribute is left out for those rows.
    if (!GetParam().fullScreenAttribute.isNull())
        window.set("AXFullScreen", GetParam().fullScreenAttribute);
    app.setMainWindow(window);
    EXPECT_EQ(VQInfoExtractor::currentActivity()->isFullscreen(), GetParam().expected);
}

// A true attribute decides even for a window of 10 by 10. Without the attribute, 1440 by 900
// counts as full screen, but not for the Finder, whose window of that very size is expected to be
// ordinary. One point less in height, 899 with a false attribute, is not full screen.
INSTANTIATE_TEST_SUITE_P(Cases, FullScreenTest,
                         ::testing::Values(FullScreenCase{"attribute", "org.example.player", AXValue(true), QSizeF(10, 10), true},
                                           FullScreenCase{"screen_size", "org.example.player", AXValue(), QSizeF(1440, 900), true},
                                           FullScreenCase{"finder_screen_size", "com.apple.finder", AXValue(), QSizeF(1440, 900), false},
                                           FullScreenCase{"smaller", "org.example.player", AXValue(false), QSizeF(1440, 899), false}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(VQInfoExtractorTest, EmptyAccessibilityTitleIsKeptAndWindowListNotAsked)
{
    auto app = front(80, QStringLiteral("org.example.editor"));
    // An empty title is an answer and differs from a missing one, so it must not send the sampler
    // to the window list, which would offer "From server".
    app.setMainWindow(app.window({{"AXTitle", ""}}));
    windowServer.setWindows({SimulatedWindowServer::window(1, 80, QStringLiteral("From server"))});
    // The counts are cleared after the setup, so the zero expected below speaks of the sample
    // alone.
    windowServer.resetCallCounts();
    EXPECT_EQ(VQInfoExtractor::currentActivity()->details().windowTitle(), QString(""));
    EXPECT_EQ(windowServer.callCount(SimulatedWindowServer::Call::WindowList), 0);
}

TEST_F(VQInfoExtractorTest, WithoutPermissionTheWindowListPrefersNormalWindows)
{
    permitted = false;
    front(90, QStringLiteral("org.example.editor"));
    // The panel comes first in the list, so a choice by order alone would take "Tools". That is
    // what the preference further down brings back.
    auto panel = SimulatedWindowServer::window(1, 90, QStringLiteral("Tools"));
    panel.layer = WindowInfo::FloatingLayer;
    // A window with this title is passed over in both modes; at the end it is the sole window in
    // the list and still yields no title.
    auto activityWindow = SimulatedWindowServer::window(2, 90, QStringLiteral("Activity window for X"));
    auto unshared = SimulatedWindowServer::window(3, 90, QStringLiteral("Secret"));
    unshared.sharingState = WindowInfo::SharingState::None;
    // This window belongs to pid 91, while pid 90 is in front, so its title must not be taken.
    auto other = SimulatedWindowServer::window(4, 91, QStringLiteral("Other app"));
    // The one ordinary window of the application that can be used. Its title also goes through the
    // clean-up, which turns "Draft*" into "Draft", and its bounds of 1440 by 900 make the activity
    // full screen without any accessibility attribute.
    auto document = SimulatedWindowServer::window(5, 90, QStringLiteral("Draft*"), QRect(0, 0, 1440, 900));
    windowServer.setWindows({panel, activityWindow, unshared, other, document});
    const auto activity = VQInfoExtractor::currentActivity();
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Draft"));
    EXPECT_TRUE(activity->isFullscreen());
    EXPECT_FALSE(VQInfoExtractor::hasEnteredAccessibilityBranchAtAll());

    // With the preference for regular windows switched off, the floating panel wins because it is
    // first in the list.
    preferences().set(true, QStringLiteral("VQInfoExtractor_doNotPreferTitleOfRegularWindow"));
    EXPECT_EQ(VQInfoExtractor::currentActivity()->details().windowTitle(), QStringLiteral("Tools"));
    windowServer.setWindows({activityWindow});
    // No usable window gives an absent title, not an empty one.
    EXPECT_EQ(VQInfoExtractor::currentActivity()->details().windowTitle(), std::nullopt);
}

// Without a check of its own the sampler asks the desktop, whose answer costs a bus round trip;
// a switch of the desktop's accessibility shows within a few seconds, not at once.
TEST_F(SamplingTest, TheDesktopsAccessibilitySwitchShowsWithinFiveSeconds)
{
    Platform::FakeScheduler clock;
    // Installed before the first sample, so that the age of the permission answer is measured on
    // this clock and the test need not wait.
    clock.install();
    windowServer.addApplication(SimulatedWindowServer::application(95, QStringLiteral("org.example.editor"), QStringLiteral("App")));
    windowServer.setFrontmostApplication(95);
    windowServer.setWindows({SimulatedWindowServer::window(1, 95, QStringLiteral("From server"))});
    auto app = sim.application(95, QStringLiteral("org.example.editor"));
    app.setMainWindow(app.window({{"AXTitle", "From accessibility"}}));
    // Each call takes a whole new sample. The two sources hold different titles, so the title
    // tells which path the sampler went.
    const auto title = [] { return VQInfoExtractor::currentActivity()->details().windowTitle(); };

    sim.setProcessTrusted(false);
    // This sample asks the desktop and keeps the refusal, which is what the following samples go
    // by although trust is granted right after it.
    EXPECT_EQ(title(), QStringLiteral("From server"));
    sim.setProcessTrusted(true);
    // Samples at seconds 1 to 4 still use the kept refusal. Asking in between must not extend its
    // life, or the new answer would not show at second 5.
    for (int second = 1; second < 5; ++second) {
        clock.advance(std::chrono::seconds(1));
        EXPECT_EQ(title(), QStringLiteral("From server")) << second;
    }
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(title(), QStringLiteral("From accessibility"));
    sim.setProcessTrusted(false);
    // The kept answer dates from the fifth second, when trust was seen, so another five seconds
    // are enough for the withdrawal to show.
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(title(), QStringLiteral("From server"));
}

// One row of the clean-up table. The window title and the document title are checked separately,
// because removing a message count depends on the application and is shown here on document
// titles.
struct CleanUpCase {
    const char *bundle;
    const char *windowTitle;
    const char *documentTitle;
    const char *expectedWindowTitle;
    const char *expectedDocumentTitle;
};

class TitleCleanUpTest : public VQInfoExtractorTest, public ::testing::WithParamInterface<CleanUpCase> { };

TEST_P(TitleCleanUpTest, CleansTitles)
{
    const auto &c = GetParam();
    auto app = front(100, QString::fromLatin1(c.bundle));
    app.setMainWindow(app.window({{"AXTitle", QString::fromUtf8(c.windowTitle)}}));
    // The first sample runs with the clean-up switched off and must give the raw title. This
    // proves that the change in the second sample comes from the clean-up and not from the
    // reading.
    preferences().set(true, QStringLiteral("VQInfoExtractor_skipTrackingPostprocessing"));
    EXPECT_EQ(VQInfoExtractor::currentActivity()->details().windowTitle(), QString::fromUtf8(c.windowTitle));
    preferences().removeObject(QStringLiteral("VQInfoExtractor_skipTrackingPostprocessing"));
    EXPECT_EQ(VQInfoExtractor::currentActivity()->details().windowTitle(), QString::fromUtf8(c.expectedWindowTitle));

    // This activity has no windows, so the document title can be set by hand and cleaned directly,
    // without a sample.
    auto activity = activityFor(100, QString::fromLatin1(c.bundle), {});
    activity->details().setDocumentTitle(QString::fromUtf8(c.documentTitle));
    VQInfoExtractor::cleanUpTitles(*activity);
    EXPECT_EQ(activity->details().documentTitle(), QString::fromUtf8(c.expectedDocumentTitle));
    // The clean-up must leave a missing window title missing and not turn it into an empty string.
    EXPECT_EQ(activity->details().windowTitle(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleCleanUpTest,
    ::testing::Values(CleanUpCase{"org.example.a", "Quarterly report \u2014 Edited", "Plan - Edited", "Quarterly report", "Plan"},
                      CleanUpCase{"org.example.a", "Notes\u2013Edited", "", "Notes", ""},
                      CleanUpCase{"org.example.a", "Edited - Notes", "", "Notes", ""}, CleanUpCase{"org.example.a", "*", "", "", ""},
                      CleanUpCase{"org.example.a", "Draft.txt*", "", "Draft.txt", ""},
                      CleanUpCase{"org.example.a", "\u200EInbox\u200F", "", "Inbox", ""},
                      CleanUpCase{"org.example.a", "Edited", "", "Edited", ""},
                      CleanUpCase{"org.example.a", "Inbox (3 messages)", "Inbox (3 messages)", "Inbox (3 messages)", "Inbox (3 messages)"},
                      CleanUpCase{"com.apple.mail", "Inbox", "Inbox (3 messages)", "Inbox", "Inbox"},
                      CleanUpCase{"com.freron.MailMate", "Inbox", "Inbox \u2013 Edited (12)", "Inbox", "Inbox \u2013 Edited"},
                      CleanUpCase{"com.apple.mail", "Inbox", "Inbox (no count)", "Inbox", "Inbox (no count)"}));

TEST_F(VQInfoExtractorTest, WindowFetchStatistics)
{
    auto app = front(120, QStringLiteral("org.example.empty"));
    // The application answers but reports no main window, so the fetch of the application succeeds
    // while that of the window fails.
    app.setNoValue("AXMainWindow");
    // The activities are thrown away; two samples are taken for their effect on the counters, and
    // the failure count expected below is therefore 2.
    VQInfoExtractor::currentActivity();
    VQInfoExtractor::currentActivity();
    EXPECT_TRUE(VQInfoExtractor::hasEnteredAccessibilityBranchAtAll());
    EXPECT_TRUE(VQInfoExtractor::hasSuccessfullyFetchedAccessibilityApplication());
    EXPECT_FALSE(VQInfoExtractor::hasSuccessfullyFetchedAccessibilityWindow());
    EXPECT_EQ(VQInfoExtractor::unsuccessfulWindowFetchesSinceLastSuccessful(), 2);
    // The statistics name the application and the error of the last failure, so that a missing
    // window can be traced to its cause.
    EXPECT_EQ(VQInfoExtractor::lastApplicationWithoutWindow(), QStringLiteral("org.example.empty"));
    EXPECT_EQ(VQInfoExtractor::lastWindowFetchError(), qint64(Platform::AXError::NoValue));

    // A window of this application is there to be fetched, yet it counts neither as a success nor
    // as a failure: the success flag stays false and the count stays at 2.
    auto main = front(121, QStringLiteral("info.norvaxel.Vantry2"));
    main.setMainWindow(main.window({{"AXTitle", "Vantry"}}));
    VQInfoExtractor::currentActivity();
    EXPECT_FALSE(VQInfoExtractor::hasSuccessfullyFetchedAccessibilityWindow());
    EXPECT_EQ(VQInfoExtractor::unsuccessfulWindowFetchesSinceLastSuccessful(), 2);

    // The first window of another application counts. It sets the flag and the time of the last
    // success and brings the count of failures back to 0.
    auto other = front(122, QStringLiteral("org.example.editor"));
    other.setMainWindow(other.window({{"AXTitle", "Doc"}}));
    VQInfoExtractor::currentActivity();
    EXPECT_TRUE(VQInfoExtractor::hasSuccessfullyFetchedAccessibilityWindow());
    EXPECT_TRUE(VQInfoExtractor::lastSuccessfulAccessibilityWindowFetch().has_value());
    EXPECT_EQ(VQInfoExtractor::unsuccessfulWindowFetchesSinceLastSuccessful(), 0);
}

TEST_F(VQInfoExtractorTest, TimeoutIsAppliedOnceFromTheSetting)
{
    // The preference is in seconds and the simulation reports milliseconds, so 0.5 becomes 500. It
    // is set before the first sample because the timeout is applied in the course of sampling.
    preferences().set(0.5, QStringLiteral("VQInfoExtractor_globalAccessibilityTimeout"));
    auto app = front(130, QStringLiteral("org.example.editor"));
    app.setMainWindow(app.window());
    VQInfoExtractor::currentActivity();
    EXPECT_EQ(sim.globalMessagingTimeout(), Platform::Milliseconds(500));
}

TEST_F(VQInfoExtractorTest, AnUnresponsiveApplicationStillGetsTheServersTitle)
{
    front(140, QStringLiteral("org.example.hung"));
    // The accessibility calls to this application get no useful answer although permission is
    // given, so the title has to come from the window list.
    sim.setUnresponsive(140, true);
    windowServer.setWindows({SimulatedWindowServer::window(1, 140, QStringLiteral("Frozen"))});
    EXPECT_EQ(VQInfoExtractor::currentActivity()->details().windowTitle(), QStringLiteral("Frozen"));
}

// --- registry ---

struct DispatchCase {
    // A null pointer stands for an application without a bundle identifier.
    const char *bundle;
    const char *expectedClass; // nullptr: no extractor runs
};

// Looks up one identifier per row after a full registration, with two extra identifiers taken from
// the preferences.
class RegistryTest : public SamplingTest, public ::testing::WithParamInterface<DispatchCase> {
protected:
    void SetUp() override
    {
        SamplingTest::SetUp();
        // Both preferences are set before registerAll, because registration is where the extra
        // identifiers are read; set afterwards, they would have no effect on the lookups.
        preferences().set(QStringLiteral("org.example.webview"), QStringLiteral("VQInfoExtractor_extraBundleIdentifier_webAreaURL"));
        preferences().set(QStringLiteral("company.thebrowser.dia"), QStringLiteral("VQInfoExtractor_extraBundleIdentifier_webAreaTitle"));
        VQInfoExtractor::registerAll();
    }
};

TEST_P(RegistryTest, DispatchesToOneExtractor)
{
    // A missing identifier is passed on as nullopt and not as an empty string, since the two are
    // treated differently: nullopt finds no extractor, while an empty string gets the general one.
    const auto bundle = GetParam().bundle ? std::optional<QString>(QString::fromLatin1(GetParam().bundle)) : std::nullopt;
    const auto extractor = VQInfoExtractor::extractorFor(bundle);
    if (!GetParam().expectedClass) {
        EXPECT_FALSE(extractor.has_value());
        // Leaves before the class name is read, as there is no extractor to read it from.
        return;
    }
    ASSERT_TRUE(extractor.has_value());
    EXPECT_EQ(extractor->className, QString::fromLatin1(GetParam().expectedClass));
}

// Identifiers are matched with their case, so the upper-case row falls through to
// CatalystInfoExtractor, as does an unknown one. The numbered identifiers end before 30: the one
// with 24 has its own extractor and the one with 30 gets the general one.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, RegistryTest,
    ::testing::Values(
        DispatchCase{"org.getstation.DesktopApp", "WebAreaURLInfoExtractor"},
        DispatchCase{"org.example.webview", "WebAreaURLInfoExtractor"},
        // A later row's extra identifier takes an earlier row's identifier over.
        DispatchCase{"company.thebrowser.dia", "WebAreaTitleInfoExtractor"},
        DispatchCase{"com.anthropic.claudefordesktop", "WebAreaTitleInfoExtractor"},
        DispatchCase{"COM.ANTHROPIC.CLAUDEFORDESKTOP", "CatalystInfoExtractor"},
        DispatchCase{"org.example.unknown", "CatalystInfoExtractor"}, DispatchCase{"com.apple.FinalCutPro", "FinalCutInfoExtractor"},
        DispatchCase{"org.mozilla.firefox", "FirefoxInfoExtractor"}, DispatchCase{"com.apple.Safari", "SafariInfoExtractor"},
        DispatchCase{"com.openai.atlas", "ChatGPTAtlasInfoExtractor"}, DispatchCase{"com.tinyspeck.slackmacgap", "SlackInfoExtractor"},
        DispatchCase{"desktop.WhatsApp", "WhatsAppInfoExtractor"}, DispatchCase{"com.microsoft.teams2", "MicrosoftTeamsInfoExtractor"},
        DispatchCase{"com.readdle.SparkDesktop.appstore", "SparkInfoExtractor"}, DispatchCase{"com.openai.chat", "ChatGPTInfoExtractor"},
        DispatchCase{"org.chromium.Chromium", "ChromeProfileInfoExtractor"},
        DispatchCase{"com.adobe.PremierePro.24", "AdobeProjectPathInfoExtractor"},
        DispatchCase{"com.adobe.PremierePro.30", "CatalystInfoExtractor"}, DispatchCase{nullptr, nullptr}));

// An extractor that merely counts its calls. Registration takes the type and no object, so the
// count has to be static, and a test must set it to zero before use.
struct Recorder {
    static inline int calls = 0;
    static QString className() { return QStringLiteral("Recorder"); }
    static void writeDetailsForActivity(VantryUI::VQActivity &) { ++calls; }
};
// A second type for the same identifier, needed to see which of two registrations stays.
struct Other {
    static QString className() { return QStringLiteral("Other"); }
    static void writeDetailsForActivity(VantryUI::VQActivity &) { }
};

TEST_F(SamplingTest, RegistrationLastWinsAndEmptyIdentifiersAreIgnored)
{
    // Neither an empty nor a missing identifier may enter the registry. Otherwise Recorder would
    // be found for the empty string, where the general extractor is expected.
    VQInfoExtractor::addApplicationInfoExtractor<Recorder>(QString());
    VQInfoExtractor::addApplicationInfoExtractor<Recorder>(std::nullopt);
    EXPECT_EQ(VQInfoExtractor::extractorFor(QString())->className, QStringLiteral("CatalystInfoExtractor"));
    VQInfoExtractor::addApplicationInfoExtractor<Other>(QStringLiteral("org.example.x"));
    // The identifier already belongs to Other. The later registration replaces it and is not added
    // beside it, so a single call reaches Recorder below.
    VQInfoExtractor::addApplicationInfoExtractor<Recorder>(QStringLiteral("org.example.x"));
    Recorder::calls = 0;
    auto activity = activityFor(1, QStringLiteral("org.example.x"), {});
    VQInfoExtractor::callInfoExtractorForActivity(*activity);
    EXPECT_EQ(Recorder::calls, 1);
    // Without an identifier no extractor is run, not even the general one, and the count stays at
    // 1.
    auto anonymous = activityFor(1, std::nullopt, {});
    VQInfoExtractor::callInfoExtractorForActivity(*anonymous);
    EXPECT_EQ(Recorder::calls, 1);
}

TEST_F(SamplingTest, EmptyExtraIdentifierRegistersNothing)
{
    // The preference is present but empty. Registering it as it stands would hand the empty
    // identifier to the web area extractor.
    preferences().set(QString(), QStringLiteral("VQInfoExtractor_extraBundleIdentifier_webAreaURL"));
    VQInfoExtractor::registerAll();
    EXPECT_EQ(VQInfoExtractor::extractorFor(QString())->className, QStringLiteral("CatalystInfoExtractor"));
}

// --- across extractors: their own registrations, and samples with nothing to read ---

TEST_F(SamplingTest, BrowsersAndChatGPTRegisterEachIdentifierAndTheExtraOnes)
{
    // The extra identifiers are stored first, since each class reads its own preference while it
    // registers.
    preferences().set(QStringLiteral("org.example.fox"), QStringLiteral("VQInfoExtractor_extraBundleIdentifier_firefox"));
    preferences().set(QStringLiteral("org.example.surf"), QStringLiteral("VQInfoExtractor_extraBundleIdentifier_safari"));
    FirefoxInfoExtractor::registerBundleIdentifiers();
    SafariInfoExtractor::registerBundleIdentifiers();
    ChatGPTAtlasInfoExtractor::registerBundleIdentifiers();
    ChatGPTInfoExtractor::registerBundleIdentifiers();
    ChromeProfileInfoExtractor::registerBundleIdentifiers();

    // The last row differs from the real identifier in the case of one letter and so gets the
    // general extractor.
    const std::pair<const char *, const char *> expected[] = {
        {"org.mozilla.firefox", "FirefoxInfoExtractor"},
        {"app.zen-browser.zen", "FirefoxInfoExtractor"},
        {"org.example.fox", "FirefoxInfoExtractor"},
        {"com.apple.Safari", "SafariInfoExtractor"},
        {"com.apple.SafariTechnologyPreview", "SafariInfoExtractor"},
        {"org.example.surf", "SafariInfoExtractor"},
        {"com.openai.atlas", "ChatGPTAtlasInfoExtractor"},
        {"com.openai.chat", "ChatGPTInfoExtractor"},
        {"com.google.Chrome.dev", "ChromeProfileInfoExtractor"},
        {"org.chromium.Chromium", "ChromeProfileInfoExtractor"},
        {"com.apple.safari", "CatalystInfoExtractor"},
    };
    for (const auto &[identifier, className] : expected) {
        const auto extractor = VQInfoExtractor::extractorFor(QString::fromLatin1(identifier));
        // Stops at the first identifier without an extractor, because the next line reads through
        // the optional.
        ASSERT_TRUE(extractor) << identifier;
        EXPECT_EQ(extractor->className, QString::fromLatin1(className)) << identifier;
    }
}

TEST_F(SamplingTest, MailNotesAndMediaExtractorsRegisterTheirIdentifiers)
{
    MailWritingInfoExtractor::registerBundleIdentifiers();
    MimestreamInfoExtractor::registerBundleIdentifiers();
    NewOutlookInfoExtractor::registerBundleIdentifiers();
    SparkInfoExtractor::registerBundleIdentifiers();
    NotionInfoExtractor::registerBundleIdentifiers();
    NotesInfoExtractor::registerBundleIdentifiers();
    GitHubDesktopInfoExtractor::registerBundleIdentifiers();
    AdobeProjectPathInfoExtractor::registerBundleIdentifiers();
    FinalCutInfoExtractor::registerBundleIdentifiers();
    // The expected names come from className, so this table checks which class gets an identifier
    // and leaves the spelling of the names to other tests. Premiere Pro is tried at 10, at 24 and
    // at 29, the two ends and the middle of the numbers it registers.
    const std::pair<const char *, QString> expected[] = {
        {"com.apple.mail", MailWritingInfoExtractor::className()},
        {"com.mimestream.Mimestream", MimestreamInfoExtractor::className()},
        {"com.microsoft.Outlook", NewOutlookInfoExtractor::className()},
        {"com.readdle.SparkDesktop", SparkInfoExtractor::className()},
        {"com.readdle.SparkDesktop.appstore", SparkInfoExtractor::className()},
        {"notion.id", NotionInfoExtractor::className()},
        {"com.apple.Notes", NotesInfoExtractor::className()},
        {"com.github.GitHubClient", GitHubDesktopInfoExtractor::className()},
        {"com.adobe.PremierePro.10", AdobeProjectPathInfoExtractor::className()},
        {"com.adobe.PremierePro.24", AdobeProjectPathInfoExtractor::className()},
        {"com.adobe.PremierePro.29", AdobeProjectPathInfoExtractor::className()},
        {"com.adobe.AfterEffects", AdobeProjectPathInfoExtractor::className()},
        {"com.apple.FinalCut", FinalCutInfoExtractor::className()},
        {"com.apple.FinalCutTrial", FinalCutInfoExtractor::className()},
        {"com.apple.FinalCutPro", FinalCutInfoExtractor::className()},
        {"com.apple.FinalCutPro10", FinalCutInfoExtractor::className()},
    };
    for (const auto &[identifier, className] : expected)
        EXPECT_EQ(VQInfoExtractor::extractorFor(QString::fromLatin1(identifier))->className, className) << identifier;
    // The neighbours just outside that range, 9 and 30, must not be taken, which catches a loop
    // that starts or ends one number off.
    for (const char *identifier : {"com.adobe.PremierePro.9", "com.adobe.PremierePro.30"})
        EXPECT_NE(VQInfoExtractor::extractorFor(QString::fromLatin1(identifier))->className, AdobeProjectPathInfoExtractor::className());
}

TEST_F(SamplingTest, RegistersTheChatApplications)
{
    // Both classes register before the first lookup, so one that took over the other's identifier
    // would show.
    SlackInfoExtractor::registerBundleIdentifiers();
    DiscordInfoExtractor::registerBundleIdentifiers();
    EXPECT_EQ(VQInfoExtractor::extractorFor(QStringLiteral("com.tinyspeck.slackmacgap"))->className, QStringLiteral("SlackInfoExtractor"));
    EXPECT_EQ(VQInfoExtractor::extractorFor(QStringLiteral("com.hnc.Discord"))->className, QStringLiteral("DiscordInfoExtractor"));
}

TEST_F(SamplingTest, RegistersTheMeetingApplications)
{
    AmazonChimeInfoExtractor::registerBundleIdentifiers();
    MicrosoftTeamsInfoExtractor::registerBundleIdentifiers();
    for (const char *identifier : {"com.microsoft.teams", "com.microsoft.teams2"})
        EXPECT_EQ(VQInfoExtractor::extractorFor(QString::fromLatin1(identifier))->className, QStringLiteral("MicrosoftTeamsInfoExtractor"));
    EXPECT_EQ(VQInfoExtractor::extractorFor(QStringLiteral("com.amazon.Amazon-Chime"))->className,
              QStringLiteral("AmazonChimeInfoExtractor"));
}

// Every extractor leaves a sample alone when there is nothing to read, or the reads fail.
TEST_F(ExtractorTest, EmptyAndFailingTreesLeaveTheSampleUnchanged)
{
    using Write = void (*)(VantryUI::VQActivity &);
    // The extractors share no base class here. Their static functions have the same signature, so
    // plain function pointers let one loop run them all.
    const std::pair<const char *, Write> extractors[] = {
        {"mail", &MailWritingInfoExtractor::writeDetailsForActivity},
        {"mimestream", &MimestreamInfoExtractor::writeDetailsForActivity},
        {"outlook", &NewOutlookInfoExtractor::writeDetailsForActivity},
        {"spark", &SparkInfoExtractor::writeDetailsForActivity},
        {"notion", &NotionInfoExtractor::writeDetailsForActivity},
        {"notes", &NotesInfoExtractor::writeDetailsForActivity},
        {"github", &GitHubDesktopInfoExtractor::writeDetailsForActivity},
        {"adobe", &AdobeProjectPathInfoExtractor::writeDetailsForActivity},
        {"finalcut", &FinalCutInfoExtractor::writeDetailsForActivity},
    };
    // Three kinds of window with nothing to give: one without content, one whose reads fail at
    // once, and one whose reads run into the timeout.
    auto empty = app.window();
    auto failing = app.window();
    // The failing window does have children, so the extractor is tested on an error in the middle
    // of a search and not merely on an empty tree.
    failing.child("AXSplitGroup").child("AXScrollArea");
    failing.failAll(Platform::AXError::CannotComplete);
    auto hanging = app.window();
    hanging.child("AXSplitGroup");
    hanging.timeOutAll();
    for (const auto &[name, write] : extractors) {
        // Each extractor is given a sample with an empty window list and one with the three
        // windows together, so it also has to get past a failing window without recording
        // anything.
        for (const auto &windows : {QList<Platform::AXElement>{}, QList<Platform::AXElement>{empty, failing, hanging}}) {
            auto sample = sampleOf(windows);
            write(*sample);
            // The details must stay absent. An empty path or title would count as a value that was
            // read.
            EXPECT_EQ(sample->details().pathComponents(), std::nullopt) << name;
            EXPECT_EQ(sample->details().documentPath(), std::nullopt) << name;
            EXPECT_EQ(sample->details().windowTitle(), std::nullopt) << name;
        }
        // A sample that has no windows at all is a case apart from one with an empty list: the
        // extractor must return without sending a single request.
        auto absent = sampleWithoutWindows();
        // Cleared after the sample is built and right before the extractor runs, so that its
        // requests alone are counted.
        sim.resetRequestCounts();
        write(*absent);
        EXPECT_EQ(sim.totalRequestCount(), 0) << name;
        EXPECT_EQ(absent->details().pathComponents(), std::nullopt) << name;
    }
}

} // namespace

// An extractor that finds every window of its application private, as a browser does for its
// private windows.
struct PrivateWindows {
    static QString className() { return QStringLiteral("PrivateWindows"); }
    static void writeDetailsForActivity(VantryUI::VQActivity &activity) { activity.details().setIsPrivateActivity(true); }
};

// Samples of one window after another, as the engine takes them (sampler, extractor, the check
// that the window is still in front), with the applications announcing their changes and a
// fake clock.
class RepeatedSampleTest : public SamplingTest {
protected:
    void SetUp() override
    {
        SamplingTest::SetUp();
        clock.install();
        // Kept reads depend on hearing of changes. With a backend that announces nothing, each
        // sample would ask again and the tests for zero requests could not pass.
        sim.setAnnouncesChanges(true);
        VQInfoExtractor::setAccessibilityPermissionCheck([this] { return permitted; });
        VQInfoExtractor::registerAll();
    }

    // An editor (no extractor of its own) whose window 70 is in front, titled as on the screen.
    SimulatedElement editor(const QString &title, const QString &document)
    {
        windowServer.addApplication(SimulatedWindowServer::application(7, QStringLiteral("org.example.editor"), QStringLiteral("Editor")));
        windowServer.setFrontmostApplication(7);
        // The server's title and the accessibility title agree at the start, so a later difference
        // between them is one the test made.
        windowServer.setFrontmostWindow(SimulatedWindowServer::window(70, 7, title));
        auto application = sim.application(7, QStringLiteral("org.example.editor"));
        auto window = application.window({{"AXTitle", title}, {"AXDocument", document}, {"AXSize", QSizeF(800, 600)}});
        // One window is both main and focused, so the sample holds it once and the number of
        // requests stays comparable between samples.
        application.setMainWindow(window).setFocusedWindow(window);
        return window;
    }

    // The editor on Plan.txt in front of a sampler that has read nothing yet.
    SimulatedElement freshEditor()
    {
        // The loops over cases call this once per case. The reset drops what the sampler kept for
        // window 70, which would otherwise be carried into the next case, and the check and the
        // registrations are then set up again.
        VQInfoExtractor::resetForTesting();
        VQInfoExtractor::setAccessibilityPermissionCheck([this] { return permitted; });
        VQInfoExtractor::registerAll();
        return editor(QStringLiteral("Plan.txt"), QStringLiteral("file:///plan.txt"));
    }

public:
    // The cases of a table change the simulation through these.
    using SamplingTest::sim;
    using SamplingTest::windowServer;

    // What the sample would record ("window title|document"), and how many requests it made;
    // "-" when nothing is in front.
    QString take(int *requests = nullptr)
    {
        // The count starts here and is read after the front check, so it covers the sampler, the
        // extractor and that check together.
        sim.resetRequestCounts();
        auto activity = VQInfoExtractor::currentActivity();
        if (activity)
            VQInfoExtractor::callInfoExtractorForActivity(*activity);
        // Asked last, as the window may lose the front while it is being read; such a sample is
        // given as "left" and none of its details are used.
        const bool still = activity && VQInfoExtractor::isStillInFront(*activity);
        if (requests)
            *requests = sim.totalRequestCount();
        // The number of requests has been handed out by now, so the caller gets it even when there
        // is no activity.
        if (!activity)
            return QStringLiteral("-");
        if (!still)
            return QStringLiteral("left");
        // A missing title or document is written as nothing, so a window without a document gives
        // "Untitled|".
        return activity->details().windowTitle().value_or(QString()) + u'|' + activity->details().documentPath().value_or(QString());
    }

    Platform::FakeScheduler clock;
    bool permitted = true;
};

TEST_F(RepeatedSampleTest, TheSameWindowIsReadAgainOnlyOnceSomethingSaysItChanged)
{
    // Each change runs between two samples. The table says what the second one must record and
    // whether it may get there without asking the application.
    const struct {
        const char *name;
        std::function<void(RepeatedSampleTest &, SimulatedElement &window)> change;
        const char *recorded;
        bool readsAgain;
    } cases[] = {
        {"nothing changed", [](auto &, auto &) {}, "Plan.txt|file:///plan.txt", false},
        {"a second later", [](auto &t, auto &) { t.clock.advance(std::chrono::seconds(1)); }, "Plan.txt|file:///plan.txt", false},
        {"the title changed",
         [](auto &t, auto &window) {
             // The title changes in both places, as with a real rename: the server's title shows
             // the sampler that something is new, and the accessibility values are what it then
             // records.
             window.set("AXTitle", QStringLiteral("Budget.txt")).set("AXDocument", QStringLiteral("file:///budget.txt"));
             t.windowServer.setFrontmostWindow(SimulatedWindowServer::window(70, 7, QStringLiteral("Budget.txt")));
         },
         "Budget.txt|file:///budget.txt", true},
        {"another window of the application",
         [](auto &t, auto &) {
             // The other window has the same title on purpose. The window number, 71 in place of
             // 70, is the difference that has to be noticed.
             auto other = t.sim.application(7).window({{"AXTitle", "Plan.txt"}, {"AXDocument", "file:///other/plan.txt"}});
             t.sim.application(7).setMainWindow(other).setFocusedWindow(other);
             t.windowServer.setFrontmostWindow(SimulatedWindowServer::window(71, 7, QStringLiteral("Plan.txt")));
         },
         "Plan.txt|file:///other/plan.txt", true},
        {"the window was moved",
         [](auto &t, auto &) {
             // Number and title stay the same and the bounds alone differ. That is enough for a
             // new read, even though it records the same values.
             auto moved = SimulatedWindowServer::window(70, 7, QStringLiteral("Plan.txt"));
             moved.bounds = QRect(300, 200, 800, 600);
             t.windowServer.setFrontmostWindow(moved);
         },
         "Plan.txt|file:///plan.txt", true},
        {"the application announced a change",
         [](auto &t, auto &window) {
             // The window server sees no difference when a document is saved elsewhere, so the
             // announcement is the sole sign that the kept document is out of date.
             window.set("AXDocument", QStringLiteral("file:///saved/plan.txt"));
             t.sim.announceChange(7);
         },
         "Plan.txt|file:///saved/plan.txt", true},
        {"another application announced a change",
         [](auto &t, auto &) {
             // Application 8 is created first so that there is someone to make the announcement.
             // It concerns another process and must leave the read of pid 7 in use.
             t.sim.application(8);
             t.sim.announceChange(8);
         },
         "Plan.txt|file:///plan.txt", false},
        {"half a minute passed",
         [](auto &t, auto &window) {
             // The document changes without any sign. A kept read is used after one second but not
             // after thirty, so the new document is found by age alone.
             window.set("AXDocument", QStringLiteral("file:///moved/plan.txt"));
             t.clock.advance(std::chrono::seconds(30));
         },
         "Plan.txt|file:///moved/plan.txt", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = freshEditor();
        int requests = 0;
        ASSERT_EQ(take(&requests), QStringLiteral("Plan.txt|file:///plan.txt"));
        // The first sample has to ask the application; without that, a zero in the second would
        // prove nothing.
        EXPECT_GT(requests, 0);
        c.change(*this, window);
        EXPECT_EQ(take(&requests), QString::fromUtf8(c.recorded));
        EXPECT_EQ(requests > 0, c.readsAgain) << requests << " requests";
    }
}

TEST_F(RepeatedSampleTest, TheAnnouncementOfAChangeAlreadyReadDoesNotReadItAgain)
{
    // The window is renamed, the sample reads it, and only then does the application's
    // announcement arrive; the document is changed meanwhile so that a stale kept read shows.
    const struct {
        const char *name;
        std::function<void(Platform::SimulatedAccessibility &)> announce;
        // An announcement is no news when it shows the title just read or hides a window of
        // another title. Showing another title, even the old "Plan.txt", hiding the title read, or
        // naming no window makes the next sample ask again.
        bool readsAgain;
    } cases[] = {
        {"the window read renamed to the title read", [](auto &sim) { sim.announceWindowShown(7, QStringLiteral("Budget.txt")); }, false},
        {"another window deactivated", [](auto &sim) { sim.announceWindowHidden(7, QStringLiteral("Notes.txt")); }, false},
        {"another window activated", [](auto &sim) { sim.announceWindowShown(7, QStringLiteral("Notes.txt")); }, true},
        {"the window read deactivated", [](auto &sim) { sim.announceWindowHidden(7, QStringLiteral("Budget.txt")); }, true},
        {"a window shown under the old title", [](auto &sim) { sim.announceWindowShown(7, QStringLiteral("Plan.txt")); }, true},
        {"a change that names no window", [](auto &sim) { sim.announceChange(7); }, true},
        {"the title read, then another change",
         [](auto &sim) {
             // The first announcement alone could be passed over. The second names no window, and
             // having heard a harmless one before must not hide it.
             sim.announceWindowShown(7, QStringLiteral("Budget.txt"));
             sim.announceChange(7);
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = freshEditor();
        ASSERT_EQ(take(), QStringLiteral("Plan.txt|file:///plan.txt"));
        // The rename is complete on both sides before the second sample, which therefore reads the
        // new title ahead of the announcement.
        window.set("AXTitle", QStringLiteral("Budget.txt")).set("AXDocument", QStringLiteral("file:///budget.txt"));
        windowServer.setFrontmostWindow(SimulatedWindowServer::window(70, 7, QStringLiteral("Budget.txt")));
        int requests = 0;
        ASSERT_EQ(take(&requests), QStringLiteral("Budget.txt|file:///budget.txt"));
        ASSERT_GT(requests, 0);
        window.set("AXDocument", QStringLiteral("file:///saved/budget.txt"));
        c.announce(sim);
        const QString recorded = take(&requests);
        EXPECT_EQ(requests > 0, c.readsAgain) << requests << " requests";
        EXPECT_EQ(recorded,
                  c.readsAgain ? QStringLiteral("Budget.txt|file:///saved/budget.txt") : QStringLiteral("Budget.txt|file:///budget.txt"));
    }
}

TEST_F(RepeatedSampleTest, AnAnnouncementInTheMiddleOfTheReadsKeepsThemOnlyWhenItIsNoNewsToThem)
{
    const struct {
        const char *name;
        std::function<void(Platform::SimulatedAccessibility &)> announce;
        // Says whether the sample after the interrupted one must ask again, that is, whether the
        // announcement spoiled the reads under way.
        bool readsAgain;
    } cases[] = {
        {"the window read activated under the title read", [](auto &sim) { sim.announceWindowShown(7, QStringLiteral("Plan.txt")); },
         false},
        {"another window deactivated", [](auto &sim) { sim.announceWindowHidden(7, QStringLiteral("Notes.txt")); }, false},
        {"another window activated", [](auto &sim) { sim.announceWindowShown(7, QStringLiteral("Notes.txt")); }, true},
        {"a change that names no window", [](auto &sim) { sim.announceChange(7); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshEditor();
        // The first reads reach the application; the second sample is the one read with the
        // announcement in the middle of it.
        sim.announceChange(7);
        int requests = 0;
        ASSERT_EQ(take(), QStringLiteral("Plan.txt|file:///plan.txt"));
        // Makes the first read out of date, so that the second sample sends requests during which
        // the announcement can arrive.
        sim.announceChange(7);
        bool announced = false;
        // The handler runs on requests, and the exchange lets the announcement through at the
        // first one only. It thus falls between the reads, with some still to come after it.
        sim.setOnRequest([&] {
            if (!std::exchange(announced, true))
                c.announce(sim);
        });
        ASSERT_EQ(take(&requests), QStringLiteral("Plan.txt|file:///plan.txt"));
        ASSERT_GT(requests, 0);
        // Removed before the third sample, so that nothing is announced during it, and before the
        // end of this round, as the handler refers to a local variable of the loop body.
        sim.setOnRequest({});
        // The values are the same in either case, so the number of requests is what shows whether
        // the interrupted reads were kept.
        EXPECT_EQ(take(&requests), QStringLiteral("Plan.txt|file:///plan.txt"));
        EXPECT_EQ(requests > 0, c.readsAgain) << requests << " requests";
    }
}

TEST_F(RepeatedSampleTest, ANewTitleOfTheSameWindowReadsOnlyItsTitleAndDocumentAgain)
{
    // The window server shows the editor's window under a new title; what else changed decides
    // whether the titles and documents of the windows read are all that is read again.
    const struct {
        const char *name;
        std::function<void(RepeatedSampleTest &, SimulatedElement &window)> change;
        const char *recorded;
        // False means that the title and document are enough. True is expected when another window
        // or an unnamed change was announced, when the read is too old, or when the document has
        // gone, since another window may then have to provide it.
        bool readsAll;
    } cases[] = {
        {"renamed with its document",
         [](auto &, auto &window) {
             window.set("AXTitle", QStringLiteral("Budget.txt")).set("AXDocument", QStringLiteral("file:///budget.txt"));
         },
         "Budget.txt|file:///budget.txt", false},
        {"only the server's title changed", [](auto &, auto &) {}, "Plan.txt|file:///plan.txt", false},
        {"renamed, and the rename announced",
         [](auto &t, auto &window) {
             window.set("AXTitle", QStringLiteral("Budget.txt")).set("AXDocument", QStringLiteral("file:///budget.txt"));
             // The announcement repeats the new title, so it adds nothing to the rename and the
             // short read is still enough.
             t.sim.announceWindowShown(7, QStringLiteral("Budget.txt"));
         },
         "Budget.txt|file:///budget.txt", false},
        {"renamed, and another window activated",
         [](auto &t, auto &window) {
             window.set("AXTitle", QStringLiteral("Budget.txt")).set("AXDocument", QStringLiteral("file:///budget.txt"));
             // The announcement names a title other than the new one, so more than a rename may
             // have happened and the windows have to be read in full.
             t.sim.announceWindowShown(7, QStringLiteral("Notes.txt"));
         },
         "Budget.txt|file:///budget.txt", true},
        {"renamed, and a change that names no window",
         [](auto &t, auto &window) {
             window.set("AXTitle", QStringLiteral("Budget.txt")).set("AXDocument", QStringLiteral("file:///budget.txt"));
             t.sim.announceChange(7);
         },
         "Budget.txt|file:///budget.txt", true},
        {"renamed to a title without a document",
         [](auto &, auto &window) { window.set("AXTitle", QStringLiteral("Untitled")).remove("AXDocument"); }, "Untitled|", true},
        {"renamed half a minute later",
         [](auto &t, auto &window) {
             // Thirty seconds have used up the earlier read, so there is nothing left to bring up
             // to date and the full read is due.
             window.set("AXTitle", QStringLiteral("Budget.txt")).set("AXDocument", QStringLiteral("file:///budget.txt"));
             t.clock.advance(std::chrono::seconds(30));
         },
         "Budget.txt|file:///budget.txt", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = freshEditor();
        // The cost of a first, full read, measured in each case so that no fixed number of
        // requests has to be written into the test.
        int full = 0;
        ASSERT_EQ(take(&full), QStringLiteral("Plan.txt|file:///plan.txt"));
        // Each case starts with this new title on the server. The change function then decides
        // what the application itself says.
        windowServer.setFrontmostWindow(SimulatedWindowServer::window(70, 7, QStringLiteral("Budget.txt")));
        c.change(*this, window);
        int requests = 0;
        EXPECT_EQ(take(&requests), QString::fromUtf8(c.recorded));
        // A short read lies strictly between nothing and the first count; a full one costs at
        // least as much as the first.
        if (c.readsAll) {
            EXPECT_GE(requests, full);
        } else {
            EXPECT_GT(requests, 0);
            EXPECT_LT(requests, full);
        }
        // Read once under the new title, the window is kept whole again.
        EXPECT_EQ(take(&requests), QString::fromUtf8(c.recorded));
        // This holds even where the server says "Budget.txt" and the application still says
        // "Plan.txt": the lasting difference between the two must not cause a new read at each
        // sample.
        EXPECT_EQ(requests, 0);
    }
}

TEST_F(RepeatedSampleTest, ANewTitleOfAPageOrOfAWindowReadBeyondItsTitleIsReadInFull)
{
    // A browser's page, and an editor whose document came from its only other window.
    windowServer.addApplication(SimulatedWindowServer::application(9, QStringLiteral("company.thebrowser.dia"), QStringLiteral("Dia")));
    windowServer.setFrontmostApplication(9);
    windowServer.setFrontmostWindow(SimulatedWindowServer::window(90, 9, QStringLiteral("Inbox")));
    auto browser = sim.application(9, QStringLiteral("company.thebrowser.dia"));
    auto window = browser.window({{"AXTitle", "Inbox"}});
    // The address belongs to the page, two levels below the window, and the window has no document
    // of its own. Refreshing the window's title and document would not reach it.
    auto page = window.child("AXScrollArea").child("AXWebArea", {{"AXTitle", "Inbox"}, {"AXURL", "https://mail.example/inbox"}});
    browser.setMainWindow(window).setFocusedWindow(window);
    int full = 0;
    ASSERT_EQ(take(&full), QStringLiteral("Inbox|https://mail.example/inbox"));
    // Window, page and server change together, as when a message is opened in the same tab.
    window.set("AXTitle", QStringLiteral("Message"));
    page.set("AXTitle", QStringLiteral("Message")).set("AXURL", QStringLiteral("https://mail.example/message/1"));
    windowServer.setFrontmostWindow(SimulatedWindowServer::window(90, 9, QStringLiteral("Message")));
    int requests = 0;
    EXPECT_EQ(take(&requests), QStringLiteral("Message|https://mail.example/message/1"));
    // A short read would have paired the new title with the old address, so the cost must be that
    // of a full one.
    EXPECT_GE(requests, full);

    // Also puts application 7 in front in place of the browser and clears what the sampler kept of
    // the browser's window.
    auto editorWindow = freshEditor();
    // With its own document gone, the sample takes the one of the second window, although that is
    // neither main nor focused.
    editorWindow.remove("AXDocument");
    auto other = sim.application(7).window({{"AXTitle", "Notes.txt"}, {"AXDocument", "file:///notes.txt"}});
    ASSERT_EQ(take(&full), QStringLiteral("Plan.txt|file:///notes.txt"));
    editorWindow.set("AXTitle", QStringLiteral("Budget.txt"));
    other.set("AXDocument", QStringLiteral("file:///budget-notes.txt"));
    windowServer.setFrontmostWindow(SimulatedWindowServer::window(70, 7, QStringLiteral("Budget.txt")));
    EXPECT_EQ(take(&requests), QStringLiteral("Budget.txt|file:///budget-notes.txt"));
    EXPECT_GE(requests, full);
}

TEST_F(RepeatedSampleTest, APageChangedUnderTheSameTitleIsRecordedWithinTwoSamples)
{
    // A browser with an extractor of its own that reads the page's address; the single-page site
    // changes its address without a new title, and the browser tells nothing.
    windowServer.addApplication(SimulatedWindowServer::application(9, QStringLiteral("company.thebrowser.dia"), QStringLiteral("Dia")));
    windowServer.setFrontmostApplication(9);
    windowServer.setFrontmostWindow(SimulatedWindowServer::window(90, 9, QStringLiteral("Inbox")));
    auto browser = sim.application(9, QStringLiteral("company.thebrowser.dia"));
    auto window = browser.window({{"AXTitle", "Inbox"}});
    auto page = window.child("AXScrollArea").child("AXWebArea", {{"AXTitle", "Inbox"}, {"AXURL", "https://mail.example/inbox"}});
    browser.setMainWindow(window).setFocusedWindow(window);
    // Takes the same steps as take, ending with the front check, but returns the address alone. It
    // expects an activity, which the window put in front above provides.
    const auto address = [&] {
        auto activity = VQInfoExtractor::currentActivity();
        VQInfoExtractor::callInfoExtractorForActivity(*activity);
        EXPECT_TRUE(VQInfoExtractor::isStillInFront(*activity));
        return activity->details().documentPath().value_or(QString());
    };
    ASSERT_EQ(address(), QStringLiteral("https://mail.example/inbox"));
    // Three rounds, so that a page is followed not just the first time but also after the sampler
    // has kept and renewed its reads.
    for (int change = 1; change <= 3; ++change) {
        SCOPED_TRACE(change);
        const QString next = QStringLiteral("https://mail.example/message/%1").arg(change);
        // No title changes and nothing is announced, so the sampler gets no hint and has to find
        // the address by looking.
        page.set("AXURL", next);
        clock.advance(std::chrono::seconds(1));
        QString seen = address();
        // The first sample after the change may still give the old address. The one a second later
        // has to give the new one, which bounds the delay to two samples.
        if (seen != next) {
            clock.advance(std::chrono::seconds(1));
            seen = address();
        }
        EXPECT_EQ(seen, next);
    }
}

TEST_F(RepeatedSampleTest, NothingIsKeptOfAWindowThatIsGonePrivateOrExcluded)
{
    const struct {
        const char *name;
        std::function<void(RepeatedSampleTest &)> between;
        // Whether the first sample is taken as the engine takes it; else it ends here.
        std::function<void(RepeatedSampleTest &)> duringFirst;
    } cases[] = {
        {"the window closed and nothing was in front for a sample",
         [](auto &t) {
             // The same window comes back with the same number, title and bounds, so it looks
             // unchanged. The sample with nothing in front must already have dropped the kept
             // read.
             t.windowServer.setFrontmostWindow(std::nullopt);
             EXPECT_EQ(t.take(), QStringLiteral("-"));
             t.windowServer.setFrontmostWindow(SimulatedWindowServer::window(70, 7, QStringLiteral("Plan.txt")));
         },
         {}},
        {"accessibility was not allowed for a sample",
         [](auto &t) {
             // A sample taken without permission must clear what was read with it; the result of
             // that sample does not matter here.
             t.permitted = false;
             t.take();
             t.permitted = true;
         },
         {}},
        {"the window was private", [](auto &) {},
         [](auto &) { VQInfoExtractor::addApplicationInfoExtractor<PrivateWindows>(QStringLiteral("org.example.editor")); }},
        {"the sample was excluded",
         [](auto &) {
             // Takes the sample through to the successful front check before it is forgotten, so
             // forgetSample is what makes the next sample ask again, not a failed check.
             auto activity = VQInfoExtractor::currentActivity();
             VQInfoExtractor::callInfoExtractorForActivity(*activity);
             ASSERT_TRUE(VQInfoExtractor::isStillInFront(*activity));
             VQInfoExtractor::forgetSample(*activity);
         },
         {}},
        {"another window came to the front while the sample was read",
         [](auto &t) {
             // The other window comes up after the reads but before the check. The reads cannot be
             // trusted to belong to one window, and putting window 70 back must not revive them.
             auto activity = VQInfoExtractor::currentActivity();
             VQInfoExtractor::callInfoExtractorForActivity(*activity);
             t.windowServer.setFrontmostWindow(SimulatedWindowServer::window(71, 7, QStringLiteral("Other")));
             EXPECT_FALSE(VQInfoExtractor::isStillInFront(*activity));
             t.windowServer.setFrontmostWindow(SimulatedWindowServer::window(70, 7, QStringLiteral("Plan.txt")));
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VQInfoExtractor::resetForTesting();
        VQInfoExtractor::setAccessibilityPermissionCheck([this] { return permitted; });
        VQInfoExtractor::registerAll();
        editor(QStringLiteral("Plan.txt"), QStringLiteral("file:///plan.txt"));
        // Runs after registerAll, because the last registration for an identifier wins; the other
        // way round would matter if the general registration also named this editor.
        if (c.duringFirst)
            c.duringFirst(*this);
        // The first sample, whose reads would be used again if nothing in the case forbade it.
        take();
        c.between(*this);
        int requests = 0;
        take(&requests);
        // The window itself is unchanged in these cases, so a request here can only mean that the
        // earlier read was given up.
        EXPECT_GT(requests, 0) << "the window is read afresh";
    }
}

TEST_F(RepeatedSampleTest, ABackendThatHearsNoChangesIsAskedEverySample)
{
    // Undoes the setting of SetUp before anything is read. The same two samples with announcements
    // switched on would end with no requests in the second.
    sim.setAnnouncesChanges(false);
    editor(QStringLiteral("Plan.txt"), QStringLiteral("file:///plan.txt"));
    take();
    int requests = 0;
    EXPECT_EQ(take(&requests), QStringLiteral("Plan.txt|file:///plan.txt"));
    EXPECT_GT(requests, 0);
}
