#pragma once

#include "Frameworks/VantryLegacy/AnalyticsEvent.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace VantryLegacy {

// Usage events of both programs. Each kept event becomes one JSON line in
// $XDG_STATE_HOME/Vantry/usage-events.jsonl (bounded, rotated to usage-events.1.jsonl):
//   {"time": "2026-01-05T09:00:00.000Z", "name": ..., "process": ..., "samplingFrequency":
//    "always"|"medium"|"low", "sampleWeight": 1|10|100, "critical": true?, "sensitive": true?,
//    "attributes": {...}}
// sampleWeight is how many events one kept event stands for. Attribute values of sensitive events
// are replaced by "hmac-sha256:<hex>", keyed with the installation's secret (AnalyticsKeyStore),
// so equal values can still be counted; without a key the values are left out altogether
// ("attributesWithheld": true). A text value longer than maximumAttributeTextLength is cut there
// and ends in "…", a list keeps its first maximumAttributeListLength items, so an event never
// carries a whole document or link of megabytes. Nothing is ever sent anywhere. Callable from any
// thread; nothing depends on an event being kept.
//
// Nothing at all is recorded once the user has switched off sharing usage data
// (CrashReporting::UsageDataSharing). The answer is read when the process logs its first event and
// holds until the program starts again, as the Advanced pane's explainer says.
class AnalyticsWrapper {
public:
    AnalyticsWrapper() = delete;

    using SamplingFrequency = VantryLegacy::SamplingFrequency;
    using Flag = AnalyticsFlag;
    using Flags = AnalyticsFlags;
    using Recorder = std::function<void(const AnalyticsEvent &)>;

    static constexpr qsizetype maximumAttributeTextLength = 1024;
    static constexpr qsizetype maximumAttributeListLength = 100;

    // Kept fractions of non-critical events: medium one in 10, low one in 100.
    static double keptFraction(SamplingFrequency frequency);

    static void logEvent(const QString &name, const QVariantMap &attributes = {},
                         SamplingFrequency samplingFrequency = SamplingFrequency::always, Flags flags = {});
    // The older form: critical or not, always sampled.
    static void logEvent(const QString &name, const QVariantMap &attributes, bool critical);

    // The number callers report in place of a count or duration: rounded to the nearest step of a
    // 1-2-5 scale (…, 0.5, 1, 2, 5, 10, 20, 50, 100, …), "nearest" measured on a logarithmic scale,
    // so the boundaries lie at √2, √10 and √50 times a power of ten (1.41 → 1, 1.42 → 2, 3.16 → 2,
    // 3.17 → 5, 7.07 → 5, 7.08 → 10). The sign is kept; 0, infinities and NaN come back unchanged.
    static double roundNumberToLogScale(double value);

    // Whether this process records usage events: the user's answer as it stood at the first event.
    static bool recordsEvents();

    // Test seam: while set, every event the user lets record goes to recorder with its values
    // capped, before sampling and hashing, instead of the file. An empty recorder restores
    // writing. Either way the user's answer is read again at the next event.
    static void setRecorderForTesting(Recorder recorder);
    // Test seam: makes sampling decisions repeatable.
    static void setSamplingSeedForTesting(quint32 seed);
    // Test seam: the size at which the file is rotated (default 2 MiB).
    static void setMaximumFileSizeForTesting(qint64 bytes);

    static QString eventsFilePath();
};

} // namespace VantryLegacy
