#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <optional>
#include <utility>

// A set of view edges. Bits above bottom are kept as given; the pinning helper ignores them.
struct EdgeMask {
    qint64 rawValue = 0;

    constexpr EdgeMask() = default;
    constexpr explicit EdgeMask(qint64 raw) : rawValue(raw) { }
    constexpr EdgeMask(std::initializer_list<EdgeMask> members)
    {
        for (EdgeMask m : members)
            rawValue |= m.rawValue;
    }

    static constexpr EdgeMask leading() { return EdgeMask(1); }
    static constexpr EdgeMask trailing() { return EdgeMask(2); }
    static constexpr EdgeMask top() { return EdgeMask(4); }
    static constexpr EdgeMask bottom() { return EdgeMask(8); }
    static constexpr EdgeMask all() { return EdgeMask(15); }

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool contains(EdgeMask m) const { return (rawValue & m.rawValue) == m.rawValue; }
    constexpr bool isSuperset(EdgeMask m) const { return contains(m); }
    constexpr bool isSubset(EdgeMask o) const { return (rawValue & ~o.rawValue) == 0; }
    constexpr bool isDisjoint(EdgeMask o) const { return (rawValue & o.rawValue) == 0; }
    constexpr EdgeMask unite(EdgeMask o) const { return EdgeMask(rawValue | o.rawValue); }
    constexpr EdgeMask intersect(EdgeMask o) const { return EdgeMask(rawValue & o.rawValue); }
    constexpr EdgeMask symmetricDifference(EdgeMask o) const { return EdgeMask(rawValue ^ o.rawValue); }
    constexpr EdgeMask subtracting(EdgeMask o) const { return EdgeMask(rawValue & ~o.rawValue); }

    // Whether any bit of m was missing; m itself is handed back either way.
    std::pair<bool, EdgeMask> insert(EdgeMask m)
    {
        const bool missing = !contains(m);
        rawValue |= m.rawValue;
        return {missing, m};
    }
    // Clears m's bits; the bits that were set, or nothing.
    std::optional<EdgeMask> remove(EdgeMask m)
    {
        const qint64 was = rawValue & m.rawValue;
        rawValue &= ~m.rawValue;
        return was ? std::optional<EdgeMask>(EdgeMask(was)) : std::nullopt;
    }
    // Sets m's bits; the bits that were already set, or nothing.
    std::optional<EdgeMask> update(EdgeMask m)
    {
        const qint64 was = rawValue & m.rawValue;
        rawValue |= m.rawValue;
        return was ? std::optional<EdgeMask>(EdgeMask(was)) : std::nullopt;
    }

    friend constexpr bool operator==(EdgeMask a, EdgeMask b) { return a.rawValue == b.rawValue; }
};
