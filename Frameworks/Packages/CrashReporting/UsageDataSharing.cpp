#include "Frameworks/Packages/CrashReporting/UsageDataSharing.h"

#include "Platform/Foundation/UserDefaults.h"

namespace CrashReporting {

namespace {

// A stored Bool, or a number or text that reads as one; nothing for anything else.
std::optional<bool> storedAnswer(const Platform::UserDefaults &defaults, const QString &key)
{
    const std::optional<QVariant> value = defaults.object(key);
    if (!value || !value->canConvert<bool>())
        return std::nullopt;
    return value->toBool();
}

} // namespace

bool UsageDataSharing::isEnabled(const Platform::UserDefaults &mainApplicationDefaults)
{
    if (const auto answer = storedAnswer(mainApplicationDefaults, key()))
        return *answer;
    return storedAnswer(mainApplicationDefaults, earlierKey()).value_or(true);
}

bool UsageDataSharing::isEnabled()
{
    return isEnabled(Platform::UserDefaults::suite(mainApplicationDomain()));
}

void UsageDataSharing::setEnabled(Platform::UserDefaults mainApplicationDefaults, bool enabled)
{
    mainApplicationDefaults.setValue(key(), enabled);
    mainApplicationDefaults.removeObject(earlierKey());
}

} // namespace CrashReporting
