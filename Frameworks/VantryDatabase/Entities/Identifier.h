#pragma once

#include <QHash>
#include <QString>

#include <compare>
#include <cstddef>
#include <functional>

namespace VantryDatabase {

// A typed row identifier: an Identifier<Project> cannot be passed where an Identifier<Filter>
// is expected, although both are 64-bit row ids underneath.
template <class Entity>
struct Identifier {
    qint64 rawValue = 0;

    constexpr Identifier() = default;
    constexpr explicit Identifier(qint64 value) : rawValue(value) { }

    constexpr auto operator<=>(const Identifier &) const = default;
    QString toString() const { return QString::number(rawValue); }
};

template <class Entity>
size_t qHash(Identifier<Entity> id, size_t seed = 0) noexcept
{
    return ::qHash(id.rawValue, seed);
}

} // namespace VantryDatabase

template <class Entity>
struct std::hash<VantryDatabase::Identifier<Entity>> {
    size_t operator()(VantryDatabase::Identifier<Entity> id) const noexcept { return std::hash<qint64>()(id.rawValue); }
};
