#pragma once

// Calendars and a task list of the desktop's calendar store, written as its own files into the
// test's private XDG folders before the store's registry starts (it is started by the first
// program that asks for it on the test's private bus).
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTimeZone>

namespace EdsTestCalendars {

// The day the events are on; a day in the past, so that nothing depends on today.
inline QDate day()
{
    return QDate(2026, 3, 10);
}
inline QDateTime utc(int dayOfMonth, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, dayOfMonth), QTime(hour, minute), QTimeZone::utc());
}
inline QDateTime localMidnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), QTimeZone::systemTimeZone()).toUTC();
}

inline bool write(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

inline QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}
inline QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

inline QByteArray calendar(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vantry tests//EN\r\n" + events + "END:VCALENDAR\r\n";
}

inline bool writeSource(const QString &uid, const QByteArray &displayName, const QByteArray &section, const QByteArray &color)
{
    return write(configHome() + QStringLiteral("/evolution/sources/") + uid + QStringLiteral(".source"),
                 "[Data Source]\nDisplayName=" + displayName + "\nEnabled=true\nParent=local-stub\n\n[" + section
                     + "]\nBackendName=local\nColor=" + color + "\nSelected=true\n");
}

// "harbour": a timed event, a weekly event with one occurrence left out, an all-day event, a
// canceled one, one in a named time zone, and a daily event whose second occurrence was moved;
// "second": one event; "harbour-tasks": an open and a completed task.
inline bool writeAll()
{
    const QByteArray harbour = calendar(
        "BEGIN:VEVENT\r\nUID:standup@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
        "DTSTART:20260310T090000Z\r\nDTEND:20260310T093000Z\r\nSUMMARY:Harbour stand-up\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:review@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
        "DTSTART:20260303T140000Z\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
        "EXDATE:20260317T140000Z\r\nSUMMARY:Weekly review\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:holiday@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
        "DTSTART;VALUE=DATE:20260310\r\nDTEND;VALUE=DATE:20260311\r\nSUMMARY:Harbour holiday\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:planning@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
        "DTSTART:20260310T110000Z\r\nDTEND:20260310T120000Z\r\nSTATUS:CANCELLED\r\n"
        "SUMMARY:Canceled planning\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:berlin@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
        "DTSTART;TZID=Europe/Berlin:20260310T100000\r\nDTEND;TZID=Europe/Berlin:20260310T103000\r\n"
        "SUMMARY:Berlin sync\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:daily@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
        "DTSTART:20260309T070000Z\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
        "SUMMARY:Daily check\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:daily@vantry\r\nDTSTAMP:20260301T000000Z\r\nRECURRENCE-ID:20260310T070000Z\r\n"
        "DTSTART:20260310T080000Z\r\nDTEND:20260310T081500Z\r\n"
        "SUMMARY:Daily check (moved)\r\nEND:VEVENT\r\n");
    const QByteArray second = calendar("BEGIN:VEVENT\r\nUID:dentist@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
                                       "DTSTART:20260310T150000Z\r\nDTEND:20260310T160000Z\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n");
    const QByteArray tasks = calendar("BEGIN:VTODO\r\nUID:report@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
                                      "SUMMARY:Write harbour report\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\n"
                                      "BEGIN:VTODO\r\nUID:expenses@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
                                      "SUMMARY:File expenses\r\nSTATUS:COMPLETED\r\nCOMPLETED:20260305T100000Z\r\nEND:VTODO\r\n");
    return writeSource(QStringLiteral("harbour"), "Harbour Calendar", "Calendar", "#3465a4")
           && write(dataHome() + QStringLiteral("/evolution/calendar/harbour/calendar.ics"), harbour)
           && writeSource(QStringLiteral("second"), "Second Calendar", "Calendar", "#73d216")
           && write(dataHome() + QStringLiteral("/evolution/calendar/second/calendar.ics"), second)
           && writeSource(QStringLiteral("harbour-tasks"), "Harbour Tasks", "Task List", "#f57900")
           && write(dataHome() + QStringLiteral("/evolution/tasks/harbour-tasks/tasks.ics"), tasks);
}

} // namespace EdsTestCalendars
