/*
 * Joins several grouping list models into one list with a common selection, and routes questions
 * about an element to the first model that owns it. setViewModels() swaps in a new snapshot, after
 * which elements are found again by persistent key and carried over into the selection. A user's
 * choice goes through selectedItems(), which works out the resulting selection without storing it,
 * and then selectionDidChange(), which publishes it. The predicates are derived from the selected
 * elements alone. The key index is built on demand and dropped with each new set of models.
 */
#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"

#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"
#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"

#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace VantryUI {

using namespace VantryDatabase;

namespace {

bool isAllActivities(const GroupingListElement &element)
{
    return element.kind() == GroupingListElement::Kind::synthetic && !element.isGroupHeader()
           && element.syntheticIdentifier() == VirtualGroupingListElement::allActivitiesIdentifier;
}

bool contains(const std::vector<GroupingListElement> &list, const GroupingListElement &element)
{
    return std::find(list.begin(), list.end(), element) != list.end();
}

void collect(const GroupingListElement &element, QHash<QString, GroupingListElement> &into)
{
    // insert() replaces an earlier entry, so if two elements had the same key the one visited last
    // would be found.
    into.insert(element.persistentKey(), element);
    for (const GroupingListElement &child : element.childElements())
        collect(child, into);
}

// A selected element's own condition, from the element alone.
std::optional<Predicate> predicateOf(const GroupingListElement &element)
{
    switch (element.kind()) {
    case GroupingListElement::Kind::project:
        // The comparison takes a double, which holds whole numbers exactly up to 2^53.
        if (element.projectWrapper() && element.projectWrapper()->projectID())
            return Predicate::comparison(Predicate::Key::ProjectID, Predicate::Comparison::Equals,
                                         double(element.projectWrapper()->projectID()->rawValue));
        return std::nullopt;
    case GroupingListElement::Kind::filter:
        if (element.filterWrapper() && element.filterWrapper()->backingEntity()) {
            const auto &stored = element.filterWrapper()->backingEntity()->predicate;
            // A filter with nothing stored still yields a default Predicate and takes part in the
            // merge, unlike nullopt, which leaves the element out.
            return stored ? Predicate::fromStored(*stored) : Predicate();
        }
        return std::nullopt;
    case GroupingListElement::Kind::synthetic:
        // "All Activities" and other synthetic elements add no condition of their own.
        return std::nullopt;
    }
    return std::nullopt;
}

// Whether two elements for the same thing show the same stored values.
bool sameSnapshotValue(const GroupingListElement &a, const GroupingListElement &b)
{
    // Called for elements already found equal, so the kind of one serves for both. Comparing the
    // stored entities rather than the wrapper pointers lets a rebuilt snapshot with the same
    // values count as unchanged.
    switch (a.kind()) {
    case GroupingListElement::Kind::project:
        return (a.projectWrapper() ? a.projectWrapper()->backingEntity() : std::nullopt)
               == (b.projectWrapper() ? b.projectWrapper()->backingEntity() : std::nullopt);
    case GroupingListElement::Kind::filter:
        return (a.filterWrapper() ? a.filterWrapper()->backingEntity() : std::nullopt)
               == (b.filterWrapper() ? b.filterWrapper()->backingEntity() : std::nullopt);
    case GroupingListElement::Kind::synthetic:
        return a.title() == b.title();
    }
    return false;
}

} // namespace

CombinedGroupingListViewModel::CombinedGroupingListViewModel() = default;

// An element given here takes precedence over one found under the models' headers.
CombinedGroupingListViewModel::CombinedGroupingListViewModel(std::optional<GroupingListElement> allActivitiesElement)
    : m_fixedAllActivities(std::move(allActivitiesElement))
{
}

CombinedGroupingListViewModel::~CombinedGroupingListViewModel() = default;

void CombinedGroupingListViewModel::setViewModels(std::vector<std::shared_ptr<GroupingListViewModel>> viewModels)
{
    // Replacing the bag ends the subscriptions to the previous models, so they no longer trigger
    // m_changes. Being a member, the bag also ends them together with this object, which the
    // callbacks below point to.
    m_subModelBag = Rx::DisposeBag();
    m_viewModels = std::move(viewModels);
    // Must happen before the currentElement() calls below, which would otherwise find the elements
    // of the old snapshot.
    m_byKey.reset();
    for (const auto &model : m_viewModels)
        m_subModelBag.insert(model->changes().subscribe([this](const Rx::Unit &) { m_changes.accept(Rx::Unit()); }));

    // The same selection in the new snapshot: renamed projects read their new title, deleted
    // ones leave it.
    const std::vector<GroupingListElement> old = m_selection.value();
    std::vector<GroupingListElement> carried;
    bool changed = false;
    for (const GroupingListElement &element : old) {
        const auto current = currentElement(element);
        if (!current) {
            changed = true;
            continue;
        }
        const bool sameEntity = sameSnapshotValue(*current, element);
        changed = changed || !sameEntity;
        // The new snapshot's element, not the old one. With A, B and C selected, B renamed and C
        // deleted, this collects A and the renamed B.
        carried.push_back(*current);
    }
    // Sent before the selection, so a view listening to both can take in the new tree before it is
    // told what is selected in it.
    m_changes.accept(Rx::Unit());
    // If nothing differs, no selection event is sent and the relay keeps the earlier elements. The
    // carried list may be empty, as the fallback to "All Activities" is applied in selectedItems()
    // only.
    if (changed)
        m_selection.accept(carried);
}

