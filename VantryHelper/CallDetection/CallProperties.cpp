/*
 * Measures a call's duration and converts its record to and from JSON, with dates held as seconds
 * from a fixed UTC reference. Writer and reader share the same pair of date conversions, and the
 * nested metadata is handled by CallMetadata.
 */
#include "VantryHelper/CallDetection/CallProperties.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
// The reference is fixed in UTC, so the stored numbers do not depend on the machine's time zone.
const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}
} // namespace

double CallProperties::durationSeconds() const
{
    // Negative when lastSeen lies before startedAt, and 0 when either date is invalid, since
    // msecsTo() then returns 0.
    return double(startedAt.msecsTo(lastSeen)) / 1000.0;
}

double CallProperties::secondsSinceReferenceDate(const QDateTime &date)
{
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime CallProperties::dateFromSecondsSinceReferenceDate(double seconds)
{
    // Rounding recovers the whole millisecond when the multiplication lands just beside it: 60.25
    // becomes 60250 ms, or 00:01:00.250 on the reference day. The result is in UTC.
    return referenceDate().addMSecs(std::llround(seconds * 1000.0));
}

QByteArray CallProperties::toJsonData() const
{
    QJsonObject json;
    json.insert(QStringLiteral("startedAt"), secondsSinceReferenceDate(startedAt));
    json.insert(QStringLiteral("lastSeen"), secondsSinceReferenceDate(lastSeen));
    json.insert(QStringLiteral("metadata"), metadata.toJson());
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

std::optional<CallProperties> CallProperties::fromJsonData(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject json = document.object();
    const QJsonValue started = json.value(QStringLiteral("startedAt"));
    const QJsonValue lastSeen = json.value(QStringLiteral("lastSeen"));
    const QJsonValue metadata = json.value(QStringLiteral("metadata"));
    if (!started.isDouble() || !lastSeen.isDouble() || !metadata.isObject())
        return std::nullopt;
    // Infinity and NaN are turned away before the conversion because llround() has no meaningful
    // result for them.
    if (!std::isfinite(started.toDouble()) || !std::isfinite(lastSeen.toDouble()))
        return std::nullopt;
    // Unreadable metadata voids the whole record, so a caller never receives dates without their
    // metadata.
    std::optional<CallMetadata> decoded = CallMetadata::fromJson(metadata.toObject());
    if (!decoded)
        return std::nullopt;
    CallProperties properties;
    properties.startedAt = dateFromSecondsSinceReferenceDate(started.toDouble());
    properties.lastSeen = dateFromSecondsSinceReferenceDate(lastSeen.toDouble());
    properties.metadata = *decoded;
    return properties;
}
