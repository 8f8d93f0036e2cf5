#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

namespace Platform {

// Where the programs' log lines go. Each subsystem logs through its own Qt logging category,
// named "vantry.<subsystem>" (Q_LOGGING_CATEGORY(lcSampling, "vantry.sampling")), with the usual
// qCInfo/qCWarning macros or the helpers below. Once install() has run, every line goes to the
// systemd journal when the process runs under it (stderr connected to the journal, detected
// through JOURNAL_STREAM; each line carries its syslog priority as a "<N>" prefix), otherwise to
// stderr. VANTRY_LOG_TO_STDERR=1 forces plain stderr. Debug lines of our own categories are off
// unless the environment's rules turn them on (QT_LOGGING_RULES="vantry.sampling.debug=true").
class Log {
public:
    Log() = delete;

    enum class Destination { Stderr, Journal };

    struct Line {
        QtMsgType type = QtInfoMsg;
        QString category;
        QString message;
    };
    using CaptureHandler = std::function<void(const Line &)>;

    // Routes Qt's messages through our handler. Idempotent.
    static void install();
    static Destination destination();

    // Test seam: every line is also handed to handler (on the thread that logs it) before it is
    // written. An empty handler removes the capture. Installs the handler when needed.
    static void setCaptureHandler(CaptureHandler handler);
    static CaptureHandler captureHandler();

    // The text is logged as given; it is never used as a format string.
    static void debug(const QLoggingCategory &category, const QString &message);
    static void info(const QLoggingCategory &category, const QString &message);
    static void warning(const QLoggingCategory &category, const QString &message);
    static void error(const QLoggingCategory &category, const QString &message);

    // Syslog priority of a message type: debug 7, info 6, warning 4, critical 3, fatal 2.
    static int syslogPriority(QtMsgType type);
};

} // namespace Platform