std::vector<GroupingListElement> CombinedGroupingListViewModel::headerElements() const
{
    std::vector<GroupingListElement> headers;
    headers.reserve(m_viewModels.size());
    for (const auto &model : m_viewModels)
        headers.push_back(model->headerElement());
    return headers;
}

void CombinedGroupingListViewModel::setDisplaysArchivedElements(bool displays)
{
    // Setting the same value again sends no event, which spares the views a needless rebuild.
    if (displays == m_displaysArchived.value())
        return;
    // Stored before m_changes fires, so listeners that read the flag see the new value.
    m_displaysArchived.accept(displays);
    m_changes.accept(Rx::Unit());
}

std::optional<GroupingListElement> CombinedGroupingListViewModel::allActivitiesElement() const
{
    if (m_fixedAllActivities)
        return m_fixedAllActivities;
    // Looks only at the direct children of each header; the first match in model order wins.
    for (const auto &model : m_viewModels)
        for (const GroupingListElement &child : model->headerElement().childElements())
            if (isAllActivities(child))
                return child;
    return std::nullopt;
}

const QHash<QString, GroupingListElement> &CombinedGroupingListViewModel::elementsByKey() const
{
    // Built at the first lookup after a reset. Callers get a reference into this cache, which
    // setViewModels() invalidates, so it must not be held across that call.
    if (!m_byKey) {
        QHash<QString, GroupingListElement> byKey;
        for (const auto &model : m_viewModels)
            collect(model->headerElement(), byKey);
        // Inserted last, so the fixed element wins over a model's element with the same key.
        if (m_fixedAllActivities)
            byKey.insert(m_fixedAllActivities->persistentKey(), *m_fixedAllActivities);
        m_byKey = std::move(byKey);
    }
    return *m_byKey;
}

std::optional<GroupingListElement> CombinedGroupingListViewModel::currentElement(const GroupingListElement &element) const
{
    const auto &byKey = elementsByKey();
    const auto it = byKey.constFind(element.persistentKey());
    // A matching key is not enough: the element found must also equal the one asked for.
    if (it == byKey.constEnd() || !(*it == element))
        return std::nullopt;
    return *it;
}

std::vector<GroupingListElement> CombinedGroupingListViewModel::selectedItems(const std::vector<GroupingListElement> &proposedItems,
                                                                              bool alsoIncludeChildrenOfAnyNewlySelectedItem) const
{
    const std::vector<GroupingListElement> &current = m_selection.value();
    const bool displaysArchived = displaysArchivedElements();
    std::vector<GroupingListElement> result;
    // Keeps the proposed order while dropping group headers and repeats, such as a child that was
    // proposed itself and also comes with its parent.
    auto add = [&](const GroupingListElement &element) {
        if (!element.isGroupHeader() && !contains(result, element))
            result.push_back(element);
    };
    for (const GroupingListElement &proposed : proposedItems) {
        // Prefers the current snapshot's element; one that is not found there is kept as proposed.
        const GroupingListElement element = currentElement(proposed).value_or(proposed);
        add(element);
        // Only a newly selected element brings its subtree. With A selected and A and B proposed,
        // the children of B are added but not those of A, so children of A that were deselected
        // earlier stay so.
        if (alsoIncludeChildrenOfAnyNewlySelectedItem && !contains(current, element))
            for (const GroupingListElement &descendant : element.displayableChildrenSubtree(displaysArchived))
                add(descendant);
    }

    const auto all = std::find_if(result.begin(), result.end(), isAllActivities);
    if (all != result.end() && result.size() > 1) {
        // Choosing "All Activities" replaces the rest; choosing something else leaves it.
        const bool allWasSelected = std::any_of(current.begin(), current.end(), isAllActivities);
        // With "All Activities" selected, proposing it together with P leaves P; with P selected,
        // proposing both leaves "All Activities". In the second case the braces copy the element
        // before the assignment replaces the vector that the iterator points into.
        if (allWasSelected)
            result.erase(all);
        else
            result = {*all};
    }
    // Clearing the selection, or choosing only group headers, falls back to "All Activities"; if
    // there is none, the result stays empty.
    if (result.empty())
        if (auto allElement = allActivitiesElement())
            result.push_back(*allElement);
    return result;
}

