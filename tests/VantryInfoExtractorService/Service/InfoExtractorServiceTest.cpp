#include "Platform/AppleEvents/SimulatedAppleEvents.h"
#include "Platform/XPC/InProcessXPCTransport.h"
#include "Platform/XPC/XPCConnection.h"
#include "support/TestEnvironment.h"
#include "VantryInfoExtractorService/Service/InfoExtractorService.h"
#include "VantryInfoExtractorService/Service/ServiceCrashReporting.h"
#include "VantryInfoExtractorService/Service/VQActivity.h"
#include "VantryInfoExtractorService/Service/VQAppleScriptInfoExtractorRegistry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Platform::AEDescriptor;
using Platform::ObjectSpecifier;

namespace {

int extractorCalls = 0;
AutomationConsentState consentWrittenByExtractor = AutomationConsentState::notChecked;
// The service an extractor ends while it serves, and how often its end was told.
InfoExtractorService *stoppingService = nullptr;
int stopsTold = 0;

void fakeExtractor(VQActivity &activity)
{
    ++extractorCalls;
    activity.details().setWindowTitle(QStringLiteral("from the extractor"));
    activity.details().setAutomationConsentState(consentWrittenByExtractor);
}

const VQInfoExtractorClass fakeClass{QStringLiteral("FakeExtractor"), &fakeExtractor};

// Reads a private window as the browsers' extractors do: the page and the flag together.
void privateWindowExtractor(VQActivity &activity)
{
    ++extractorCalls;
    VQActivityDetails &details = activity.details();
    details.setWindowTitle(QStringLiteral("Secret plans"));
    details.setDocumentPath(QStringLiteral("https://example.com/secret"));
    details.setPathComponents(QStringList{QStringLiteral("Secret"), QStringLiteral("plans")});
    details.setIsPrivateActivity(true);
    details.setAutomationConsentState(AutomationConsentState::allowed);
}
const VQInfoExtractorClass privateClass{QStringLiteral("PrivateWindowExtractor"), &privateWindowExtractor};
const VQInfoExtractorClass chromeLike{QStringLiteral("VQChromeInfoExtractor"), &fakeExtractor};

Platform::RunningApplication application(qint32 pid, const QString &bundleIdentifier)
{
    Platform::RunningApplication app;
    app.processIdentifier = pid;
    if (!bundleIdentifier.isEmpty())
        app.bundleIdentifier = bundleIdentifier;
    return app;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VQAppleScriptInfoExtractorRegistry::reset();
        VQAppleScriptInfoExtractorRegistry::setDesktopFileLookup([](const QString &) { return std::nullopt; });
        extractorCalls = 0;
        consentWrittenByExtractor = AutomationConsentState::notChecked;
        events.install();
    }
    void TearDown() override { VQAppleScriptInfoExtractorRegistry::reset(); }

    VQActivity activityFor(qint32 pid, const QString &bundleIdentifier, VQActivityDetails details = {})
    {
        return VQActivity(application(pid, bundleIdentifier), std::make_shared<VQActivityDetails>(details));
    }

    Platform::SimulatedAppleEvents events;
};

} // namespace

TEST(VQActivityDetailsRecord, EmptyTextsAreAbsentAndListsStayLists)
{
    VQActivityDetails details;
    details.setDocumentPath(QString());
    details.setWindowTitle(QString());
    details.setPathComponents(QStringList{});
    EXPECT_FALSE(details.documentPath());
    EXPECT_FALSE(details.windowTitle());
    ASSERT_TRUE(details.pathComponents());
    EXPECT_TRUE(details.pathComponents()->isEmpty());

    VQActivityDetails absentList;
    EXPECT_FALSE(details.isEqual(absentList));
    absentList.setPathComponents(QStringList{});
    EXPECT_TRUE(details.isEqual(absentList));
}

TEST(VQActivityDetailsRecord, TextFormsAreExact)
{
    VQActivityDetails details;
    EXPECT_EQ(details.description(), QStringLiteral("pathComponents: (nil)\ndocumentPath: (nil)\ndocumentTitle: (nil)\nwindowTitle: (nil)\n"
                                                    "private: false automationConsentState: 0"));
    details.setPathComponents(QStringList{QStringLiteral("Work"), QStringLiteral("Inbox")});
    details.setDocumentPath(QStringLiteral("/a"));
    details.setIsPrivateActivity(true);
    details.setAutomationConsentState(AutomationConsentState::denied);
    details.setNoInfoExtractorFound(true);
    EXPECT_EQ(details.description(), QStringLiteral("pathComponents: [\"Work\", \"Inbox\"]\ndocumentPath: /a\ndocumentTitle: (nil)\n"
                                                    "windowTitle: (nil)\nprivate: true automationConsentState: 2 noInfoExtractorFound"));

    const VQActivity activity(application(42, QStringLiteral("com.apple.mail")), std::make_shared<VQActivityDetails>());
    EXPECT_EQ(activity.description(), QStringLiteral("application: com.apple.mail (42)\n") + VQActivityDetails().description()
                                          + QStringLiteral("\nfullscreen: false hasFileSheet: false"));
}

