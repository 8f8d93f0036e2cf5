/*
 * Turns what is known of a call into a display name, a time-entry title, a JSON object and a
 * diagnostic text. The title is built on the effective name, so a call whose evidence the settings
 * reject gets neither. The JSON reader accepts what the writer produces and rejects the whole
 * record on a wrongly typed field.
 */
#include "VantryHelper/CallDetection/CallMetadata.h"

#include "Platform/Foundation/Localization.h"
#include "VantryHelper/CallDetection/CallDetectionSettings.h"

#include <QJsonValue>

std::optional<QString> CallMetadata::effectiveServiceName() const
{
    const CallDetectionSettings &settings = CallDetectionSettings::shared();
    // This check comes before the service name is looked at: with the setting on, even a known
    // service yields nothing unless audio input and output were recorded separately.
    if (!audioInAndOutAssertionsHaveBeenRecordedSeparately && settings.callDetectionAlwaysRequiresSeparateAudioAssertions)
        return std::nullopt;
    if (serviceName)
        return serviceName;
    if (!appName)
        return std::nullopt;
    // Only calls known by application name alone get this far. With the setting on and no separate
    // recording, a service name of "Zoom" would already have been returned above, while an
    // application name on its own is refused.
    if (!audioInAndOutAssertionsHaveBeenRecordedSeparately && settings.callDetectionRequiresSeparateAudioAssertionsIfServiceNameUnknown)
        return std::nullopt;
    return appName;
}

std::optional<QString> CallMetadata::timeEntryTitle() const
{
    const std::optional<QString> name = effectiveServiceName();
    if (!name)
        return std::nullopt;
    QString title = VTRF("%@ call", "Running Call Detector: Template for a time entry title based on a video call, e.g. 'Zoom Call'.",
                         *name);
    // The meeting title is appended after the template has been filled in, so text in it that
    // looks like a placeholder is left alone.
    if (meetingTitle)
        title += QStringLiteral(": ") + *meetingTitle;
    return title;
}

// Absent texts are left out instead of written as null. The flag is always written because
// fromJson() requires it.
QJsonObject CallMetadata::toJson() const
{
    QJsonObject json;
    if (serviceName)
        json.insert(QStringLiteral("serviceName"), *serviceName);
    if (appName)
        json.insert(QStringLiteral("appName"), *appName);
    if (meetingTitle)
        json.insert(QStringLiteral("meetingTitle"), *meetingTitle);
    json.insert(QStringLiteral("audioInAndOutAssertionsHaveBeenRecordedSeparately"), audioInAndOutAssertionsHaveBeenRecordedSeparately);
    return json;
}

std::optional<CallMetadata> CallMetadata::fromJson(const QJsonObject &json)
{
    const QJsonValue flag = json.value(QStringLiteral("audioInAndOutAssertionsHaveBeenRecordedSeparately"));
    // A missing key yields an undefined value, which is not a boolean either, so one test covers
    // both cases.
    if (!flag.isBool())
        return std::nullopt;
    CallMetadata metadata;
    metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately = flag.toBool();
    // An optional text that is present must be a text; anything else makes the record unreadable,
    // as a strict decoder would have it. null counts as absent.
    auto text = [&](const char *key, std::optional<QString> &field) {
        const QJsonValue value = json.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return true;
        if (!value.isString())
            return false;
        field = value.toString();
        return true;
    };
    if (!text("serviceName", metadata.serviceName) || !text("appName", metadata.appName) || !text("meetingTitle", metadata.meetingTitle))
        return std::nullopt;
    return metadata;
}

static QString optionalDescription(const std::optional<QString> &value)
{
    if (!value)
        return QStringLiteral("nil");
    QString escaped = *value;
    // Backslashes are doubled before quotes are escaped. In the opposite order the backslash added
    // before a quote would be doubled as well.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("Optional(\"") + escaped + QStringLiteral("\")");
}

QString CallMetadata::debugDescription() const
{
    return QStringLiteral("CallMetadata(serviceName: ") + optionalDescription(serviceName) + QStringLiteral(", appName: ")
           + optionalDescription(appName) + QStringLiteral(", meetingTitle: ") + optionalDescription(meetingTitle)
           + QStringLiteral(", audioInAndOutAssertionsHaveBeenRecordedSeparately: ")
           + (audioInAndOutAssertionsHaveBeenRecordedSeparately ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
}
