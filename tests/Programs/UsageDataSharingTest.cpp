// The usage-data box's one answer, as the three programs read it: with sharing off none of them
// records a usage event or a crash report; with it on they do.
#include "Frameworks/Packages/CrashReporting/UsageDataSharing.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/UserDefaults.h"
#include "VantryInfoExtractorService/Service/InfoExtractorServiceAddress.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

#include <csignal>

namespace {

const QString kHelperName = QStringLiteral("info.norvaxel.VantryHelper");

QDBusConnectionInterface &bus()
{
    return *QDBusConnection::sessionBus().interface();
}

bool nameRegistered(const QString &name)
{
    return bus().isServiceRegistered(name).value();
}

// Gives 0 when nobody owns the name or the question fails. Callers must not pass that on to kill,
// where 0 means the caller's whole process group.
qint64 ownerOf(const QString &name)
{
    const auto pid = bus().servicePid(name);
    return pid.isValid() ? qint64(pid.value()) : 0;
}

// Signal 0 delivers nothing and only asks whether the process exists. Any error other than ESRCH,
// such as a lack of permission, still means that it does.
bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

QString eventsFile()
{
    return QDir(Platform::Paths::vantryStateDir()).filePath(QStringLiteral("usage-events.jsonl"));
}

// The programs that recorded events, by their "process" field.
QSet<QString> recordingPrograms()
{
    QSet<QString> programs;
    QFile file(eventsFile());
    // A missing file is an ordinary result and gives an empty set: nobody recorded anything.
    if (!file.open(QIODevice::ReadOnly))
        return programs;
    // Each line is one JSON object; the newline at the end of the file yields an empty last piece,
    // which is skipped.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            programs.insert(QJsonDocument::fromJson(line).object().value(QStringLiteral("process")).toString());
    return programs;
}

QStringList crashReports()
{
    // Gives bare file names, so SetUp has to put the folder back in front. A missing folder gives
    // an empty list.
    return QDir(Platform::Paths::vantryStateDir() + QStringLiteral("/CrashReports")).entryList(QDir::Files);
}

class UsageDataSharing : public ::testing::TestWithParam<bool> {
protected:
    // Removes what an earlier run left behind, then stores the answer under test before any
    // program starts. Without this the events of the run with sharing on would fail the run with
    // it off.
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        // The service is started by the bus and does not inherit this process's environment as the
        // QProcess children do, so this has to come before the first request.
        ASSERT_TRUE(VantryTest::shareFoldersWithActivatedServices());
        QFile::remove(eventsFile());
        for (const QString &report : crashReports())
            QFile::remove(Platform::Paths::vantryStateDir() + QStringLiteral("/CrashReports/") + report);
        // This key and the heartbeat below are the test's signs that a program has finished
        // starting. A leftover value would end the wait at once.
        mainApplication.removeObject(QStringLiteral("runCount"));
        helper.removeObject(QStringLiteral("HelperHelper_lastRetentionHeartbeat"));
        // The tracker's questions of a first start are not what this test is about.
        helper.setValue(QStringLiteral("dontAskToLaunchAtLogin"), true);
        CrashReporting::UsageDataSharing::setEnabled(mainApplication, GetParam());
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test early with programs still running, so each is asked to
        // end and killed only after 20 seconds.
        for (QProcess *process : {&vantry, &tracker}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(20'000))
                    process->kill();
            }
        }
        // The tracker has ended by now, so a remaining owner is a helper that this test did not
        // start itself.
        if (const qint64 pid = ownerOf(kHelperName))
            ::kill(pid_t(pid), SIGTERM);
        // The next run starts its own helper, which would leave at once if it found the name still
        // taken.
        VantryTest::waitFor([] { return !nameRegistered(kHelperName); });
        mainApplication.removeObject(CrashReporting::UsageDataSharing::key());
    }

    // Both suites are the programs' own settings: what the test writes here they read, and what
    // they write shows up in the waits below.
    Platform::UserDefaults mainApplication = Platform::UserDefaults::suite(QStringLiteral("info.norvaxel.Vantry2"));
    Platform::UserDefaults helper = Platform::UserDefaults::suite(QStringLiteral("info.norvaxel.VantryHelper"));
    QProcess tracker;
    QProcess vantry;
};

TEST_P(UsageDataSharing, DecidesWhetherAnyOfTheThreeProgramsRecords)
{
    const bool sharing = GetParam();

    // The tracker first, through its whole start: its last step notes the day's heartbeat.
    tracker.setProcessChannelMode(QProcess::ForwardedChannels);
    tracker.start(VantryTest::programPath(QStringLiteral("VantryHelper")), {});
    ASSERT_TRUE(tracker.waitForStarted(10'000));
    ASSERT_TRUE(VantryTest::waitFor([&] { return helper.object(QStringLiteral("HelperHelper_lastRetentionHeartbeat")).has_value(); }))
        << "the tracker did not finish starting";

    // Then Vantry, through its launch: its last steps count the launch.
    vantry.setProcessChannelMode(QProcess::ForwardedChannels);
    vantry.start(VantryTest::programPath(QStringLiteral("Vantry")), {});
    ASSERT_TRUE(vantry.waitForStarted(10'000));
    // Vantry starts only after the tracker is up, so it finds a helper running and need not start
    // another.
    ASSERT_TRUE(VantryTest::waitFor([&] { return mainApplication.object(QStringLiteral("runCount")).has_value(); }))
        << "Vantry did not finish launching";

    // The extraction service, started by the bus for a request, then crashing.
    const auto address = infoExtractorServiceAddress();
    QDBusMessage call = QDBusMessage::createMethodCall(address.serviceName, address.objectPath, address.interfaceName,
                                                       QStringLiteral("GetDetails"));
    call << QVariantMap{{QStringLiteral("class"), QStringLiteral("VQActivityDetails")},
                        {QStringLiteral("windowTitle"), QStringLiteral("x")}}
         << int(QCoreApplication::applicationPid());
    // Blocking is fine here because the service is another process. The reply also proves that it
    // is running, so its process identifier can be read next.
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 20'000);
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    const qint64 service = ownerOf(address.serviceName);
    ASSERT_GT(service, 0);
    ::kill(pid_t(service), SIGSEGV);
    // The crashed process must be gone before the reports are counted.
    ASSERT_TRUE(VantryTest::waitFor([&] { return processGone(service); }));

    // Everything a program would record is on disk once it has ended.
    vantry.terminate();
    ASSERT_TRUE(vantry.waitForFinished(20'000));
    tracker.terminate();
    ASSERT_TRUE(tracker.waitForFinished(20'000));

    if (sharing) {
        // Asks only that the program is among those that recorded; entries from others do not
        // matter.
        EXPECT_TRUE(recordingPrograms().contains(QStringLiteral("Vantry")));
        EXPECT_TRUE(recordingPrograms().contains(QStringLiteral("VantryHelper")));
        // Exactly one report: the service died of SIGSEGV, while the other two were asked to
        // terminate.
        EXPECT_EQ(crashReports().size(), 1);
    } else {
        // Stricter than an empty file: with sharing off the file must not even be created.
        EXPECT_FALSE(QFile::exists(eventsFile())) << "recorded: " << recordingPrograms().values().join(u' ').toStdString();
        EXPECT_EQ(crashReports(), QStringList());
    }
}

// Names the two runs On and Off in the test output, with sharing on listed first.
INSTANTIATE_TEST_SUITE_P(Programs, UsageDataSharing, ::testing::Values(true, false),
                         [](const auto &testCase) { return testCase.param ? "On" : "Off"; });

} // namespace
