#pragma once

#include "Frameworks/VantryUI/NotificationSerializable.h"

#include <optional>

namespace VantryUI {

// Asks the helper to start a timer with a title and project, or, with showEditor, to open its
// start-timer editor (the main window and links, which do not write timers themselves).
class StartOngoingActivityNotification final : public NotificationSerializable {
public:
    static inline const QString name = QStringLiteral("info.norvaxel.Vantry2.StartOngoingActivityNotification");

    StartOngoingActivityNotification(std::optional<QString> title, std::optional<qint64> projectID, bool showEditor = false)
        : m_title(std::move(title)), m_projectID(projectID), m_showEditor(showEditor)
    {
    }

    const std::optional<QString> &title() const { return m_title; }
    std::optional<qint64> projectID() const { return m_projectID; }
    bool showEditor() const { return m_showEditor; }

    QString notificationName() const override { return name; }
    QVariantMap userInfo() const override;
    // Values of the wrong kind make no request; missing ones are absent (showEditor false).
    static std::optional<StartOngoingActivityNotification> fromUserInfo(const QVariantMap &userInfo);

private:
    std::optional<QString> m_title;
    std::optional<qint64> m_projectID;
    bool m_showEditor;
};

} // namespace VantryUI
