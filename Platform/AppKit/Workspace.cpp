/*
 * Hands out one process-wide Workspace: the one last installed with setShared(), or else a
 * DesktopWorkspace built on first need.
 */
#include "Platform/AppKit/Workspace.h"

#include "Platform/AppKit/DesktopWorkspace.h"

namespace Platform {

namespace {
Workspace *g_workspace = nullptr;
}

Workspace::~Workspace() = default;

Workspace &Workspace::shared()
{
    if (g_workspace)
        return *g_workspace;
    static DesktopWorkspace desktop;
    return desktop;
}

void Workspace::setShared(Workspace *workspace)
{
    g_workspace = workspace;
}

} // namespace Platform
