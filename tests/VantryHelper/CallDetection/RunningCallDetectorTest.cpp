#include "CallDetectionTestSupport.h"

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/PowerManagement/SimulatedPowerAssertionSource.h"
#include "Platform/UserNotifications/SimulatedNotificationCenter.h"
#include "Platform/WindowServer/SimulatedWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"
#include "VantryHelper/CallDetection/PowerManagementDumper.h"
#include "VantryHelper/CallDetection/RunningCallDetector.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

using Platform::PowerAssertion;
using namespace std::chrono_literals;

class RecordingEditorPresenter final : public CallEditorPresenter {
public:
    QList<CallEditorRequest> requests;
    void presentCallEditor(const CallEditorRequest &request) override { requests.append(request); }
};

class RunningCallDetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCallDetectionPreferences();
        clock.install();
        Platform::PowerAssertionSource::setShared(&source);
        ProcessApplicationLookup::setShared(&lookup);
        Platform::WindowServer::setBackend(&windowServer);
        Platform::UserNotificationCenter::setCurrent(&center);
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &e) { events.append(e); });
        detector = std::make_unique<RunningCallDetector>();
        detector->setEditorPresenter(&editors);
    }
    void TearDown() override
    {
        detector.reset();
        VantryUI::DatabaseWrapper::clearSharedInstance();
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
        Platform::UserNotificationCenter::setCurrent(nullptr);
        Platform::WindowServer::setBackend(nullptr);
        Platform::PowerAssertionSource::setShared(nullptr);
        ProcessApplicationLookup::setShared(nullptr);
        resetCallDetectionPreferences();
    }

    void openDatabase()
    {
        VantryUI::DatabaseWrapper::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.withActivityWriter = true;
        options.observeExternalChanges = false;
        VantryUI::DatabaseWrapper::open(options);
    }
    // A process holding separate audio-in and audio-out assertions.
    void holdCall(qint32 pid, const QString &bundle, const QString &name)
    {
        lookup.addApplication(pid, bundle, name);
        source.add(pid, {{PowerAssertion::TypeKey, PowerAssertion::PreventUserIdleSystemSleep},
                         {PowerAssertion::LevelKey, 255},
                         {PowerAssertion::ResourcesKey, QStringList{"audio-in"}}});
        source.add(pid, {{PowerAssertion::TypeKey, PowerAssertion::PreventUserIdleSystemSleep},
                         {PowerAssertion::LevelKey, 255},
                         {PowerAssertion::ResourcesKey, QStringList{"audio-out"}}});
    }
    void sampleAfter(std::chrono::milliseconds delta)
    {
        clock.advance(delta);
        detector->updateCallStatusForActivity(nullptr);
    }
    QList<VantryLegacy::AnalyticsEvent> eventsNamed(const QString &name) const
    {
        QList<VantryLegacy::AnalyticsEvent> found;
        for (const auto &e : events)
            if (e.name == name)
                found.append(e);
        return found;
    }
    static void setPreference(const QString &key, const QVariant &value, bool reload = false)
    {
        VantryLegacy::HelperPreferences::sharedInstance().set(value, key);
        if (reload)
            CallDetectionSettings::resetForTesting();
    }
    std::vector<VantryDatabase::TaskActivity> entries() const
    {
        auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
        return VantryDatabase::TaskActivity::fetch(wrapper->db(),
                                                   VantryDatabase::DateRange(clock.now().addDays(-1), clock.now().addDays(1)), false);
    }
    // Runs a call of the given length through start and end.
    void runCall(std::chrono::milliseconds length, qint32 pid = 7, const QString &bundle = QStringLiteral("us.zoom.xos"))
    {
        holdCall(pid, bundle, QStringLiteral("zoom.us"));
        detector->updateCallStatusForActivity(nullptr);
        sampleAfter(length);
        source.clear();
        sampleAfter(3s);
    }

    QTemporaryDir folder;
    Platform::FakeScheduler clock{QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0, 400), Qt::UTC)};
    Platform::SimulatedPowerAssertionSource source;
    FakeProcessLookup lookup;
    Platform::SimulatedWindowServer windowServer;
    Platform::SimulatedNotificationCenter center;
    RecordingEditorPresenter editors;
    QList<VantryLegacy::AnalyticsEvent> events;
    std::unique_ptr<RunningCallDetector> detector;
};

