#pragma once

#include "Platform/Foundation/Scheduler.h"

#include <QString>

#include <optional>

namespace VantryUI {

// How long one screen of the main window (a layout, in its mode) is looked at. The window
// starts a tracker when the screen comes into view in the key window and ends it when the
// screen or the key state goes; ending logs one usage event with the screen's name and the
// seconds in between, measured on the scheduler's monotonic clock so that a change of the
// wall clock does not count. A tracker released without an end logs nothing.
class ScreenDurationTracker {
public:
    static inline const QString eventName = QStringLiteral("ScreenDurationTracker.screenViewed");

    explicit ScreenDurationTracker(QString screenName) : m_screenName(std::move(screenName)) { }

    const QString &screenName() const { return m_screenName; }
    bool isTracking() const { return m_start.has_value(); }

    // Starting again while tracking counts from now.
    void startTracking();
    // Logs "ScreenDurationTracker.screenViewed" with "screenName" and "duration" (seconds) and
    // answers that duration; nothing (and no event) without a start.
    std::optional<Platform::Milliseconds> endTracking();

private:
    QString m_screenName;
    std::optional<Platform::Milliseconds> m_start;
};

} // namespace VantryUI
