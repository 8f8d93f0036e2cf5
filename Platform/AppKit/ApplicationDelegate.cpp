#include "Platform/AppKit/ApplicationDelegate.h"

namespace Platform {

ApplicationDelegate::~ApplicationDelegate() = default;

void ApplicationDelegate::applicationOpenFiles(Application &application, const QStringList &paths)
{
    for (const QString &path : paths)
        applicationOpenFile(application, path);
}

} // namespace Platform
