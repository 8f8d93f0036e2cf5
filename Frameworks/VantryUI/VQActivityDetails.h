#pragma once

#include "Frameworks/Packages/ActivityRecordCodec/RecordFields.h"
#include "Frameworks/VantryUI/AutomationConsentState.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace VantryUI {

// What one sample found out about the frontmost application's window: paths, titles and flags.
// The helper's record keeps an empty text as given (an empty window title read over
// accessibility is a title, and stops the sampler from asking the window server).
class VQActivityDetails {
public:
    // Keys of the record's coded form, shared with the extraction service.
    static inline const QString documentPathKey = QStringLiteral("documentPath");
    static inline const QString documentTitleKey = QStringLiteral("documentTitle");
    static inline const QString windowTitleKey = QStringLiteral("windowTitle");
    static inline const QString pathComponentsKey = QStringLiteral("pathComponents");
    static inline const QString isPrivateActivityKey = QStringLiteral("privateActivity");
    static inline const QString automationConsentStateKey = QStringLiteral("automationConsentState");
    static inline const QString noInfoExtractorFoundKey = QStringLiteral("noInfoExtractorFound");

    VQActivityDetails() = default;

    // The wire form shared with the extraction service. Decoding never fails; on the wire an
    // empty text is absent, so a decoded record holds no empty texts.
    static VQActivityDetails fromRecord(const QVariantMap &record);
    QVariantMap toRecord() const;
    static VQActivityDetails fromFields(const ActivityRecordCodec::RecordFields &fields);
    ActivityRecordCodec::RecordFields fields() const;

    const std::optional<QString> &documentPath() const { return m_documentPath; }
    void setDocumentPath(std::optional<QString> path) { m_documentPath = std::move(path); }
    const std::optional<QString> &documentTitle() const { return m_documentTitle; }
    void setDocumentTitle(std::optional<QString> title) { m_documentTitle = std::move(title); }
    const std::optional<QString> &windowTitle() const { return m_windowTitle; }
    void setWindowTitle(std::optional<QString> title) { m_windowTitle = std::move(title); }
    // Outermost container first; an empty list stays an empty list.
    const std::optional<QStringList> &pathComponents() const { return m_pathComponents; }
    void setPathComponents(std::optional<QStringList> components) { m_pathComponents = std::move(components); }
    bool isPrivateActivity() const { return m_isPrivateActivity; }
    void setIsPrivateActivity(bool isPrivate) { m_isPrivateActivity = isPrivate; }
    AutomationConsentState automationConsentState() const { return m_automationConsentState; }
    void setAutomationConsentState(AutomationConsentState state) { m_automationConsentState = state; }
    bool noInfoExtractorFound() const { return m_noInfoExtractorFound; }
    void setNoInfoExtractorFound(bool notFound) { m_noInfoExtractorFound = notFound; }

    // Five lines: path components, document path, document title, window title ("(nil)" for
    // each absent one), then the private flag and the consent state.
    QString description() const;

    // Field by field; texts compare by canonical equivalence, an absent list differs from an
    // empty one.
    bool isEqual(const VQActivityDetails &other) const;
    bool operator==(const VQActivityDetails &other) const { return isEqual(other); }

private:
    std::optional<QString> m_documentPath;
    std::optional<QString> m_documentTitle;
    std::optional<QString> m_windowTitle;
    std::optional<QStringList> m_pathComponents;
    bool m_isPrivateActivity = false;
    AutomationConsentState m_automationConsentState = AutomationConsentState::notChecked;
    bool m_noInfoExtractorFound = false;
};

} // namespace VantryUI
