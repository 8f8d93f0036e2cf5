#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"

#include "Vantry/ActivityLists/ActivityListController.h"

#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"

#include <QMimeData>

HierarchicalActivityListHolder::HierarchicalActivityListHolder(std::shared_ptr<VantryUI::HierarchicalActivityHolder> holder)
    : m_holder(std::move(holder))
{
}

HierarchicalActivityListHolder::HierarchicalActivityListHolder() = default;

void HierarchicalActivityListHolder::setRoot(Node::Pointer root)
{
    m_root = std::move(root);
    m_didUpdate.accept(Rx::Unit());
}

HierarchicalActivityListHolder::Node::Pointer HierarchicalActivityListHolder::root() const
{
    return m_holder ? m_holder->root() : m_root;
}

bool HierarchicalActivityListHolder::recommendsExpandingAll() const
{
    return m_holder ? m_holder->recommendsExpandingAll().value() : m_recommendsExpandingAll;
}

Rx::Observable<Rx::Unit> HierarchicalActivityListHolder::didUpdate() const
{
    return m_holder ? m_holder->didUpdate() : m_didUpdate.asObservable();
}

std::vector<ActivityHolder::Item> HierarchicalActivityListHolder::children(const Item &item) const
{
    std::vector<Node::Pointer> nodes;
    if (m_holder) {
        nodes = m_holder->children(node(item));
    } else if (item) {
        nodes = node(item)->children();
    } else if (m_root) {
        nodes = m_root->children();
    }
    return std::vector<Item>(nodes.begin(), nodes.end());
}

bool HierarchicalActivityListHolder::isItemExpandable(const Item &item) const
{
    return item && !node(item)->children().empty();
}

QString HierarchicalActivityListHolder::title(const Node &node) const
{
    const auto types = node.types();
    if (types.empty())
        return {};
    const VantryUI::DetailedGroupSpecifier &specifier = types.back().specifier;
    if (m_title)
        return m_title(specifier);
    return specifier.plainStringRepresentation();
}

bool HierarchicalActivityListHolder::writeItems(const std::vector<Item> &items, QMimeData &pasteboard) const
{
    if (items.empty())
        return false;
    QStringList lines;
    for (const Item &item : items) {
        const Node &row = *node(item);
        lines.append(title(row) + u'\t' + formattedActivityDuration(row.duration()));
    }
    pasteboard.setText(lines.join(u'\n'));
    return true;
}

std::optional<ActivityListDisplayable> HierarchicalActivityListHolder::displayable(const Item &item) const
{
    if (!item)
        return std::nullopt;
    const Node &row = *node(item);
    ActivityListDisplayable result;
    if (row.startMs() <= row.endMs())
        result.dateRange = VantryDatabase::DateRange::fromMilliseconds(row.startMs(), row.endMs());
    result.duration = row.duration();
    result.text = title(row);
    return result;
}

ActivityHolder::Item HierarchicalActivityListHolder::parent(const Item &item) const
{
    if (!item)
        return {};
    Node::Pointer parent = node(item)->parent();
    if (!parent || parent->isRoot())
        return {};
    return parent;
}
