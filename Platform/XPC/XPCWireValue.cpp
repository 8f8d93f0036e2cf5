#include "Platform/XPC/XPCWireValue.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QStringList>

namespace Platform {

namespace {

std::optional<QVariant> sendableValue(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
        return value;
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &item : value.toList())
            if (auto kept = sendableValue(item))
                list.append(*kept);
        return list;
    }
    case QMetaType::QVariantMap:
        return XPCWireValue::sendable(value.toMap());
    default:
        return std::nullopt;
    }
}

} // namespace

QVariant XPCWireValue::plain(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(qvariant_cast<QDBusVariant>(value).variant());
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(value);
        switch (arg.currentType()) {
        case QDBusArgument::MapType: {
            QVariantMap map;
            arg.beginMap();
            while (!arg.atEnd()) {
                arg.beginMapEntry();
                const QVariant key = arg.asVariant();
                const QVariant inner = arg.asVariant();
                arg.endMapEntry();
                map.insert(plain(key).toString(), plain(inner));
            }
            arg.endMap();
            return map;
        }
        case QDBusArgument::ArrayType: {
            QVariantList list;
            arg.beginArray();
            while (!arg.atEnd())
                list.append(plain(arg.asVariant()));
            arg.endArray();
            return list;
        }
        case QDBusArgument::StructureType: {
            QVariantList fields;
            arg.beginStructure();
            while (!arg.atEnd())
                fields.append(plain(arg.asVariant()));
            arg.endStructure();
            return fields;
        }
        default: {
            const QVariant inner = arg.asVariant();
            if (inner.userType() == qMetaTypeId<QDBusArgument>())
                return {};
            return plain(inner);
        }
        }
    }
    if (value.userType() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            *it = plain(*it);
        return map;
    }
    if (value.userType() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (auto &v : list)
            v = plain(v);
        return list;
    }
    return value;
}

std::optional<QVariantMap> XPCWireValue::record(const QVariant &value)
{
    const QVariant unwrapped = plain(value);
    if (unwrapped.userType() != QMetaType::QVariantMap)
        return std::nullopt;
    return unwrapped.toMap();
}

QVariantMap XPCWireValue::sendable(const QVariantMap &record)
{
    QVariantMap out;
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        if (auto kept = sendableValue(it.value()))
            out.insert(it.key(), *kept);
    return out;
}

} // namespace Platform
