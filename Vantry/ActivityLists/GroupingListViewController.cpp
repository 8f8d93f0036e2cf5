/*
 * Runs the list of projects and filters: it connects the outline to its view model and turns
 * clicks, menus and buttons into model changes. A model change rebuilds the rows and puts the
 * selection back, then a pass opens the group headers. A user's selection travels the other way:
 * the model corrects it, the outline shows the corrected rows, and the resulting elements are
 * handed to the model. m_selecting and m_reloading mark changes made by the controller itself, so
 * that these two directions do not feed each other. configure() must run before the list shows
 * anything, as it supplies the model and the name under which state is kept.
 */
#include "Vantry/ActivityLists/GroupingListViewController.h"

#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"
#include "Frameworks/VantryUI/Views/Appearance.h"

#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QItemSelectionModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using VantryDatabase::TeamMembership;

// The flag is kept per identifier name, so two lists with different names have their first run
// separately.
QString firstRunKey(const QString &identifierName)
{
    return QStringLiteral("GroupingListViewController.hasBeenInitializedBefore.") + identifierName;
}

std::vector<GroupingListElement> toVector(const QList<GroupingListElement> &list)
{
    return std::vector<GroupingListElement>(list.begin(), list.end());
}

} // namespace

GroupingListViewController::GroupingListViewController(QObject *parent) : Platform::ViewController(parent) { }

GroupingListViewController::~GroupingListViewController() = default;

void GroupingListViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_outlineView = new GroupingListOutlineView(view);
    m_outlineView->setObjectName(QStringLiteral("groupingListOutlineView"));
    m_outlineView->setAccessibleName(VTR("Projects", "Sidebar: Accessibility title of the list of projects and filters."));
    // The text is fetched at paint time, so a repaint is enough to show new values.
    m_outlineView->setBadgeTextProvider([this](const GroupingListElement &element) { return badgeText(element); });
    // The outline sets its model in its constructor, so the selection model already exists here.
    // Setting another model on the view would replace it and leave this connection behind.
    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &GroupingListViewController::outlineViewSelectionDidChange);
    connect(m_outlineView, &GroupingListOutlineView::itemDidExpand, this, &GroupingListViewController::itemDidExpandOrCollapse);
    connect(m_outlineView, &GroupingListOutlineView::itemDidCollapse, this, &GroupingListViewController::itemDidExpandOrCollapse);
    m_contextMenu = Platform::Menu::create();
    m_contextMenu->setDelegate(this);
    m_contextMenu->setItemValidator(this);
    m_outlineView->setContextMenu(m_contextMenu);
    connect(m_outlineView, &GroupingListOutlineView::rowDoubleClicked, this, &GroupingListViewController::doubleClick);
    m_outlineView->itemModel().setDropHandler(
        [this](const VantryUI::GroupingListDropResult &result, const std::optional<GroupingListElement> &target) {
            handleDropResult(result, target);
        });
    m_outlineView->itemModel().setRenameHandler(
        [this](const GroupingListElement &element, const QString &title) { titleDidEndEditing(element, title); });
    layout->addWidget(m_outlineView);
    setView(view);
}

void GroupingListViewController::viewWillAppear()
{
    m_visible.accept(true);
    updatePreferredContentSize();
}

void GroupingListViewController::viewDidDisappear()
{
    m_visible.accept(false);
}

