#include "Frameworks/VantryUI/Timeline/TimelineElement.h"

#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"
#include "Platform/Foundation/Localization.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace VantryUI {

using namespace VantryDatabase;

namespace {

QString nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QString();
}

} // namespace

QString TimelineElement::title() const
{
    switch (kind()) {
    case Kind::appActivity: {
        const auto &a = *appActivity();
        for (const auto &candidate : {a.activity.windowTitle, a.activity.documentTitle, a.applicationTitle})
            if (const QString text = nonEmpty(candidate); !text.isEmpty())
                return text;
        return nonEmpty(a.bundleIdentifier);
    }
    case Kind::taskActivity:
        if (const QString text = nonEmpty(taskActivity()->title); !text.isEmpty())
            return text;
        return VTR("Time Entry", "Timeline: name of a time entry without a title");
    case Kind::calendarEvent:
        return calendarEvent()->title;
    case Kind::integrationEvent:
        return integrationEvent()->title;
    case Kind::batchTaskPreview:
        if (const QString text = nonEmpty(batchTaskPreview()->title); !text.isEmpty())
            return text;
        return VTR("Suggested Time Entry", "Timeline: name of a time entry a batch creation would make");
    }
    return {};
}

QString TimelineElement::sourceName() const
{
    switch (kind()) {
    case Kind::appActivity: {
        const auto &a = *appActivity();
        if (const QString text = nonEmpty(a.applicationTitle); !text.isEmpty())
            return text;
        return nonEmpty(a.bundleIdentifier);
    }
    case Kind::calendarEvent:
        return calendarEvent()->calendarTitle;
    case Kind::integrationEvent:
        return integrationEvent()->integrationName;
    default:
        return {};
    }
}

QString TimelineElement::location() const
{
    if (const auto *a = appActivity()) {
        if (const QString path = nonEmpty(a->activity.documentPath); !path.isEmpty())
            return path;
        return a->activity.pathComponents.join(QStringLiteral(" › "));
    }
    if (kind() == Kind::integrationEvent)
        return nonEmpty(integrationEvent()->url);
    return {};
}

std::optional<Identifier<Project>> TimelineElement::projectID() const
{
    switch (kind()) {
    case Kind::appActivity:
        return appActivity()->activity.projectID;
    case Kind::taskActivity:
        return taskActivity()->projectID;
    case Kind::batchTaskPreview:
        return batchTaskPreview()->projectID;
    default:
        return std::nullopt;
    }
}

QString timelineTimeText(const QTime &time)
{
    // Some locales' short form still shows seconds, which only crowd the timeline.
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return locale.toString(time, format);
}

QString timelineTimesDescription(qint64 startMs, qint64 endMs, const QTimeZone &zone)
{
    const auto time = [&](qint64 ms) { return timelineTimeText(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toTimeZone(zone).time()); };
    const QString duration = DurationFormatter::format(double(endMs - startMs) / 1000.0, DurationFormatter::Short);
    return VTRF("%@–%@, %@", "Timeline: start, end and duration of an item", time(startMs), time(endMs), duration);
}

QString timelineTimesDescription(const AlignedTimelineElement &element, qint64 endMs, const QTimeZone &zone)
{
    const CalendarEvent *event = element.element.calendarEvent();
    QString text = event && event->allDay ? VTR("All day", "Timeline: times of a calendar event that lasts whole days")
                                          : timelineTimesDescription(element.startMs, endMs, zone);
    if (event && event->cancelled)
        text = VTRF("%@, canceled", "Timeline: times of a canceled calendar event", text);
    return text;
}

} // namespace VantryUI
