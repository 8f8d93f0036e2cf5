#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListViewModel.h"

#include <QHash>

#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

// The model of one grouping list (the projects, or the filters): the groups it is given, one
// header per group, and what the list decides about its elements: which may be selected
// together, what the selection narrows the activities to, badges, permissions, drops and the
// persistent form of an element for the saved expansion state. Main thread.
class CombinedGroupingListViewModel {
public:
    CombinedGroupingListViewModel();
    // A list without groups whose default selection is the given element (when there is one).
    explicit CombinedGroupingListViewModel(std::optional<GroupingListElement> allActivitiesElement);
    ~CombinedGroupingListViewModel();
    CombinedGroupingListViewModel(const CombinedGroupingListViewModel &) = delete;
    CombinedGroupingListViewModel &operator=(const CombinedGroupingListViewModel &) = delete;

    // Replaces the groups (a new snapshot of the holders); the selection is carried over to the
    // new snapshot by what its elements stand for.
    void setViewModels(std::vector<std::shared_ptr<GroupingListViewModel>> viewModels);
    const std::vector<std::shared_ptr<GroupingListViewModel>> &viewModels() const { return m_viewModels; }

    std::vector<GroupingListElement> headerElements() const;
    // Fires whenever the elements, their badges or the archived display change.
    Rx::Observable<Rx::Unit> changes() const { return m_changes.asObservable(); }

    bool displaysArchivedElements() const { return m_displaysArchived.value(); }
    void setDisplaysArchivedElements(bool displays);
    const Rx::BehaviorRelay<bool> &displaysArchivedElementsRelay() const { return m_displaysArchived; }

    // The row that stands for every activity, when the list has one.
    std::optional<GroupingListElement> allActivitiesElement() const;

    // The elements to select for a proposed selection: group headers are never selected; with
    // alsoIncludeChildrenOfAnyNewlySelectedItem, each newly selected element brings its
    // displayed descendants; "All Activities" is selected alone or not at all; an empty proposal
    // selects "All Activities" (when there is one).
    std::vector<GroupingListElement> selectedItems(const std::vector<GroupingListElement> &proposedItems,
                                                   bool alsoIncludeChildrenOfAnyNewlySelectedItem) const;
    void selectionDidChange(const std::vector<GroupingListElement> &selection);
    const Rx::BehaviorRelay<std::vector<GroupingListElement>> &selectedElements() const { return m_selection; }
    // What the selection narrows the activities to: the selected elements' conditions joined by
    // "or"; none while nothing narrowing is selected.
    Rx::Observable<std::optional<VantryDatabase::Predicate>> observablePredicate() const;
    std::optional<VantryDatabase::Predicate> predicate(const std::vector<GroupingListElement> &selection) const;

    std::optional<double> duration(const GroupingListElement &element, bool includeSubelements) const;
    std::optional<QString> badgeValue(const GroupingListElement &element, bool includeSubelements) const;
    bool permissionAvailable(VantryDatabase::TeamMembership::Permission permission, const GroupingListElement &element) const;

    std::optional<QString> persistentObject(const GroupingListElement &element) const;
    std::optional<GroupingListElement> item(const QString &persistentObject) const;
    // The element of the current snapshot that stands for the same thing as element.
    std::optional<GroupingListElement> currentElement(const GroupingListElement &element) const;

    QStringList supportedDragTypes() const;
    bool validateDrop(const QMimeData &data, const std::optional<GroupingListElement> &proposedItem, int proposedChildIndex) const;
    GroupingListDropResult acceptDrop(const QMimeData &data, const std::optional<GroupingListElement> &item, int childIndex);
    bool writeItems(const std::vector<GroupingListElement> &items, QMimeData &data) const;

private:
    GroupingListViewModel *owner(const GroupingListElement &element) const;
    const QHash<QString, GroupingListElement> &elementsByKey() const;

    std::vector<std::shared_ptr<GroupingListViewModel>> m_viewModels;
    std::optional<GroupingListElement> m_fixedAllActivities;
    Rx::BehaviorRelay<bool> m_displaysArchived{false};
    Rx::BehaviorRelay<std::vector<GroupingListElement>> m_selection;
    Rx::PublishRelay<Rx::Unit> m_changes;
    Rx::DisposeBag m_subModelBag;
    mutable std::optional<QHash<QString, GroupingListElement>> m_byKey;
};

} // namespace VantryUI
