// The real tracker on the test's own sound server: an application whose process holds a
// microphone and a playback stream is in a call, and when it hangs up the tracker saves the call's time entry with
// the default billing status of the Billing preferences.
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "tests/Platform/PowerManagement/PowerTestProcesses.h"
#include "tests/Platform/WindowServer/TrackerProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

using namespace VantryDatabase;

namespace {

Database::Options databaseOptions()
{
    Database::Options options;
    options.path = DatabaseLocation::defaultDatabasePath();
    options.observeExternalChanges = false;
    return options;
}

std::vector<TaskActivity> entries()
{
    try {
        Database db(databaseOptions());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        return TaskActivity::fetch(db, DateRange(now.addSecs(-3600), now.addSecs(60)), false);
    } catch (...) {
        return {};
    }
}

class CallEntryBillingEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PowerTest::PrivateSoundServer::available())
            GTEST_SKIP() << "pulseaudio is not installed";
        server = std::make_unique<PowerTest::PrivateSoundServer>(QStringLiteral("call-billing"));
        ASSERT_TRUE(server->isReady()) << "the private sound server did not start";
        // A returning user whose calls are saved as they end, without a question, from a minute
        // down to a second so that the test's call counts.
        VantryLegacy::MainAppPreferences::sharedInstance().setOnboardingHasCompleted(true);
        auto &helper = VantryLegacy::HelperPreferences::sharedInstance();
        helper.set(true, QStringLiteral("dontNotifyAboutDisabledAccessibilityAPI"));
        helper.set(true, QStringLiteral("dontAskToLaunchAtLogin"));
        helper.set(true, QStringLiteral("RunningCallDetector_immediatelySaveTimeEntriesForCalls"));
        helper.set(0, QStringLiteral("callNotificationMode"));
        helper.set(1.0, QStringLiteral("RunningCallDetector_minimumCallDurationForNotifying"));
        // The caller is an application the desktop knows by its program, as the tracker needs.
        const QString applications = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                     + QStringLiteral("/applications");
        QDir().mkpath(applications);
        QFile entry(applications + QStringLiteral("/org.example.Caller.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write("[Desktop Entry]\nType=Application\nName=Caller\nExec=PowerTestPeer audio-call\n");
        entry.close();
    }
    void TearDown() override
    {
        peer.reset();
        tracker.stop();
        server.reset();
    }

    std::unique_ptr<PowerTest::PrivateSoundServer> server;
    std::unique_ptr<PowerTest::Peer> peer;
    VantryTest::TrackerProcess tracker;
};

TEST_F(CallEntryBillingEndToEndTest, AnEndedCallsEntryHasTheDefaultBillingStatusOfTheBillingPreferences)
{
    // Not billable first: with nothing stored an entry reads as billable, which would prove nothing.
    for (const QString &status : {QStringLiteral("not_billable"), QStringLiteral("billable")}) {
        SCOPED_TRACE(status.toStdString());
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(DatabaseLocation::defaultDatabasePath() + QLatin1String(suffix));
        {
            PotentiallyMutableDatabase db(databaseOptions());
            ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
                SyncedPreferencesHolder({}).setDefaultBillingStatus(DefaultBillingStatus(status), m);
            }));
        }
        QProcessEnvironment sound = QProcessEnvironment::systemEnvironment();
        sound.insert(QStringLiteral("PULSE_SERVER"), server->address());
        ASSERT_TRUE(tracker.start(sound));

        QProcessEnvironment call = server->clientEnvironment();
        call.insert(QStringLiteral("PULSE_PROP"), QStringLiteral("media.role=phone"));
        peer = PowerTest::startPeer({QStringLiteral("audio-call"), QStringLiteral("nullmic")}, call);
        ASSERT_EQ(PowerTest::firstLine(*peer->process), QStringLiteral("ready"));
        // A few of the tracker's samples see the call; then the caller hangs up.
        QThread::sleep(8);
        peer.reset();

        ASSERT_TRUE(VantryTest::waitFor([] { return !entries().empty(); }, 60000)) << "the tracker saved no entry for the call:\n"
                                                                                   << tracker.log().toStdString();
        const std::vector<TaskActivity> saved = entries();
        ASSERT_EQ(saved.size(), 1u);
        ASSERT_TRUE(saved[0].billingStatus);
        EXPECT_EQ(saved[0].billingStatus->rawValue(), status);
        tracker.stop();
    }
}

} // namespace