TEST_F(RunningCallDetectorTest, RegistersTheCallEndedCategory)
{
    const auto category = center.category(RunningCallDetector::callEndedCategoryIdentifier);
    ASSERT_TRUE(category);
    QStringList identifiers, titles;
    for (const auto &action : category->actions) {
        identifiers.append(action.identifier);
        titles.append(action.title);
    }
    EXPECT_EQ(identifiers, (QStringList{"createTaskForCall", "reportFalsePositive", "doNotAskAgain"}));
    EXPECT_EQ(titles, (QStringList{"Create Time Entry", "Report False Positive", "Don’t Ask Again"}));
}

TEST_F(RunningCallDetectorTest, CallEndsAfterTheThresholdUnderTheFakeClock)
{
    holdCall(7, "us.zoom.xos", "zoom.us");
    detector->updateCallStatusForActivity(nullptr);
    sampleAfter(1s);
    sampleAfter(1s);
    source.clear();
    sampleAfter(1s);
    EXPECT_TRUE(detector->hasRunningCall());
    sampleAfter(1s);
    EXPECT_TRUE(detector->hasRunningCall());
    sampleAfter(1s);
    EXPECT_FALSE(detector->hasRunningCall());
    EXPECT_EQ(eventsNamed("RunningCallDetector.callStartDetected").size(), 1);
    const auto ended = eventsNamed("RunningCallDetector.callEndDetected");
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended[0].attributes.value("serviceName"), QStringLiteral("Zoom"));
    EXPECT_EQ(ended[0].attributes.value("bundleIdentifier_serviceNamePresent"), QStringLiteral("us.zoom.xos"));
    EXPECT_FALSE(ended[0].attributes.contains("bundleIdentifier_meetingTitlePresent"));
    EXPECT_EQ(ended[0].samplingFrequency, VantryLegacy::SamplingFrequency::medium);
    EXPECT_TRUE(ended[0].isSensitive());
}

TEST_F(RunningCallDetectorTest, DisabledDetectionTakesNoSnapshot)
{
    setPreference("RunningCallDetector_pmAssertionBasedCallDetectionEnabled", false, true);
    holdCall(7, "us.zoom.xos", "zoom.us");
    detector->updateCallStatusForActivity(nullptr);
    EXPECT_EQ(source.requestCount(), 0);
    EXPECT_EQ(detector->descriptionOfRunningCalls(), std::nullopt);
}

TEST_F(RunningCallDetectorTest, EventsAndDescriptionOfParallelCalls)
{
    holdCall(7, "us.zoom.xos", "zoom.us");
    detector->updateCallStatusForActivity(nullptr);
    clock.advance(1s);
    holdCall(8, "org.example.Foo", "Foo");
    holdCall(9, "com.google.Chrome", "Google Chrome");
    detector->updateCallStatusForActivity(nullptr);
    sampleAfter(1s);

    EXPECT_EQ(eventsNamed("RunningCallDetector.meetingPMAssertionDetected").size(), 3);
    const auto parallel = eventsNamed("RunningCallDetector.multipleParallelPMAssertionsDetected");
    ASSERT_EQ(parallel.size(), 1);
    // Chrome is both an unknown application and a browser candidate.
    EXPECT_EQ(parallel[0].attributes.value("numberOfParallelPMAssertions").toInt(), 4);
    EXPECT_EQ(parallel[0].attributes.value("bundleIdentifiers").toString(),
              QStringLiteral("com.google.Chrome,com.google.Chrome,org.example.Foo,us.zoom.xos"));
    const auto unknown = eventsNamed("RunningCallDetector.callStartDetected.forUnknownApplication");
    ASSERT_EQ(unknown.size(), 1);
    EXPECT_EQ(unknown[0].attributes.value("bundleIdentifier"), QStringLiteral("org.example.Foo"));

    const auto description = detector->descriptionOfRunningCalls();
    ASSERT_TRUE(description);
    EXPECT_TRUE(description->startsWith(QStringLiteral("Zoom call (")));
    EXPECT_TRUE(description->contains(QStringLiteral("), Foo call (")));
    EXPECT_EQ(description->count(QStringLiteral(" call (")), 3);
}

