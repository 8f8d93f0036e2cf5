#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace VantryUI {

// One x position of a grouped chart: a short text for the axis and a long one for the
// overlay that names the bar under the pointer.
class AbstractGroupedDataHolderGroup {
public:
    virtual ~AbstractGroupedDataHolderGroup() = default;

    virtual QString axisLabel() const = 0;
    virtual QString longTitle() const = 0;
};

using AbstractGroupedDataHolderGroups = std::vector<std::shared_ptr<const AbstractGroupedDataHolderGroup>>;

// The groups of a holder as the axis formatters take them, in order.
template <class Group>
AbstractGroupedDataHolderGroups abstractGroups(const std::vector<Group> &groups)
{
    AbstractGroupedDataHolderGroups result;
    result.reserve(groups.size());
    for (const Group &group : groups)
        result.push_back(std::make_shared<const Group>(group));
    return result;
}

} // namespace VantryUI