void GroupingListViewController::configure(VantryDatabase::PotentiallyMutableDatabase *db,
                                           std::shared_ptr<CombinedGroupingListViewModel> model,
                                           Rx::Observable<bool> hasFinishedLoadingActivities, ContentType contentType,
                                           VantryUI::ReapplyRulesBehavior *reapplyRulesBehavior, const QString &identifierName,
                                           bool inPopover)
{
    // The view must exist before the settings below, which are applied to the outline directly.
    loadViewIfNeeded();
    m_contentType = contentType;
    // A list of filters is drawn flat, without room for nesting.
    if (contentType == ContentType::filters && m_outlineView)
        m_outlineView->setIndentation(0);
    m_reapplyRulesBehavior = reapplyRulesBehavior;
    m_identifierName = identifierName;
    m_inPopover = inPopover;
    if (inPopover && m_outlineView) {
        // The popover is as tall as its rows, within limits.
        m_outlineView->setFixedWidth(VantryUI::Appearance::size.popoverWidth);
        m_outlineView->setMinimumHeight(200);
        m_outlineView->setMaximumHeight(800);
    }
    m_db = db;
    m_disposeBag.insert(hasFinishedLoadingActivities.bind(m_hasFinishedLoadingActivities));
    m_model = std::move(model);
    // Must precede the subscriptions below: their handlers read rows from the outline and rely on
    // it having the new elements.
    if (m_outlineView)
        m_outlineView->setViewModel(m_model);
    if (!m_model)
        return;

    // The handlers hold a weak pointer and do nothing once the controller is gone.
    QPointer<GroupingListViewController> weak(this);
    // The outline's item model has already applied the change when these run.
    m_disposeBag.insert(m_model->changes().subscribe([weak](const Rx::Unit &) {
        if (weak)
            weak->reloadData();
    }));
    // Colours are read while painting: a new appearance only needs a reload.
    m_disposeBag.insert(VantryUI::Appearance::isDarkMode().subscribe([weak](bool) {
        if (weak)
            weak->reloadData();
    }));
    // Two flags start from the same preference. m_initializedBefore decides how deep the next pass
    // opens the rows, and m_hasBeenInitializedBefore whether the preference still has to be
    // written.
    m_hasBeenInitializedBefore = VantryLegacy::MainAppPreferences::sharedInstance().getBool(firstRunKey(identifierName)).value_or(false);
    m_initializedBefore = m_hasBeenInitializedBefore;
    m_firstPassDone = false;
    m_disposeBag.insert(m_model->changes().subscribe([weak](const Rx::Unit &) {
        if (weak)
            weak->firstRunPass();
    }));
    // The model may have had its groups before the list was configured.
    if (!m_model->headerElements().empty())
        firstRunPass();
}

// Runs on model changes, not just once. The first pass after configure() also restores the saved
// state, opens one level below the headers and sets a selection; later passes only open the
// headers, which may be new.
void GroupingListViewController::firstRunPass()
{
    if (!m_outlineView || !m_model)
        return;
    const auto headers = m_model->headerElements();
    // Set before any row is opened below, because the outline does not remember expansion while it
    // has no name. It also opens the rows saved earlier.
    if (!m_firstPassDone)
        m_outlineView->setAutosaveName(QStringLiteral("GroupingListViewControllerOutlineView.") + m_identifierName);
    // The very first launch opens everything once; later ones the headers and one level, and
    // the saved state below that.
    const bool expandChildren = !m_initializedBefore;
    for (const GroupingListElement &header : headers) {
        m_outlineView->expandItem(header, expandChildren);
        // Limited to the first pass, otherwise a child the user has closed would open again at the
        // next model change.
        if (!m_firstPassDone)
            for (const GroupingListElement &child : header.childElements())
                m_outlineView->expandItem(child, expandChildren);
    }
    // An empty list asks the model for its default selection; a selection that is already there is
    // kept.
    if (!m_firstPassDone && m_outlineView->selectedRowIndexes().isEmpty())
        reveal(QList<GroupingListElement>());
    m_initializedBefore = true;
    // Written once, so the next launch takes the path with the saved state.
    if (!m_hasBeenInitializedBefore) {
        m_hasBeenInitializedBefore = true;
        VantryLegacy::MainAppPreferences::sharedInstance().set(true, firstRunKey(m_identifierName));
    }
    m_firstPassDone = true;
}

// Rebuilds the rows while keeping the selection by element and not by row number, since the same
// element can land on another row.
void GroupingListViewController::reloadData()
{
    VantryDatabase::PerformanceLogger::logEvent(QStringLiteral("GroupingListViewController.reloadData"), std::nullopt, {}, m_identifierName,
                                                true, false, false);
    if (!m_outlineView)
        return;
    // Must be read before the rebuild, while the old rows still exist.
    const QList<GroupingListElement> selected = selectedItems();
    // Rebuilding can change the selection as rows go away. Under this flag such changes are
    // neither corrected nor passed to the model, which would otherwise take a half-built list for
    // the user's choice.
    m_reloading = true;
    m_outlineView->itemModel().rebuild();
    m_reloading = false;
    // Goes through the model, so elements that are gone drop out, and an empty result of the old
    // selection is again answered by the model.
    reveal(selected);
    refreshAddButtons();
    updatePreferredContentSize();
}

