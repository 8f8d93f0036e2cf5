#include "Vantry/Preferences/IntegrationDescriptor.h"

std::optional<IntegrationDescriptor> IntegrationDescriptor::fromRawValue(const QString &rawValue)
{
    if (rawValue == u"com.apple.Reminders")
        return IntegrationDescriptor(Kind::reminders);
    if (rawValue == u"com.apple.ScreenTime")
        return IntegrationDescriptor(Kind::screenTime);
    if (rawValue == u"com.apple.CallHistory")
        return IntegrationDescriptor(Kind::callHistory);
    return std::nullopt;
}

std::optional<IntegrationDescriptor> IntegrationDescriptor::fromRawCase(int rawCase)
{
    switch (rawCase) {
    case 0:
        return IntegrationDescriptor(Kind::reminders);
    case 1:
        return IntegrationDescriptor(Kind::screenTime);
    case 2:
        return IntegrationDescriptor(Kind::callHistory);
    default:
        return std::nullopt;
    }
}

QString IntegrationDescriptor::rawValue() const
{
    switch (m_kind) {
    case Kind::reminders:
        return QStringLiteral("com.apple.Reminders");
    case Kind::screenTime:
        return QStringLiteral("com.apple.ScreenTime");
    case Kind::callHistory:
        return QStringLiteral("com.apple.CallHistory");
    }
    return {};
}
