#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace VantryDatabase {

// Conversions between model values and what the columns store: instants as integer
// milliseconds since the Unix epoch (UTC), objects as compact JSON text, lists of texts as a
// JSON array (absent when empty).
class ColumnCodec {
public:
    static qint64 toMs(const QDateTime &instant) { return instant.toMSecsSinceEpoch(); }
    static QDateTime fromMs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }
    static QVariant optionalMs(const std::optional<QDateTime> &instant);
    static std::optional<QDateTime> optionalDate(const std::optional<qint64> &ms);

    static QVariant jsonText(const QJsonObject &object);
    static QJsonObject jsonObject(const QString &text);

    static QVariant stringList(const QStringList &list);
    static QStringList stringList(const QString &text);

    static QVariant optionalString(const std::optional<QString> &value);
    template <class Id>
    static QVariant optionalId(const std::optional<Id> &id)
    {
        return id ? QVariant(qint64(id->rawValue)) : QVariant();
    }
};

} // namespace VantryDatabase
