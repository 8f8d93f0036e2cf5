#pragma once

#include <QString>

namespace Platform {

// The sound a notification plays: the desktop's usual notification sound, or one named after the
// sound-naming rules of the desktop ("message-new-instant", "bell").
struct NotificationSound {
    static inline const QString DefaultSoundName = QStringLiteral("message-new-instant");

    QString name = DefaultSoundName;

    static NotificationSound defaultSound() { return {}; }
    static NotificationSound named(const QString &name) { return {name}; }
    bool isDefault() const { return name == DefaultSoundName; }

    friend bool operator==(const NotificationSound &, const NotificationSound &) = default;
};

} // namespace Platform