void CombinedGroupingListViewModel::selectionDidChange(const std::vector<GroupingListElement> &selection)
{
    const std::vector<GroupingListElement> &current = m_selection.value();
    // The same elements from the same snapshot: nothing new for the views.
    if (selection.size() == current.size()
        && std::equal(selection.begin(), selection.end(), current.begin(), [](const auto &a, const auto &b) {
               // Equal elements can come from different snapshots, so the wrapper pointers are
               // compared too. Order matters as well: B, A after A, B is published as a change.
               return a == b && a.projectWrapper() == b.projectWrapper() && a.filterWrapper() == b.filterWrapper()
                      && a.virtualGroupingListElement() == b.virtualGroupingListElement();
           }))
        return;
    m_selection.accept(selection);
}

std::optional<Predicate> CombinedGroupingListViewModel::predicate(const std::vector<GroupingListElement> &selection) const
{
    // Each element with a condition widens the result: projects 3 and 7 selected together match
    // activities of either one.
    std::vector<Predicate> predicates;
    for (const GroupingListElement &element : selection)
        if (auto predicate = predicateOf(element))
            predicates.push_back(std::move(*predicate));
    return Predicate::mergeAsOrPredicate(predicates);
}

Rx::Observable<std::optional<Predicate>> CombinedGroupingListViewModel::observablePredicate() const
{
    // The lambda captures nothing and works from the emitted selection, so the mapping itself does
    // not depend on this view model staying alive.
    return m_selection.asObservable().map([](const std::vector<GroupingListElement> &selection) {
        std::vector<Predicate> predicates;
        for (const GroupingListElement &element : selection)
            if (auto predicate = predicateOf(element))
                predicates.push_back(std::move(*predicate));
        return Predicate::mergeAsOrPredicate(predicates);
    });
}

// The pointer is borrowed from m_viewModels and is valid only until the models are replaced. Null
// means that no model claims the element, and callers must handle that.
GroupingListViewModel *CombinedGroupingListViewModel::owner(const GroupingListElement &element) const
{
    for (const auto &model : m_viewModels)
        if (model->owns(element))
            return model.get();
    return nullptr;
}

std::optional<double> CombinedGroupingListViewModel::duration(const GroupingListElement &element, bool includeSubelements) const
{
    GroupingListViewModel *model = owner(element);
    return model ? model->duration(element, includeSubelements) : std::nullopt;
}

std::optional<QString> CombinedGroupingListViewModel::badgeValue(const GroupingListElement &element, bool includeSubelements) const
{
    const auto seconds = duration(element, includeSubelements);
    // Less than a minute is noise next to a project's name.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 60)
        return std::nullopt;
    return DurationFormatter::format(*seconds, DurationFormatter::Abbreviated);
}

bool CombinedGroupingListViewModel::permissionAvailable(TeamMembership::Permission permission, const GroupingListElement &element) const
{
    GroupingListViewModel *model = owner(element);
    // An element without an owner has no permissions.
    return model && model->permissionAvailable(permission, element);
}

std::optional<QString> CombinedGroupingListViewModel::persistentObject(const GroupingListElement &element) const
{
    // Only elements of the current snapshot get a key, so item() can find the element again as
    // long as the snapshot stays the same.
    if (!currentElement(element))
        return std::nullopt;
    return element.persistentKey();
}

std::optional<GroupingListElement> CombinedGroupingListViewModel::item(const QString &persistentObject) const
{
    const auto &byKey = elementsByKey();
    const auto it = byKey.constFind(persistentObject);
    if (it == byKey.constEnd())
        return std::nullopt;
    return *it;
}

QStringList CombinedGroupingListViewModel::supportedDragTypes() const
{
    QStringList types;
    // A union in model order, where a type offered by several models is listed once.
    for (const auto &model : m_viewModels)
        for (const QString &type : model->dragTypes())
            if (!types.contains(type))
                types.append(type);
    return types;
}

bool CombinedGroupingListViewModel::validateDrop(const QMimeData &data, const std::optional<GroupingListElement> &proposedItem,
                                                 int proposedChildIndex) const
{
    // A drop that is not on an element has no owner to ask, so it is refused; acceptDrop() does
    // the same with an empty result.
    if (!proposedItem)
        return false;
    GroupingListViewModel *model = owner(*proposedItem);
    // The target may come from an older snapshot, so the model gets the current element where
    // there is one. acceptDrop() resolves it in the same way, so both steps judge the same target.
    return model && model->validateDrop(data, currentElement(*proposedItem).value_or(*proposedItem), proposedChildIndex);
}

GroupingListDropResult CombinedGroupingListViewModel::acceptDrop(const QMimeData &data, const std::optional<GroupingListElement> &item,
                                                                 int childIndex)
{
    if (!item)
        return {};
    GroupingListViewModel *model = owner(*item);
    if (!model)
        return {};
    return model->acceptDrop(data, currentElement(*item).value_or(*item), childIndex);
}

bool CombinedGroupingListViewModel::writeItems(const std::vector<GroupingListElement> &items, QMimeData &data) const
{
    bool wrote = false;
    // The call stands before "|| wrote" so that it runs for every model; the other way round, the
    // first success would keep the remaining models from adding their data.
    for (const auto &model : m_viewModels)
        wrote = model->writeItems(items, data) || wrote;
    return wrote;
}

} // namespace VantryUI
