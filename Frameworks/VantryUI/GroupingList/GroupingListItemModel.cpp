/*
 * Presents the list as a Qt tree and turns every change into row moves, insertions, removals and
 * dataChanged signals, never a reset, so that a view's expansion and selection stay with their
 * rows. rebuild() drives this: desiredTree() describes what to show, place() brings it into order
 * and trim() removes the rest. m_root owns the items, m_byKey finds them by persistent key, and
 * model indexes carry raw item pointers, so an item must keep its address while its row exists.
 * Reading goes to the look stored in each item; renames and drops are passed on to the handlers
 * and the view model.
 */
#include "Frameworks/VantryUI/GroupingList/GroupingListItemModel.h"

#include "Platform/Foundation/Localization.h"

#include <QColor>
#include <QMimeData>
#include <QSet>

#include <algorithm>

namespace VantryUI {

using VantryDatabase::TeamMembership;

// What a row shows; a change of it is a dataChanged of the row.
struct GroupingListItemModel::Look {
    QString title;
    QString color;
    QString toolTip;
    bool archived = false;
    bool editable = false;
    std::optional<double> duration;
    std::optional<double> durationIncludingSubelements;
    std::optional<QString> badge;
    std::optional<QString> badgeIncludingSubelements;

    // Compares every field, so a field added here takes part in change detection without further
    // work.
    bool operator==(const Look &) const = default;
};

// A row that exists in the model. Children are held by pointer, so an item keeps its address when
// the vector grows or the row moves to another parent; model indexes and m_byKey rely on that. The
// parent pointer does not own and is null for the root only.
struct GroupingListItemModel::Item {
    std::optional<GroupingListElement> element; // none for the root
    // Fixed for the item's lifetime, since an item is only ever updated with an element of the
    // same key.
    QString key;
    Item *parent = nullptr;
    std::vector<std::unique_ptr<Item>> children;
    Look look;
};

// A row as it should be: plain values that are complete before the first item is touched.
struct GroupingListItemModel::Desired {
    GroupingListElement element;
    QString key;
    std::vector<Desired> children;
};

namespace {

// Asked for every row whose title could be edited, filters included.
constexpr auto kEditProjects = TeamMembership::Permission::EditProjects;

} // namespace

GroupingListItemModel::GroupingListItemModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<Item>()) { }

GroupingListItemModel::~GroupingListItemModel() = default;

// The old subscription goes first, so the previous view model can no longer trigger a rebuild.
// Fixed nodes are dropped to let the new groups show. The explicit rebuild fills the tree without
// waiting for a change; a null view model empties it.
void GroupingListItemModel::setViewModel(std::shared_ptr<CombinedGroupingListViewModel> viewModel)
{
    m_disposeBag = Rx::DisposeBag();
    m_viewModel = std::move(viewModel);
    m_fixedNodes.reset();
    if (m_viewModel)
        m_disposeBag.insert(m_viewModel->changes().subscribe([this](const Rx::Unit &) { rebuild(); }));
    rebuild();
}

// Fixed nodes win over the view model's groups until the next setViewModel(), while badges and
// permissions still come from the view model.
void GroupingListItemModel::setNodes(const QList<Node> &nodes)
{
    m_fixedNodes = nodes;
    rebuild();
}

std::vector<GroupingListItemModel::Desired> GroupingListItemModel::desiredTree() const
{
    // A key shown twice would make two rows for one thing; the first one wins.
    QSet<QString> seen;
    // A std::function because the lambda calls itself. One set of seen keys serves all levels, and
    // the walk is depth first: a key found deep under the first group beats the same key at the
    // top of the second.
    std::function<std::vector<Desired>(const std::vector<GroupingListElement> &)> fromElements;
    const bool displaysArchived = m_viewModel && m_viewModel->displaysArchivedElements();
    fromElements = [&](const std::vector<GroupingListElement> &elements) {
        std::vector<Desired> result;
        for (const GroupingListElement &element : elements) {
            QString key = element.persistentKey();
            if (seen.contains(key))
                continue;
            // Recorded before the children are walked, so an element cannot show up again beneath
            // itself, and before the next statement moves the key away.
            seen.insert(key);
            result.push_back({element, std::move(key), fromElements(element.displayedChildElements(displaysArchived))});
        }
        return result;
    };
    std::function<std::vector<Desired>(const QList<Node> &)> fromNodes = [&](const QList<Node> &nodes) {
        std::vector<Desired> result;
        for (const Node &node : nodes) {
            QString key = node.element.persistentKey();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            result.push_back({node.element, std::move(key), fromNodes(node.children)});
        }
        return result;
    };
    if (m_fixedNodes)
        return fromNodes(*m_fixedNodes);
    if (m_viewModel)
        return fromElements(m_viewModel->headerElements());
    return {};
}

