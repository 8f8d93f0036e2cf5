#pragma once

#include "VantryHelper/CallDetection/CallMetadata.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

// One running call: when it was first and last seen, and what is known of it.
struct CallProperties {
    QDateTime startedAt;
    QDateTime lastSeen;
    CallMetadata metadata;

    // lastSeen − startedAt in seconds.
    double durationSeconds() const;

    // The JSON form that travels inside the call-ended notification: dates as seconds (with
    // fraction) since 2001-01-01 00:00:00 UTC.
    QByteArray toJsonData() const;
    // Nothing when a required key is missing or of the wrong kind.
    static std::optional<CallProperties> fromJsonData(const QByteArray &data);

    static double secondsSinceReferenceDate(const QDateTime &date);
    static QDateTime dateFromSecondsSinceReferenceDate(double seconds);

    bool operator==(const CallProperties &) const = default;
};
