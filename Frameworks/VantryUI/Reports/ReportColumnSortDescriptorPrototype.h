#pragma once

#include "Frameworks/VantryUI/Reports/ReportColumnType.h"

#include <QByteArray>
#include <QJsonObject>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace VantryUI {

class ReportColumn;
struct ReportColumnSortDescriptor;

// One key of the column report's sort order, as it is stored: a column and a direction.
struct ReportColumnSortDescriptorPrototype {
    ReportColumnType column = ReportColumnType::duration;
    bool descending = false;

    // The form a table header shows: the column identifier and whether it sorts ascending.
    struct TableSortDescriptor {
        QString key;
        bool ascending = true;
        bool operator==(const TableSortDescriptor &) const = default;
    };
    TableSortDescriptor asNSSortDescriptor() const { return {columnIdentifier(column), !descending}; }
    // Nothing for a key that names no report column.
    static std::optional<ReportColumnSortDescriptorPrototype> fromTableSortDescriptor(const TableSortDescriptor &d);

    // {"column": raw value, "descending": bool}
    QJsonObject toJson() const;
    static std::optional<ReportColumnSortDescriptorPrototype> fromJson(const QJsonObject &object);
    // A JSON array of prototypes; decoding fails as a whole on any malformed element.
    static QByteArray encode(const std::vector<ReportColumnSortDescriptorPrototype> &prototypes);
    static std::optional<std::vector<ReportColumnSortDescriptorPrototype>> decode(const QByteArray &data);

    // Duration descending, then project, then title.
    static std::vector<ReportColumnSortDescriptorPrototype> defaultOrder();

    bool operator==(const ReportColumnSortDescriptorPrototype &) const = default;
};

// The prototypes for columns in types, in order; a later key on a column already sorted by
// is dropped, since it could never decide anything.
std::vector<ReportColumnSortDescriptorPrototype> restricted(const std::vector<ReportColumnSortDescriptorPrototype> &prototypes,
                                                            const std::set<ReportColumnType> &types);
// The sort descriptors for the prototypes whose column is in columnsByType.
std::vector<ReportColumnSortDescriptor> instantiate(const std::vector<ReportColumnSortDescriptorPrototype> &prototypes,
                                                    const std::map<ReportColumnType, const ReportColumn *> &columnsByType);

} // namespace VantryUI
