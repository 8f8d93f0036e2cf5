#pragma once

namespace Platform {

// The answer of a modal session. Alert buttons answer 1000 for the first, 1001 for the second, ...
using ModalResponse = int;

inline constexpr ModalResponse ModalResponseOK = 1;
inline constexpr ModalResponse ModalResponseCancel = 0;
inline constexpr ModalResponse ModalResponseStop = -1000;
inline constexpr ModalResponse ModalResponseAbort = -1001;
inline constexpr ModalResponse ModalResponseContinue = -1002;

inline constexpr ModalResponse AlertFirstButtonReturn = 1000;
inline constexpr ModalResponse AlertSecondButtonReturn = 1001;
inline constexpr ModalResponse AlertThirdButtonReturn = 1002;

// The response of the button at index (0 for the first).
constexpr ModalResponse alertResponseForButton(int index)
{
    return AlertFirstButtonReturn + index;
}

} // namespace Platform
