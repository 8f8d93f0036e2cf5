/*
 * Turns a timed event into a call to an installed recorder or a line of JSON in the performance
 * file. logEvent fills a PerformanceRecord, updates the burst table for the event's name and
 * context, and then either hands the record to the recorder or applies the duration filter and
 * appends the line. The table, the recorder and the file live in one process-wide State, whose
 * mutex logEvent holds while it works on them.
 */
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"

#include "Platform/Foundation/JsonLinesFile.h"
#include "Platform/Foundation/Bundle.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>

#include <map>

Q_LOGGING_CATEGORY(lcPerformance, "vantry.performance")

namespace VantryDatabase {

namespace {

using namespace std::chrono_literals;

// last is the time of the latest event, not of the first, so a burst goes on for as long as each
// gap stays short.
struct Burst {
    Platform::Milliseconds last{0};
    int count = 0;
};

struct State {
    QMutex mutex;
    PerformanceLogger::Recorder recorder;
    std::map<std::pair<QString, QString>, Burst> bursts;
    Platform::JsonLinesFile file{QStringLiteral("performance.jsonl")};
};

State &state()
{
    // Allocated once and never deleted, so an event logged while static objects are being
    // destroyed still finds a live mutex and file.
    static State *instance = new State;
    return *instance;
}

} // namespace

Platform::Milliseconds PerformanceLogger::minimumDuration()
{
    return 16ms; // one frame: anything quicker is not worth a line
}

Platform::Milliseconds PerformanceLogger::bounceInterval()
{
    return 500ms;
}

void PerformanceLogger::logEvent(const QString &name, std::optional<Platform::Milliseconds> start, const QVariantMap &extraInfo,
                                 const QString &context, bool detectBounces, bool alwaysLog, bool eventWasCancelled)
{
    const Platform::Milliseconds end = now();
    PerformanceRecord record;
    record.name = name;
    record.context = context;
    record.extraInfo = extraInfo;
    if (start)
        record.duration = std::max(Platform::Milliseconds(0), end - *start);
    record.cancelled = eventWasCancelled;
    record.alwaysLog = alwaysLog;
    record.time = Platform::Scheduler::shared().now().toUTC();

    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (detectBounces) {
        auto [it, inserted] = s.bursts.try_emplace({name, context});
        Burst &burst = it->second;
        // Events at 1000, 1300 and 1700 ms give counts 0, 1 and 2; one at 2200 ms comes exactly
        // 500 ms later, which is no bounce, and sets the count back to 0.
        if (!inserted && end - burst.last < bounceInterval()) {
            ++burst.count;
            record.bounce = true;
            record.bounceCount = burst.count;
        } else {
            burst.count = 0;
        }
        burst.last = end;
    }

    if (s.recorder) {
        // The recorder is copied and the lock released before the call, because QMutex is not
        // recursive: a recorder that logs an event itself would otherwise deadlock.
        const Recorder recorder = s.recorder;
        lock.unlock();
        recorder(record);
        return;
    }

    // A 15 ms event is dropped and a 16 ms one is written. The burst table is already updated
    // here, so a dropped event still counts as the predecessor of the next.
    if (record.duration && *record.duration < minimumDuration() && !alwaysLog && !record.bounce && !eventWasCancelled)
        return;

    QJsonObject line;
    line.insert(QStringLiteral("time"), record.time.toString(Qt::ISODateWithMs));
    line.insert(QStringLiteral("name"), name);
    line.insert(QStringLiteral("process"), Platform::Bundle::main().name());
    if (!context.isEmpty())
        line.insert(QStringLiteral("context"), context);
    if (record.duration)
        line.insert(QStringLiteral("durationMs"), qint64(record.duration->count()));
    if (!extraInfo.isEmpty())
        line.insert(QStringLiteral("extraInfo"), QJsonObject::fromVariantMap(extraInfo));
    if (record.bounce) {
        line.insert(QStringLiteral("bounce"), true);
        line.insert(QStringLiteral("bounceCount"), record.bounceCount);
    }
    if (eventWasCancelled)
        line.insert(QStringLiteral("cancelled"), true);
    if (!s.file.append(line))
        qCWarning(lcPerformance) << "Could not record the performance event" << name;
}

void PerformanceLogger::setRecorderForTesting(Recorder recorder)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.recorder = std::move(recorder);
}

void PerformanceLogger::setMaximumFileSizeForTesting(qint64 bytes)
{
    state().file.setMaximumBytes(bytes);
}

QString PerformanceLogger::recordsFilePath()
{
    return state().file.filePath();
}

} // namespace VantryDatabase
