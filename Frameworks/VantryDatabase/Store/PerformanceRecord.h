#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace VantryDatabase {

// One performance event as the logger saw it.
struct PerformanceRecord {
    QString name;
    QString context;
    QVariantMap extraInfo;
    // How long the work took; nothing for an event that marks a moment (a reload, say).
    std::optional<std::chrono::milliseconds> duration;
    // The same name and context came again within the bounce interval (only with detectBounces);
    // bounceCount counts the events of the current burst after the first.
    bool bounce = false;
    int bounceCount = 0;
    bool cancelled = false;
    bool alwaysLog = false;
    QDateTime time;
};

} // namespace VantryDatabase