// Gathers everything data() may be asked for, so painting a row never calls the view model.
// Without a view model a row keeps its title and colour but has no times or badges and cannot be
// edited.
GroupingListItemModel::Look GroupingListItemModel::lookOf(const GroupingListElement &element) const
{
    Look look;
    look.title = element.title();
    look.color = element.color();
    look.archived = element.isArchived();
    if (element.projectWrapper())
        look.toolTip = element.projectWrapper()->joinedTitleChain();
    if (m_viewModel) {
        look.editable = element.isTitleEditable() && m_viewModel->permissionAvailable(kEditProjects, element);
        look.duration = m_viewModel->duration(element, false);
        look.durationIncludingSubelements = m_viewModel->duration(element, true);
        look.badge = m_viewModel->badgeValue(element, false);
        look.badgeIncludingSubelements = m_viewModel->badgeValue(element, true);
    }
    return look;
}

// Both passes must get the same tree, because trim() matches rows to wanted entries by position.
void GroupingListItemModel::rebuild()
{
    // Placing first moves every row that stays out of rows that go, so removing the rest at the
    // end takes nothing that is still wanted with it.
    const std::vector<Desired> desired = desiredTree();
    place(*m_root, desired);
    trim(*m_root, desired);
}

// After step i, rows 0 to i of parent are the first i + 1 wanted ones. Example: the root shows A
// and B, B holds C, and B, C are wanted. B moves to row 0, C is taken out from under B to row 1,
// and A is left at row 2 for trim().
void GroupingListItemModel::place(Item &parent, const std::vector<Desired> &desired)
{
    for (size_t i = 0; i < desired.size(); ++i) {
        const Desired &wanted = desired[i];
        const int row = int(i);
        Item *item = nullptr;
        if (i < parent.children.size() && parent.children[i]->key == wanted.key) {
            item = parent.children[i].get();
        } else if (Item *existing = m_byKey.value(wanted.key)) {
            // Rows before i are already in place, so the item sits later in this parent, under
            // a row that goes, or under another one; never above this parent.
            Item *source = existing->parent;
            const int from = rowOf(existing);
            // Qt counts the target row before the item is taken out. Within one parent the item
            // always sits further down, say from 3 to 1, so its removal does not shift the target,
            // and the move is never onto its own place, which Qt would refuse.
            beginMoveRows(indexOfItem(source), from, from, indexOfItem(&parent), row);
            // Only the ownership moves; the item stays at its address, so existing and the indexes
            // pointing to it remain valid.
            std::unique_ptr<Item> taken = std::move(source->children[size_t(from)]);
            source->children.erase(source->children.begin() + from);
            taken->parent = &parent;
            parent.children.insert(parent.children.begin() + row, std::move(taken));
            endMoveRows();
            item = existing;
        } else {
            // A new row comes empty; its children are placed below like everyone else's, so a
            // known project that moves under it keeps its item.
            beginInsertRows(indexOfItem(&parent), row, row);
            auto created = std::make_unique<Item>();
            created->element = wanted.element;
            created->key = wanted.key;
            created->parent = &parent;
            // Filled in before the row is announced, so a view reading it at once finds its
            // content, and update() below sees no difference and emits nothing.
            created->look = lookOf(wanted.element);
            item = created.get();
            m_byKey.insert(wanted.key, item);
            parent.children.insert(parent.children.begin() + row, std::move(created));
            endInsertRows();
        }
        // Rows that were kept or moved need this too, since their element still belongs to the
        // previous snapshot.
        update(*item, wanted.element);
        // Placing the children can pull later rows out of this parent, which is why the loop looks
        // at parent.children anew in each step.
        place(*item, wanted.children);
    }
}

