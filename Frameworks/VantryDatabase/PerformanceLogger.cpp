/*
 * Measures an event, decides whether it deserves a record, and passes the record to the sink or
 * appends it to the log file as one line. A single mutex covers the sink, the last-seen times and
 * the write, so threads of this process take turns.
 */
#include "Frameworks/VantryDatabase/PerformanceLogger.h"

#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/Scheduler.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>

#include <mutex>

namespace VantryDatabase {

namespace {
struct State {
    std::mutex mutex;
    std::function<void(const QJsonObject &)> sink;
    QHash<QString, QDateTime> lastSeen;
};

State &state()
{
    static State s;
    return s;
}
} // namespace

void PerformanceLogger::setSinkForTesting(std::function<void(const QJsonObject &)> sink)
{
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
    // Earlier events are forgotten too, so the first event after a change of sink cannot count as
    // a bounce.
    state().lastSeen.clear();
}

void PerformanceLogger::logEvent(const QString &name, const std::optional<QDateTime> &start,
                                 const QJsonObject &extraInfo, const QString &context, bool detectBounces,
                                 bool alwaysLog, bool eventWasCancelled)
{
    const QDateTime now = Platform::Scheduler::shared().now();
    State &s = state();
    std::lock_guard lock(s.mutex);

    bool bounced = false;
    if (detectBounces) {
        // The separator keeps "ab" with "c" apart from "a" with "bc".
        const QString key = name + QChar(0x1f) + context;
        const auto previous = s.lastSeen.constFind(key);
        bounced = previous != s.lastSeen.cend() && previous.value().msecsTo(now) < bounceInterval().count();
        // Stored even when nothing is logged: watched events at 0, 400 and 800 ms give two
        // bounces, as each is compared with the one before.
        s.lastSeen.insert(key, now);
    }
    // Without a start the duration is -1, which is never slow and leaves durationMs out.
    const qint64 duration = start ? start->msecsTo(now) : -1;
    const bool slow = duration >= slowThreshold().count();
    if (!alwaysLog && (eventWasCancelled || !(slow || bounced)))
        return;

    QJsonObject record{{QStringLiteral("name"), name}, {QStringLiteral("date"), now.toString(Qt::ISODateWithMs)}};
    if (duration >= 0)
        record.insert(QStringLiteral("durationMs"), duration);
    if (!context.isEmpty())
        record.insert(QStringLiteral("context"), context);
    if (!extraInfo.isEmpty())
        record.insert(QStringLiteral("extraInfo"), extraInfo);
    if (bounced)
        record.insert(QStringLiteral("bounce"), true);
    if (eventWasCancelled)
        record.insert(QStringLiteral("cancelled"), true);

    if (s.sink) {
        // The sink runs with the mutex held, so it must not log events or replace the sink itself.
        s.sink(record);
        return;
    }
    QFile file(QDir(Platform::Paths::vantryStateDir()).filePath(QStringLiteral("performance.jsonl")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace VantryDatabase
