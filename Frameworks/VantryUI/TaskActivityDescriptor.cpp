#include "Frameworks/VantryUI/TaskActivityDescriptor.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"

#include <QJsonValue>

namespace VantryUI {

namespace {
void setOptional(QJsonObject &json, const char *key, const std::optional<QString> &value)
{
    if (value)
        json.insert(QLatin1String(key), *value);
}

std::optional<QString> optionalString(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
} // namespace

QVariantMap TaskActivityDescriptor::AnalyticsAttributes::toAttributes() const
{
    return {{QStringLiteral("isEditing"), isEditing}, {QStringLiteral("origin"), origin}};
}

QJsonObject TaskActivityDescriptor::ProvenanceMetadata::toJson() const
{
    QJsonObject json{{QStringLiteral("version"), version}};
    setOptional(json, "appName", appName);
    setOptional(json, "serviceName", serviceName);
    setOptional(json, "meetingTitle", meetingTitle);
    return json;
}

std::optional<TaskActivityDescriptor::ProvenanceMetadata> TaskActivityDescriptor::ProvenanceMetadata::fromJson(const QJsonObject &json)
{
    const QJsonValue version = json.value(QLatin1String("version"));
    if (!version.isDouble())
        return std::nullopt;
    ProvenanceMetadata metadata;
    metadata.version = version.toInt();
    metadata.appName = optionalString(json, "appName");
    metadata.serviceName = optionalString(json, "serviceName");
    metadata.meetingTitle = optionalString(json, "meetingTitle");
    return metadata;
}

std::optional<QString> TaskActivityDescriptor::normalizedTitle(const std::optional<QString> &title)
{
    if (!title || title->trimmed().isEmpty())
        return std::nullopt;
    return title;
}

VantryDatabase::TaskActivity TaskActivityDescriptor::createTaskActivity(VantryDatabase::DatabaseMutator &mutator,
                                                                        bool preventTooShortDurations) const
{
    VantryDatabase::TaskActivity entry;
    entry.startDate = start;
    entry.endDate = end;
    entry.isRunning = !end.has_value();
    if (preventTooShortDurations && end && start.isValid() && *end >= start
        && start.msecsTo(*end) < std::chrono::milliseconds(minimumDuration).count())
        entry.endDate = start.addSecs(minimumDuration.count());
    entry.title = normalizedTitle(title);
    entry.notes = notes;
    entry.projectID = projectID;
    // A new entry without a status of its own takes its project's, else the Billing preferences'.
    entry.billingStatus = billingStatus ? billingStatus : mutator.billingStatusForNewTimeEntries(projectID);
    if (provenanceMetadata)
        entry.propertyBag.insert(provenancePropertyBagKey, provenanceMetadata->toJson());
    entry = mutator.insertTaskActivity(entry);

    QVariantMap attributes = analyticsAttributes.toAttributes();
    attributes.insert(QStringLiteral("running"), entry.isRunning);
    attributes.insert(QStringLiteral("hasProject"), entry.projectID.has_value());
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("TaskActivityDescriptor.createTaskActivity"), attributes);
    return entry;
}

void TaskActivityDescriptor::updateExisting(VantryDatabase::DatabaseMutator &mutator, VantryDatabase::TaskActivity &taskActivity,
                                            bool ignoreEndDate) const
{
    taskActivity.startDate = start;
    if (!ignoreEndDate) {
        taskActivity.endDate = end;
        taskActivity.isRunning = !end.has_value();
    }
    taskActivity.title = normalizedTitle(title);
    taskActivity.notes = notes;
    taskActivity.projectID = projectID;
    taskActivity.billingStatus = billingStatus;
    if (provenanceMetadata)
        taskActivity.propertyBag.insert(provenancePropertyBagKey, provenanceMetadata->toJson());
    mutator.updateTaskActivity(taskActivity);
}

} // namespace VantryUI
