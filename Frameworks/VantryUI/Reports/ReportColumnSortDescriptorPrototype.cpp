/*
 * Converts the keys of a sort order between the forms they take: table header descriptors, stored
 * JSON and descriptors bound to live columns. Stored data is decoded strictly, all or nothing,
 * whereas restricted and instantiate quietly leave out keys they cannot use. The order of the keys
 * is kept throughout, since an earlier key outranks a later one.
 */
#include "Frameworks/VantryUI/Reports/ReportColumnSortDescriptorPrototype.h"

#include "Frameworks/VantryUI/Reports/ReportColumnSortDescriptor.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace VantryUI {

std::optional<ReportColumnSortDescriptorPrototype> ReportColumnSortDescriptorPrototype::fromTableSortDescriptor(const TableSortDescriptor &d)
{
    const auto type = reportColumnTypeFromColumnIdentifier(d.key);
    if (!type)
        return std::nullopt;
    // The header speaks of ascending and the prototype of descending, hence the negation, which
    // mirrors asNSSortDescriptor: {"report_title", true} becomes {title, false}.
    return ReportColumnSortDescriptorPrototype{*type, !d.ascending};
}

QJsonObject ReportColumnSortDescriptorPrototype::toJson() const
{
    return QJsonObject{{QStringLiteral("column"), rawValue(column)}, {QStringLiteral("descending"), descending}};
}

std::optional<ReportColumnSortDescriptorPrototype> ReportColumnSortDescriptorPrototype::fromJson(const QJsonObject &object)
{
    const QJsonValue column = object.value(QStringLiteral("column"));
    const QJsonValue descending = object.value(QStringLiteral("descending"));
    // toBool would turn a missing or non-boolean value into false, so the types are checked first.
    if (!column.isString() || !descending.isBool())
        return std::nullopt;
    const auto type = reportColumnTypeFromRawValue(column.toString());
    if (!type)
        return std::nullopt;
    return ReportColumnSortDescriptorPrototype{*type, descending.toBool()};
}

QByteArray ReportColumnSortDescriptorPrototype::encode(const std::vector<ReportColumnSortDescriptorPrototype> &prototypes)
{
    QJsonArray array;
    for (const auto &p : prototypes)
        array.append(p.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<std::vector<ReportColumnSortDescriptorPrototype>> ReportColumnSortDescriptorPrototype::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Empty data holds no array and gives nothing, while "[]" gives an empty list, so a caller can
    // tell an unreadable order from an empty one.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    std::vector<ReportColumnSortDescriptorPrototype> result;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const auto p = fromJson(value.toObject());
        if (!p)
            return std::nullopt;
        result.push_back(*p);
    }
    return result;
}

std::vector<ReportColumnSortDescriptorPrototype> ReportColumnSortDescriptorPrototype::defaultOrder()
{
    return {{ReportColumnType::duration, true}, {ReportColumnType::project, false}, {ReportColumnType::title, false}};
}

std::vector<ReportColumnSortDescriptorPrototype> restricted(const std::vector<ReportColumnSortDescriptorPrototype> &prototypes,
                                                            const std::set<ReportColumnType> &types)
{
    std::vector<ReportColumnSortDescriptorPrototype> result;
    std::set<ReportColumnType> seen;
    for (const auto &p : prototypes) {
        // The first key for a column wins. With types {duration, title}, keys on duration,
        // project, title and duration again come out as duration, title.
        if (types.count(p.column) && seen.insert(p.column).second)
            result.push_back(p);
    }
    return result;
}

std::vector<ReportColumnSortDescriptor> instantiate(const std::vector<ReportColumnSortDescriptorPrototype> &prototypes,
                                                    const std::map<ReportColumnType, const ReportColumn *> &columnsByType)
{
    std::vector<ReportColumnSortDescriptor> result;
    for (const auto &p : prototypes) {
        const auto it = columnsByType.find(p.column);
        // A column mapped to a null pointer is skipped like a missing one, so each result has a
        // column. The pointers are borrowed: the columns must outlive the descriptors.
        if (it != columnsByType.end() && it->second)
            result.push_back({it->second, p.descending});
    }
    return result;
}

} // namespace VantryUI