QList<GroupingListElement> GroupingListViewController::selectedItems() const
{
    QList<GroupingListElement> items;
    if (!m_outlineView)
        return items;
    for (int row : m_outlineView->selectedRowIndexes())
        if (auto item = m_outlineView->itemAtRow(row))
            items.append(*item);
    return items;
}

// Follows the usual rule for context menus. With rows 2 and 3 selected, a click on 3 acts on both,
// a click on 5 acts on 5 alone, and without a click (-1) the selection counts.
QList<GroupingListElement> GroupingListViewController::clickedOrSelectedItems() const
{
    QList<GroupingListElement> items;
    if (!m_outlineView)
        return items;
    const int clicked = m_outlineView->clickedRow();
    QList<int> rows = m_outlineView->selectedRowIndexes();
    if (clicked >= 0 && !rows.contains(clicked))
        rows = {clicked};
    std::sort(rows.begin(), rows.end());
    for (int row : std::as_const(rows))
        if (auto item = m_outlineView->itemAtRow(row))
            items.append(*item);
    return items;
}

std::optional<GroupingListElement> GroupingListViewController::clickedElement() const
{
    if (!m_outlineView || m_outlineView->clickedRow() < 0)
        return std::nullopt;
    return m_outlineView->itemAtRow(m_outlineView->clickedRow());
}

