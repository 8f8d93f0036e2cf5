#pragma once

#include "Vantry/ActivityLists/CombinedGroupingListViewModel.h"
#include "Vantry/ActivityLists/GroupingListElement.h"
#include "Vantry/ActivityLists/GroupingListOutlineView.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Platform/AppKit/MenuDelegate.h"
#include "Platform/AppKit/MenuItemValidation.h"
#include "Platform/AppKit/ModifierFlags.h"
#include "Platform/AppKit/ViewController.h"

#include "Frameworks/VantryDatabase/Entities/Filter.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListViewModel.h"

#include <QList>
#include <QPointer>

#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QAbstractButton;

namespace Platform {
class Menu;
class MenuItem;
} // namespace Platform

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

namespace VantryUI {
class ReapplyRulesBehavior;
}

// The list of projects or filters beside the activity lists: an outline over the interface
// framework's grouping list model, which decides what is shown, selected and badged.
class GroupingListViewController : public Platform::ViewController, public Platform::MenuDelegate, public Platform::MenuItemValidation {
    Q_OBJECT
public:
    enum class ContentType { projects = 0, filters = 1 };

    explicit GroupingListViewController(QObject *parent = nullptr);
    ~GroupingListViewController() override;

    // Called once by the owner before the list is shown.
    void configure(VantryDatabase::PotentiallyMutableDatabase *db, std::shared_ptr<CombinedGroupingListViewModel> model,
                   Rx::Observable<bool> hasFinishedLoadingActivities, ContentType contentType,
                   VantryUI::ReapplyRulesBehavior *reapplyRulesBehavior, const QString &identifierName, bool inPopover);

    // Present once the view has loaded.
    GroupingListOutlineView *outlineView() const { return m_outlineView; }
    const std::shared_ptr<CombinedGroupingListViewModel> &model() const { return m_model; }
    // The model whose decisions the list follows; configure() also shows its elements.
    void setModel(std::shared_ptr<CombinedGroupingListViewModel> model) { m_model = std::move(model); }
    VantryDatabase::PotentiallyMutableDatabase *db() const { return m_db; }
    ContentType contentType() const { return m_contentType; }
    const QString &identifierName() const { return m_identifierName; }
    VantryUI::ReapplyRulesBehavior *reapplyRulesBehavior() const { return m_reapplyRulesBehavior; }
    const Rx::BehaviorRelay<bool> &visible() const { return m_visible; }
    const Rx::BehaviorRelay<bool> &hasFinishedLoadingActivitiesRelay() const { return m_hasFinishedLoadingActivities; }
    bool isReloading() const { return m_reloading; }

    // Reloads keeping the selection.
    void reloadData();

    // The right-clicked row alone when it lies outside the selection, else the selected rows;
    // in ascending row order. Empty without an outline view.
    QList<GroupingListElement> clickedOrSelectedItems() const;
    std::optional<GroupingListElement> clickedElement() const;

    // Selects the rows that the model chooses for the items (its default selection for none).
    void reveal(const QList<GroupingListElement> &items);
    // Selects exactly the rows that show items; with expandParents, first expands every
    // ancestor of each item, the nearest first. An empty list clears the selection.
    void reveal(const QList<GroupingListElement> &items, bool expandParents);

    QList<int> rowsToSelect(const QList<GroupingListElement> &proposedItems, bool alsoIncludeChildren) const;
    // Hands the selection to the model: a collapsed row brings its displayed descendants.
    void passSelectionToModel();
    // A collapsed element's badge includes its subelements, an expanded one's does not.
    std::optional<QString> badgeText(const GroupingListElement &element) const;
    bool alwaysIncludeSubprojectDurationsInBadges() const;
    void toggleArchivedProjectVisibility();
    void expandParents(const std::optional<GroupingListElement> &element);
    // Whether every project may be archived by this user.
    bool canArchiveProjects(const QList<std::shared_ptr<const VantryDatabase::ProjectWrapper>> &projects) const;

