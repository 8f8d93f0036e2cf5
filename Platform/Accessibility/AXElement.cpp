#include "Platform/Accessibility/AXElement.h"

namespace Platform {

QString AXElement::debugDescription() const
{
    if (!m_node)
        return QStringLiteral("<invalid AXElement>");
    return QStringLiteral("<AXElement ") + m_node->debugDescription() + QLatin1Char('>');
}

} // namespace Platform
