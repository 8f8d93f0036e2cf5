#pragma once

#include "Frameworks/VantryDatabase/Entities/ConcreteBillingStatus.h"
#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryUI/ActivityData/ActivityType.h"

#include <QString>
#include <optional>

namespace VantryUI {

// What the activities of one row of the column report have in common. Only the values of the
// columns a report groups by are set; the others stay empty, so activities that differ only
// there fall into one row.
struct ReportRowDescriptor {
    std::optional<ActivityType> activityType;
    bool hasProject = false; // whether projectID is a grouping value (none: "No Project")
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID;
    std::optional<QString> title;
    std::optional<QString> notes;
    std::optional<VantryDatabase::BillingStatus> billingStatus;

    bool operator==(const ReportRowDescriptor &other) const
    {
        return activityType == other.activityType && hasProject == other.hasProject && projectID == other.projectID && title == other.title
               && notes == other.notes && billingStatus == other.billingStatus;
    }
    size_t hash() const;
};

// A descriptor with its hash computed once, as the grouping tables keep them.
struct ReportRowDescriptorWithHash {
    ReportRowDescriptor descriptor;
    size_t hash = 0;

    ReportRowDescriptorWithHash() = default;
    explicit ReportRowDescriptorWithHash(ReportRowDescriptor d) : descriptor(std::move(d)), hash(descriptor.hash()) { }
    bool operator==(const ReportRowDescriptorWithHash &other) const { return hash == other.hash && descriptor == other.descriptor; }
};

inline size_t qHash(const ReportRowDescriptorWithHash &value, size_t seed = 0) noexcept
{
    return value.hash ^ seed;
}

} // namespace VantryUI
