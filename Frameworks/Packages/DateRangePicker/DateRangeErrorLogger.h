#pragma once

#include <QString>

#include <functional>

namespace DateRangePicker {

// Where the picker reports a date range it could not use (a stored range that does not read
// back); the range is replaced by today either way. By default nobody listens.
class DateRangeErrorLogger {
public:
    DateRangeErrorLogger() = delete;

    using Logger = std::function<void(const QString &message)>;
    // The process-wide logger; an empty one stops the reports.
    static void setGlobalErrorLogger(Logger logger);
    static void logError(const QString &message);
};

} // namespace DateRangePicker