TEST(VQActivityDetailsRecord, CanonicallyEquivalentTextsAreEqualAndActivitiesCompareByProcess)
{
    VQActivityDetails composed;
    composed.setWindowTitle(QStringLiteral("Caf\u00e9"));
    VQActivityDetails decomposed;
    decomposed.setWindowTitle(QStringLiteral("Cafe\u0301"));
    EXPECT_TRUE(composed.isEqual(decomposed));
    EXPECT_EQ(VQActivityDetails::fromRecord(composed.toRecord()), composed);

    auto appA = application(7, QStringLiteral("a"));
    auto appB = application(7, QStringLiteral("b"));
    EXPECT_TRUE(VQActivity(appA, std::make_shared<VQActivityDetails>(composed))
                    .isEqual(VQActivity(appB, std::make_shared<VQActivityDetails>(decomposed))));
}

TEST_F(RegistryTest, RegistrationIgnoresClassesWithoutTheProtocolAndEmptyIdentifiers)
{
    VQAppleScriptInfoExtractorRegistry::addApplicationInfoExtractor({QStringLiteral("NotAnExtractor"), nullptr}, QStringLiteral("a.b"));
    VQAppleScriptInfoExtractorRegistry::addApplicationInfoExtractor(fakeClass, QString());
    EXPECT_FALSE(VQAppleScriptInfoExtractorRegistry::extractorForBundleIdentifier(QStringLiteral("a.b")));
    EXPECT_FALSE(VQAppleScriptInfoExtractorRegistry::extractorForBundleIdentifier(QString()));
}

TEST_F(RegistryTest, ActivityWithoutBundleIdentifierPassesUntouched)
{
    VQActivity activity = activityFor(42, QString());
    VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(activity);
    EXPECT_EQ(activity.details(), VQActivityDetails());
    EXPECT_EQ(events.permissionCheckCount(), 0);
}

