#pragma once

#include "Frameworks/Packages/ActivityRecordCodec/AutomationConsentState.h"
#include "Frameworks/Packages/ActivityRecordCodec/RecordCodec.h"
#include "Frameworks/Packages/ActivityRecordCodec/RecordFields.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace ActivityRecordCodec {

// What an empty text set on a record becomes.
enum class EmptyText { Kept, Absent };

// The activity-details record both programs keep, with its conversions to and from the wire form
// in one place. Record is the program's own class (it derives from this one); emptyText says what
// its setters make of an empty text.
template <class Record, EmptyText emptyText>
class ActivityDetailsRecord {
public:
    // The wire form (the shared record codec). Decoding never fails; on the wire an empty text is
    // absent, so a decoded record holds no empty texts.
    static Record fromRecord(const QVariantMap &record) { return fromFields(RecordCodec::decode(record)); }
    QVariantMap toRecord() const { return RecordCodec::encode(m_fields); }
    static Record fromFields(const RecordFields &fields)
    {
        Record record;
        record.setDocumentPath(fields.documentPath);
        record.setDocumentTitle(fields.documentTitle);
        record.setWindowTitle(fields.windowTitle);
        record.setPathComponents(fields.pathComponents);
        record.setIsPrivateActivity(fields.isPrivateActivity);
        record.setAutomationConsentState(AutomationConsentState(fields.automationConsentState));
        record.setNoInfoExtractorFound(fields.noInfoExtractorFound);
        return record;
    }
    const RecordFields &fields() const { return m_fields; }

    const std::optional<QString> &documentPath() const { return m_fields.documentPath; }
    void setDocumentPath(std::optional<QString> path) { m_fields.documentPath = text(std::move(path)); }
    const std::optional<QString> &documentTitle() const { return m_fields.documentTitle; }
    void setDocumentTitle(std::optional<QString> title) { m_fields.documentTitle = text(std::move(title)); }
    const std::optional<QString> &windowTitle() const { return m_fields.windowTitle; }
    void setWindowTitle(std::optional<QString> title) { m_fields.windowTitle = text(std::move(title)); }
    // Outermost container first; an empty list stays an empty list.
    const std::optional<QStringList> &pathComponents() const { return m_fields.pathComponents; }
    void setPathComponents(std::optional<QStringList> components) { m_fields.pathComponents = std::move(components); }
    bool isPrivateActivity() const { return m_fields.isPrivateActivity; }
    void setIsPrivateActivity(bool isPrivate) { m_fields.isPrivateActivity = isPrivate; }
    AutomationConsentState automationConsentState() const { return AutomationConsentState(m_fields.automationConsentState); }
    void setAutomationConsentState(AutomationConsentState state) { m_fields.automationConsentState = qint64(state); }
    bool noInfoExtractorFound() const { return m_fields.noInfoExtractorFound; }
    void setNoInfoExtractorFound(bool notFound) { m_fields.noInfoExtractorFound = notFound; }

    // Five lines: path components, document path, document title, window title ("(nil)" for
    // each absent one), then the private flag and the consent state.
    QString description() const { return RecordCodec::describe(m_fields); }

    // Field by field; texts compare by canonical equivalence, an absent list differs from an
    // empty one.
    bool isEqual(const ActivityDetailsRecord &other) const { return RecordCodec::equivalent(m_fields, other.m_fields); }
    bool operator==(const ActivityDetailsRecord &other) const { return isEqual(other); }

protected:
    ActivityDetailsRecord() = default;

    RecordFields m_fields;

private:
    static std::optional<QString> text(std::optional<QString> value)
    {
        if (emptyText == EmptyText::Absent && value && value->isEmpty())
            return std::nullopt;
        return value;
    }
};

} // namespace ActivityRecordCodec