// Needs place() to have run with the same tree. With five rows and three wanted, rows 3 and 4 are
// removed.
void GroupingListItemModel::trim(Item &parent, const std::vector<Desired> &desired)
{
    // After placing, what follows the wanted rows of a parent are rows that go.
    const int keep = int(desired.size());
    if (int(parent.children.size()) > keep) {
        beginRemoveRows(indexOfItem(&parent), keep, int(parent.children.size()) - 1);
        // The keys have to go before the items are destroyed, or m_byKey would keep pointers to
        // freed items.
        for (size_t i = size_t(keep); i < parent.children.size(); ++i)
            forget(*parent.children[i]);
        parent.children.erase(parent.children.begin() + keep, parent.children.end());
        endRemoveRows();
    }
    // The parent now has exactly as many rows as are wanted, so desired[i] exists for each of
    // them.
    for (size_t i = 0; i < parent.children.size(); ++i)
        trim(*parent.children[i], desired[i].children);
}

void GroupingListItemModel::update(Item &item, const GroupingListElement &element)
{
    // Replaced even when the row looks the same, because later questions, drags and renames must
    // use the current snapshot.
    item.element = element;
    Look look = lookOf(element);
    if (look == item.look)
        return;
    item.look = std::move(look);
    const QModelIndex index = indexOfItem(&item);
    // Sent without a list of roles, which tells views that any of them may have changed.
    Q_EMIT dataChanged(index, index);
}

void GroupingListItemModel::forget(const Item &item)
{
    // Only the entry that points at this item: a key may already belong to a newer one.
    if (m_byKey.value(item.key) == &item)
        m_byKey.remove(item.key);
    // The whole subtree is destroyed with its top row, so every descendant gives up its key as
    // well.
    for (const auto &child : item.children)
        forget(*child);
}

// Searches the siblings one by one, because items do not store their row and so need no
// renumbering after a move. The root gives -1.
int GroupingListItemModel::rowOf(const Item *item) const
{
    if (!item || !item->parent)
        return -1;
    const auto &siblings = item->parent->children;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [item](const auto &sibling) { return sibling.get() == item; });
    return it == siblings.end() ? -1 : int(it - siblings.begin());
}

// The root is represented by the invalid index, as Qt expects. The const_cast only serves
// createIndex(); readers take the pointer back as const.
QModelIndex GroupingListItemModel::indexOfItem(const Item *item) const
{
    if (!item || item == m_root.get())
        return {};
    return createIndex(rowOf(item), 0, const_cast<Item *>(item));
}

std::optional<GroupingListElement> GroupingListItemModel::element(const QModelIndex &index) const
{
    // An index of another model, such as a proxy, carries a pointer that is not an item, so it has
    // to be turned away before the cast.
    if (!index.isValid() || index.model() != this)
        return std::nullopt;
    return static_cast<const Item *>(index.internalPointer())->element;
}

// A matching key is not enough: a project that now has another membership keeps its key but is not
// equal, and gets no index.
QModelIndex GroupingListItemModel::indexOf(const GroupingListElement &element) const
{
    const Item *item = m_byKey.value(element.persistentKey());
    if (!item || !item->element || !(*item->element == element))
        return {};
    return indexOfItem(item);
}

// Only column 0 has children, and rowCount() and columnCount() follow the same rule. A row out of
// range gives the invalid index.
QModelIndex GroupingListItemModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const Item *parentItem = parent.isValid() ? static_cast<const Item *>(parent.internalPointer()) : m_root.get();
    if (parent.isValid() && parent.column() != 0)
        return {};
    if (size_t(row) >= parentItem->children.size())
        return {};
    return createIndex(row, 0, parentItem->children[size_t(row)].get());
}

QModelIndex GroupingListItemModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const Item *item = static_cast<const Item *>(child.internalPointer());
    // For a top-level row the parent item is the root, which turns into the invalid index.
    return indexOfItem(item->parent);
}

int GroupingListItemModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const Item *item = parent.isValid() ? static_cast<const Item *>(parent.internalPointer()) : m_root.get();
    return int(item->children.size());
}

int GroupingListItemModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return 1;
}

