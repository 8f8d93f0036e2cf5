#pragma once

#include "Frameworks/VantryDatabase/DateRange.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QMimeData;

// What a list row shows: its span, its length and the details cell's values.
struct ActivityListDisplayable {
    std::optional<VantryDatabase::DateRange> dateRange;
    // Seconds.
    double duration = 0;
    // Passed through to the details cell unchanged.
    QVariant object;
    QList<QIcon> images;
    QString text;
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
    // The item above, or the null item for a top-level one.
    virtual Item parent(const Item &item) const = 0;
};

// The spans of the items, in their order; items without one add nothing.
std::vector<VantryDatabase::DateRange> getDateRangesForItems(const ActivityHolder &holder,
                                                             const std::vector<ActivityHolder::Item> &items);
// Sorted by start, with overlapping and touching spans merged; empty spans dropped.
std::vector<VantryDatabase::DateRange> collapseDateRanges(std::vector<VantryDatabase::DateRange> ranges);
