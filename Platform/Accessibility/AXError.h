#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace Platform {

// Result of every accessibility request. The numbers are the ones accessibility clients
// conventionally log, so a stored error code (a sampler statistic, a log line) reads the same
// whichever backend produced it.
enum class AXError : std::int32_t {
    Success = 0,
    Failure = -25200,
    IllegalArgument = -25201,
    InvalidElement = -25202,
    InvalidObserver = -25203,
    // The application did not answer within the messaging time-out, or the request could not be
    // delivered to it.
    CannotComplete = -25204,
    AttributeUnsupported = -25205,
    ActionUnsupported = -25206,
    NotificationUnsupported = -25207,
    NotImplemented = -25208,
    NotificationAlreadyRegistered = -25209,
    NotificationNotRegistered = -25210,
    // Accessibility is switched off or cannot be reached at all.
    APIDisabled = -25211,
    // The attribute exists but holds no value at the moment.
    NoValue = -25212,
    ParameterizedAttributeUnsupported = -25213,
    NotEnoughPrecision = -25214,
};

// "Success", "CannotComplete", ...; "AXError(<number>)" for a number outside the list.
QString axErrorName(AXError error);
// The error whose axErrorName() is name (exact); nothing for any other text.
std::optional<AXError> axErrorFromName(const QString &name);

} // namespace Platform