bool GroupingListItemModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant GroupingListItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Item &item = *static_cast<const Item *>(index.internalPointer());
    const Look &look = item.look;
    // A missing value becomes an invalid QVariant, so a view can tell "no duration" from a
    // duration of 0.
    auto optionalValue = [](const auto &value) { return value ? QVariant(*value) : QVariant(); };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case TitleRole:
        return look.title;
    case Qt::ToolTipRole:
        return look.toolTip.isEmpty() ? QVariant() : QVariant(look.toolTip);
    case Qt::DecorationRole: {
        // An empty or unknown colour name gives an invalid colour and so no decoration, while
        // ColorRole passes on any name that is not empty.
        const QColor color = QColor::fromString(look.color);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case ColorRole:
        return look.color.isEmpty() ? QVariant() : QVariant(look.color);
    case DurationRole:
        return optionalValue(look.duration);
    case DurationIncludingSubelementsRole:
        return optionalValue(look.durationIncludingSubelements);
    case BadgeRole:
        return optionalValue(look.badge);
    case BadgeIncludingSubelementsRole:
        return optionalValue(look.badgeIncludingSubelements);
    case IsGroupHeaderRole:
        return item.element && item.element->isGroupHeader();
    case IsArchivedRole:
        return look.archived;
    case PersistentKeyRole:
        return item.key;
    default:
        return {};
    }
}

bool GroupingListItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An invalid index is refused here too, as flags() never reports it as editable.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_renameHandler)
        return false;
    const QString title = value.toString();
    // An empty title is never written.
    if (title.isEmpty())
        return false;
    // The row itself is not changed; the new title appears when a later rebuild reads it from the
    // element.
    m_renameHandler(*element(index), title);
    return true;
}

Qt::ItemFlags GroupingListItemModel::flags(const QModelIndex &index) const
{
    // The empty area of a view asks with the invalid index, and drops there have to be possible.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const Item &item = *static_cast<const Item *>(index.internalPointer());
    // Headers cannot be selected, in line with the view model, which never lets them into a
    // selection.
    if (item.element && item.element->isGroupHeader())
        return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Made-up rows such as "All Activities" can be neither dragged nor dropped on. For the others
    // this only opens the way; validateDrop() has the final say.
    if (item.element && item.element->kind() != GroupingListElement::Kind::synthetic)
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (item.look.editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant GroupingListItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The same text serves as the visible header and as the name read by assistive software; other
    // sections and roles fall back to Qt's defaults.
    if (orientation == Qt::Horizontal && section == 0 && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return VTR("Projects", "Sidebar: Accessibility title of the list of projects and filters.");
    return QAbstractItemModel::headerData(section, orientation, role);
}

QHash<int, QByteArray> GroupingListItemModel::roleNames() const
{
    // Starts from Qt's own names, so that "display" and the like remain available beside the added
    // ones.
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(TitleRole, "title");
    names.insert(ColorRole, "color");
    names.insert(DurationRole, "duration");
    names.insert(DurationIncludingSubelementsRole, "durationIncludingSubelements");
    names.insert(BadgeRole, "badge");
    names.insert(BadgeIncludingSubelementsRole, "badgeIncludingSubelements");
    names.insert(IsGroupHeaderRole, "isGroupHeader");
    names.insert(IsArchivedRole, "isArchived");
    names.insert(PersistentKeyRole, "persistentKey");
    return names;
}

QStringList GroupingListItemModel::mimeTypes() const
{
    return m_viewModel ? m_viewModel->supportedDragTypes() : QStringList();
}

// Returns null when the view model finds nothing to write, and then no drag begins. Otherwise the
// caller takes ownership, hence the release().
QMimeData *GroupingListItemModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_viewModel)
        return nullptr;
    std::vector<GroupingListElement> items;
    for (const QModelIndex &index : indexes)
        if (auto item = element(index))
            items.push_back(*item);
    auto data = std::make_unique<QMimeData>();
    if (!m_viewModel->writeItems(items, *data))
        return nullptr;
    return data.release();
}

// An invalid parent arrives as no element, meaning the top level. Row -1 is Qt's sign for a drop
// onto the parent itself instead of between its children, and is passed on unchanged.
bool GroupingListItemModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) const
{
    return m_viewModel && data && m_viewModel->validateDrop(*data, element(parent), row);
}

bool GroupingListItemModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    // Checked again because a caller may come here without asking first; passing also guarantees
    // that the view model and data exist below.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // A copy taken before the drop is carried out, since accepting it may lead to a rebuild that
    // moves or removes the row behind parent.
    const auto target = element(parent);
    const GroupingListDropResult result = m_viewModel->acceptDrop(*data, target, row);
    if (m_dropHandler)
        m_dropHandler(result, target);
    return result.dropResult;
}

// Links are accepted from outside but not offered for the list's own drags, see
// supportedDragActions().
Qt::DropActions GroupingListItemModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
}

Qt::DropActions GroupingListItemModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

} // namespace VantryUI
