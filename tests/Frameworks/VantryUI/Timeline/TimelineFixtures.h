/*
 * Builds one day, 10 March 2026 in UTC, and the records on it that the timeline's tests run
 * against. at() turns hours, minutes and seconds into an instant, and app() and task() place their
 * records through it, so tests can state times as minutes from midnight. apps() and tasks() wrap
 * such records in shared lists, and fixtureDay() joins both with the projects, the range and a
 * fixed now into an input for the row builder.
 */
#pragma once

#include "Frameworks/VantryUI/Timeline/TimelineRows.h"

#include <QTimeZone>

// Fixture days for the timeline's tests, in UTC unless a case names a zone.
namespace TimelineFixtures {

using namespace VantryDatabase;
using namespace VantryUI;

// Adds seconds to midnight instead of building a QTime, so values past the end of an hour or a day
// are valid: at(24) is the next midnight and at(0, 1460) is 00:20 on the following day.
inline QDateTime at(int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC).addSecs(hour * 3600 + minute * 60 + second);
}

inline DateRange day()
{
    return DateRange(at(0), at(24));
}

struct App {
    int startMinute;
    int endMinute;
    QString title = QStringLiteral("Report.odt");
    qint64 application = 1;
    QString path{};
    std::optional<qint64> project{};
};

inline AppActivityWithStrings app(qint64 id, const App &a)
{
    AppActivityWithStrings result;
    result.activity.id = Identifier<AppActivity>(id);
    result.activity.startDate = at(0, a.startMinute);
    result.activity.endDate = at(0, a.endMinute);
    result.activity.applicationID = Identifier<Application>(a.application);
    result.activity.windowTitle = a.title;
    if (!a.path.isEmpty())
        result.activity.documentPath = a.path;
    if (a.project)
        result.activity.projectID = Identifier<Project>(*a.project);
    result.applicationTitle = a.application == 1 ? QStringLiteral("Writer") : QStringLiteral("Browser");
    return result;
}

inline AppActivityList apps(const std::vector<App> &list)
{
    auto result = std::make_shared<std::vector<AppActivityWithStrings>>();
    qint64 id = 1;
    for (const auto &a : list)
        result->push_back(app(id++, a));
    return result;
}

inline TaskActivity task(qint64 id, int startMinute, std::optional<int> endMinute, const QString &title,
                         std::optional<qint64> project = std::nullopt)
{
    TaskActivity t;
    t.id = Identifier<TaskActivity>(id);
    t.startDate = at(0, startMinute);
    if (endMinute)
        t.endDate = at(0, *endMinute);
    // An entry without an end is a running timer; its endDate then stays unset.
    t.isRunning = !endMinute;
    t.title = title;
    if (project)
        t.projectID = Identifier<Project>(*project);
    return t;
}

inline TaskActivityList tasks(std::vector<TaskActivity> list)
{
    return std::make_shared<const std::vector<TaskActivity>>(std::move(list));
}

inline std::shared_ptr<const CombinedProjectsHolder> projects()
{
    Project red;
    red.id = Identifier<Project>(1);
    red.title = QStringLiteral("Red");
    red.color = QStringLiteral("#d02020");
    Project blue;
    blue.id = Identifier<Project>(2);
    blue.title = QStringLiteral("Blue");
    blue.color = QStringLiteral("#2040d0");
    return std::make_shared<const CombinedProjectsHolder>(std::vector<Project>{red, blue});
}

// A day of recorded work: writing, browsing, a meeting entry and a running timer.
inline TimelineRowBuilder::Input fixtureDay()
{
    TimelineRowBuilder::Input input;
    input.dateRange = day();
    input.appActivities = apps({
        {9 * 60, 9 * 60 + 30, QStringLiteral("Report.odt"), 1, QStringLiteral("/home/ann/Report.odt"), 1},
        {9 * 60 + 30, 10 * 60, QStringLiteral("News"), 2},
        {10 * 60, 11 * 60, QStringLiteral("Report.odt"), 1, QStringLiteral("/home/ann/Report.odt"), 1},
    });
    // The entries belong to project 2 or to none, the activities to project 1 or to none, so
    // selecting one project keeps records of one kind only. The second entry has no end and runs
    // from 14:00 to now, 15:00.
    input.taskActivities = tasks(
        {task(1, 9 * 60, 11 * 60, QStringLiteral("Write report"), 2), task(2, 14 * 60, std::nullopt, QStringLiteral("Call"))});
    input.projects = projects();
    input.now = at(15);
    return input;
}

} // namespace TimelineFixtures
