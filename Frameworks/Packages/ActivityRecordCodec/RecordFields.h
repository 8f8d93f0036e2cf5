#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ActivityRecordCodec {

// The fields of an activity-details record as they travel between the helper and the extraction
// service. Each program keeps its own record type and converts to and from this one.
struct RecordFields {
    std::optional<QString> documentPath;
    std::optional<QString> documentTitle;
    std::optional<QString> windowTitle;
    std::optional<QStringList> pathComponents;
    bool isPrivateActivity = false;
    qint64 automationConsentState = 0;
    bool noInfoExtractorFound = false;

    bool operator==(const RecordFields &) const = default;
};

} // namespace ActivityRecordCodec
