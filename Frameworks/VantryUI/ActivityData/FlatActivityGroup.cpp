/*
 * Holds the totals and activities of one row of a flat list and picks the texts that rows are
 * shown with. A list maker fills a row through setTotals and setActivities; the template's title()
 * and plainStringRepresentation() then hand its node to the overloads at the end, chosen by node
 * type. The title of an application row comes from its activities, so they have to be set before
 * the title is asked for. Missing texts fall back to localized placeholders.
 */
#include "Frameworks/VantryUI/ActivityData/FlatActivityGroup.h"

#include "Platform/Foundation/Localization.h"

#include <QDateTime>
#include <QLocale>

namespace VantryUI {

std::optional<VantryDatabase::DateRange> FlatActivityGroupProtocol::dateRange() const
{
    // A row whose totals were not set has start and end at 0, which would pass the second test, so
    // the count is tested too.
    if (m_activityCount == 0 || m_endMs < m_startMs)
        return std::nullopt;
    return VantryDatabase::DateRange::fromMilliseconds(m_startMs, m_endMs);
}

std::vector<VantryDatabase::AppActivityWithStrings> FlatActivityGroupProtocol::appActivities() const
{
    std::vector<VantryDatabase::AppActivityWithStrings> result;
    for (const auto &activity : m_activities)
        if (const auto *app = activity.appActivity())
            result.push_back(*app);
    return result;
}

void FlatActivityGroupProtocol::setTotals(qint64 durationMs, qint64 startMs, qint64 endMs, qint64 activityCount)
{
    m_durationMs = durationMs;
    m_startMs = startMs;
    m_endMs = endMs;
    m_activityCount = activityCount;
}

void FlatActivityGroupProtocol::setActivities(std::vector<ActivityWrapper> activities, std::shared_ptr<const void> owner)
{
    m_activities = std::move(activities);
    // Held as const void so that one list or a pair of lists can be the owner; the shared_ptr
    // still destroys it as its real type.
    m_owner = std::move(owner);
}

std::optional<QString> applicationTitleOfActivities(const std::vector<ActivityWrapper> &activities)
{
    for (const auto &activity : activities) {
        const auto *app = activity.appActivity();
        if (!app)
            continue;
        // An activity with only a bundle identifier returns that before a later activity's title
        // is looked at.
        for (const auto *text : {&app->applicationTitle, &app->executable, &app->bundleIdentifier})
            if (*text && !(*text)->isEmpty())
                return **text;
    }
    return std::nullopt;
}

QString unknownApplicationTitle()
{
    return VTR("Unknown Application", "Review: Title of an application that has no name.");
}

QString untitledGroupTitle()
{
    return VTR("(No Title)", "Review: Title of the row of windows without a title.");
}

QString recordTitle(const ActivityWrapper &activity)
{
    if (const auto *task = activity.taskActivity())
        return task->title && !task->title->isEmpty() ? *task->title : untitledGroupTitle();
    if (const auto *app = activity.appActivity()) {
        if (app->activity.windowTitle && !app->activity.windowTitle->isEmpty())
            return *app->activity.windowTitle;
        if (app->applicationTitle && !app->applicationTitle->isEmpty())
            return *app->applicationTitle;
        return unknownApplicationTitle();
    }
    return untitledGroupTitle();
}

QString hourSlotTitle(qint64 startMs, bool withDate)
{
    const QLocale locale;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(startMs).toLocalTime();
    // The next wall-clock hour, also across a change of the clock.
    const QTime end = QTime(start.time().hour(), 0).addSecs(3600);
    // For a start of 23:00 the end reads 00:00, because QTime wraps at midnight.
    QString text = locale.toString(start.time(), QLocale::ShortFormat) + QStringLiteral(" – ") + locale.toString(end, QLocale::ShortFormat);
    if (withDate)
        text = locale.toString(start.date(), QLocale::ShortFormat) + QStringLiteral(", ") + text;
    return text;
}

QString flatGroupTitle(const FlatAppActivityGroupingModeNodeType &node, const FlatActivityGroupProtocol &group)
{
    using Kind = FlatAppActivityGroupingModeNodeType::Kind;
    if (node.kind() == Kind::application)
        return applicationTitleOfActivities(group.activities()).value_or(unknownApplicationTitle());
    // Activities without a window title are grouped under an empty text, which would show as a
    // blank row.
    if (node.text().isEmpty())
        return untitledGroupTitle();
    return node.text();
}

QString flatGroupTitle(const ReportRowDescriptorWithHash &node, const FlatActivityGroupProtocol &)
{
    return node.descriptor.title.value_or(QString());
}

QString flatGroupPlainString(const FlatAppActivityGroupingModeNodeType &node)
{
    return node.plainStringRepresentation();
}

QString flatGroupPlainString(const ReportRowDescriptorWithHash &node)
{
    return node.descriptor.title.value_or(QString());
}

} // namespace VantryUI
