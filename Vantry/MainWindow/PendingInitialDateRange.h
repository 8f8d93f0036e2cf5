#pragma once

#include <QtGlobal>

#include <optional>

// The range the next main window starts on, left by links that open a recap or today's view.
// Once set it stays, with the last value written, for the rest of the process. Main thread only.
class PendingInitialDateRange {
public:
    struct Value {
        quint64 unit = 0;  // a calendar unit's raw value (16 is a day)
        qint64 offset = 0; // periods from the current one
        friend bool operator==(const Value &, const Value &) = default;
    };

    PendingInitialDateRange() = delete;

    static std::optional<Value> value();
    static void set(quint64 unit, qint64 offset);
    // Tests start each case from a fresh process state.
    static void resetForTesting();
};
