#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace VantryDatabase {

// Each concrete enumeration used with ExtendableStringEnum specialises this with its cases and
// their raw texts, in declaration order.
template <class Concrete>
struct StringEnumTraits;

// A value that is either a known case of Concrete or a raw text that this version does not
// recognise (written by a newer version or another client). Stored and compared by raw text,
// so an unknown value survives a round trip unchanged.
template <class Concrete>
class ExtendableStringEnum {
public:
    ExtendableStringEnum(Concrete known) : m_raw(rawValueOf(known)) { }
    explicit ExtendableStringEnum(QString rawValue) : m_raw(std::move(rawValue)) { }

    QString rawValue() const { return m_raw; }
    std::optional<Concrete> known() const
    {
        for (const auto &[value, raw] : StringEnumTraits<Concrete>::cases()) {
            if (m_raw == QLatin1String(raw))
                return value;
        }
        return std::nullopt;
    }
    bool isKnown() const { return known().has_value(); }

    bool operator==(const ExtendableStringEnum &other) const { return m_raw == other.m_raw; }
    bool operator==(Concrete other) const { return m_raw == rawValueOf(other); }

    static QString rawValueOf(Concrete value)
    {
        for (const auto &[known, raw] : StringEnumTraits<Concrete>::cases()) {
            if (known == value)
                return QString::fromLatin1(raw);
        }
        return {};
    }

private:
    QString m_raw;
};

template <class Concrete>
size_t qHash(const ExtendableStringEnum<Concrete> &value, size_t seed = 0) noexcept
{
    return ::qHash(value.rawValue(), seed);
}

} // namespace VantryDatabase