TEST_F(RegistryTest, UnregisteredApplicationIsProbedOnceThenAnsweredFromTheProbedSet)
{
    VQActivity first = activityFor(42, QStringLiteral("org.example.Unknown"));
    QTemporaryDir dir;
    const QString desktopFile = dir.filePath(QStringLiteral("org.example.Unknown.desktop"));
    QFile file(desktopFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Unknown\nExec=unknown\n");
    file.close();
    VQAppleScriptInfoExtractorRegistry::setDesktopFileLookup([&](const QString &) { return desktopFile; });

    VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(first);
    EXPECT_TRUE(first.details().noInfoExtractorFound());
    EXPECT_EQ(VQAppleScriptInfoExtractorRegistry::optInReadCount(), 1);

    VQActivity second = activityFor(42, QStringLiteral("org.example.Unknown"));
    VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(second);
    EXPECT_TRUE(second.details().noInfoExtractorFound());
    EXPECT_EQ(VQAppleScriptInfoExtractorRegistry::optInReadCount(), 1);
    EXPECT_EQ(events.permissionCheckCount(), 0);
}

TEST_F(RegistryTest, OptedInApplicationIsServedByTheOptInExtractorFromItsFirstRequest)
{
    VQAppleScriptInfoExtractorRegistry::setOptInExtractor(fakeClass);
    QTemporaryDir dir;
    const QString desktopFile = dir.filePath(QStringLiteral("org.example.Writer.desktop"));
    QFile file(desktopFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Writer\nExec=writer\nX-VNTYSupportsAppleEventsBasedTracking=true\n");
    file.close();
    auto app = application(42, QStringLiteral("org.example.Writer"));
    app.bundleURL = QUrl::fromLocalFile(desktopFile);

    for (int request = 0; request < 2; ++request) {
        VQActivity activity(app, std::make_shared<VQActivityDetails>());
        VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(activity);
        EXPECT_FALSE(activity.details().noInfoExtractorFound());
        EXPECT_EQ(activity.details().windowTitle(), QStringLiteral("from the extractor"));
    }
    EXPECT_EQ(extractorCalls, 2);
    EXPECT_EQ(VQAppleScriptInfoExtractorRegistry::optInReadCount(), 1);
}

struct ConsentCase {
    Platform::OSStatus status;
    AutomationConsentState expected;
};

class RegistryConsent : public RegistryTest, public ::testing::WithParamInterface<ConsentCase> { };

TEST_P(RegistryConsent, PermissionResultsMapToConsentStates)
{
    events.addApplication(42, QStringLiteral("org.example.App")).setPermissionStatus(GetParam().status);
    VQAppleScriptInfoExtractorRegistry::addApplicationInfoExtractor(fakeClass, QStringLiteral("org.example.App"));
    VQActivity activity = activityFor(42, QStringLiteral("org.example.App"));
    VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(activity);
    EXPECT_EQ(activity.details().automationConsentState(), GetParam().expected);
    ASSERT_EQ(events.permissionCheckCount(), 1);
    const auto check = events.permissionChecks().first();
    EXPECT_EQ(check.target.bundleIdentifier(), QStringLiteral("org.example.App"));
    EXPECT_EQ(check.eventClass, Platform::AE::anyEvent);
    EXPECT_FALSE(check.askUserIfNeeded);
}

INSTANTIATE_TEST_SUITE_P(Results, RegistryConsent,
                         ::testing::Values(ConsentCase{0, AutomationConsentState::allowed},
                                           ConsentCase{-1743, AutomationConsentState::denied},
                                           ConsentCase{-1744, AutomationConsentState::consentRequired},
                                           ConsentCase{-600, AutomationConsentState::checkFailed},
                                           ConsentCase{-1708, AutomationConsentState::checkFailed}));

TEST_F(RegistryTest, ProcessNotRunningGivesCheckFailed)
{
    VQAppleScriptInfoExtractorRegistry::addApplicationInfoExtractor(fakeClass, QStringLiteral("org.example.Gone"));
    VQActivity activity = activityFor(42, QStringLiteral("org.example.Gone"));
    VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(activity);
    EXPECT_EQ(activity.details().automationConsentState(), AutomationConsentState::checkFailed);
}

TEST_F(RegistryTest, CheckIsBoundedAndASecondCheckWhileOneRunsAnswersNotChecked)
{
    events.addApplication(42, QStringLiteral("org.example.App"));
    events.holdPermissionChecks();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(VQAppleScriptInfoExtractorRegistry::automationConsentForBundleIdentifier(QStringLiteral("org.example.App"), false),
              AutomationConsentState::timedOut);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));

    EXPECT_EQ(VQAppleScriptInfoExtractorRegistry::automationConsentForBundleIdentifier(QStringLiteral("org.example.App"), false),
              AutomationConsentState::notChecked);
    events.releasePermissionChecks();
    ASSERT_TRUE(VantryTest::waitFor([&] {
        return VQAppleScriptInfoExtractorRegistry::automationConsentForBundleIdentifier(QStringLiteral("org.example.App"), false)
               == AutomationConsentState::allowed;
    }));
}

TEST_F(RegistryTest, NoCheckAfterAnAnsweringExtractorOrTheChromiumExtractor)
{
    events.addApplication(42, QStringLiteral("org.example.App"));
    consentWrittenByExtractor = AutomationConsentState::allowed;
    VQAppleScriptInfoExtractorRegistry::addApplicationInfoExtractor(fakeClass, QStringLiteral("org.example.App"));
    VQActivity answered = activityFor(42, QStringLiteral("org.example.App"));
    VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(answered);
    EXPECT_EQ(events.permissionCheckCount(), 0);

    consentWrittenByExtractor = AutomationConsentState::notChecked;
    VQAppleScriptInfoExtractorRegistry::addApplicationInfoExtractor(chromeLike, QStringLiteral("org.example.App"));
    VQActivity chromium = activityFor(42, QStringLiteral("org.example.App"));
    VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(chromium);
    EXPECT_EQ(chromium.details().automationConsentState(), AutomationConsentState::notChecked);
    EXPECT_EQ(events.permissionCheckCount(), 0);
}

class ServiceTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        service.setApplicationLookup([](qint32 pid) -> std::optional<Platform::RunningApplication> {
            if (pid == 42)
                return application(42, QStringLiteral("org.example.App"));
            if (pid == 43)
                return application(43, QStringLiteral("org.example.Unknown"));
            return std::nullopt;
        });
        events.addApplication(42, QStringLiteral("org.example.App"));
        VQAppleScriptInfoExtractorRegistry::addApplicationInfoExtractor(fakeClass, QStringLiteral("org.example.App"));
    }

    InfoExtractorService service;
};