    // The new-project command. The sender tells the usage event where the command came from:
    // a menu item, a toolbar item (a QAction in a QToolBar), a button, or anything else.
    void addProject(const QObject *sender);
    void addProject(const Platform::MenuItem &sender);
    // Which membership a new project is asked for: none said, the personal projects, or a team.
    struct MembershipRequest {
        enum class Kind { unspecified, personal, team };
        Kind kind = Kind::unspecified;
        std::optional<VantryDatabase::Identifier<VantryDatabase::TeamMembership>> teamID;
        static MembershipRequest unspecified() { return {}; }
        static MembershipRequest personal() { return {Kind::personal, std::nullopt}; }
        static MembershipRequest team(VantryDatabase::Identifier<VantryDatabase::TeamMembership> id) { return {Kind::team, id}; }
    };
    // Adds a project under the selected project where the membership allows it.
    void addProject(const MembershipRequest &membership);
    // Schedules a new filter on the database's queue.
    void addFilter();
    // The add buttons of the group headers (present once the list has loaded them).
    QAbstractButton *addButton(const GroupingListElement &header) const;
    // In a popover: its size, 320 wide and as tall as the rows (200 to 800).
    QSize preferredContentSize() const { return m_preferredContentSize; }
    void updatePreferredContentSize();

    // The context menu, rebuilt each time it opens.
    std::shared_ptr<Platform::Menu> contextMenu() const { return m_contextMenu; }
    void menuNeedsUpdate(Platform::Menu &menu) override;
    bool validateMenuItem(Platform::MenuItem &item) override;
    void buildGroupingListMenu(Platform::Menu &menu);
    // Whether menu items carry images.
    static bool menuItemsShowImages();

    // Opens the project or filter editor beside rect of the outline view; answers its window.
    struct GroupingEditorRequest {
        std::variant<VantryDatabase::Project, VantryDatabase::Filter> entity;
        bool forCreating = false;
        QRect relativeTo;
    };
    using GroupingEditorPresenter = std::function<QWidget *(const GroupingEditorRequest &)>;
    // Without one set, the interface framework's editor opens.
    void setGroupingEditorPresenter(GroupingEditorPresenter presenter) { m_editorPresenter = std::move(presenter); }
    QWidget *groupingEditorPopover() const { return m_groupingEditorPopover; }
    // Opens the start-timer popover beside rect; answers its window.
    using StartTimerPresenter = std::function<QWidget *(const QRect &relativeTo, VantryDatabase::Identifier<VantryDatabase::Project>)>;
    void setStartTimerPresenter(StartTimerPresenter presenter) { m_startTimerPresenter = std::move(presenter); }
    QWidget *taskActivityEditorPopover() const { return m_taskActivityEditorPopover; }
    // The modifier keys held right now (replaceable for tests).
    void setModifierFlagsProvider(std::function<Platform::ModifierFlags()> provider) { m_modifierFlags = std::move(provider); }

    // Creation and renaming.
    void createProject(const std::shared_ptr<const VantryDatabase::ProjectWrapper> &parent,
                       std::optional<VantryDatabase::Identifier<VantryDatabase::TeamMembership>> membershipID);
    // Runs on the database's queue.
    void createFilter();
    void showEditor(const std::optional<GroupingListElement> &element,
                    const std::variant<VantryDatabase::Project, VantryDatabase::Filter> &entity, bool forCreating);
    void createSubItem();
    void renameClickedItem();
    // The title field may stop editing only with a title.
    static bool textShouldEndEditing(const QString &text) { return !text.isEmpty(); }
    // Writes the edited title of the element's row.
    void titleDidEndEditing(const GroupingListElement &element, const QString &title);

    // Item commands.
    void editClickedItem();
    void doubleClick() { editClickedItem(); }
    void startTimerForClickedProject();
    void reapplyRulesForSelectedProjects();
    void sortClickedItemsChildrenAlphabetically();
    void deleteClickedItem();
    void duplicateClickedItem();
    void toggleClickedItemArchived();
    void migrateClickedProjects(const Platform::MenuItem &sender);

