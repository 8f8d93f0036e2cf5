#include "Frameworks/VantryLegacy/HelperPreferences.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace VantryLegacy {

HelperPreferences::HelperPreferences(const QString &domainName) : PreferencesHolder(domainName) { }

HelperPreferences &HelperPreferences::sharedInstance()
{
    static HelperPreferences *instance = new HelperPreferences; // lives as long as the process
    return *instance;
}

CallNotificationMode HelperPreferences::callNotificationMode() const
{
    switch (value(Settings::callNotificationMode)) {
    case int(CallNotificationMode::editorPopover):
        return CallNotificationMode::editorPopover;
    case int(CallNotificationMode::nothing):
        return CallNotificationMode::nothing;
    default:
        return CallNotificationMode::notification;
    }
}

void HelperPreferences::setCallNotificationMode(CallNotificationMode mode)
{
    setValue(Settings::callNotificationMode, int(mode));
}

std::optional<QJsonObject> HelperPreferences::exclusionsPredicate() const
{
    const auto stored = value(Settings::exclusionsPredicate);
    if (!stored)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void HelperPreferences::setExclusionsPredicate(const std::optional<QJsonObject> &predicate)
{
    std::optional<QString> text;
    if (predicate)
        text = QString::fromUtf8(QJsonDocument(*predicate).toJson(QJsonDocument::Compact));
    setValue(Settings::exclusionsPredicate, text);
}

} // namespace VantryLegacy
