#include "Frameworks/Packages/CrashReporting/CrashReportingClient.h"

#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/Scheduler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <unistd.h>

namespace CrashReporting {

namespace {

constexpr int pathCapacity = 4096;
constexpr int headerCapacity = 4096;

std::atomic<bool> started{false};
CrashReporterOptions startedOptions;
QString directory;
// Prepared at start: "<dir>/crash-<time>-<pid>" and the report's fixed text.
char reportPath[pathCapacity];
char reportHeader[headerCapacity];
size_t reportHeaderLength = 0;
CrashReportingClient::CrashHook crashHook = nullptr;
std::atomic<bool> handling{false};

const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void writeAll(int fd, const char *data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0)
            return;
        data += written;
        length -= size_t(written);
    }
}

void writeReport(int signalNumber)
{
    const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeAll(fd, reportHeader, reportHeaderLength);
    char number[16];
    int n = 0;
    unsigned value = unsigned(signalNumber);
    char reversed[16];
    do {
        reversed[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 15);
    for (int i = 0; i < n; ++i)
        number[i] = reversed[n - 1 - i];
    static const char label[] = "signal: ";
    writeAll(fd, label, sizeof label - 1);
    writeAll(fd, number, size_t(n));
    writeAll(fd, "\n", 1);
    ::close(fd);
}

void handleSignal(int signalNumber)
{
    if (!handling.exchange(true)) {
        writeReport(signalNumber);
        if (crashHook)
            crashHook();
    }
    // End as the signal would have.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

void handleTermination()
{
    // An exception nothing caught ends the process through the recorder.
    handleSignal(SIGABRT);
}

} // namespace

bool CrashReportingClient::start(const CrashReporterOptions &options, const InstallHook &installHook, CrashHook hook)
{
    if (started.exchange(true))
        return false;
    startedOptions = options;
    directory = options.reportDirectory.isEmpty() ? Platform::Paths::vantryStateDir() + QStringLiteral("/CrashReports")
                                                  : options.reportDirectory;
    Platform::Paths::ensureDirectory(directory);

    const QString program = QCoreApplication::applicationFilePath();
    const QByteArray path = (directory + QStringLiteral("/crash-")
                             + Platform::Scheduler::shared().now().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")) + u'-'
                             + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".txt"))
                                .toLocal8Bit();
    std::strncpy(reportPath, path.constData(), sizeof reportPath - 1);

    QString header = QStringLiteral("program: ") + program + QStringLiteral("\nenvironment: ") + options.environment
                     + QStringLiteral("\nstarted: ") + Platform::Scheduler::shared().now().toString(Qt::ISODate) + u'\n';
    for (auto it = options.tags.cbegin(); it != options.tags.cend(); ++it)
        header += QStringLiteral("tag ") + it.key() + QStringLiteral(": ") + it.value() + u'\n';
    const QByteArray headerBytes = header.toUtf8().left(headerCapacity);
    std::memcpy(reportHeader, headerBytes.constData(), size_t(headerBytes.size()));
    reportHeaderLength = size_t(headerBytes.size());

    crashHook = hook;
    struct sigaction action { };
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signalNumber : fatalSignals)
        ::sigaction(signalNumber, &action, nullptr);
    std::set_terminate(handleTermination);

    if (installHook)
        installHook();
    return true;
}

bool CrashReportingClient::isStarted()
{
    return started.load();
}

CrashReporterOptions CrashReportingClient::options()
{
    return startedOptions;
}

QString CrashReportingClient::reportDirectory()
{
    return directory;
}

bool CrashReportingClient::uploadsReports()
{
    return started.load() && !startedOptions.intakeAddress.isEmpty();
}

void CrashReportingClient::recordCrash(int signalNumber)
{
    if (started.load())
        writeReport(signalNumber);
}

} // namespace CrashReporting
