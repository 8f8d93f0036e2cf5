/*
 * Answers whether the running build is a pre-release by looking for a hyphen in the main bundle's
 * version, unless an override in a function-local static is set.
 */
#include "Vantry/Preferences/BuildEnvironment.h"

#include "Platform/Foundation/Bundle.h"

namespace {
std::optional<bool> &preReleaseOverride()
{
    static std::optional<bool> value;
    return value;
}
} // namespace

bool BuildEnvironment::isPreRelease()
{
    if (preReleaseOverride())
        return *preReleaseOverride();
    return Platform::Bundle::main().version().contains(QLatin1Char('-'));
}

void BuildEnvironment::setPreReleaseForTesting(std::optional<bool> preRelease)
{
    preReleaseOverride() = preRelease;
}
