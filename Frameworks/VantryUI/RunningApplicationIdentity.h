#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace VantryUI {

// Who a sample is about: the running application as the window server and the desktop files
// name it. The bundle identifier is the desktop-file id (or its alias); many X clients give no
// process or executable, so everything but the process identifier may be absent.
struct RunningApplicationIdentity {
    qint32 processIdentifier = 0;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    std::optional<QUrl> executableURL;

    bool operator==(const RunningApplicationIdentity &) const = default;
};

} // namespace VantryUI
