/*
 * Turns a tree of grouped activities into outline rows, with titles, cell contents, clipboard data
 * and match rules. The tree has two possible sources: a wrapped holder, which wins wherever it is
 * set, or a root handed to setRoot together with this object's own fields. Items are nodes of that
 * tree, and an empty item stands for the invisible root. title() supplies the text for both cells
 * and clipboard, and displayable() builds on cellDisplayable() by adding the row's activities and
 * what its specifiers stand for.
 */
#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"

#include "Vantry/ActivityLists/ActivityListController.h"

#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityGroup.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"
#include "Platform/Foundation/Localization.h"

#include <QLocale>
#include <QMimeData>

namespace {

using Kind = VantryUI::DetailedGroupSpecifier::Kind;
using VantryDatabase::Predicate;

// The rule that matches what one specifier stands for, where there is one.
std::optional<Predicate> ruleForSpecifier(const VantryUI::DetailedGroupSpecifier &specifier,
                                          const std::vector<VantryUI::ActivityWrapper> &activities)
{
    using Key = Predicate::Key;
    // A specifier without a value gives an empty text here, so text() is not called on it.
    const QString text = specifier.hasValue() ? specifier.text() : QString();
    switch (specifier.kind()) {
    case Kind::Application:
        // The rule is derived from the activities, not from the specifier's own value.
        return applicationRuleForActivities(activities);
    case Kind::WindowTitle:
        return textRule(Key::WindowTitle, Predicate::Comparison::Equals, text);
    case Kind::Path:
        return textRule(Key::DocumentPath, Predicate::Comparison::Equals, text);
    case Kind::TaskTitle:
        return textRule(Key::TaskTitle, Predicate::Comparison::Equals, text);
    case Kind::Keyword:
        // A keyword needs to be only part of the window title: "report" matches "Weekly report
        // draft", while the WindowTitle case above demands the whole title.
        return textRule(Key::WindowTitle, Predicate::Comparison::Contains, text);
    default:
        // Kinds such as projects and time slots have no rule, so displayable() adds nothing for
        // them.
        return std::nullopt;
    }
}

} // namespace

HierarchicalActivityListHolder::HierarchicalActivityListHolder(std::shared_ptr<VantryUI::HierarchicalActivityHolder> holder)
    : m_holder(std::move(holder))
{
}

// Without a wrapped holder there are no rows until setRoot supplies a tree.
HierarchicalActivityListHolder::HierarchicalActivityListHolder() = default;

// The root is stored before the signal goes out, so a subscriber that calls root() at once sees
// the new tree. With a wrapped holder neither step shows, since root() and didUpdate() then answer
// from that holder.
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

// An empty item asks for the top-level rows. Before any root is set, the result is an empty list.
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
    // The empty item is not expandable, although children() does list rows for it.
    return item && !node(item)->children().empty();
}

std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> HierarchicalActivityListHolder::projects() const
{
    // The projects that came with the current tree take precedence. The own field serves when
    // there is no wrapped holder, no tree yet, or a tree without projects.
    if (m_holder)
        if (const auto tree = m_holder->tree().value(); tree && tree->projects)
            return tree->projects;
    return m_projects;
}

// The last specifier names the row: one with a project followed by a task title shows the task
// title. A custom m_title replaces all the rules below it, but a row without types stays untitled
// even then.
QString HierarchicalActivityListHolder::title(const Node &node) const
{
    const auto types = node.types();
    if (types.empty())
        return {};
    const VantryUI::DetailedGroupSpecifier &specifier = types.back().specifier;
    if (m_title)
        return m_title(specifier);
    switch (specifier.kind()) {
    case Kind::Project:
        // Three outcomes: an id whose project is found gives its title, an id that can't be
        // resolved gives "Unknown Project", and no id at all gives "No Project".
        if (const auto id = specifier.projectID()) {
            const auto holder = projects();
            const auto wrapper = holder ? holder->wrapper(*id) : nullptr;
            if (wrapper && wrapper->backingEntity())
                return wrapper->backingEntity()->title;
            return VTR("Unknown Project", "Activity List: Title of the row of a project that no longer exists.");
        }
        return VTR("No Project", "Activity List: Title of the row of activities without a project.");
    case Kind::Application: {
        // The first activity with a name for its application names the row.
        const auto named = node.firstActivity(
            [](const VantryUI::ActivityWrapper &activity) { return VantryUI::applicationTitleOfActivities({activity}).has_value(); });
        return (named ? VantryUI::applicationTitleOfActivities({*named}) : std::nullopt).value_or(VantryUI::unknownApplicationTitle());
    }
    case Kind::ActivityType:
        // Every number other than that of TaskActivity is titled as recorded activity.
        return VantryUI::ActivityType(specifier.number()) == VantryUI::ActivityType::TaskActivity
                   ? VTR("Time Entries", "Activity List: Title of the row of time entries.")
                   : VTR("Recorded Activity", "Activity List: Title of the row of automatically recorded activity.");
    case Kind::TimeSlot: {
        // The hour alone reads well within a day (one of 25 hours at a clock change, or one
        // starting at another hour than midnight); over several days each hour names its day.
        bool severalDays = true;
        // Without a valid range the longer form is kept, since it is never ambiguous. The limit is
        // 90,000,000 ms: a plain day of 86,400,000 ms gives the hour alone, two days of
        // 172,800,000 ms name the day as well.
        if (m_holder)
            if (const auto tree = m_holder->tree().value(); tree && tree->dateRange.isValid())
                severalDays = tree->dateRange.endMs() - tree->dateRange.startMs() > 25 * 3600000LL;
        return VantryUI::hourSlotTitle(specifier.number(), severalDays);
    }
    case Kind::Activity:
        return node.activities().empty() ? VantryUI::untitledGroupTitle() : VantryUI::recordTitle(node.activities().front());
    case Kind::TaskTitle:
    case Kind::WindowTitle:
    case Kind::Path:
    case Kind::Keyword:
        return specifier.text().isEmpty() ? VantryUI::untitledGroupTitle() : specifier.text();
    }
    // Reached only by kinds that have no case above.
    return specifier.plainStringRepresentation();
}

