/*
 * Tests the two halves of crash handling: starting the helper again after a crash, and writing a
 * local report. The relaunch is armed with a program path and then triggered directly, without a
 * crash; the report test does crash, in a child process, and reads the file left behind. The armed
 * state belongs to the whole process, so a test that arms it has to disarm it at its end.
 */
#include "Frameworks/Packages/CrashReporting/CrashRecoveryRelaunch.h"
#include "Frameworks/Packages/CrashReporting/CrashReportingClient.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

using CrashReporting::CrashRecoveryRelaunch;

TEST(CrashRecoveryRelaunch, ArmsOnlyForTheHelperNeverForTheService)
{
    EXPECT_TRUE(CrashRecoveryRelaunch::shouldArm("/opt/Vantry/bin/VantryHelper"));
    // Only the last part of the path counts: here the helper's name is merely a folder.
    EXPECT_FALSE(CrashRecoveryRelaunch::shouldArm("/opt/Vantry/bin/VantryHelper/VantryInfoExtractorService"));
    EXPECT_FALSE(CrashRecoveryRelaunch::shouldArm("/opt/Vantry/bin/Vantry"));
    EXPECT_FALSE(CrashRecoveryRelaunch::shouldArm(""));
    EXPECT_FALSE(CrashRecoveryRelaunch::arm("/opt/Vantry/bin/VantryHelper/InfoExtractor"));
    // The file name is right, but the path is 1,114 bytes long and is refused for its length.
    EXPECT_FALSE(CrashRecoveryRelaunch::arm("/" + QByteArray(1100, 'a') + "/VantryHelper"));
    EXPECT_FALSE(CrashRecoveryRelaunch::isArmed());
    // The test program itself is not the helper.
    EXPECT_FALSE(CrashRecoveryRelaunch::armForCurrentProcess());
}

TEST(CrashRecoveryRelaunch, StartsTheHelperAtAPathWithSpacesAndQuotesWithOneArgument)
{
    QTemporaryDir root;
    // A shell would split this path at the spaces and expand $(x), so it arrives intact only if it
    // is passed on literally.
    const QString folder = root.filePath(QStringLiteral("it's a \"folder\" $(x)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/VantryHelper");
    const QString output = root.filePath(QStringLiteral("arguments"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes its own path, the number of arguments and each argument on a line of its own. The
    // file gets its final name only when complete, so the wait below never sees half of it.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$@\" > \"$VANTRY_RELAUNCH_OUTPUT.tmp\"\n"
                 "mv \"$VANTRY_RELAUNCH_OUTPUT.tmp\" \"$VANTRY_RELAUNCH_OUTPUT\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("VANTRY_RELAUNCH_OUTPUT", output.toLocal8Bit());

    ASSERT_TRUE(CrashRecoveryRelaunch::arm(program.toLocal8Bit()));
    CrashRecoveryRelaunch::relaunchNow();
    // The helper runs as a process of its own, so its result can only be waited for.
    ASSERT_TRUE(VantryTest::waitFor([&] { return QFile::exists(output); }, 10'000));
    QFile result(output);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(result.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{program, QStringLiteral("1"), QStringLiteral("--fromCrashRecovery")}));
    CrashRecoveryRelaunch::disarm();
}

TEST(CrashReportingClient, AbortWritesALocalReportAndUploadsNothingWithoutAnAddress)
{
    QTemporaryDir reports;
    // The block runs in a child process, so the abort does not end the test program. Exit code 3
    // is not death by SIGABRT, so an active upload fails the test.
    EXPECT_EXIT(
        {
            CrashReporting::CrashReporterOptions options;
            options.reportDirectory = reports.path();
            options.tags.insert(QStringLiteral("bundle_identifier"), QStringLiteral("test.bundle"));
            CrashReporting::CrashReportingClient::start(options);
            if (CrashReporting::CrashReportingClient::uploadsReports())
                ::_exit(3);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const QStringList files = QDir(reports.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile report(reports.filePath(files.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.contains("environment: production"));
    EXPECT_TRUE(text.contains("tag bundle_identifier: test.bundle"));
    // SIGABRT has the number 6 on Linux.
    EXPECT_TRUE(text.contains("signal: 6"));
}
