/*
 * Brings variants into a small set of canonical types and carries those to JSON and back without
 * losing their kind. normalized() does the conversion and refuses what cannot be stored; kind()
 * and toJson() recognise just the types it yields, so it has to come first. Kinds that plain JSON
 * cannot tell apart are written as a one-key object whose key begins with "$", and fromJson()
 * undoes this. A refusal anywhere inside a container refuses the whole value.
 */
#include "Platform/Foundation/PreferenceValue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace Platform {

namespace {

// Nesting limit for normalizedAt() and fromJsonAt(), which count the outermost value as 0: a
// number inside 64 nested lists sits at depth 64 and passes, one more list makes it 65 and the
// whole value is refused. toJson() and same() recurse without counting, so they depend on input
// that has passed this limit.
constexpr int kMaxDepth = 64;

const QString kReal = QStringLiteral("$real");
const QString kDate = QStringLiteral("$date");
const QString kData = QStringLiteral("$data");

std::optional<QVariant> normalizedAt(const QVariant &value, int depth)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        return QVariant(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const qulonglong v = value.toULongLong();
        // The first value refused is 2^63 = 9223372036854775808, which the cast below would turn
        // negative.
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(qlonglong(v));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Widening keeps the float's exact value, so 0.1f becomes 0.10000000149011612 and not 0.1.
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return value;
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return std::nullopt;
        // Keeps the instant and drops the zone: 10:00 at +02:00 becomes 08:00 UTC.
        return QVariant(date.toUTC());
    }
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &s : value.toStringList())
            list.append(s);
        return QVariant(list);
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &item : value.toList()) {
            auto n = normalizedAt(item, depth + 1);
            if (!n)
                return std::nullopt;
            list.append(*n);
        }
        return QVariant(list);
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap in = value.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            auto n = normalizedAt(it.value(), depth + 1);
            if (!n)
                return std::nullopt;
            map.insert(it.key(), *n);
        }
        return QVariant(map);
    }
    case QMetaType::QVariantHash: {
        // The hash's arbitrary order becomes the map's key order, which same() needs to walk two
        // maps side by side.
        QVariantMap map;
        const QVariantHash in = value.toHash();
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            auto n = normalizedAt(it.value(), depth + 1);
            if (!n)
                return std::nullopt;
            map.insert(it.key(), *n);
        }
        return QVariant(map);
    }
    // An invalid QVariant ends here too, so a list that holds one is refused.
    default:
        return std::nullopt;
    }
}

// Keeps user keys apart from tags: "$real" is written as "$$real" and "$$a" as "$$$a". Without
// this, a dictionary whose one key is "$real" would read back as a real. fromJsonAt() takes the
// extra "$" off again.
QString escapedKey(const QString &key)
{
    return key.startsWith(u'$') ? QLatin1Char('$') + key : key;
}

// JSON numbers cannot express NaN or the infinities, so these travel as strings inside the tag.
QJsonValue realToJson(double v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return v;
}

std::optional<QVariant> realFromJson(const QJsonValue &json)
{
    // Whole numbers count as doubles here, so a tagged 3 comes back as the real 3.0.
    if (json.isDouble())
        return QVariant(json.toDouble());
    // A payload that is neither a number nor a string matches none of the three names and is
    // refused.
    const QString s = json.toString();
    if (s == QLatin1String("nan"))
        return QVariant(std::numeric_limits<double>::quiet_NaN());
    if (s == QLatin1String("inf"))
        return QVariant(std::numeric_limits<double>::infinity());
    if (s == QLatin1String("-inf"))
        return QVariant(-std::numeric_limits<double>::infinity());
    return std::nullopt;
}

