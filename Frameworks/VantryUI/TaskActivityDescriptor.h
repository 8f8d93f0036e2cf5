#pragma once

#include "Frameworks/VantryDatabase/Entities/ConcreteBillingStatus.h"
#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace VantryDatabase {
class DatabaseMutator;
struct Project;
struct TaskActivity;
} // namespace VantryDatabase

namespace VantryUI {

// The values of a time entry as an editor (or the call detector) describes them, before they
// become a row.
struct TaskActivityDescriptor {
    // Where an entry was made, for the usage events.
    struct AnalyticsAttributes {
        bool isEditing = false;
        // Which editor or feature made the entry (a small number chosen by the caller).
        int origin = 0;
        QVariantMap toAttributes() const;
        bool operator==(const AnalyticsAttributes &) const = default;
    };

    // What the entry was made from (a call, a suggestion), kept in the entry's property bag.
    struct ProvenanceMetadata {
        int version = 1;
        std::optional<QString> appName;
        std::optional<QString> serviceName;
        std::optional<QString> meetingTitle;
        QJsonObject toJson() const;
        static std::optional<ProvenanceMetadata> fromJson(const QJsonObject &json);
        bool operator==(const ProvenanceMetadata &) const = default;
    };

    // Entries shorter than this are lengthened when too short durations are prevented.
    static constexpr std::chrono::seconds minimumDuration{60};
    // The property-bag key of the provenance.
    static inline const QString provenancePropertyBagKey = QStringLiteral("provenance");

    QDateTime start;
    // Nothing: the entry runs (a timer).
    std::optional<QDateTime> end;
    std::optional<QString> title;
    std::optional<QString> notes;
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID;
    std::optional<VantryDatabase::BillingStatus> billingStatus;
    AnalyticsAttributes analyticsAttributes;
    std::optional<ProvenanceMetadata> provenanceMetadata;

    // Writes a new entry through mutator and answers it; without a billing status it takes its
    // project's, else the default billing status. With preventTooShortDurations an entry
    // shorter than minimumDuration ends minimumDuration after its start. Throws DatabaseError
    // (an end before the start, among others).
    VantryDatabase::TaskActivity createTaskActivity(VantryDatabase::DatabaseMutator &mutator, bool preventTooShortDurations) const;

    // Writes these values into an existing entry; with ignoreEndDate its end (or running state)
    // stays as it is. Throws DatabaseError.
    void updateExisting(VantryDatabase::DatabaseMutator &mutator, VantryDatabase::TaskActivity &taskActivity, bool ignoreEndDate) const;

    // An empty (or all-white-space) title counts as none.
    static std::optional<QString> normalizedTitle(const std::optional<QString> &title);
};

} // namespace VantryUI
