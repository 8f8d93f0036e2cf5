#include "Platform/Accessibility/AXError.h"

namespace Platform {

QString axErrorName(AXError error)
{
    switch (error) {
    case AXError::Success:
        return QStringLiteral("Success");
    case AXError::Failure:
        return QStringLiteral("Failure");
    case AXError::IllegalArgument:
        return QStringLiteral("IllegalArgument");
    case AXError::InvalidElement:
        return QStringLiteral("InvalidElement");
    case AXError::InvalidObserver:
        return QStringLiteral("InvalidObserver");
    case AXError::CannotComplete:
        return QStringLiteral("CannotComplete");
    case AXError::AttributeUnsupported:
        return QStringLiteral("AttributeUnsupported");
    case AXError::ActionUnsupported:
        return QStringLiteral("ActionUnsupported");
    case AXError::NotificationUnsupported:
        return QStringLiteral("NotificationUnsupported");
    case AXError::NotImplemented:
        return QStringLiteral("NotImplemented");
    case AXError::NotificationAlreadyRegistered:
        return QStringLiteral("NotificationAlreadyRegistered");
    case AXError::NotificationNotRegistered:
        return QStringLiteral("NotificationNotRegistered");
    case AXError::APIDisabled:
        return QStringLiteral("APIDisabled");
    case AXError::NoValue:
        return QStringLiteral("NoValue");
    case AXError::ParameterizedAttributeUnsupported:
        return QStringLiteral("ParameterizedAttributeUnsupported");
    case AXError::NotEnoughPrecision:
        return QStringLiteral("NotEnoughPrecision");
    }
    return QStringLiteral("AXError(%1)").arg(static_cast<std::int32_t>(error));
}

std::optional<AXError> axErrorFromName(const QString &name)
{
    static const AXError all[] = {
        AXError::Success,
        AXError::Failure,
        AXError::IllegalArgument,
        AXError::InvalidElement,
        AXError::InvalidObserver,
        AXError::CannotComplete,
        AXError::AttributeUnsupported,
        AXError::ActionUnsupported,
        AXError::NotificationUnsupported,
        AXError::NotImplemented,
        AXError::NotificationAlreadyRegistered,
        AXError::NotificationNotRegistered,
        AXError::APIDisabled,
        AXError::NoValue,
        AXError::ParameterizedAttributeUnsupported,
        AXError::NotEnoughPrecision,
    };
    for (AXError error : all) {
        if (axErrorName(error) == name)
            return error;
    }
    return std::nullopt;
}

} // namespace Platform
