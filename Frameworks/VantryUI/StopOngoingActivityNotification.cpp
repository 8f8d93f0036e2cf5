#include "Frameworks/VantryUI/StopOngoingActivityNotification.h"

namespace VantryUI {

namespace {
const QString showNotificationKey = QStringLiteral("showNotification");
}

QVariantMap StopOngoingActivityNotification::userInfo() const
{
    return {{showNotificationKey, m_showNotification}};
}

std::optional<StopOngoingActivityNotification> StopOngoingActivityNotification::fromUserInfo(const QVariantMap &userInfo)
{
    const auto flag = userInfo.constFind(showNotificationKey);
    if (flag == userInfo.cend())
        return StopOngoingActivityNotification(true);
    if (flag->typeId() != QMetaType::Bool)
        return std::nullopt;
    return StopOngoingActivityNotification(flag->toBool());
}

} // namespace VantryUI
