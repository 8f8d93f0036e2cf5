/*
 * Builds a fixed day of projects, time entries and app activities for report tests, and reads CSV
 * text back into rows so that it can be compared field by field. make() fills local lists through
 * two lambdas that place records on the clock with at(), then moves the lists into shared holders.
 * parseCSV() does not depend on that data: it walks the decoded text once and reports broken
 * framing through a flag instead of stopping.
 */
#include "ReportFixture.h"

using namespace VantryDatabase;

QDateTime ReportFixture::at(int hour, int minute)
{
    // A fixed date in UTC gives the same instants in every local time zone, with no daylight
    // saving shift inside an entry.
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute), Qt::UTC);
}

ReportFixture ReportFixture::make(const QString &hostileTitle)
{
    Project client;
    client.id = Identifier<Project>(1);
    client.title = QStringLiteral("Client");
    Project website;
    website.id = Identifier<Project>(2);
    // Client gets no entries of its own, so its time can only come from this child.
    website.parentID = client.id;
    website.title = QStringLiteral("Website");
    Project internal;
    internal.id = Identifier<Project>(3);
    internal.title = QStringLiteral("Internal");

    auto task = [](qint64 id, int h, int m, int minutes, std::optional<qint64> project, QString title,
                   std::optional<QString> notes = std::nullopt) {
        TaskActivity t;
        t.id = Identifier<TaskActivity>(id);
        t.startDate = at(h, m);
        // The end follows from the length: 9:00 plus 90 * 60 = 5400 seconds is 10:30.
        t.endDate = t.startDate.addSecs(qint64(minutes) * 60);
        if (project)
            t.projectID = Identifier<Project>(*project);
        t.title = std::move(title);
        t.notes = std::move(notes);
        return t;
    };
    // The entries don't overlap. Website gets 90 + 30 = 120 minutes, Internal 45 and no project
    // 15, which makes 180 in total.
    std::vector<TaskActivity> tasks = {
        task(1, 9, 0, 90, 2, QStringLiteral("Homepage"), QStringLiteral("hero, \"banner\"")), // 1:30
        task(2, 11, 0, 30, 2, QStringLiteral("Homepage")),                                    // +0:30
        task(3, 13, 0, 45, 3, hostileTitle),                                                  // 0:45
        task(4, 14, 0, 15, std::nullopt, QStringLiteral("Email")),                            // 0:15
    };
    // Picked by position, so reordering the list above would move the billable time away from
    // Website.
    tasks[0].billingStatus = BillingStatus(ConcreteBillingStatus::Billable);
    tasks[1].billingStatus = BillingStatus(ConcreteBillingStatus::Billable);

    auto app = [](qint64 id, int h, int m, int minutes, QString window, std::optional<qint64> project) {
        AppActivityWithStrings a;
        a.activity.id = Identifier<AppActivity>(id);
        a.activity.startDate = at(h, m);
        a.activity.endDate = a.activity.startDate.addSecs(qint64(minutes) * 60);
        a.activity.applicationID = Identifier<Application>(1);
        a.activity.windowTitle = std::move(window);
        if (project)
            a.activity.projectID = Identifier<Project>(*project);
        a.applicationTitle = QStringLiteral("Browser");
        return a;
    };
    // These titles hold a formula, quotes and markup, which output formats must carry as plain
    // text.
    std::vector<AppActivityWithStrings> apps = {
        app(1, 15, 0, 20, QStringLiteral("=HYPERLINK(\"x\")"), std::nullopt),
        app(2, 15, 30, 10, QStringLiteral("<script>alert(1)</script>"), 3),
    };

    ReportFixture f;
    f.projects = std::make_shared<CombinedProjectsHolder>(std::vector<Project>{client, website, internal});
    f.tasks = std::make_shared<std::vector<TaskActivity>>(std::move(tasks));
    f.apps = std::make_shared<std::vector<AppActivityWithStrings>>(std::move(apps));
    return f;
}

std::vector<QStringList> parseCSV(const QByteArray &data, bool *wellFormed)
{
    const QString text = QString::fromUtf8(data);
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, ok = true, fieldWasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one character, so "a""b" reads as a"b;
                // a single one closes the field.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            if (!field.isEmpty() || fieldWasQuoted)
                ok = false; // a quote inside an unquoted field
            quoted = fieldWasQuoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            // Kept apart from the field's text, because a quoted field may be empty.
            fieldWasQuoted = false;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows.push_back(row);
            row.clear();
            field.clear();
            fieldWasQuoted = false;
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            ok = false; // a bare line break outside quotes
        } else {
            // Text after a closing quote, as in "a"b, is still collected but marks the data as
            // malformed.
            if (fieldWasQuoted)
                ok = false;
            field += c;
        }
    }
    // A record without its CRLF is also left out of the rows: a,b alone returns none.
    if (quoted || !field.isEmpty() || !row.isEmpty())
        ok = false; // the last record must end with CRLF
    if (wellFormed)
        *wellFormed = ok;
    return rows;
}
