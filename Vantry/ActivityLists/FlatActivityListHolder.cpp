#include "Vantry/ActivityLists/FlatActivityListHolder.h"

#include "Vantry/ActivityLists/ActivityListController.h"

#include "Frameworks/VantryUI/ActivityData/FlatActivityGroup.h"

#include <QMimeData>

namespace {

using NodeKind = VantryUI::FlatAppActivityGroupingModeNodeType::Kind;
using VantryDatabase::Predicate;

std::optional<Predicate> ruleForNode(const VantryUI::FlatAppActivityGroupingModeNodeType &node,
                                     const std::vector<VantryUI::ActivityWrapper> &activities)
{
    using Key = Predicate::Key;
    switch (node.kind()) {
    case NodeKind::application:
        return applicationRuleForActivities(activities);
    case NodeKind::title:
        return textRule(Key::WindowTitle, Predicate::Comparison::Equals, node.text());
    case NodeKind::keyword:
        return textRule(Key::WindowTitle, Predicate::Comparison::Contains, node.text());
    case NodeKind::path:
        return textRule(Key::DocumentPath, Predicate::Comparison::Equals, node.text());
    }
    return std::nullopt;
}

} // namespace

FlatActivityListHolder::FlatActivityListHolder(std::shared_ptr<VantryUI::FlatActivityHolder> holder) : m_holder(std::move(holder)) { }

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
    std::vector<VantryUI::ActivityWrapper> activities;
    for (const Item &item : items) {
        const VantryUI::FlatActivityGroupProtocol &row = *group(item);
        lines.append(row.title() + u'\t' + formattedActivityDuration(row.duration()));
        activities.insert(activities.end(), row.activities().begin(), row.activities().end());
    }
    pasteboard.setText(lines.join(u'\n'));
    writeActivityIdentifiers(activities, pasteboard);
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

std::optional<ActivityListDisplayable> FlatActivityListHolder::cellDisplayable(const Item &item) const
{
    if (!item)
        return std::nullopt;
    const VantryUI::FlatActivityGroupProtocol &row = *group(item);
    ActivityListDisplayable result;
    result.dateRange = row.dateRange();
    result.duration = row.duration();
    result.text = row.title();
    if (const auto *app = dynamic_cast<const VantryUI::FlatAppActivityGroup *>(&row); app && app->node().kind() == NodeKind::application)
        result.images = applicationImagesForActivities(row.activities());
    return result;
}

std::optional<ActivityListDisplayable> FlatActivityListHolder::displayable(const Item &item) const
{
    auto result = cellDisplayable(item);
    if (!result)
        return std::nullopt;
    const VantryUI::FlatActivityGroupProtocol &row = *group(item);
    result->activities = row.activities();
    result->containedActivities = row.activities();
    result->batchDeletables = batchDeletablesForActivities(row.activities());
    if (const auto *app = dynamic_cast<const VantryUI::FlatAppActivityGroup *>(&row)) {
        const auto &node = app->node();
        if (node.kind() == NodeKind::keyword)
            result->keyword = node.text();
        if (node.kind() == NodeKind::path && !node.text().isEmpty())
            result->externalLocation = node.text();
        if (auto rule = ruleForNode(node, row.activities()))
            result->pasteboardWrappables.push_back(std::move(*rule));
    }
    return result;
}
