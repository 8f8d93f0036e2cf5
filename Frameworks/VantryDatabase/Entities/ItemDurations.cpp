#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"

namespace VantryDatabase {

ItemDurations::ItemDurations(QHash<qint64, double> concreteTimes, double totalTime, std::optional<double> unassignedTime)
    : m_concrete(std::move(concreteTimes)), m_unassigned(unassignedTime), m_total(totalTime)
{
}

QHash<ItemDurations::Item, double> ItemDurations::items() const
{
    QHash<Item, double> table;
    table.reserve(m_concrete.size() + 1);
    for (auto it = m_concrete.cbegin(); it != m_concrete.cend(); ++it)
        table.insert(Item::entity(it.key()), it.value());
    if (m_unassigned)
        table.insert(Item::unassigned(), *m_unassigned);
    return table;
}

size_t qHash(const ItemDurations::Item &item, size_t seed) noexcept
{
    return ::qHash(qint64(item.identifier().value_or(-1 - qint64(item.kind()))), seed);
}

} // namespace VantryDatabase
