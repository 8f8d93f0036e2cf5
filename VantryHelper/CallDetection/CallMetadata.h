#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What is known of one call.
struct CallMetadata {
    std::optional<QString> serviceName;
    std::optional<QString> appName;
    std::optional<QString> meetingTitle;
    bool audioInAndOutAssertionsHaveBeenRecordedSeparately = false;

    // The name a call is shown under, or none when the evidence is too weak to call it a call.
    std::optional<QString> effectiveServiceName() const;
    // "Zoom call", "Zoom call: Weekly planning"; none without an effective service name.
    std::optional<QString> timeEntryTitle() const;

    QJsonObject toJson() const;
    static std::optional<CallMetadata> fromJson(const QJsonObject &json);

    // "CallMetadata(serviceName: Optional("Zoom"), appName: nil, ...)" for diagnostic dumps.
    QString debugDescription() const;

    bool operator==(const CallMetadata &) const = default;
};
