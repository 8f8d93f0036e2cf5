#pragma once

#include <QString>

#include <cstdint>

namespace Platform {

// Result codes of the event model, with the platform's numbers so that code and logs that compare
// them read as the platform's own.
using OSStatus = std::int32_t;

class AppleEventError {
public:
    AppleEventError() = delete;

    static constexpr OSStatus noErr = 0;
    static constexpr OSStatus paramErr = -50;
    static constexpr OSStatus procNotFound = -600;
    static constexpr OSStatus connectionInvalid = -609;
    static constexpr OSStatus errAECoercionFail = -1700;
    static constexpr OSStatus errAEDescNotFound = -1701;
    static constexpr OSStatus errAEWrongDataType = -1703;
    static constexpr OSStatus errAEEventNotHandled = -1708;
    static constexpr OSStatus errAEReplyNotValid = -1709;
    static constexpr OSStatus errAETimeout = -1712;
    static constexpr OSStatus errAEParamMissed = -1715;
    static constexpr OSStatus errAENoSuchObject = -1728;
    static constexpr OSStatus errAEEventNotPermitted = -1743;
    static constexpr OSStatus errAEEventWouldRequireUserConsent = -1744;

    // "errAETimeout (-1712)"; "-31 (unknown)" for a code outside the list above.
    static QString describe(OSStatus status);
};

} // namespace Platform
