#pragma once

#include "Platform/PowerManagement/PowerAssertion.h"

#include <QVariant>

#include <optional>

namespace Platform {

// Where the power-management assertions of all processes come from. Every call reads the system
// afresh. Answers nothing when the system could not be asked at all; an empty map means it was
// asked and nobody holds an assertion. Safe to call from any thread; a call takes bounded time.
class PowerAssertionSource {
public:
    virtual ~PowerAssertionSource() = default;

    // The raw form: per process, its assertion dictionaries with the keys of PowerAssertion.
    virtual std::optional<AssertionDictionariesByProcess> copyAssertionDictionariesByProcess() = 0;

    // The same assertions with typed fields.
    std::optional<PowerAssertionsByProcess> copyAssertionsByProcess();

    static PowerAssertionsByProcess typed(const AssertionDictionariesByProcess &dictionaries);

    // A readable text of the raw form, in the manner of a property list: nested braces and
    // parentheses, keys in order, strings quoted where needed, dates as "2026-01-05 09:00:00 +0000".
    static QString describe(const AssertionDictionariesByProcess &dictionaries);
    static QString describeValue(const QVariant &value);

    // The process's source: the Linux backend unless a test installed another.
    static PowerAssertionSource &shared();
    // Installs source as the shared one (nullptr restores the Linux backend). Not owned.
    static void setShared(PowerAssertionSource *source);
};

} // namespace Platform