TEST_F(RunningCallDetectorTest, MetadataOnlyGainsInformation)
{
    RunningCallDetector::CallProperties call;
    holdCall(7, "org.example.Foo", "Foo");
    detector->updateCallStatusForActivity(nullptr);
    source.clear();
    lookup.applications.clear();
    // Now without separate audio and without a name: the stored values stay.
    lookup.addApplication(7, "org.example.Foo", std::nullopt);
    source.add(7, {{PowerAssertion::TypeKey, PowerAssertion::PreventUserIdleSystemSleep},
                   {PowerAssertion::LevelKey, 255},
                   {PowerAssertion::ResourcesKey, QStringList{"audio-in", "audio-out"}}});
    setPreference("RunningCallDetector_callDetectionEnabledForUnknownApps", true, true);
    sampleAfter(1s);
    const auto stored = detector->runningCallsByBundleIdentifier().value("org.example.Foo");
    EXPECT_EQ(stored.metadata.appName, QStringLiteral("Foo"));
    EXPECT_TRUE(stored.metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately);
}

TEST_F(RunningCallDetectorTest, EndedCallIsRecordedByLengthAndMode)
{
    openDatabase();
    setPreference("RunningCallDetector_immediatelySaveTimeEntriesForCalls", true);
    setPreference("callNotificationMode", 2);
    runCall(59500ms);
    EXPECT_TRUE(entries().empty());
    EXPECT_FALSE(VantryLegacy::HelperPreferences::sharedInstance().object("RunningCallDetector_lastDetectedCallDate"));

    runCall(60s, 8, QStringLiteral("org.example.Foo"));
    const auto saved = entries();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].title, std::optional<QString>(QStringLiteral("zoom.us call")));
    EXPECT_EQ(saved[0].startDate.time().msec(), 0);
    const auto unknown = eventsNamed("RunningCallDetector.callEndDetected.forUnknownApplication");
    ASSERT_EQ(unknown.size(), 1);
    EXPECT_EQ(unknown[0].attributes.value("actionTaken"), QStringLiteral("save"));
    EXPECT_TRUE(VantryLegacy::HelperPreferences::sharedInstance().object("RunningCallDetector_lastDetectedCallDate"));
}

TEST_F(RunningCallDetectorTest, NotificationThenActions)
{
    openDatabase();
    runCall(120s);
    const auto shown = center.shown();
    ASSERT_EQ(shown.size(), 1);
    const auto &content = shown[0].request.content;
    EXPECT_TRUE(content.title.startsWith(QStringLiteral("Zoom call has ended (")));
    EXPECT_EQ(content.body, QStringLiteral("Click here to record time for this call."));
    EXPECT_FALSE(content.sound);
    EXPECT_EQ(content.userInfo.value("bundleIdentifier"), QStringLiteral("us.zoom.xos"));

    // Clicking opens the editor although the call is no longer running.
    EXPECT_TRUE(detector->runningCallsByBundleIdentifier().isEmpty());
    EXPECT_TRUE(center.click(shown[0].identifier()));
    ASSERT_EQ(editors.requests.size(), 1);
    EXPECT_EQ(editors.requests[0].title, QStringLiteral("Zoom call"));
    EXPECT_EQ(editors.requests[0].headingLabel, QStringLiteral("Record Meeting Details"));
    EXPECT_EQ(editors.requests[0].start.time().msec(), 0);

    editors.requests[0].saveHandler(
        RunningCallDetector::timeEntryDescriptor(*CallProperties::fromJsonData(content.userInfo.value("callProperties").toByteArray())));
    EXPECT_EQ(eventsNamed("RunningCallDetector.createTask.saved").size(), 1);

    detector->handleNotificationResponse(RunningCallDetector::callEndedCategoryIdentifier, "dismiss", content.userInfo);
    EXPECT_EQ(editors.requests.size(), 1);
    detector->handleNotificationResponse(RunningCallDetector::callEndedCategoryIdentifier, "doNotAskAgain", content.userInfo);
    EXPECT_EQ(VantryLegacy::HelperPreferences::sharedInstance().callNotificationMode(), VantryLegacy::CallNotificationMode::nothing);
    EXPECT_EQ(eventsNamed("RunningCallDetector.notificationResponse").size(), 3);
}

