/*
 * Tests the log from two sides. Inside the process, LogCapture collects lines so their type,
 * category and text can be compared. Output that depends on the environment is tested by starting
 * the peer program with a prepared environment and reading what it wrote to stderr, since this
 * process's own environment and stderr should not decide the result. The last test runs a writer
 * thread against a main thread that keeps replacing the shared clock.
 */
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/LogCapture.h"
#include "Platform/Foundation/Scheduler.h"
#include "PeerProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;

namespace {
Q_LOGGING_CATEGORY(lcLogTest, "vantry.logtest")
}

TEST(Log, CaptureSeesEveryLineWithItsCategoryAndTextAsGiven)
{
    LogCapture capture;
    // The percent sequences would be altered, or read missing arguments, if the text were ever
    // used as a format string.
    Log::info(lcLogTest(), QStringLiteral("100% done: %s %n %@"));
    qCWarning(lcLogTest).noquote() << "through the Qt macro";
    Log::error(lcLogTest(), QStringLiteral("failed"));

    const QList<Log::Line> lines = capture.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].type, QtInfoMsg);
    EXPECT_EQ(lines[0].category, QStringLiteral("vantry.logtest"));
    EXPECT_EQ(lines[0].message, QStringLiteral("100% done: %s %n %@"));
    EXPECT_EQ(lines[1].message, QStringLiteral("through the Qt macro"));
    EXPECT_EQ(lines[2].type, QtCriticalMsg);
    EXPECT_TRUE(capture.contains(QStringLiteral("failed"), QtCriticalMsg));
    // The type is part of the match: "done" was logged, but as information and not as a warning.
    EXPECT_FALSE(capture.contains(QStringLiteral("done"), QtWarningMsg));
}

TEST(Log, CapturesNestAndRestore)
{
    LogCapture outer;
    {
        LogCapture inner;
        Log::warning(lcLogTest(), QStringLiteral("both"));
        EXPECT_EQ(inner.lines().size(), 1);
    }
    Log::warning(lcLogTest(), QStringLiteral("outer only"));
    // The outer capture also received "both" while the inner one was active, so it holds two
    // lines. Only the inner one stops at the end of its scope.
    EXPECT_EQ(outer.lines().size(), 2);
}

TEST(Log, SyslogPriorities)
{
    // Lower numbers are more severe. Level 5, notice, has no Qt counterpart, so the values jump
    // from 6 to 4.
    EXPECT_EQ(Log::syslogPriority(QtDebugMsg), 7);
    EXPECT_EQ(Log::syslogPriority(QtInfoMsg), 6);
    EXPECT_EQ(Log::syslogPriority(QtWarningMsg), 4);
    EXPECT_EQ(Log::syslogPriority(QtCriticalMsg), 3);
    EXPECT_EQ(Log::syslogPriority(QtFatalMsg), 2);
}

