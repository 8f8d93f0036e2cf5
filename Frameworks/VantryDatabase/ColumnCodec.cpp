/*
 * Converts between optional or structured values and what a column stores, with NULL standing for
 * absence. Empty objects and lists are also written as NULL, and empty text reads back as an empty
 * object or list, so the two directions agree. Plain strings differ: there, empty and absent stay
 * distinct.
 */
#include "Frameworks/VantryDatabase/ColumnCodec.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace VantryDatabase {

QVariant ColumnCodec::optionalMs(const std::optional<QDateTime> &instant)
{
    // An invalid date is stored as NULL too, like an absent one.
    return instant && instant->isValid() ? QVariant(toMs(*instant)) : QVariant();
}

std::optional<QDateTime> ColumnCodec::optionalDate(const std::optional<qint64> &ms)
{
    if (!ms)
        return std::nullopt;
    return fromMs(*ms);
}

QVariant ColumnCodec::jsonText(const QJsonObject &object)
{
    if (object.isEmpty())
        return QVariant();
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject ColumnCodec::jsonObject(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Text that is not a JSON object gives an empty object rather than an error.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QVariant ColumnCodec::stringList(const QStringList &list)
{
    if (list.isEmpty())
        return QVariant();
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

QStringList ColumnCodec::stringList(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList result;
    const auto array = QJsonDocument::fromJson(text.toUtf8()).array();
    result.reserve(array.size());
    // An element that is not a string becomes an empty one, so positions are kept: ["a",1] gives
    // "a" and "".
    for (const auto &value : array)
        result.append(value.toString());
    return result;
}

QVariant ColumnCodec::optionalString(const std::optional<QString> &value)
{
    // An empty text is kept as given; only an absent one is stored as NULL.
    return value ? QVariant(*value) : QVariant();
}

} // namespace VantryDatabase
