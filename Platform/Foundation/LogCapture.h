#pragma once

#include "Platform/Foundation/Log.h"

#include <QList>
#include <QMutex>

namespace Platform {

// Collects the log lines written while it exists, for tests. Restores the capture handler that
// was set before it on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QList<Log::Line> lines() const;
    // Whether a line of at least the given severity contains fragment.
    bool contains(const QString &fragment, QtMsgType atLeast = QtDebugMsg) const;
    void clear();

private:
    mutable QMutex m_mutex;
    QList<Log::Line> m_lines;
    Log::CaptureHandler m_previous;
};

} // namespace Platform