    // Paste: activity rows copied from a list go to the one targeted project, as if dropped on
    // its row. Possible when exactly one row is targeted and it would take the clipboard.
    bool canPaste() const;
    void paste();
    // Whether Delete has anything to delete among the targeted rows.
    bool canDeleteClickedItem() const;

    // The list whose outline view is widget or holds it; null for any other widget.
    static GroupingListViewController *owningList(const QWidget *widget);

    // The colour for a new project under parentID: the palette colour its siblings use least.
    static QString nextProjectColor(VantryDatabase::PotentiallyMutableDatabase &db,
                                    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> parentID);

    // After the model has taken a drop onto target (none: the root): usage events, hints, and
    // opening the target when the model asks for it.
    void handleDropResult(const VantryUI::GroupingListDropResult &result, const std::optional<GroupingListElement> &target);
    enum class DropHint { optionDragElementOntoProject, draggedAppActivityIsAssociatedWithTask };
    // Where a hint points: a view and a rectangle in it; none once the target row is gone.
    using HintAnchor = std::optional<std::pair<QWidget *, QRect>>;
    // Shows a hint, possibly later; time entries are given, earliest first, for the warning.
    using DropHintPresenter =
        std::function<void(DropHint, const std::vector<VantryDatabase::TaskActivity> &, std::function<HintAnchor()> anchor)>;
    // Without one set, hints go to the application's hint queue.
    void setDropHintPresenter(DropHintPresenter presenter) { m_dropHintPresenter = std::move(presenter); }

protected:
    void loadView() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void addProjectFrom(const QString &eventSource);
    void refreshAddButtons();
    QWidget *presentEditor(const GroupingEditorRequest &request);
    void presentDropHint(DropHint hint, const std::vector<VantryDatabase::TaskActivity> &entries, std::function<HintAnchor()> anchor);
    void configureAddButton(QAbstractButton *button, const GroupingListElement &header);
    void outlineViewSelectionDidChange();
    void itemDidExpandOrCollapse(const QModelIndex &index);
    void firstRunPass();
    QList<GroupingListElement> selectedItems() const;
    void selectRows(QList<int> rows);

    QWidget *topmostWindow();
    void revealNewProject(const VantryDatabase::Project &project,
                          std::optional<VantryDatabase::Identifier<VantryDatabase::TeamMembership>> membershipID);
    void revealNewFilter(const VantryDatabase::Filter &filter);
    void confirmDeletion(QWidget *window, const QList<GroupingListElement> &deletables);

    std::shared_ptr<Platform::Menu> m_contextMenu;
    DropHintPresenter m_dropHintPresenter;
    GroupingEditorPresenter m_editorPresenter;
    StartTimerPresenter m_startTimerPresenter;
    QPointer<QWidget> m_groupingEditorPopover;
    QPointer<QWidget> m_taskActivityEditorPopover;
    std::function<Platform::ModifierFlags()> m_modifierFlags;
    QPointer<GroupingListOutlineView> m_outlineView;
    std::shared_ptr<CombinedGroupingListViewModel> m_model;
    VantryDatabase::PotentiallyMutableDatabase *m_db = nullptr;
    VantryUI::ReapplyRulesBehavior *m_reapplyRulesBehavior = nullptr;
    Rx::DisposeBag m_disposeBag;
    Rx::BehaviorRelay<bool> m_hasFinishedLoadingActivities{false};
    Rx::BehaviorRelay<bool> m_visible{false};
    ContentType m_contentType = ContentType::projects;
    QString m_identifierName;
    bool m_inPopover = false;
    QSize m_preferredContentSize;
    bool m_reloading = false;
    // Set while the list selects rows itself, so the selection rules do not run again on them.
    bool m_selecting = false;
    mutable std::optional<bool> m_alwaysIncludeSubprojectDurationsInBadges;
    bool m_firstPassDone = false;
    bool m_initializedBefore = false;
    bool m_hasBeenInitializedBefore = false;
};
