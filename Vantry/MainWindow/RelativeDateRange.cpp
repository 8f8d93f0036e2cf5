/*
 * Turns a relative range into compact JSON and back. Decoding refuses a wrong kind, an unknown
 * unit or a missing number, but lets the hour shift be absent, so what encode() writes for a known
 * unit decodes to an equal value.
 */
#include "Vantry/MainWindow/RelativeDateRange.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

bool RelativeDateRange::isKnownUnit(quint64 unit)
{
    return unit == dayUnit || unit == weekUnit || unit == monthUnit || unit == yearUnit;
}

QByteArray RelativeDateRange::encode() const
{
    const QJsonObject object{{QStringLiteral("kind"), QStringLiteral("relative")},
                             {QStringLiteral("offset"), offset},
                             {QStringLiteral("unit"), qint64(unit)},
                             {QStringLiteral("hourShift"), hourShift}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<RelativeDateRange> RelativeDateRange::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("kind")).toString() != u"relative")
        return std::nullopt;
    const QJsonValue offset = object.value(QStringLiteral("offset"));
    const QJsonValue unit = object.value(QStringLiteral("unit"));
    const QJsonValue hourShift = object.value(QStringLiteral("hourShift"));
    if (!offset.isDouble() || !unit.isDouble())
        return std::nullopt;
    // A unit that is no whole number, such as 16.5, reads as -1 and is refused before the cast to
    // unsigned.
    const qint64 rawUnit = unit.toInteger(-1);
    if (rawUnit < 0 || !isKnownUnit(quint64(rawUnit)))
        return std::nullopt;
    // A missing or non-numeric shift reads as 0; the range is checked before the value is narrowed
    // to int.
    const qint64 shift = hourShift.toInteger(0);
    if (shift < std::numeric_limits<int>::min() || shift > std::numeric_limits<int>::max())
        return std::nullopt;
    return RelativeDateRange{offset.toInteger(), quint64(rawUnit), int(shift)};
}
