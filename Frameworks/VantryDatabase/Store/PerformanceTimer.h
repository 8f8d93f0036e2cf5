#pragma once

#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"

#include <QString>
#include <QVariantMap>

namespace VantryDatabase {

// Times the scope it lives in and records it with PerformanceLogger when it ends:
//   PerformanceTimer timer(QStringLiteral("GroupingListViewController.reloadData"));
class PerformanceTimer {
public:
    explicit PerformanceTimer(QString name, QVariantMap extraInfo = {}, QString context = {}, bool detectBounces = false,
                              bool alwaysLog = false);
    ~PerformanceTimer();
    PerformanceTimer(const PerformanceTimer &) = delete;
    PerformanceTimer &operator=(const PerformanceTimer &) = delete;

    // Records the event as cancelled.
    void cancel() { m_cancelled = true; }
    // Records nothing.
    void dismiss() { m_dismissed = true; }
    void addExtraInfo(const QString &key, const QVariant &value) { m_extraInfo.insert(key, value); }

private:
    QString m_name;
    QVariantMap m_extraInfo;
    QString m_context;
    bool m_detectBounces;
    bool m_alwaysLog;
    bool m_cancelled = false;
    bool m_dismissed = false;
    Platform::Milliseconds m_start;
};

} // namespace VantryDatabase
