/*
 * Takes over Qt's message handler and writes log lines to standard error, shaped for the journal
 * or for a plain reader. The Log helpers go through emitLine() into Qt's logger, which calls
 * handleMessage() just as it does for the qCInfo-style macros, so both paths meet there.
 * handleMessage() hands the line to the capture handler first, then renders and writes it. The
 * destination is settled once per process, while the capture handler is shared state under a
 * mutex.
 */
#include "Platform/Foundation/Log.h"

#include "Platform/Foundation/Scheduler.h"

#include <QDateTime>
#include <QMutex>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace Platform {

namespace {

QMutex g_captureMutex;
Log::CaptureHandler g_capture;
std::atomic<bool> g_installed{false};

bool stderrIsJournal()
{
    if (qEnvironmentVariable("VANTRY_LOG_TO_STDERR") == QLatin1String("1"))
        return false;
    // JOURNAL_STREAM is "device:inode" of the stream the journal gave us; it is inherited by
    // children whose stderr may point elsewhere, so compare it with what stderr really is.
    const QByteArray stream = qgetenv("JOURNAL_STREAM");
    const int colon = stream.indexOf(':');
    // Covers both a missing variable or separator (-1) and an empty device part (0).
    if (colon <= 0)
        return false;
    bool okDevice = false, okInode = false;
    const qulonglong device = stream.left(colon).toULongLong(&okDevice);
    const qulonglong inode = stream.mid(colon + 1).toULongLong(&okInode);
    struct stat st { };
    if (!okDevice || !okInode || ::fstat(STDERR_FILENO, &st) != 0)
        return false;
    return qulonglong(st.st_dev) == device && qulonglong(st.st_ino) == inode;
}

Log::Destination currentDestination()
{
    // Worked out on first use and kept: later changes to the environment or a redirected stderr
    // have no effect.
    static const Log::Destination destination = stderrIsJournal() ? Log::Destination::Journal : Log::Destination::Stderr;
    return destination;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "error";
    case QtFatalMsg:
        return "fatal";
    }
    return "info";
}

// write() may take fewer bytes than asked, so the loop goes on from where it stopped. An
// interrupted call is repeated; on another error the rest of the line is dropped.
void writeAll(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        left -= written;
    }
}

QByteArray render(QtMsgType type, const char *category, const QString &message)
{
    const QByteArray text = message.toUtf8();
    const QByteArray name = category && *category ? QByteArray(category) : QByteArray("default");
    QByteArray out;
    if (currentDestination() == Log::Destination::Journal) {
        // The journal splits entries at line feeds, so every line carries the priority.
        const QByteArray prefix = '<' + QByteArray::number(Log::syslogPriority(type)) + '>' + name + ": ";
        // A warning "a\nb" in category "x" comes out as "<4>x: a" and "<4>x: b", each ending in a
        // line feed. An empty text still gives one line with the prefix.
        for (const QByteArray &line : text.split('\n'))
            out += prefix + line + '\n';
        return out;
    }
    // The time is taken from the shared Scheduler's clock. Line feeds in the text stay as they are
    // in this form, so only the first line has the time, level and category.
    out = Scheduler::shared().now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    out += ' ';
    out += levelName(type);
    out += ' ';
    out += name;
    out += ": ";
    out += text;
    out += '\n';
    return out;
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The handler is copied under the lock and called without it: it may itself call
    // setCaptureHandler() or captureHandler(), which would deadlock on the non-recursive mutex.
    // The copy also stays valid when another thread replaces the handler meanwhile.
    Log::CaptureHandler capture;
    {
        QMutexLocker lock(&g_captureMutex);
        capture = g_capture;
    }
    if (capture)
        capture(Log::Line{type, QString::fromUtf8(context.category ? context.category : "default"), message});
    // The write is finished before returning, which matters for a fatal message: Qt aborts the
    // process once the handler is done.
    writeAll(render(type, context.category, message));
}

void emitLine(const QLoggingCategory &category, QtMsgType type, const QString &message)
{
    // Using QMessageLogger directly bypasses the enabled check that the qCInfo-style macros make,
    // so it is made here.
    if (!category.isEnabled(type))
        return;
    QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
    switch (type) {
    case QtDebugMsg:
        logger.debug("%s", qUtf8Printable(message));
        break;
    case QtInfoMsg:
        logger.info("%s", qUtf8Printable(message));
        break;
    case QtWarningMsg:
        logger.warning("%s", qUtf8Printable(message));
        break;
    // Takes the critical lines; a fatal type passed in would be logged as critical too.
    default:
        logger.critical("%s", qUtf8Printable(message));
        break;
    }
}

} // namespace

void Log::install()
{
    // Only the first call gets past the exchange, so a later one does not displace a handler or
    // filter rules set by others since.
    if (g_installed.exchange(true))
        return;
    qInstallMessageHandler(handleMessage);
    // Our debug lines are for whoever asks for them: QT_LOGGING_RULES (and QT_LOGGING_CONF)
    // still turn them on, since Qt applies the environment's rules after these.
    QLoggingCategory::setFilterRules(QStringLiteral("vantry.*.debug=false"));
}

Log::Destination Log::destination()
{
    return currentDestination();
}

void Log::setCaptureHandler(CaptureHandler handler)
{
    // Without our message handler in place Qt would not reach handleMessage(), and the capture
    // would see nothing.
    install();
    QMutexLocker lock(&g_captureMutex);
    g_capture = std::move(handler);
}

Log::CaptureHandler Log::captureHandler()
{
    QMutexLocker lock(&g_captureMutex);
    return g_capture;
}

void Log::debug(const QLoggingCategory &category, const QString &message)
{
    emitLine(category, QtDebugMsg, message);
}
void Log::info(const QLoggingCategory &category, const QString &message)
{
    emitLine(category, QtInfoMsg, message);
}
void Log::warning(const QLoggingCategory &category, const QString &message)
{
    emitLine(category, QtWarningMsg, message);
}
void Log::error(const QLoggingCategory &category, const QString &message)
{
    emitLine(category, QtCriticalMsg, message);
}

// Smaller numbers are more urgent here, the reverse of the ranks that LogCapture's severity()
// uses.
int Log::syslogPriority(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 7;
    case QtInfoMsg:
        return 6;
    case QtWarningMsg:
        return 4;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        return 2;
    }
    return 6;
}

} // namespace Platform
