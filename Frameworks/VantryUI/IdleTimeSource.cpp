#include "Frameworks/VantryUI/IdleTimeSource.h"

#include "Frameworks/VantryUI/SessionIdleTimeSource.h"

namespace VantryUI {

IdleTimeSource::~IdleTimeSource() = default;

namespace {
IdleTimeSource *installedSource = nullptr;
}

IdleTimeSource &IdleTimeSource::shared()
{
    if (installedSource)
        return *installedSource;
    static SessionIdleTimeSource session;
    return session;
}

void IdleTimeSource::setShared(IdleTimeSource *source)
{
    installedSource = source;
}

} // namespace VantryUI
