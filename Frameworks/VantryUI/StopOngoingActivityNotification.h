#pragma once

#include "Frameworks/VantryUI/NotificationSerializable.h"

#include <optional>

namespace VantryUI {

// Asks the helper to stop its running timer (the main window's stop button).
class StopOngoingActivityNotification final : public NotificationSerializable {
public:
    static inline const QString name = QStringLiteral("info.norvaxel.Vantry2.StopOngoingActivityNotification");

    explicit StopOngoingActivityNotification(bool showNotification = true) : m_showNotification(showNotification) { }

    bool showNotification() const { return m_showNotification; }

    QString notificationName() const override { return name; }
    QVariantMap userInfo() const override;
    // A missing flag reads as true; a flag of another kind makes no request.
    static std::optional<StopOngoingActivityNotification> fromUserInfo(const QVariantMap &userInfo);

private:
    bool m_showNotification;
};

} // namespace VantryUI
