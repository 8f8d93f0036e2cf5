/*
 * Samples through a real session bus, with the extraction service in its own process, and checks
 * that the service's answer ends up in the database. The fixture opens a database in a temporary
 * folder and gives the engine a scripted extractor and a real service client; a helper then starts
 * a peer process for the service to ask. The test samples again and again until a recorded row
 * carries the peer's path components, since a service that is still starting may miss the first
 * samples. The bus has to be up and the folders shared before the first sample, because that
 * sample is what brings the service to life.
 */
#include "SamplingFakes.h"
#include "support/TestEnvironment.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoExtractorServiceClient.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Platform/Foundation/Paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

const QString serviceName = QStringLiteral("info.norvaxel.VantryHelper.InfoExtractorService");

// The sampling engine of this process asks the extraction service that this test's own bus starts
// from the build, about an application that opted in to answering for itself.
class InfoLoggerServiceBusTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body but not TearDown, so TearDown has to cope with a
    // wrapper that was never opened and a peer that was never started.
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        // The service the bus starts lives in this test's folders too, not in the user's.
        ASSERT_TRUE(VantryTest::shareFoldersWithActivatedServices());
        ASSERT_TRUE(folder.isValid());
        VantryUI::DatabaseWrapper::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.withActivityWriter = true;
        options.observeExternalChanges = false;
        // The logger is never handed this wrapper, yet its samples are read back from it below.
        wrapper = VantryUI::DatabaseWrapper::open(options);
        logger.setInfoExtractor(&extractor);
        logger.setShouldTrack(true);
        logger.setInfoExtractorServiceClient(std::make_unique<VantryUI::InfoExtractorServiceClient>());
    }

    void TearDown() override
    {
        logger.setInfoExtractorServiceClient(nullptr);
        if (peer.state() != QProcess::NotRunning) {
            // kill() only sends the signal; waiting afterwards lets the process really end before
            // the QProcess member is destroyed.
            peer.kill();
            peer.waitForFinished();
        }
        wrapper.reset();
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }

    // An application started from a .desktop file that declares it answers for itself, and that
    // answers the path components it is given.
    bool startOptedInApplication(const QStringList &paths)
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/TrackedApplicationPeer");
        const QString dir = Platform::Paths::dataHome() + QStringLiteral("/applications");
        QDir().mkpath(dir);
        const QString desktopFile = dir + QStringLiteral("/org.example.Tracked.desktop");
        QFile file(desktopFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write("[Desktop Entry]\nType=Application\nName=Tracked\nExec=" + program.toUtf8()
                   + "\nX-VNTYSupportsAppleEventsBasedTracking=true\n");
        // Closing flushes the entry to disk, so the file is complete before the peer that points
        // to it starts.
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // GLib sets this variable for programs it launches from a desktop file; setting it by hand
        // makes the peer look launched that way.
        env.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), desktopFile);
        peer.setProcessEnvironment(env);
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(program, QStringList{QStringLiteral("--paths")} + paths);
        // The order matters: readLine() runs only once a whole line has arrived, so a slow start
        // cannot yield half of the "READY " line. After ten seconds without one the helper returns
        // false.
        return peer.waitForStarted() && VantryTest::waitFor([&] { return peer.canReadLine(); }, 10000)
               && peer.readLine().startsWith("READY ");
    }

    std::vector<VantryDatabase::AppActivity> activities() const
    {
        // A day on either side of now takes in whatever this run recorded.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        return VantryDatabase::AppActivity::fetch(wrapper->db(), VantryDatabase::DateRange(now.addDays(-1), now.addDays(1)));
    }

    QTemporaryDir folder;
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    // Declared before the logger, which holds a pointer to it, and therefore destroyed after it.
    VantryTest::ScriptedExtractor extractor;
    VantryUI::InfoLogger logger;
    QProcess peer;
};

TEST_F(InfoLoggerServiceBusTest, TheStartedServicesAnswerReachesTheRecordedSampleWithoutHoldingUpSampling)
{
    // Were the service already running, the test would pass without showing that sampling can
    // start it.
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName).value());
    ASSERT_TRUE(startOptedInApplication({QStringLiteral("Manuscripts"), QStringLiteral("Chapter 3")}));
    // Read only after the start has succeeded, since processId() is 0 for a process that is not
    // running.
    const qint32 pid = qint32(peer.processId());
    extractor.current = [pid] { return VantryTest::makeActivity(QStringLiteral("org.example.Tracked"), QStringLiteral("Chapter 3"), pid); };

    // The first samples may find the service still starting; each waits at most the bound.
    bool recorded = false;
    // Up to 40 attempts with 250 ms between them, so a service that never answers costs about ten
    // seconds of pauses before the test fails.
    for (int attempt = 0; attempt < 40 && !recorded; ++attempt) {
        QElapsedTimer call;
        call.start();
        logger.sampleNow();
        EXPECT_LT(call.elapsed(), VantryUI::InfoExtractorServiceClient::replyTimeout.count())
            << "asking the service does not block the thread";
        ASSERT_TRUE(VantryTest::waitFor([&] { return !logger.isSampling(); }, 5000));
        const auto all = activities();
        // Early samples may have left rows without path components, so only the newest row is
        // looked at.
        recorded = !all.empty() && all.back().pathComponents == QStringList{QStringLiteral("Manuscripts"), QStringLiteral("Chapter 3")};
        // The condition never holds, which makes this a pause of 250 ms.
        if (!recorded)
            VantryTest::waitFor([] { return false; }, 250);
    }
    EXPECT_TRUE(recorded) << "the service's path components are recorded with the sample";
    // Together with the check at the top, this shows that the service came up during the test.
    EXPECT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName).value());
    EXPECT_EQ(activities().back().windowTitle, QStringLiteral("Chapter 3"));
}

} // namespace