std::optional<QVariant> fromJsonAt(const QJsonValue &json, int depth)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    switch (json.type()) {
    case QJsonValue::Bool:
        return QVariant(json.toBool());
    case QJsonValue::String:
        return QVariant(json.toString());
    case QJsonValue::Double: {
        // The parser keeps whole numbers that fit in 64 bits as integers; other numbers are
        // reals typed in by hand.
        const QVariant v = json.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return QVariant(v.toLongLong());
        return QVariant(json.toDouble());
    }
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &item : json.toArray()) {
            auto v = fromJsonAt(item, depth + 1);
            if (!v)
                return std::nullopt;
            list.append(*v);
        }
        return QVariant(list);
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        // A tag counts only when it is the sole key. An object with "$real" and "a" goes on to the
        // dictionary loop, which refuses the unescaped "$real".
        if (object.size() == 1) {
            const QString tag = object.begin().key();
            const QJsonValue inner = object.begin().value();
            if (tag == kReal)
                return realFromJson(inner);
            if (tag == kDate) {
                const QDateTime date = QDateTime::fromString(inner.toString(), Qt::ISODateWithMs);
                if (!inner.isString() || !date.isValid())
                    return std::nullopt;
                return QVariant(date.toUTC());
            }
            if (tag == kData) {
                if (!inner.isString())
                    return std::nullopt;
                // Strict decoding: by default Qt skips characters outside the alphabet, and
                // damaged text would then yield wrong bytes instead of a refusal.
                const auto decoded = QByteArray::fromBase64Encoding(inner.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    return std::nullopt;
                return QVariant(*decoded);
            }
        }
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it) {
            QString key = it.key();
            // The doubled form has to be tested first, since it also begins with a single "$". As
            // unescaped "$" keys are refused, two different JSON keys cannot end up as the same
            // map key.
            if (key.startsWith(QLatin1String("$$")))
                key.remove(0, 1);
            else if (key.startsWith(u'$'))
                return std::nullopt; // an unknown tag, or a key we would have escaped
            auto v = fromJsonAt(it.value(), depth + 1);
            if (!v)
                return std::nullopt;
            map.insert(key, *v);
        }
        return QVariant(map);
    }
    // JSON null has no matching kind, so a single null refuses everything around it.
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QVariant> PreferenceValue::normalized(const QVariant &value)
{
    return normalizedAt(value, 0);
}

// Looks at the exact type without converting: a plain int has no kind until normalized() has made
// it a qlonglong.
std::optional<PreferenceValue::Kind> PreferenceValue::kind(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Kind::Bool;
    case QMetaType::LongLong:
        return Kind::Integer;
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QDateTime:
        return Kind::Date;
    case QMetaType::QByteArray:
        return Kind::Data;
    case QMetaType::QVariantList:
        return Kind::Array;
    case QMetaType::QVariantMap:
        return Kind::Dictionary;
    default:
        return std::nullopt;
    }
}

// Expects a canonical value. For other types the result is Undefined, which QJsonObject::insert()
// treats as removing the key and QJsonArray stores as null, so an unnormalized item inside a
// container does not survive.
QJsonValue PreferenceValue::toJson(const QVariant &canonical)
{
    switch (canonical.typeId()) {
    case QMetaType::Bool:
        return canonical.toBool();
    case QMetaType::LongLong:
        return qint64(canonical.toLongLong());
    case QMetaType::Double:
        // Without the tag, 3.0 would be written as 3 and read back as an integer.
        return QJsonObject{{kReal, realToJson(canonical.toDouble())}};
    case QMetaType::QString:
        return canonical.toString();
    case QMetaType::QDateTime:
        return QJsonObject{{kDate, canonical.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    case QMetaType::QByteArray:
        return QJsonObject{{kData, QString::fromLatin1(canonical.toByteArray().toBase64())}};
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &item : canonical.toList())
            array.append(toJson(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = canonical.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(escapedKey(it.key()), toJson(it.value()));
        return object;
    }
    default:
        return QJsonValue(QJsonValue::Undefined);
    }
}

std::optional<QVariant> PreferenceValue::fromJson(const QJsonValue &json)
{
    return fromJsonAt(json, 0);
}

bool PreferenceValue::same(const QVariant &a, const QVariant &b)
{
    // Comes first because QVariant's own == converts between numeric types and would call 3 and
    // 3.0 equal.
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // NaN is unequal to itself, so without the second test a value holding NaN would differ
        // from its own copy.
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    // Comparing the lists with == would apply QVariant's rules to the items and lose both the kind
    // check and the NaN rule.
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!same(x.at(i), y.at(i)))
                return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.size() != y.size())
            return false;
        // Equal sizes keep jt from running past its end, and both maps are sorted by key, so equal
        // maps line up entry by entry.
        for (auto it = x.cbegin(), jt = y.cbegin(); it != x.cend(); ++it, ++jt)
            if (it.key() != jt.key() || !same(it.value(), jt.value()))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

} // namespace Platform
