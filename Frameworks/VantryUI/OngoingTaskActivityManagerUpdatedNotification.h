#pragma once

#include <QString>

namespace VantryUI {

// Posted on the distributed centre by the helper's timer manager whenever its timer started,
// stopped or changed, so that the main window refreshes its timer button.
struct OngoingTaskActivityManagerUpdatedNotification {
    static inline const QString notificationName = QStringLiteral("info.norvaxel.Vantry2.OngoingTaskActivityManagerUpdatedNotification");
};

} // namespace VantryUI
