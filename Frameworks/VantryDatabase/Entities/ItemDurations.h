#pragma once

#include <QHash>

#include <optional>
#include <variant>

namespace VantryDatabase {

// Seconds spent per project (or application), with the time spent on nothing and the total
// they were taken from.
class ItemDurations {
public:
    // One key of the table: an entity identifier, or one of the two payload-free cases.
    class Item {
    public:
        enum class Kind { Entity, Other, Unassigned };
        static Item entity(qint64 id) { return Item(Kind::Entity, id); }
        static Item other() { return Item(Kind::Other, 0); }
        static Item unassigned() { return Item(Kind::Unassigned, 0); }

        Kind kind() const { return m_kind; }
        // The identifier for Kind::Entity, else nothing.
        std::optional<qint64> identifier() const { return m_kind == Kind::Entity ? std::optional<qint64>(m_id) : std::nullopt; }
        bool operator==(const Item &other) const { return m_kind == other.m_kind && m_id == other.m_id; }

    private:
        Item(Kind kind, qint64 id) : m_kind(kind), m_id(id) { }
        Kind m_kind;
        qint64 m_id;
    };

    ItemDurations() = default;
    ItemDurations(QHash<qint64, double> concreteTimes, double totalTime, std::optional<double> unassignedTime);

    const QHash<qint64, double> &concrete() const { return m_concrete; }
    std::optional<double> unassigned() const { return m_unassigned; }
    double totalTime() const { return m_total; }

    // The whole table: every entity, and the unassigned time when there is some.
    QHash<Item, double> items() const;

    bool operator==(const ItemDurations &other) const
    {
        return m_concrete == other.m_concrete && m_unassigned == other.m_unassigned && m_total == other.m_total;
    }

private:
    QHash<qint64, double> m_concrete;
    std::optional<double> m_unassigned;
    double m_total = 0;
};

size_t qHash(const ItemDurations::Item &item, size_t seed = 0) noexcept;

} // namespace VantryDatabase
