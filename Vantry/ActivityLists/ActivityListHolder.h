#pragma once

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListHierarchyNode.h"
#include "Frameworks/VantryUI/ActivityData/ActivityWrapper.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QMimeData;

// A record that deleting a row removes.
struct ActivityBatchDeletable {
    enum class Kind { AppActivity, TaskActivity };
    Kind kind;
    qint64 id;
    bool operator==(const ActivityBatchDeletable &) const = default;
};

// What a list row shows (its span, its length and the details cell's values) and what the
// row's commands act on. The activities point into lists that the holder keeps alive while it
// holds the item.
struct ActivityListDisplayable {
    std::optional<VantryDatabase::DateRange> dateRange;
    // Seconds.
    double duration = 0;
    // Passed through to the details cell unchanged.
    QVariant object;
    QList<QIcon> images;
    QString text;

    // The row's own records (a tree row's direct ones).
    std::vector<VantryUI::ActivityWrapper> activities;
    // Everything under the row, in tree order.
    std::vector<VantryUI::ActivityWrapper> containedActivities;
    // Rules matching what the row stands for, offered to a project's rule.
    std::vector<VantryDatabase::Predicate> pasteboardWrappables;
    std::vector<ActivityBatchDeletable> batchDeletables;

    // Set for rows of the activity tree.
    const VantryUI::ActivityListHierarchyNode *hierarchyNode = nullptr;
    // The project a project row stands for; nothing for the unassigned row and other rows.
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> representedProject;
    // A tree row that groups time entries by their title (whose title it carries, or none).
    bool isTitleNode = false;
    std::optional<QString> taskTitle;
    // The keyword of a keyword row of the flat lists.
    std::optional<QString> keyword;
    // A document path or web address the row stands for.
    std::optional<QString> externalLocation;
};

// The rows of an activity list. Items are the holder's own objects; an item that the next
// content still holds is the same object, which is how a list finds its selection again. The
// root is the null item.
class ActivityHolder {
public:
    using Item = std::shared_ptr<const void>;

    virtual ~ActivityHolder() = default;

    virtual std::vector<Item> children(const Item &item) const = 0;
    virtual bool isItemExpandable(const Item &item) const = 0;
    virtual size_t numberOfChildren(const Item &item) const { return children(item).size(); }
    // Writes the items (as text and in the holder's own formats); false when nothing was written.
    virtual bool writeItems(const std::vector<Item> &items, QMimeData &pasteboard) const = 0;
    // The identifiers of the columns a list shows; nothing leaves the columns as they are.
    virtual std::optional<QStringList> reportColumnIdentifiers() const { return std::nullopt; }
    // Nothing for an item that is not a list row.
    virtual std::optional<ActivityListDisplayable> displayable(const Item &item) const = 0;
    // What the row's cells show (its dates, duration, text, icon and object), without the
    // records under it, which a busy month's top rows count in millions: asked for every cell
    // at every layout and paint. By default the whole displayable.
    virtual std::optional<ActivityListDisplayable> cellDisplayable(const Item &item) const { return displayable(item); }
    // The item above, or the null item for a top-level one.
    virtual Item parent(const Item &item) const = 0;
};

// The deletables of the activities: each record once, in order.
std::vector<ActivityBatchDeletable> batchDeletablesForActivities(const std::vector<VantryUI::ActivityWrapper> &activities);
// Writes the identifiers of the activities' records (each once) beside whatever else is there.
void writeActivityIdentifiers(const std::vector<VantryUI::ActivityWrapper> &activities, QMimeData &pasteboard);

// The icon of the application the row's app activities were recorded in, for a row that stands
// for one application; from the shared cache, so a row read at every paint costs a hash lookup.
QList<QIcon> applicationImagesForActivities(const std::vector<VantryUI::ActivityWrapper> &activities);
// Whether the activity is an app activity whose application applicationImagesForActivities()
// can find an icon for.
bool namesItsApplication(const VantryUI::ActivityWrapper &activity);

// The rule matching the application of the first of the app activities that names one.
std::optional<VantryDatabase::Predicate> applicationRuleForActivities(const std::vector<VantryUI::ActivityWrapper> &activities);
// A rule comparing key with text; nothing for an empty text.
std::optional<VantryDatabase::Predicate> textRule(VantryDatabase::Predicate::Key key, VantryDatabase::Predicate::Comparison comparison,
                                                  const QString &text);

// The spans of the items, in their order; items without one add nothing.
std::vector<VantryDatabase::DateRange> getDateRangesForItems(const ActivityHolder &holder, const std::vector<ActivityHolder::Item> &items);
// Sorted by start, with overlapping and touching spans merged; empty spans dropped.
std::vector<VantryDatabase::DateRange> collapseDateRanges(std::vector<VantryDatabase::DateRange> ranges);