// Asks the model which elements the proposal really selects and turns them into ascending row
// numbers. Elements without a visible row are dropped, and a row is listed once even if it was
// named twice.
QList<int> GroupingListViewController::rowsToSelect(const QList<GroupingListElement> &proposedItems, bool alsoIncludeChildren) const
{
    QList<int> rows;
    if (!m_outlineView || !m_model)
        return rows;
    const int rowCount = m_outlineView->numberOfRows();
    for (const GroupingListElement &item : m_model->selectedItems(toVector(proposedItems), alsoIncludeChildren)) {
        const int row = m_outlineView->rowForItem(item);
        if (row >= 0 && row < rowCount && !rows.contains(row))
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void GroupingListViewController::selectRows(QList<int> rows)
{
    // selectedRowIndexes() is ascending, so the comparison below works only on sorted rows.
    std::sort(rows.begin(), rows.end());
    // Stops when nothing would change, which also ends the exchange with the selection handler.
    if (!m_outlineView || rows == m_outlineView->selectedRowIndexes())
        return;
    // Selecting calls outlineViewSelectionDidChange() again from inside. The flag tells it that
    // these rows are already corrected, so it only passes them to the model. Restoring the old
    // value keeps an outer call's flag in place.
    const bool wasSelecting = std::exchange(m_selecting, true);
    m_outlineView->selectRowIndexes(rows);
    m_selecting = wasSelecting;
}

void GroupingListViewController::reveal(const QList<GroupingListElement> &items)
{
    if (!m_outlineView)
        return;
    // No parent is expanded: an item under a collapsed row stays unselected.
    selectRows(rowsToSelect(items, false));
}

// Unlike the variant without the flag, this selects the given items as they are and does not ask
// the model to correct them first.
void GroupingListViewController::reveal(const QList<GroupingListElement> &items, bool expandParents)
{
    if (!m_outlineView)
        return;
    if (expandParents) {
        // All ancestors are opened before rows are looked up, because opening one moves the rows
        // below it.
        for (const GroupingListElement &item : items)
            for (auto ancestor = item.parent(); ancestor; ancestor = ancestor->parent())
                m_outlineView->expandItem(*ancestor);
    }
    const int rowCount = m_outlineView->numberOfRows();
    QList<int> rows;
    for (const GroupingListElement &item : items) {
        const int row = m_outlineView->rowForItem(item);
        if (row >= 0 && row < rowCount && !rows.contains(row))
            rows.append(row);
    }
    selectRows(rows);
}

// Reached for the user's changes and for the controller's own; the flags tell them apart. The
// controller's own selection skips the correction but is still passed on, while a change during a
// reload is ignored altogether.
void GroupingListViewController::outlineViewSelectionDidChange()
{
    if (!m_outlineView)
        return;
    if (!m_selecting && !m_reloading) {
        // A selection the user made: the model decides what it really selects (Alt brings the
        // children of newly chosen rows), and nothing selected means its default selection.
        const bool alsoIncludeChildren = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
        // Reads the outline's selection as the user left it and replaces it by the model's answer.
        // If the two agree, selectRows() does nothing.
        selectRows(rowsToSelect(selectedItems(), alsoIncludeChildren));
    }
    passSelectionToModel();
}

// Tells the model which elements the selected rows stand for, which depends on what is open: an
// open row stands for itself, a closed one for its displayable subtree. That is why opening or
// closing a row calls this too, although the selected rows may be the same.
void GroupingListViewController::passSelectionToModel()
{
    if (m_reloading || !m_outlineView)
        return;
    const bool displaysArchived = m_model && m_model->displaysArchivedElements();
    std::vector<GroupingListElement> selection;
    for (const GroupingListElement &element : selectedItems()) {
        if (m_outlineView->isItemExpanded(element)) {
            selection.push_back(element);
        } else {
            // A row without children is normally not expanded either and takes this branch as
            // well. Archived elements are included only when the model displays them.
            const auto subtree = element.displayableChildrenSubtree(displaysArchived);
            selection.insert(selection.end(), subtree.begin(), subtree.end());
        }
    }
    if (m_model)
        m_model->selectionDidChange(selection);
}

void GroupingListViewController::itemDidExpandOrCollapse(const QModelIndex &index)
{
    if (!m_outlineView)
        return;
    // Group headers never close.
    if (index.data(VantryUI::GroupingListItemModel::IsGroupHeaderRole).toBool() && !m_outlineView->isExpanded(index)) {
        // Opening the header again emits itemDidExpand, which brings control back here with the
        // row open; the repaint and the update of the model happen in that inner call.
        m_outlineView->expand(index);
        return;
    }
    // The badge of a row depends on whether it is open, so it has to be painted again.
    m_outlineView->viewport()->update();
    passSelectionToModel();
}

bool GroupingListViewController::alwaysIncludeSubprojectDurationsInBadges() const
{
    // Badges are painted often, so the preference is looked up on first use and then kept in the
    // optional.
    if (!m_alwaysIncludeSubprojectDurationsInBadges)
        m_alwaysIncludeSubprojectDurationsInBadges = VantryLegacy::MainAppPreferences::sharedInstance()
                                                         .getBool(QStringLiteral(
                                                             "GroupingListViewController_alwaysIncludeSubprojectDurationsInBadges"))
                                                         .value_or(false);
    return *m_alwaysIncludeSubprojectDurationsInBadges;
}

// The second argument is true for a closed row, whose children show no badges of their own, and
// for an open row only if the preference asks for it. Without a model there is no badge.
std::optional<QString> GroupingListViewController::badgeText(const GroupingListElement &element) const
{
    if (!m_model)
        return std::nullopt;
    const bool expanded = m_outlineView && m_outlineView->isItemExpanded(element);
    return m_model->badgeValue(element, alwaysIncludeSubprojectDurationsInBadges() || !expanded);
}

void GroupingListViewController::toggleArchivedProjectVisibility()
{
    if (m_model)
        m_model->setDisplaysArchivedElements(!m_model->displaysArchivedElements());
}

void GroupingListViewController::expandParents(const std::optional<GroupingListElement> &element)
{
    if (!element || !m_outlineView)
        return;
    // Climbs from the nearest ancestor upwards until parent() returns nothing; the element itself
    // is not opened.
    for (auto ancestor = element->parent(); ancestor; ancestor = ancestor->parent())
        m_outlineView->expandItem(*ancestor);
}

// True only if each project may be archived, so one refusal blocks the whole selection. A null
// wrapper counts as a refusal, and an empty list gives true.
bool GroupingListViewController::canArchiveProjects(const QList<std::shared_ptr<const VantryDatabase::ProjectWrapper>> &projects) const
{
    const auto memberships = m_db ? m_db->teamMembershipsHolderRelay().value() : nullptr;
    return std::all_of(projects.begin(), projects.end(), [&](const std::shared_ptr<const VantryDatabase::ProjectWrapper> &wrapper) {
        if (!wrapper)
            return false;
        // The right to edit is enough by itself; the membership is examined only without it.
        if (m_model && m_model->permissionAvailable(TeamMembership::Permission::EditProjects, GroupingListElement::project(wrapper)))
            return true;
        // Archiving a team project only hides it for this member unless the team shares it.
        const auto membershipID = wrapper->membershipID();
        // A project without a membership, or whose membership is not found, gives null here and is
        // refused.
        const TeamMembership *membership = membershipID && memberships ? memberships->membership(*membershipID) : nullptr;
        return membership && !membership->isOperationShared(TeamMembership::ScopeableOperation::ProjectArchiving);
    });
}

// The sender only decides the source named in the logged event, not what is created. A null sender
// fails both casts and is logged as unknown.
void GroupingListViewController::addProject(const QObject *sender)
{
    QString source = QStringLiteral("unknown");
    if (auto *action = qobject_cast<const QAction *>(sender)) {
        const auto owners = action->associatedObjects();
        // An action can sit in a menu and a toolbar at once; it is then logged as toolbar, since
        // one toolbar among its owners is enough.
        const bool inToolbar = std::any_of(owners.begin(), owners.end(), [](QObject *owner) { return qobject_cast<QToolBar *>(owner); });
        source = inToolbar ? QStringLiteral("toolbar") : QStringLiteral("menu");
    } else if (qobject_cast<const QAbstractButton *>(sender)) {
        source = QStringLiteral("button");
    }
    addProjectFrom(source);
}

void GroupingListViewController::addProject(const Platform::MenuItem &)
{
    addProjectFrom(QStringLiteral("menu"));
}

void GroupingListViewController::addProjectFrom(const QString &eventSource)
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.addProject"),
                                             {{QStringLiteral("eventSource"), eventSource}},
                                             VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
    addProject(MembershipRequest::unspecified());
}

// Derives the new project's parent and membership from the request and the model's selection. The
// selected project becomes the parent only if it belongs where the new one is to go, so a child is
// not placed under a project of another team.
void GroupingListViewController::addProject(const MembershipRequest &membership)
{
    std::shared_ptr<const VantryDatabase::ProjectWrapper> selected;
    if (m_model) {
        // Only a single selected element can serve as parent; with two or more the choice would be
        // ambiguous.
        const auto &selection = m_model->selectedElements().value();
        if (selection.size() == 1)
            selected = selection.front().projectWrapper();
    }
    std::shared_ptr<const VantryDatabase::ProjectWrapper> parent;
    std::optional<VantryDatabase::Identifier<TeamMembership>> membershipID;
    switch (membership.kind) {
    case MembershipRequest::Kind::unspecified:
        // Without a stated wish the new project goes under the selected one and takes its
        // membership; with nothing selected it has neither.
        parent = selected;
        membershipID = selected ? selected->membershipID() : std::nullopt;
        break;
    case MembershipRequest::Kind::personal:
        // A project with a membership cannot hold a personal one, so the parent stays empty then.
        // The membership ID is left unset in either case.
        parent = selected && !selected->membershipID() ? selected : nullptr;
        break;
    case MembershipRequest::Kind::team:
        // If team 7 is asked for while a project of team 3 is selected, the new project has no
        // parent but still belongs to team 7.
        parent = selected && selected->membershipID() == membership.teamID ? selected : nullptr;
        membershipID = membership.teamID;
        break;
    }
    createProject(parent, membershipID);
}

void GroupingListViewController::addFilter()
{
    if (!m_db)
        return;
    QPointer<GroupingListViewController> weak(this);
    // The filter is created in a block on the database's queue, not within this call. The weak
    // pointer is tested when the block runs, as the controller may be gone by then.
    m_db->dispatchQueue().async([weak] {
        if (weak)
            weak->createFilter();
    });
}

// Finds the button by its object name inside the widget laid over the header's row. Null means
// that the header has no row or that refreshAddButtons() has not given it a button yet.
QAbstractButton *GroupingListViewController::addButton(const GroupingListElement &header) const
{
    if (!m_outlineView)
        return nullptr;
    const QModelIndex index = m_outlineView->itemModel().indexOf(header);
    if (!index.isValid())
        return nullptr;
    QWidget *holder = m_outlineView->indexWidget(index);
    return holder ? holder->findChild<QAbstractButton *>(QStringLiteral("groupAddButton")) : nullptr;
}

// Gives each header that has a row and a virtual element its add button. Existing buttons are kept
// and only configured again, so this can be called after any reload.
void GroupingListViewController::refreshAddButtons()
{
    if (!m_outlineView || !m_model)
        return;
    for (const GroupingListElement &header : m_model->headerElements()) {
        const QModelIndex index = m_outlineView->itemModel().indexOf(header);
        // configureAddButton() dereferences the virtual element without a test, so headers without
        // one must be left out here.
        if (!index.isValid() || !header.virtualGroupingListElement())
            continue;
        QAbstractButton *button = addButton(header);
        if (!button) {
            // Laid over the header row: the row's own painting shows through the empty part.
            auto *holder = new QWidget;
            auto *layout = new QHBoxLayout(holder);
            layout->setContentsMargins(0, 0, 4, 0);
            layout->addStretch(1);
            auto *plus = new QToolButton(holder);
            plus->setObjectName(QStringLiteral("groupAddButton"));
            plus->setAutoRaise(true);
            plus->setText(QStringLiteral("+"));
            plus->setIcon(Platform::SymbolImage::named(QStringLiteral("plus")).icon());
            layout->addWidget(plus);
            // The view takes ownership of the holder, and with it of the button inside.
            m_outlineView->setIndexWidget(index, holder);
            button = plus;
        }
        // Done for old buttons too, since permission and team name can differ from the last
        // reload.
        configureAddButton(button, header);
    }
}

void GroupingListViewController::configureAddButton(QAbstractButton *button, const GroupingListElement &header)
{
    const auto &virtualElement = header.virtualGroupingListElement();
    // Reloads configure the same button repeatedly. Without this the click handlers would add up,
    // and after three reloads one click would start several projects.
    button->disconnect(this);
    QPointer<GroupingListViewController> weak(this);
    using Case = VantryUI::VirtualGroupingListElement::RepresentedGroup::Case;
    const Case kind = virtualElement->representedGroup().kind;
    if (kind == Case::filters) {
        button->setVisible(true);
        button->setAccessibleName(VTR("New Filter", "Grouping List: Accessibility title of the filter group's add button."));
        button->setToolTip(button->accessibleName());
        connect(button, &QAbstractButton::clicked, this, [weak] {
            if (weak)
                weak->addFilter();
        });
        return;
    }
    if (kind != Case::projects)
        return;
    // Asked again at each configuration, so the button comes and goes with the permission.
    const bool permitted = m_model && m_model->permissionAvailable(TeamMembership::Permission::EditProjects, header);
    button->setVisible(permitted);
    if (!permitted)
        return;
    const auto membership = virtualElement->membership();
    button->setAccessibleName(
        membership ? VTRF("New Project in %@", "Grouping List: Accessibility title of a team group's add button.", membership->name)
                   : VTR("New Project", "Grouping List: Accessibility title of the personal group's add button."));
    button->setToolTip(button->accessibleName());
    // The handler captures this copy of the ID and not the header, whose element may have been
    // replaced by the time of the click. No ID means the personal group.
    const std::optional<VantryDatabase::Identifier<TeamMembership>> teamID = membership ? std::optional(membership->id) : std::nullopt;
    connect(button, &QAbstractButton::clicked, this, [weak, teamID] {
        if (!weak)
            return;
        VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.addProject"),
                                                 {{QStringLiteral("eventSource"), QStringLiteral("sidebar")},
                                                  {QStringLiteral("team"), teamID ? QStringLiteral("team") : QStringLiteral("personal")}},
                                                 VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
        weak->addProject(teamID ? MembershipRequest::team(*teamID) : MembershipRequest::personal());
    });
}

// Adds up the heights of the visible rows, so that the popover follows its content; ten rows of 24
// with no margins ask for a height of 240. Outside a popover the size is left untouched.
void GroupingListViewController::updatePreferredContentSize()
{
    if (!m_inPopover)
        return;
    int height = 0;
    if (m_outlineView) {
        int rows = 0;
        for (int row = 0; row < m_outlineView->numberOfRows(); ++row)
            if (const auto item = m_outlineView->itemAtRow(row))
                rows += m_outlineView->visualRect(m_outlineView->itemModel().indexOf(*item)).height();
        const QMargins margins = m_outlineView->contentsMargins();
        height = rows + margins.top() + margins.bottom();
    }
    m_preferredContentSize = QSize(VantryUI::Appearance::size.popoverWidth, height);
}
