#pragma once

#include "Platform/Foundation/Scheduler.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace VantryDatabase {

// Records how long slow steps take, as JSON lines in $XDG_STATE_HOME/Vantry/performance.jsonl.
// Only what is worth a look is written: steps of at least slowThreshold(), events repeated
// within bounceInterval() of each other (when bounces are watched), and whatever asks to be
// logged always. Nothing else in the programs depends on what it records.
class PerformanceLogger {
public:
    static std::chrono::milliseconds slowThreshold() { return std::chrono::milliseconds(100); }
    static std::chrono::milliseconds bounceInterval() { return std::chrono::milliseconds(500); }

    // One event; with start, it lasted from start until now.
    static void logEvent(const QString &name, const std::optional<QDateTime> &start = std::nullopt,
                         const QJsonObject &extraInfo = {}, const QString &context = QString(),
                         bool detectBounces = false, bool alwaysLog = false, bool eventWasCancelled = false);

    // Runs work once, records how long it took under name, and answers its result.
    template <class Work>
    static auto logEvent(const QString &name, const QJsonObject &extraInfo, const QString &context, bool detectBounces,
                         bool alwaysLog, Work &&work) -> std::invoke_result_t<Work>
    {
        const QDateTime start = Platform::Scheduler::shared().now();
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            std::forward<Work>(work)();
            logEvent(name, start, extraInfo, context, detectBounces, alwaysLog, false);
        } else {
            auto result = std::forward<Work>(work)();
            logEvent(name, start, extraInfo, context, detectBounces, alwaysLog, false);
            return result;
        }
    }

    // Tests see the records here instead of the file (nullptr restores the file).
    static void setSinkForTesting(std::function<void(const QJsonObject &)> sink);
};

} // namespace VantryDatabase
