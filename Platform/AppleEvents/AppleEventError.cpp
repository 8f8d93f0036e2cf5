#include "Platform/AppleEvents/AppleEventError.h"

namespace Platform {

QString AppleEventError::describe(OSStatus status)
{
    const char *name = nullptr;
    switch (status) {
    case noErr:
        name = "noErr";
        break;
    case paramErr:
        name = "paramErr";
        break;
    case procNotFound:
        name = "procNotFound";
        break;
    case connectionInvalid:
        name = "connectionInvalid";
        break;
    case errAECoercionFail:
        name = "errAECoercionFail";
        break;
    case errAEDescNotFound:
        name = "errAEDescNotFound";
        break;
    case errAEWrongDataType:
        name = "errAEWrongDataType";
        break;
    case errAEEventNotHandled:
        name = "errAEEventNotHandled";
        break;
    case errAEReplyNotValid:
        name = "errAEReplyNotValid";
        break;
    case errAETimeout:
        name = "errAETimeout";
        break;
    case errAEParamMissed:
        name = "errAEParamMissed";
        break;
    case errAENoSuchObject:
        name = "errAENoSuchObject";
        break;
    case errAEEventNotPermitted:
        name = "errAEEventNotPermitted";
        break;
    case errAEEventWouldRequireUserConsent:
        name = "errAEEventWouldRequireUserConsent";
        break;
    default:
        break;
    }
    if (!name)
        return QString::number(status) + QStringLiteral(" (unknown)");
    return QString::fromLatin1(name) + QStringLiteral(" (") + QString::number(status) + QLatin1Char(')');
}

} // namespace Platform
