/*
 * Records logged lines by hooking into Log's capture handler, and passes each on to the handler
 * found there before, so captures can be nested. Lines may arrive from several threads, hence the
 * mutex around the list. Nested captures must end in reverse order of creation, since each
 * destructor puts back the handler it found.
 */
#include "Platform/Foundation/LogCapture.h"

namespace Platform {

namespace {
// QtMsgType's own values are not in order of severity (QtInfoMsg has the highest), so comparing
// them directly would rank info above fatal.
int severity(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 0;
    case QtInfoMsg:
        return 1;
    case QtWarningMsg:
        return 2;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        return 4;
    }
    return 0;
}
} // namespace

LogCapture::LogCapture() : m_previous(Log::captureHandler())
{
    Log::setCaptureHandler([this, previous = m_previous](const Log::Line &line) {
        {
            QMutexLocker lock(&m_mutex);
            m_lines.append(line);
        }
        if (previous)
            previous(line);
    });
}

LogCapture::~LogCapture()
{
    Log::setCaptureHandler(m_previous);
}

QList<Log::Line> LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QString &fragment, QtMsgType atLeast) const
{
    QMutexLocker lock(&m_mutex);
    for (const Log::Line &line : m_lines)
        if (severity(line.type) >= severity(atLeast) && line.message.contains(fragment))
            return true;
    return false;
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

} // namespace Platform