// Writes one line per row, title and duration separated by a tab, plus the identifiers of the
// activities the rows hold. Each item must stand for a row, because its node is dereferenced
// without a test.
bool HierarchicalActivityListHolder::writeItems(const std::vector<Item> &items, QMimeData &pasteboard) const
{
    // An empty selection leaves the pasteboard untouched.
    if (items.empty())
        return false;
    QStringList lines;
    std::vector<VantryUI::ActivityWrapper> activities;
    for (const Item &item : items) {
        const Node &row = *node(item);
        lines.append(title(row) + u'\t' + formattedActivityDuration(row.duration()));
        // The whole tree below the row is taken, so copying a group also covers the activities of
        // its subgroups.
        const auto below = row.activityTree();
        activities.insert(activities.end(), below.begin(), below.end());
    }
    pasteboard.setText(lines.join(u'\n'));
    writeActivityIdentifiers(activities, pasteboard);
    return true;
}

std::optional<ActivityListDisplayable> HierarchicalActivityListHolder::cellDisplayable(const Item &item) const
{
    if (!item)
        return std::nullopt;
    const Node &row = *node(item);
    ActivityListDisplayable result;
    // A start after the end means the row has no time span, and the range stays unset. Equal times
    // still give a range.
    if (row.startMs() <= row.endMs())
        result.dateRange = VantryDatabase::DateRange::fromMilliseconds(row.startMs(), row.endMs());
    result.duration = row.duration();
    result.text = title(row);
    // A plain pointer into the tree: it keeps nothing alive, so the result must not be used after
    // the node is gone.
    result.hierarchyNode = &row;
    // A row of one application shows that application's icon.
    const auto types = row.types();
    if (!types.empty() && types.back().specifier.kind() == Kind::Application) {
        // If no activity names its application, the images stay unset.
        if (const auto named = row.firstActivity(&namesItsApplication))
            result.images = applicationImagesForActivities({*named});
    }
    return result;
}

// Adds to the cell's contents what needs the row's activities gathered, which cellDisplayable()
// leaves out for plain drawing.
std::optional<ActivityListDisplayable> HierarchicalActivityListHolder::displayable(const Item &item) const
{
    auto result = cellDisplayable(item);
    if (!result)
        return std::nullopt;
    const Node &row = *node(item);
    result->activities = row.activities();
    result->containedActivities = row.activityTree();
    result->batchDeletables = batchDeletablesForActivities(result->containedActivities);
    const auto types = row.types();
    // All specifiers contribute, not just the last one as in title(). A row of a project and the
    // path "/a/b" gets both a represented project and an external location. If a kind occurs
    // twice, the later value replaces the earlier one, while rules accumulate.
    for (const auto &type : types) {
        const VantryUI::DetailedGroupSpecifier &specifier = type.specifier;
        if (specifier.kind() == Kind::Project)
            result->representedProject = specifier.projectID();
        if (specifier.kind() == Kind::Path && !specifier.text().isEmpty())
            result->externalLocation = specifier.text();
        if (auto rule = ruleForSpecifier(specifier, result->containedActivities))
            result->pasteboardWrappables.push_back(std::move(*rule));
    }
    // A title merged with another specifier, such as its project, does not count as a title node.
    // A lone title without a value does, but leaves taskTitle unset.
    if (types.size() == 1 && types.front().specifier.kind() == Kind::TaskTitle) {
        result->isTitleNode = true;
        if (types.front().specifier.hasValue())
            result->taskTitle = types.front().specifier.text();
    }
    return result;
}

ActivityHolder::Item HierarchicalActivityListHolder::parent(const Item &item) const
{
    if (!item)
        return {};
    Node::Pointer parent = node(item)->parent();
    // The root is never handed out as an item, so a top-level row reports an empty parent. This
    // mirrors children(), where the empty item yields the top level.
    if (!parent || parent->isRoot())
        return {};
    return parent;
}