// JOURNAL_STREAM holds "device:inode" of the stream the journal is connected to. A process can
// inherit the variable and still have its stderr redirected, so its mere presence proves nothing;
// the numbers must match the actual stderr. The Other case covers this by naming a different file.
TEST(Log, WritesPriorityPrefixesOnlyWhenStderrIsTheJournal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    enum class Stream { Journal, Other, Unset };
    const struct {
        const char *what;
        Stream stream;
        bool forceStderr;
        bool prefixed;
    } cases[] = {
        {"journal", Stream::Journal, false, true},
        {"journal, but forced to stderr", Stream::Journal, true, false},
        {"inherited stream of another file", Stream::Other, false, false},
        {"no journal", Stream::Unset, false, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own pair of files, from stderr-1 and other-1 upwards, because the
        // peer appends and output of an earlier case would spoil the comparison.
        const QString errPath = dir.filePath(QStringLiteral("stderr-%1").arg(++n));
        const QString otherPath = dir.filePath(QStringLiteral("other-%1").arg(n));
        for (const QString &path : {errPath, otherPath}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Both files have to exist by now, as the inode is needed for the environment before the
        // peer starts.
        struct stat st { };
        ASSERT_EQ(::stat(QFile::encodeName(c.stream == Stream::Journal ? errPath : otherPath).constData(), &st), 0);

        // The test run may itself be under the journal or have the override set, so both variables
        // are cleared before the case adds its own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VANTRY_LOG_TO_STDERR"));
        env.remove(QStringLiteral("JOURNAL_STREAM"));
        if (c.forceStderr)
            env.insert(QStringLiteral("VANTRY_LOG_TO_STDERR"), QStringLiteral("1"));
        if (c.stream != Stream::Unset)
            env.insert(QStringLiteral("JOURNAL_STREAM"), QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino));

        QProcess peer;
        peer.setProcessEnvironment(env);
        // In the journal case this is the same file whose device and inode went into
        // JOURNAL_STREAM, so the peer finds a match.
        peer.setStandardErrorFile(errPath, QIODevice::Append);
        peer.start(FoundationTest::peerPath(), {QStringLiteral("log"), QStringLiteral("first line\nsecond line")});
        ASSERT_TRUE(peer.waitForFinished(10000));
        ASSERT_EQ(peer.exitCode(), 0);

        QFile written(errPath);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        if (c.prefixed) {
            // The journal treats each line as a separate entry, so a message with a line break
            // needs the prefix on both lines. The 4 is the syslog level of a warning.
            EXPECT_EQ(text, QByteArray("<4>vantry.test: first line\n<4>vantry.test: second line\n"));
        } else {
            EXPECT_FALSE(text.contains("<4>")) << text.toStdString();
            // Without the journal the heading appears once and the second line follows bare. The
            // check uses contains() so that text before the level is left open.
            EXPECT_TRUE(text.contains("warning vantry.test: first line\nsecond line\n")) << text.toStdString();
        }
    }
}

// The programs keep their debug lines out of the journal unless the user's rules ask for them.
TEST(Log, DebugLinesOfOurCategoriesOnlyWhenTheEnvironmentAsks)
{
    // With no rules, debug is off and information is on. A rule for another category leaves that
    // default alone, and turning information off does not turn debug on.
    const struct {
        const char *rules;
        bool debug;
        bool info;
    } cases[] = {
        {nullptr, false, true},       {"vantry.test.debug=true", true, true},   {"vantry.*.debug=true", true, true},
        {"*.debug=true", true, true}, {"vantry.other.debug=true", false, true}, {"vantry.test.info=false", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rules ? c.rules : "no rules");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        // Qt can also read rules from a file named by this variable, which would change the "no
        // rules" case.
        env.remove(QStringLiteral("QT_LOGGING_CONF"));
        // Without it the peer writes the plain form, with the level as a word, which the checks
        // below search for.
        env.remove(QStringLiteral("JOURNAL_STREAM"));
        if (c.rules)
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QString::fromLatin1(c.rules));
        QProcess peer;
        peer.setProcessEnvironment(env);
        peer.start(FoundationTest::peerPath(), {QStringLiteral("log-levels")});
        ASSERT_TRUE(peer.waitForFinished(10000));
        ASSERT_EQ(peer.exitCode(), 0);
        const QByteArray text = peer.readAllStandardError();
        EXPECT_EQ(text.contains("debug vantry.test: a debug line"), c.debug) << text.toStdString();
        EXPECT_EQ(text.contains("info vantry.test: an info line"), c.info) << text.toStdString();
    }
}

// Every line reads the shared clock for its time. Tests install a fake clock and destroy it
// while other threads may be logging; no line may read one that is gone (a use after free,
// which the address sanitizer turns into the end of the program).
TEST(Log, LinesOnAnotherThreadWhileTheFakeClockIsReplacedReadOnlyLiveClocks)
{
    LogCapture capture;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Thousands of lines: they go to a file instead of the test's output.
    const int savedStderr = ::dup(STDERR_FILENO);
    // The real stderr was duplicated first so it can be put back. Both descriptors are checked
    // before the redirection takes place.
    const int sink = ::open(QFile::encodeName(dir.filePath(QStringLiteral("stderr"))).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(savedStderr, 0);
    ASSERT_GE(sink, 0);
    ::dup2(sink, STDERR_FILENO);

    constexpr int kLines = 5000;
    // Counts finished lines and is atomic because the writer increments it while the main thread
    // polls it.
    std::atomic<int> written = 0;
    std::thread writer([&] {
        for (int i = 0; i < kLines; ++i) {
            qCWarning(lcLogTest) << "line" << i;
            ++written;
        }
    });
    int clocks = 0;
    // Clocks are replaced for as long as the writer is busy, so installation and destruction
    // overlap with logging. Each round starts one second later than the previous one.
    while (written < kLines) {
        auto clock = std::make_unique<FakeScheduler>(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC).addSecs(clocks++));
        clock->install();
        clock.reset();
    }
    // Joined before stderr is restored, so no late line reaches the real output, and before the
    // count is compared.
    writer.join();

    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    ::close(sink);
    EXPECT_EQ(capture.lines().size(), kLines);
    // Guards the test itself: with fewer than two clocks there would have been hardly any
    // replacement to race against.
    EXPECT_GT(clocks, 1);
    EXPECT_TRUE(Scheduler::sharedIsReal()) << "a destroyed clock leaves the real one in place";
}
