#pragma once

#include "Frameworks/VantryDatabase/Store/PerformanceRecord.h"

#include "Platform/Foundation/Scheduler.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace VantryDatabase {

// Timings of the programs' own work, one JSON line each in $XDG_STATE_HOME/Vantry/performance.jsonl
// (bounded, rotated to performance.1.jsonl):
//   {"time", "name", "process", "context"?, "durationMs"?, "extraInfo"?, "bounce"?, "bounceCount"?,
//    "cancelled"?}
// Durations come from the monotonic clock of the shared Scheduler, so a FakeScheduler drives them
// in tests. A timed event shorter than minimumDuration() is not written unless alwaysLog is set,
// it bounced or it was cancelled; events without a duration are always written. Callable from any
// thread.
class PerformanceLogger {
public:
    PerformanceLogger() = delete;

    using Recorder = std::function<void(const PerformanceRecord &)>;

    // A moment on the clock that durations are measured on.
    static Platform::Milliseconds now() { return Platform::Scheduler::shared().uptime(); }

    // Records an event named name. With start, its duration is the time from start to now.
    // detectBounces marks the event when the same name and context came less than bounceInterval()
    // before.
    static void logEvent(const QString &name, std::optional<Platform::Milliseconds> start = std::nullopt, const QVariantMap &extraInfo = {},
                         const QString &context = {}, bool detectBounces = false, bool alwaysLog = false, bool eventWasCancelled = false);

    // Runs work once, records how long it took under name and hands back its result. cancelable,
    // when given, is asked after the work whether it was cancelled.
    template <typename Work>
    static auto logEvent(const QString &name, const QVariantMap &extraInfo, const QString &context, bool detectBounces, bool alwaysLog,
                         const std::function<bool()> &cancelable, Work &&work) -> std::invoke_result_t<Work &>
    {
        const Platform::Milliseconds start = now();
        if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
            std::invoke(work);
            logEvent(name, start, extraInfo, context, detectBounces, alwaysLog, cancelable && cancelable());
        } else {
            auto result = std::invoke(work);
            logEvent(name, start, extraInfo, context, detectBounces, alwaysLog, cancelable && cancelable());
            return result;
        }
    }

    static Platform::Milliseconds minimumDuration();
    static Platform::Milliseconds bounceInterval();

    // Test seams. While a recorder is set, every event goes to it instead of the file (before the
    // minimum-duration rule, so tests see every call). An empty recorder restores writing.
    static void setRecorderForTesting(Recorder recorder);
    static void setMaximumFileSizeForTesting(qint64 bytes);
    static QString recordsFilePath();
};

} // namespace VantryDatabase
