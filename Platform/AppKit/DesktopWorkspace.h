#pragma once

#include "Platform/AppKit/Workspace.h"

#include <functional>

namespace Platform {

// The desktop's workspace: links through QDesktopServices, applications started detached from
// their .desktop Exec line (never through a shell), and files revealed through the file
// manager's org.freedesktop.FileManager1 interface on the session bus.
class DesktopWorkspace final : public Workspace {
public:
    using UrlOpener = std::function<bool(const QUrl &)>;
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    // The openers default to QDesktopServices::openUrl and QProcess::startDetached.
    explicit DesktopWorkspace(UrlOpener urlOpener = {}, Launcher launcher = {});

    bool open(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool openApplication(const QString &application, const QStringList &arguments = {}) override;
    bool selectFile(const QString &path) override;

private:
    UrlOpener m_openUrl;
    Launcher m_launch;
};

} // namespace Platform
