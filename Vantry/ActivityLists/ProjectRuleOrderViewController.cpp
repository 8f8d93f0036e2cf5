#include "Vantry/ActivityLists/ProjectRuleOrderViewController.h"

#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/GroupingEditorController.h"
#include "Frameworks/VantryUI/Views/Markdown.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"

#include "Platform/Foundation/Localization.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using VantryDatabase::Identifier;
using VantryDatabase::PasteboardIDWrapper;
using VantryDatabase::Project;
using VantryDatabase::ProjectsHolder;
using VantryDatabase::TeamMembership;

namespace {
const char *const sourceFile = "Vantry/ProjectRuleOrderViewController";
// Fixed lines, so error reports of the two writes stay comparable across releases.
constexpr int dropMutationLine = 291;
constexpr int demoteMutationLine = 330;
} // namespace

// The table's rows, drawn from the pane's projects; drags and drops go back to the pane.
class ProjectRuleOrderTableModel : public QAbstractTableModel {
public:
    explicit ProjectRuleOrderTableModel(ProjectRuleOrderViewController &pane) : QAbstractTableModel(&pane), m_pane(pane) { }

    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_pane.projects().value().size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Hidden on screen, read by assistive technology.
        if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
            return VTR("Project", "Preferences: Rule Order: Title of the column of projects.");
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount({}))
            return {};
        const auto text = m_pane.rowText(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return QString(text.mainText + text.extraText);
        case Qt::ToolTipRole:
            return text.mainText;
        case Qt::ForegroundRole:
            return text.secondary ? VantryUI::Appearance::colors.brightTextChangingOnSelection()
                                  : VantryUI::Appearance::colors.textChangingOnSelection();
        case Qt::DecorationRole: {
            const QColor color(m_pane.projects().value()[size_t(index.row())].color);
            return color.isValid() ? QVariant(color) : QVariant();
        }
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    }

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {PasteboardIDWrapper::readableType(PasteboardIDWrapper::Kind::Project)}; }

    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        QList<int> rows;
        for (const QModelIndex &index : indexes)
            if (!rows.contains(index.row()))
                rows.append(index.row());
        return m_pane.writeRows(rows);
    }

    // Between rows the view passes the row below and no parent; on a row it passes the row as parent.
    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) const override
    {
        return data && m_pane.validateDrop(*data, row < 0 ? rowCount({}) : row, !parent.isValid());
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) override
    {
        return data && m_pane.acceptDrop(*data, row < 0 ? rowCount({}) : row, !parent.isValid());
    }

private:
    ProjectRuleOrderViewController &m_pane;
};

ProjectRuleOrderViewController::ProjectRuleOrderViewController(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent)
    : Platform::ViewController(parent), m_db(db)
{
}

ProjectRuleOrderViewController::~ProjectRuleOrderViewController() = default;

QString ProjectRuleOrderViewController::preferenceIdentifier() const
{
    return QStringLiteral("info.norvaxel.Vantry2.preferences.projectRuleOrder");
}

QString ProjectRuleOrderViewController::preferenceTitle() const
{
    return VTR("Rule Order", "Preferences: Project Rule Order: Title of the preferences pane.");
}

Platform::SymbolImage ProjectRuleOrderViewController::preferenceIcon() const
{
    return Platform::SymbolImage::named(QStringLiteral("list.bullet.rectangle"), preferenceTitle());
}

