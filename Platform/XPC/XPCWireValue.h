#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace Platform {

// Records cross the session bus as a{sv}: a dictionary whose entry "class" names the record's
// class and whose other entries are its coding keys. These helpers turn the bus's containers back
// into plain Qt values and keep out of a record what the bus cannot carry.
class XPCWireValue {
public:
    XPCWireValue() = delete;

    // The key of the class name in every record.
    static QString classKey() { return QStringLiteral("class"); }
    static QString recordClass(const QVariantMap &record) { return record.value(classKey()).toString(); }

    // Unwraps QDBusVariant and QDBusArgument so readers see maps, lists, strings and numbers.
    static QVariant plain(const QVariant &value);
    // A dictionary from the bus; nullopt when the value is not one.
    static std::optional<QVariantMap> record(const QVariant &value);
    // The record without values the bus cannot marshal (invalid values, and types other than
    // texts, booleans, integers, reals, bytes, lists and dictionaries of those). Marshalling one of
    // them would fail the whole message.
    static QVariantMap sendable(const QVariantMap &record);
};

} // namespace Platform
