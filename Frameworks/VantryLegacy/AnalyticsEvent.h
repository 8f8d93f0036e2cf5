#pragma once

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QVariantMap>

namespace VantryLegacy {

// How often an event of a kind is kept: every time, or a sample of them. Critical events are
// always kept whatever their frequency.
enum class SamplingFrequency {
    always,
    medium,
    low,
};

// Marks on a usage event. critical: never sampled away. sensitive: its attribute values may hold
// the user's own data and are never written in the clear.
enum class AnalyticsFlag {
    critical = 0x1,
    sensitive = 0x2,
};
Q_DECLARE_FLAGS(AnalyticsFlags, AnalyticsFlag)

// A value an attribute may carry: text, Bool, integer or Double (lists and dictionaries of those
// are written as JSON too).
using JSONValueConvertible = QVariant;

// One usage event as the caller handed it over.
struct AnalyticsEvent {
    QString name;
    QVariantMap attributes;
    SamplingFrequency samplingFrequency = SamplingFrequency::always;
    AnalyticsFlags flags;
    QDateTime time;

    bool isCritical() const { return flags.testFlag(AnalyticsFlag::critical); }
    bool isSensitive() const { return flags.testFlag(AnalyticsFlag::sensitive); }
};

} // namespace VantryLegacy

Q_DECLARE_OPERATORS_FOR_FLAGS(VantryLegacy::AnalyticsFlags)