void ProjectRuleOrderViewController::loadView()
{
    auto *view = new QWidget;
    view->setMinimumSize(700, 200);
    auto *layout = new QVBoxLayout(view);

    m_membershipSelectorContainer = new QWidget(view);
    auto *selectorLayout = new QVBoxLayout(m_membershipSelectorContainer);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    m_membershipSelector = new QComboBox(m_membershipSelectorContainer);
    m_membershipSelector->setObjectName(QStringLiteral("membershipSelector"));
    m_membershipSelector->setAccessibleName(
        VTR("Rule order for",
            "Preferences: Rule Order: Accessibility title of the choice of team or personal projects whose rule order shows."));
    selectorLayout->addWidget(m_membershipSelector);
    connect(m_membershipSelector, &QComboBox::activated, this, &ProjectRuleOrderViewController::membershipSelected);
    layout->addWidget(m_membershipSelectorContainer);

    m_membershipRuleOrderHintLabel = new QLabel(view);
    m_membershipRuleOrderHintLabel->setTextFormat(Qt::RichText);
    m_membershipRuleOrderHintLabel->setWordWrap(true);
    layout->addWidget(m_membershipRuleOrderHintLabel);

    m_tableView = new QTableView(view);
    m_tableView->setAccessibleName(
        VTR("Rule order", "Preferences: Rule Order: Accessibility title of the list of projects in rule order."));
    m_tableModel = new ProjectRuleOrderTableModel(*this);
    m_tableView->setModel(m_tableModel);
    m_tableView->horizontalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setDefaultSectionSize(24);
    m_tableView->setShowGrid(false);
    m_tableView->setTextElideMode(Qt::ElideMiddle);
    m_tableView->setWordWrap(false);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setDragEnabled(true);
    m_tableView->setAcceptDrops(true);
    m_tableView->setDropIndicatorShown(true);
    m_tableView->setDragDropOverwriteMode(false);
    m_tableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_tableView->setDefaultDropAction(Qt::MoveAction);
    connect(m_tableView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) { doubleClick(index.row()); });
    layout->addWidget(m_tableView, 1);

    m_demoteButton = new QPushButton(
        VTR("Move Projects with Rules to End",
            "Preferences: Project Rule Order: Button that moves projects with rules to the end of the rule list."),
        view);
    connect(m_demoteButton, &QPushButton::clicked, this, &ProjectRuleOrderViewController::moveProjectsWithRulesToEndOfRuleList);
    layout->addWidget(m_demoteButton, 0, Qt::AlignLeft);
    setView(view);
}

void ProjectRuleOrderViewController::viewWillAppear()
{
    if (!m_db)
        return;
    QPointer<ProjectRuleOrderViewController> weak(this);
    m_disposeBag.insert(m_db->teamMembershipsHolderRelay().asObservable().subscribe(
        [weak](const std::shared_ptr<const VantryDatabase::TeamMembershipsHolder> &holder) {
            if (weak && holder)
                weak->rebuildMembershipSelector(*holder);
        }));
    m_disposeBag.insert(m_db->combinedProjectsHolderRelay().asObservable().subscribe([weak](const auto &) {
        if (weak)
            weak->updateProjectsHolder();
    }));
    m_disposeBag.insert(m_membership.asObservable().subscribe([weak](const std::optional<TeamMembership> &membership) {
        if (!weak)
            return;
        weak->updateHint(membership);
        weak->updateProjectsHolder();
    }));
    m_disposeBag.insert(m_projectsHolder.asObservable().subscribe([weak](const std::shared_ptr<const ProjectsHolder> &holder) {
        if (!weak || !holder)
            return;
        weak->m_rememberedSelection.clear();
        if (weak->m_tableView && weak->m_tableView->selectionModel()) {
            const auto &current = weak->m_projects.value();
            for (const QModelIndex &index : weak->m_tableView->selectionModel()->selectedRows())
                if (size_t(index.row()) < current.size())
                    weak->m_rememberedSelection.push_back(current[size_t(index.row())]);
        }
        weak->m_projects.accept(displayOrder(*holder));
    }));
    m_disposeBag.insert(m_projects.asObservable().subscribe([weak](const std::vector<Project> &) {
        if (weak)
            weak->reloadTable();
    }));
}

void ProjectRuleOrderViewController::viewWillDisappear()
{
    m_disposeBag = Rx::DisposeBag();
    m_membership.accept(std::nullopt);
    m_projectsHolder.accept(nullptr);
    m_projects.accept({});
    m_rememberedSelection.clear();
    if (m_tableModel)
        m_tableModel->reload();
}

void ProjectRuleOrderViewController::updateProjectsHolder()
{
    const auto combined = m_db ? m_db->combinedProjectsHolderRelay().value() : nullptr;
    const auto membershipID = m_membership.value() ? std::optional(m_membership.value()->id) : std::nullopt;
    const auto holder = combined ? combined->holder(membershipID) : nullptr;
    if (holder != m_projectsHolder.value())
        m_projectsHolder.accept(holder);
}

