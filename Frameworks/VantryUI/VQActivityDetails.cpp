#include "Frameworks/VantryUI/VQActivityDetails.h"

#include "Frameworks/Packages/ActivityRecordCodec/RecordCodec.h"

namespace VantryUI {

VQActivityDetails VQActivityDetails::fromRecord(const QVariantMap &record)
{
    return fromFields(ActivityRecordCodec::RecordCodec::decode(record));
}

QVariantMap VQActivityDetails::toRecord() const
{
    return ActivityRecordCodec::RecordCodec::encode(fields());
}

VQActivityDetails VQActivityDetails::fromFields(const ActivityRecordCodec::RecordFields &fields)
{
    VQActivityDetails details;
    details.m_documentPath = fields.documentPath;
    details.m_documentTitle = fields.documentTitle;
    details.m_windowTitle = fields.windowTitle;
    details.m_pathComponents = fields.pathComponents;
    details.m_isPrivateActivity = fields.isPrivateActivity;
    details.m_automationConsentState = AutomationConsentState(fields.automationConsentState);
    details.m_noInfoExtractorFound = fields.noInfoExtractorFound;
    return details;
}

ActivityRecordCodec::RecordFields VQActivityDetails::fields() const
{
    ActivityRecordCodec::RecordFields fields;
    fields.documentPath = m_documentPath;
    fields.documentTitle = m_documentTitle;
    fields.windowTitle = m_windowTitle;
    fields.pathComponents = m_pathComponents;
    fields.isPrivateActivity = m_isPrivateActivity;
    fields.automationConsentState = qint64(m_automationConsentState);
    fields.noInfoExtractorFound = m_noInfoExtractorFound;
    return fields;
}

QString VQActivityDetails::description() const
{
    return ActivityRecordCodec::RecordCodec::describe(fields());
}

bool VQActivityDetails::isEqual(const VQActivityDetails &other) const
{
    return ActivityRecordCodec::RecordCodec::equivalent(fields(), other.fields());
}

} // namespace VantryUI
