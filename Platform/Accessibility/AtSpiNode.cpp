#include "Platform/Accessibility/AtSpiNode.h"

namespace Platform {

QString AtSpiNode::debugDescription() const
{
    switch (kind) {
    case Kind::SystemWide:
        return QStringLiteral("system-wide");
    case Kind::Application:
        return QStringLiteral("application pid ") + QString::number(pid) + (service.isEmpty() ? QString() : QLatin1Char(' ') + service);
    case Kind::Object:
        break;
    }
    return service + path;
}

} // namespace Platform