void ProjectRuleOrderViewController::reloadTable()
{
    if (!m_tableModel || !m_tableView)
        return;
    m_tableModel->reload();
    QItemSelection selection;
    const auto &rows = m_projects.value();
    for (size_t row = 0; row < rows.size(); ++row)
        if (std::any_of(m_rememberedSelection.begin(), m_rememberedSelection.end(), [&](const Project &p) { return p.id == rows[row].id; }))
            selection.select(m_tableModel->index(int(row), 0), m_tableModel->index(int(row), 0));
    m_tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ProjectRuleOrderViewController::rebuildMembershipSelector(const VantryDatabase::TeamMembershipsHolder &holder)
{
    if (!m_membershipSelector)
        return;
    m_membershipSelector->clear();
    m_selectorMemberships = holder.memberships();
    for (const TeamMembership &membership : m_selectorMemberships)
        m_membershipSelector->addItem(membership.name);
    if (!m_selectorMemberships.empty())
        m_membershipSelector->insertSeparator(m_membershipSelector->count());
    m_membershipSelector->addItem(VantryUI::personalProjectsTitle());

    int selected = m_membershipSelector->count() - 1;
    for (size_t i = 0; i < m_selectorMemberships.size(); ++i)
        if (m_membership.value() && m_selectorMemberships[i].id == m_membership.value()->id)
            selected = int(i);
    m_membershipSelector->setCurrentIndex(selected);
    membershipSelected(selected);
    const bool hidden = m_selectorMemberships.empty();
    if (m_membershipSelectorContainer)
        m_membershipSelectorContainer->setHidden(hidden);
    if (m_membershipRuleOrderHintLabel)
        m_membershipRuleOrderHintLabel->setHidden(hidden);
}

void ProjectRuleOrderViewController::membershipSelected(int index)
{
    // Items past the memberships are the separator and the personal projects.
    if (index >= 0 && size_t(index) < m_selectorMemberships.size())
        m_membership.accept(m_selectorMemberships[size_t(index)]);
    else
        m_membership.accept(std::nullopt);
}

ProjectRuleOrderViewController::Hint ProjectRuleOrderViewController::hint(const std::optional<TeamMembership> &membership)
{
    QStringList lines{VTR("Note that team projects will always match before private projects.",
                          "Preferences: Project Rule Order: Hint about team project precedence over private projects.")};
    bool allowed = true;
    if (membership) {
        const bool shared = membership->isOperationShared(TeamMembership::ScopeableOperation::ProjectRuleOrder);
        const bool permitted = membership->hasPermission(TeamMembership::Permission::EditProjects);
        if (!shared)
            lines << VTR("Changes to this team’s rule order will *not* be shared with other team members.",
                         "Preferences: Project Rule Order: Info text when rule order changes are not shared with team.");
        else if (permitted)
            lines << VTR("Changes to this team’s rule order *will* be shared with other team members.",
                         "Preferences: Project Rule Order: Info text when rule order changes are shared with team.");
        else
            lines << VTR("You do not have permission to modify the order of rules on this team.",
                         "Preferences: Project Rule Order: Info text when user lacks permission to edit rule order.");
        allowed = !shared || permitted;
    }
    return {lines.join(u'\n'), allowed};
}

void ProjectRuleOrderViewController::updateHint(const std::optional<TeamMembership> &membership)
{
    const Hint current = hint(membership);
    if (m_membershipRuleOrderHintLabel)
        m_membershipRuleOrderHintLabel->setText(
            VantryUI::markdownAttributed(current.markdown, {VantryUI::Appearance::fonts.system(), std::nullopt}));
    if (m_tableView)
        m_tableView->setEnabled(current.editingAllowed);
    if (m_demoteButton)
        m_demoteButton->setEnabled(current.editingAllowed);
}

std::vector<Project> ProjectRuleOrderViewController::displayOrder(const ProjectsHolder &holder)
{
    std::vector<Project> rows;
    const auto &ordered = holder.byRuleListPosition();
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        if (*it && (*it)->backingEntity())
            rows.push_back(*(*it)->backingEntity());
    return rows;
}

QString ProjectRuleOrderViewController::ruleCountSuffix(int count)
{
    if (count == 1)
        return VTR(" (1 rule)", "Preferences: Project Rule Order: Extra info showing single rule count for a project.");
    return VTR(" (%d rules)", "Preferences: Project Rule Order: Extra info showing multiple rule count for a project.")
        .replace(QStringLiteral("%d"), QString::number(count));
}

ProjectRuleOrderViewController::RowText ProjectRuleOrderViewController::rowText(int row) const
{
    const auto &rows = m_projects.value();
    if (row < 0 || size_t(row) >= rows.size())
        return {};
    const Project &project = rows[size_t(row)];
    const auto holder = m_projectsHolder.value();
    const auto wrapper = holder ? holder->wrapper(project.id) : nullptr;
    RowText text;
    text.mainText = wrapper ? wrapper->joinedTitleChain() : project.title;
    text.extraText = ruleCountSuffix(project.predicateRuleCount());
    text.secondary = !wrapper || wrapper->isTransitivelyArchived();
    return text;
}

QMimeData *ProjectRuleOrderViewController::writeRows(QList<int> rows) const
{
    std::sort(rows.begin(), rows.end());
    std::vector<Identifier<Project>> ids;
    const auto &current = m_projects.value();
    for (int row : rows)
        if (row >= 0 && size_t(row) < current.size())
            ids.push_back(current[size_t(row)].id);
    auto *data = new QMimeData;
    PasteboardIDWrapper::write(*data, PasteboardIDWrapper::Kind::Project, ids);
    return data;
}

std::optional<ProjectRuleOrderViewController::DropPlan> ProjectRuleOrderViewController::analyzeDrop(const QMimeData &data, int proposedRow,
                                                                                                    bool aboveRow) const
{
    const auto holder = m_projectsHolder.value();
    if (!aboveRow || !holder)
        return std::nullopt;
    const auto ids = PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::Project, data);
    if (ids.empty())
        return std::nullopt;
    std::vector<Project> dragged;
    for (qint64 id : ids)
        if (const auto wrapper = holder->wrapper(Identifier<Project>(id)); wrapper && wrapper->backingEntity())
            dragged.push_back(*wrapper->backingEntity());
    const qint64 rowCount = qint64(m_projects.value().size());
    qint64 position = 0;
    if (proposedRow < rowCount) {
        // Rows run from the last rule position down; each dragged project below the target
        // leaves a gap there once it moves.
        position = rowCount - proposedRow;
        for (const Project &project : dragged)
            if (project.ruleListPosition < position)
                --position;
    }
    std::reverse(dragged.begin(), dragged.end());
    return DropPlan{std::move(dragged), position};
}