TEST_F(ServiceTest, UnknownProcessGetsItsRecordBackUnchanged)
{
    Platform::XPCConnection connection(std::make_shared<Platform::InProcessXPCTransport>(service.listener()));
    VQActivityDetails details;
    details.setWindowTitle(QStringLiteral("Inbox"));
    details.setPathComponents(QStringList{QStringLiteral("a")});
    std::optional<QVariantMap> reply;
    bool answered = false;
    connection.getDetails(details.toRecord(), 999, [&](std::optional<QVariantMap> r) {
        reply = r;
        answered = true;
    });
    ASSERT_TRUE(VantryTest::waitFor([&] { return answered; }));
    ASSERT_TRUE(reply);
    EXPECT_EQ(VQActivityDetails::fromRecord(*reply), details);
    EXPECT_EQ(extractorCalls, 0);
}

TEST_F(ServiceTest, TwoClientsAreServedInTurnEachExactlyOnce)
{
    Platform::XPCConnection first(std::make_shared<Platform::InProcessXPCTransport>(service.listener()));
    Platform::XPCConnection second(std::make_shared<Platform::InProcessXPCTransport>(service.listener()));
    QList<std::pair<int, QVariantMap>> replies;
    first.getDetails(VQActivityDetails().toRecord(), 42, [&](std::optional<QVariantMap> r) {
        replies.append({1, r.value_or(QVariantMap())});
    });
    second.getDetails(VQActivityDetails().toRecord(), 43, [&](std::optional<QVariantMap> r) {
        replies.append({2, r.value_or(QVariantMap())});
    });
    ASSERT_TRUE(VantryTest::waitFor([&] { return replies.size() == 2; }));
    VantryTest::waitFor([] { return false; }, 100);
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(replies[0].first, 1);
    EXPECT_EQ(replies[1].first, 2);
    const VQActivityDetails served = VQActivityDetails::fromRecord(replies[0].second);
    EXPECT_EQ(served.windowTitle(), QStringLiteral("from the extractor"));
    EXPECT_EQ(served.automationConsentState(), AutomationConsentState::allowed);
    const VQActivityDetails unknown = VQActivityDetails::fromRecord(replies[1].second);
    EXPECT_TRUE(unknown.noInfoExtractorFound());
    EXPECT_FALSE(unknown.windowTitle());
    EXPECT_EQ(unknown.automationConsentState(), AutomationConsentState::notChecked);
}

// The service's end: the request being served is finished, the waiting ones and any that come
// later are answered as they came (their clients go on at once), and the end is told once
// nothing is left.
TEST_F(ServiceTest, StoppingFinishesTheRequestUnderWayAndAnswersTheOthersAsTheyCame)
{
    Platform::XPCConnection connection(std::make_shared<Platform::InProcessXPCTransport>(service.listener()));
    VQActivityDetails sent;
    sent.setWindowTitle(QStringLiteral("Inbox"));
    QList<VQActivityDetails> replies;
    const auto ask = [&] {
        connection.getDetails(sent.toRecord(), 42, [&](std::optional<QVariantMap> r) {
            ASSERT_TRUE(r) << "every request is answered";
            replies.append(VQActivityDetails::fromRecord(*r));
        });
    };
    // The first request reaches the extractor, which is where the end is asked for.
    VQAppleScriptInfoExtractorRegistry::addApplicationInfoExtractor(VQInfoExtractorClass{QStringLiteral("StoppingExtractor"),
                                                                                         [](VQActivity &activity) {
                                                                                             fakeExtractor(activity);
                                                                                             if (auto *self = stoppingService)
                                                                                                 self->stop([] { ++stopsTold; });
                                                                                         }},
                                                                    QStringLiteral("org.example.App"));
    stoppingService = &service;
    stopsTold = 0;
    ask();
    ask();
    ASSERT_TRUE(VantryTest::waitFor([&] { return replies.size() == 2 && stopsTold == 1; }));
    EXPECT_EQ(replies[0].windowTitle(), QStringLiteral("from the extractor")) << "the request under way was finished";
    EXPECT_EQ(replies[1], sent) << "the waiting one was answered as it came";
    EXPECT_EQ(extractorCalls, 1);

    ask();
    ASSERT_TRUE(VantryTest::waitFor([&] { return replies.size() == 3; }));
    EXPECT_EQ(replies[2], sent) << "a request after the end is answered as it came";
    EXPECT_EQ(extractorCalls, 1);
    VantryTest::waitFor([] { return false; }, 50);
    EXPECT_EQ(stopsTold, 1) << "the end is told once";
    stoppingService = nullptr;
}

