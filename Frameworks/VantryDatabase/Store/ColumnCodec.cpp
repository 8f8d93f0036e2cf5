#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace VantryDatabase {

QVariant ColumnCodec::optionalMs(const std::optional<QDateTime> &instant)
{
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
    // The form this code writes, without escapes, is split directly: reading a day of
    // activities decodes thousands of these, and a full JSON parse dominates that.
    if (text.size() >= 2 && text.front() == u'[' && text.back() == u']' && !text.contains(u'\\')) {
        const QStringView inner = QStringView(text).mid(1, text.size() - 2);
        if (inner.isEmpty())
            return {};
        const QList<QStringView> pieces = inner.split(u'"');
        // "a","b" splits into: "", a, ",", b, "" — texts at odd places, commas between them.
        bool wellFormed = pieces.size() >= 3 && pieces.size() % 2 == 1 && pieces.front().isEmpty() && pieces.back().isEmpty();
        for (qsizetype i = 2; wellFormed && i + 1 < pieces.size(); i += 2)
            wellFormed = pieces[i] == u",";
        if (wellFormed) {
            QStringList result;
            result.reserve(pieces.size() / 2);
            for (qsizetype i = 1; i < pieces.size(); i += 2)
                result.append(pieces[i].toString());
            return result;
        }
    }
    QStringList result;
    const auto array = QJsonDocument::fromJson(text.toUtf8()).array();
    result.reserve(array.size());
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