bool ProjectRuleOrderViewController::validateDrop(const QMimeData &data, int proposedRow, bool aboveRow) const
{
    return analyzeDrop(data, proposedRow, aboveRow).has_value();
}

bool ProjectRuleOrderViewController::acceptDrop(const QMimeData &data, int row, bool aboveRow)
{
    const auto plan = analyzeDrop(data, row, aboveRow);
    if (!plan || !m_db)
        return false;
    std::vector<Identifier<Project>> ids;
    for (const Project &project : plan->projects)
        ids.push_back(project.id);
    const auto membershipID = m_membership.value() ? std::optional(m_membership.value()->id) : std::nullopt;
    m_db->mutateAsynchronouslyOrPresentError(sourceFile, dropMutationLine,
                                             [position = plan->position, ids, membershipID](VantryDatabase::DatabaseMutator &m) {
                                                 Project::MoveToRuleListPosition(position, ids, membershipID).enforcePermissionsAndApply(m);
                                             });
    return true;
}

void ProjectRuleOrderViewController::moveProjectsWithRulesToEndOfRuleList()
{
    if (!m_db)
        return;
    const auto membershipID = m_membership.value() ? std::optional(m_membership.value()->id) : std::nullopt;
    m_db->mutateAsynchronouslyOrPresentError(sourceFile, demoteMutationLine, [membershipID](VantryDatabase::DatabaseMutator &m) {
        m.moveProjectsWithRulesToEndOfRuleList(membershipID);
    });
}

void ProjectRuleOrderViewController::editClickedItem(int row)
{
    const auto &rows = m_projects.value();
    if (row < 0 || size_t(row) >= rows.size())
        return;
    const QRect rect = m_tableView ? m_tableView->visualRect(m_tableModel->index(row, 0)) : QRect();
    if (m_editorPresenter)
        m_editorPresenter(rows[size_t(row)], rect);
    else
        VantryUI::GroupingEditorController::edit(rows[size_t(row)], false, m_db, rect, m_tableView);
}