TEST_F(ServiceTest, APrivateRecordLeavesWithItsFlagsButNothingOfItsPage)
{
    VQAppleScriptInfoExtractorRegistry::addApplicationInfoExtractor(privateClass, QStringLiteral("org.example.App"));
    Platform::XPCConnection connection(std::make_shared<Platform::InProcessXPCTransport>(service.listener()));
    VQActivityDetails sent;
    sent.setWindowTitle(QStringLiteral("Secret plans - Browser"));
    sent.setDocumentTitle(QStringLiteral("Secret plans"));
    std::optional<QVariantMap> reply;
    bool answered = false;
    connection.getDetails(sent.toRecord(), 42, [&](std::optional<QVariantMap> r) {
        reply = r;
        answered = true;
    });
    ASSERT_TRUE(VantryTest::waitFor([&] { return answered; }));
    ASSERT_TRUE(reply);
    const VQActivityDetails served = VQActivityDetails::fromRecord(*reply);
    EXPECT_TRUE(served.isPrivateActivity());
    EXPECT_EQ(served.automationConsentState(), AutomationConsentState::allowed);
    EXPECT_FALSE(served.windowTitle());
    EXPECT_FALSE(served.documentTitle());
    EXPECT_FALSE(served.documentPath());
    EXPECT_FALSE(served.pathComponents());
    for (const QVariant &value : *reply)
        EXPECT_FALSE(value.toString().contains(QLatin1String("ecret"))) << value.toString().toStdString();
}

TEST_F(ServiceTest, RecordsOfAnotherClassAreRefused)
{
    Platform::XPCConnection connection(std::make_shared<Platform::InProcessXPCTransport>(service.listener()));
    bool answered = false;
    std::optional<QVariantMap> reply;
    connection.getDetails({{QStringLiteral("class"), QStringLiteral("NSDictionary")}}, 42, [&](std::optional<QVariantMap> r) {
        reply = r;
        answered = true;
    });
    ASSERT_TRUE(VantryTest::waitFor([&] { return answered; }));
    EXPECT_FALSE(reply);
    EXPECT_EQ(extractorCalls, 0);
}

struct OptOutCase {
    const char *name;
    std::optional<QVariant> value;
    bool optedOut;
    // What the usage-data box wrote before it wrote the one key.
    std::optional<QVariant> earlierValue = std::nullopt;
};

class CrashReportingOptOut : public ::testing::TestWithParam<OptOutCase> { };

TEST_P(CrashReportingOptOut, OnlyAPresentFalseKeyTurnsReportingOff)
{
    Platform::UserDefaults defaults(QStringLiteral("info.norvaxel.Vantry2"));
    defaults.removeObject(ServiceCrashReporting::optOutKey());
    defaults.removeObject(CrashReporting::UsageDataSharing::earlierKey());
    if (GetParam().value)
        defaults.setValue(ServiceCrashReporting::optOutKey(), *GetParam().value);
    if (GetParam().earlierValue)
        defaults.setValue(CrashReporting::UsageDataSharing::earlierKey(), *GetParam().earlierValue);
    EXPECT_EQ(ServiceCrashReporting::isOptedOut(defaults), GetParam().optedOut) << GetParam().name;
    defaults.removeObject(CrashReporting::UsageDataSharing::earlierKey());
}

INSTANTIATE_TEST_SUITE_P(Values, CrashReportingOptOut,
                         ::testing::Values(OptOutCase{"absent", std::nullopt, false}, OptOutCase{"false", QVariant(false), true},
                                           OptOutCase{"true", QVariant(true), false},
                                           OptOutCase{"earlier key false", std::nullopt, true, QVariant(false)},
                                           OptOutCase{"one key wins over the earlier", QVariant(true), false, QVariant(false)}));

TEST(ServiceCrashReportingOptions, IntakeAddressIsEmptyByDefaultAndTheBundleIsTagged)
{
    const auto options = ServiceCrashReporting::options(Platform::UserDefaults(QStringLiteral("test.crash.options")),
                                                        QStringLiteral("info.norvaxel.VantryHelper.InfoExtractorService"));
    EXPECT_TRUE(options.intakeAddress.isEmpty());
    EXPECT_EQ(options.environment, QStringLiteral("production"));
    EXPECT_FALSE(options.appHangTracking);
    EXPECT_EQ(options.tracesSampleRate, 0.0);
    EXPECT_EQ(options.tags.value(QStringLiteral("bundle_identifier")), QStringLiteral("info.norvaxel.VantryHelper.InfoExtractorService"));
}
