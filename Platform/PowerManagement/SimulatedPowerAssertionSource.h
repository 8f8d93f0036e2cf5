#pragma once

#include "Platform/PowerManagement/PowerAssertionSource.h"

#include <QByteArray>
#include <QMutex>

namespace Platform {

// Answers what a test gave it: assertion dictionaries set in code or read from a JSON fixture,
// or a failure. Counts the requests. Safe from any thread.
//
// Fixture form:
//   { "assertionsByProcess": { "4242": [ { "AssertType": "PreventUserIdleSystemSleep",
//       "AssertLevel": 255, "AssertStartWhen": "2026-01-05T08:30:00Z",
//       "ResourcesUsed": ["audio-in"], "AssertionOnBehalfOfPID": 500 } ] } }
//   { "fails": true }                        the system cannot be asked
// Whole numbers become integers and other numbers reals; a string under "AssertStartWhen" that
// reads as an ISO 8601 date becomes a date; every other value keeps its JSON kind, so a fixture
// can also hold values of the wrong kind. A fixture of another shape (a key that is no process id,
// a process without an array, an assertion that is no object) cannot be loaded.
class SimulatedPowerAssertionSource : public PowerAssertionSource {
public:
    SimulatedPowerAssertionSource();
    explicit SimulatedPowerAssertionSource(AssertionDictionariesByProcess dictionaries);

    std::optional<AssertionDictionariesByProcess> copyAssertionDictionariesByProcess() override;

    void setDictionaries(AssertionDictionariesByProcess dictionaries);
    void setAssertions(const PowerAssertionsByProcess &assertions);
    // Adds one assertion dictionary to a process.
    void add(qint64 pid, const QVariantMap &dictionary);
    void add(const PowerAssertion &assertion);
    void clear();
    // While failing, every request answers nothing.
    void setFailing(bool failing);

    // Answers whether the fixture could be loaded; when not, the source fails until changed.
    bool loadFixture(const QString &path);
    bool loadFixtureData(const QByteArray &json);
    // Nothing when the fixture cannot be read; else what the source answers with it (itself
    // nothing for a failure fixture).
    static std::optional<std::optional<AssertionDictionariesByProcess>> parseFixture(const QByteArray &json);

    int requestCount() const;

private:
    mutable QMutex m_mutex;
    std::optional<AssertionDictionariesByProcess> m_dictionaries;
    int m_requests = 0;
};

} // namespace Platform
