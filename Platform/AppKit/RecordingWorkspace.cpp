#include "Platform/AppKit/RecordingWorkspace.h"

namespace Platform {

RecordingWorkspace::~RecordingWorkspace()
{
    if (m_installed && &Workspace::shared() == this)
        Workspace::setShared(nullptr);
}

void RecordingWorkspace::install()
{
    Workspace::setShared(this);
    m_installed = true;
}

QList<RecordingWorkspace::Call> RecordingWorkspace::callsOf(Kind kind) const
{
    QList<Call> matching;
    for (const Call &call : m_calls) {
        if (call.kind == kind)
            matching.append(call);
    }
    return matching;
}

bool RecordingWorkspace::open(const QUrl &url)
{
    m_calls.append({Kind::Open, url, {}, {}});
    return m_result;
}

bool RecordingWorkspace::openFile(const QString &path)
{
    m_calls.append({Kind::OpenFile, {}, path, {}});
    return m_result;
}

bool RecordingWorkspace::openApplication(const QString &application, const QStringList &arguments)
{
    m_calls.append({Kind::OpenApplication, {}, application, arguments});
    return m_result;
}

bool RecordingWorkspace::selectFile(const QString &path)
{
    m_calls.append({Kind::SelectFile, {}, path, {}});
    return m_result;
}

} // namespace Platform
