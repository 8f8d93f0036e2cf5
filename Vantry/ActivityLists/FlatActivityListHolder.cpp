#include "Vantry/ActivityLists/FlatActivityListHolder.h"

#include "Vantry/ActivityLists/ActivityListController.h"

#include <QMimeData>

FlatActivityListHolder::FlatActivityListHolder(std::shared_ptr<VantryUI::FlatActivityHolder> holder)
    : m_holder(std::move(holder))
{
}

std::optional<FlatActivityListHolder::List> FlatActivityListHolder::list() const
{
    return m_holder ? m_holder->activityListValue() : m_list;
}

std::vector<ActivityHolder::Item> FlatActivityListHolder::children(const Item &item) const
{
    const auto current = list();
    if (item || !current)
        return {};
    return std::vector<Item>(current->items->begin(), current->items->end());
}

bool FlatActivityListHolder::writeItems(const std::vector<Item> &items, QMimeData &pasteboard) const
{
    if (items.empty())
        return false;
    QStringList lines;
    for (const Item &item : items)
        lines.append(group(item)->plainStringRepresentation() + u'\t' + formattedActivityDuration(group(item)->duration()));
    pasteboard.setText(lines.join(u'\n'));
    return true;
}

std::optional<QStringList> FlatActivityListHolder::reportColumnIdentifiers() const
{
    const auto current = list();
    if (!current || !current->context)
        return std::nullopt;
    QStringList identifiers;
    for (const VantryUI::ReportColumn *column : current->context->grouping().includedColumns())
        identifiers.append(column->columnIdentifier());
    return identifiers;
}

std::optional<ActivityListDisplayable> FlatActivityListHolder::displayable(const Item &item) const
{
    if (!item)
        return std::nullopt;
    const VantryUI::FlatActivityGroupProtocol &row = *group(item);
    ActivityListDisplayable result;
    result.dateRange = row.dateRange();
    result.duration = row.duration();
    result.text = row.title();
    return result;
}
