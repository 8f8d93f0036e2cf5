#pragma once

#include <QJsonValue>
#include <QVariant>

#include <optional>

namespace Platform {

// The values a preference can hold and their form in a domain file. Every kind reads back as the
// kind that was written:
//   bool        true / false                    integer  3 (whole JSON number, 64-bit exact)
//   string      "3"                             real     {"$real": 3} ("nan", "inf", "-inf")
//   date        {"$date": "...T...Z"}           data     {"$data": "<base64>"}
//   array       [ ... ]                         dictionary {"key": ...}, keys beginning with "$"
//                                               written with one more "$" ("$$key")
class PreferenceValue {
public:
    PreferenceValue() = delete;

    enum class Kind { Bool, Integer, Real, String, Date, Data, Array, Dictionary };

    // The canonical form of a value that can be stored: bool, qlonglong, double, QString,
    // QDateTime (UTC), QByteArray, QVariantList, QVariantMap, nested. Other integer and float types,
    // QStringList and QVariantHash are converted; anything else (an invalid date, an unsigned value
    // above the 64-bit signed range, other types) is nothing.
    static std::optional<QVariant> normalized(const QVariant &value);
    // The kind of a canonical value.
    static std::optional<Kind> kind(const QVariant &value);

    static QJsonValue toJson(const QVariant &canonical);
    // Nothing when the JSON is not a form written above.
    static std::optional<QVariant> fromJson(const QJsonValue &json);

    // Equal in kind and value, containers element by element (3 and 3.0 differ; NaN equals NaN).
    static bool same(const QVariant &a, const QVariant &b);
};

} // namespace Platform