TEST_F(RunningCallDetectorTest, RefusedNotificationsOfferTheEditor)
{
    openDatabase();
    center.setAvailable(false);
    runCall(120s);
    EXPECT_TRUE(center.shown().isEmpty());
    EXPECT_EQ(editors.requests.size(), 1);
}

TEST_F(RunningCallDetectorTest, ThePermissionAnswerSettlesTheRecordedAction)
{
    const struct {
        const char *name;
        bool permitted;
        bool answersLater;
        const char *action;
    } cases[] = {
        {"permitted", true, false, "notification"},
        {"refused", false, false, "popover_notificationWasDenied"},
        {"permitted, answered after the sample", true, true, "notification"},
        {"refused, answered after the sample", false, true, "popover_notificationWasDenied"},
    };
    openDatabase();
    qint32 pid = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        center.setAvailable(c.permitted);
        center.setAnswersLater(c.answersLater);
        runCall(120s, ++pid, QStringLiteral("org.example.Foo"));
        if (c.answersLater) {
            EXPECT_TRUE(eventsNamed("RunningCallDetector.callEndDetected.forUnknownApplication").isEmpty());
            center.answerPending();
        }
        const auto unknown = eventsNamed("RunningCallDetector.callEndDetected.forUnknownApplication");
        ASSERT_EQ(unknown.size(), 1);
        EXPECT_EQ(unknown[0].attributes.value("actionTaken").toString(), QString::fromLatin1(c.action));
    }
}

TEST_F(RunningCallDetectorTest, FalsePositiveReportAttachesTheDump)
{
    const auto result = detector->reportFalsePositive({});
    ASSERT_TRUE(result.saved()) << qPrintable(result.message);
    QFile body(QDir(result.folder).filePath("message.txt"));
    ASSERT_TRUE(body.open(QIODevice::ReadOnly));
    const QString message = QString::fromUtf8(body.readAll());
    EXPECT_TRUE(message.contains(
        QStringLiteral("App Name: (nil)\nApp ID: (nil)\nService Name: (nil)\nMeeting Title: (nil)\nCall Duration: -1.000000 s")));
    EXPECT_TRUE(message.contains(QStringLiteral("whether your computer’s speakers and/or microphone were active"))) << qPrintable(message);
    QFile attachment(QDir(result.folder).filePath("attachments/PMAssertions.txt"));
    ASSERT_TRUE(attachment.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(attachment.readAll()).split('\n');
    EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("Dump created at: 2026-01-05 10:00:00")));
    EXPECT_EQ(lines.value(1), QStringLiteral("Operating System: ") + Platform::PlatformInfo::systemDescription());
    EXPECT_EQ(lines.value(2), QStringLiteral("PowerManagementAssertions.pmAssertionsDictionary:"));
}

TEST_F(RunningCallDetectorTest, DumpEndsWithTheDerivedCalls)
{
    source.add(300, {{PowerAssertion::TypeKey, PowerAssertion::PreventUserIdleSystemSleep},
                     {PowerAssertion::LevelKey, 255},
                     {PowerAssertion::ProcessNameKey, "TeamViewer"}});
    QString text;
    QTextStream out(&text);
    PowerManagementDumper::dumpPowerManagementAssertions(out);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Dump created at: 2026-01-05 10:00:00 +0000\nOperating System: ")
                                + Platform::PlatformInfo::systemDescription() + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("\nPID: 300\n")));
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("\n\nCall information derived from that:\n[ApplicationAndMetadata(bundleIdentifier: \"TeamViewer\", "
                                     "metadata: CallMetadata(serviceName: Optional(\"TeamViewer\"), appName: Optional(\"TeamViewer\"), "
                                     "meetingTitle: nil, audioInAndOutAssertionsHaveBeenRecordedSeparately: true))]\n")))
        << qPrintable(text);
    EXPECT_FALSE(PowerManagementDumper::runIfRequested({"VantryHelper", "--other", "--dumpPMAssertions"}));
}

} // namespace
