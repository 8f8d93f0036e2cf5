#pragma once

#include "Platform/AppKit/Workspace.h"

#include <QList>

namespace Platform {

// A workspace for tests: records every request and answers with a chosen result.
class RecordingWorkspace final : public Workspace {
public:
    enum class Kind { Open, OpenFile, OpenApplication, SelectFile };
    struct Call {
        Kind kind;
        QUrl url;
        QString path; // the file, or the application for OpenApplication
        QStringList arguments;
    };

    RecordingWorkspace() = default;
    ~RecordingWorkspace() override;

    // Installs itself as the shared workspace for its lifetime.
    void install();

    void setResult(bool result) { m_result = result; }
    const QList<Call> &calls() const { return m_calls; }
    QList<Call> callsOf(Kind kind) const;
    void clear() { m_calls.clear(); }

    bool open(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool openApplication(const QString &application, const QStringList &arguments = {}) override;
    bool selectFile(const QString &path) override;

private:
    QList<Call> m_calls;
    bool m_result = true;
    bool m_installed = false;
};

} // namespace Platform
