#include "Frameworks/VantryDatabase/Mutations/SampleDataGenerator.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace VantryDatabase {

namespace {
StoredPredicate titleContains(const QString &text)
{
    return StoredPredicate(QJsonObject{
        {QStringLiteral("operator"), QStringLiteral("or")},
        {QStringLiteral("subpredicates"), QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("windowTitle")},
                                                                 {QStringLiteral("comparison"), QStringLiteral("contains")},
                                                                 {QStringLiteral("value"), text}}}},
    });
}
} // namespace

void SampleDataGenerator::generate(DatabaseMutator &mutator, const QDateTime &now)
{
    const Project work = mutator.insertProject(std::nullopt, VTR("Client Work", "Sample Data: Title of a sample project."), std::nullopt,
                                               std::nullopt, QStringLiteral("#3B82F6"), 1.0, true, std::nullopt, {});
    const Project website = mutator.insertProject(std::nullopt, VTR("Website Redesign", "Sample Data: Title of a sample project."), work.id,
                                                  std::nullopt, QStringLiteral("#10B981"), 1.0, true,
                                                  titleContains(QStringLiteral("Redesign")), {});
    const Project email = mutator.insertProject(std::nullopt, VTR("Email", "Sample Data: Title of a sample project."), std::nullopt,
                                                std::nullopt, QStringLiteral("#F59E0B"), 0.0, true, titleContains(QStringLiteral("Inbox")),
                                                {});
    const Project breaks = mutator.insertProject(std::nullopt, VTR("Breaks", "Sample Data: Title of a sample project."), std::nullopt,
                                                 std::nullopt, QStringLiteral("#EF4444"), -1.0, true, std::nullopt, {});
    mutator.insertFilter(VTR("Productive Work", "Sample Data: Title of a sample filter."),
                         StoredPredicate(QJsonObject{{QStringLiteral("key"), QStringLiteral("productivityScore")},
                                                     {QStringLiteral("comparison"), QStringLiteral("greaterThan")},
                                                     {QStringLiteral("value"), 0}}),
                         true, {});

    const auto editor = mutator.applicationID(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("/usr/bin/gnome-text-editor"),
                                              QStringLiteral("Text Editor"));
    const auto browser = mutator.applicationID(QStringLiteral("org.mozilla.firefox"), QStringLiteral("/usr/bin/firefox"),
                                               QStringLiteral("Firefox"));
    const auto mail = mutator.applicationID(QStringLiteral("org.gnome.Evolution"), QStringLiteral("/usr/bin/evolution"),
                                            QStringLiteral("Evolution"));
    struct Block {
        Identifier<Application> app;
        const char *title;
        std::optional<Identifier<Project>> project;
        int minutes;
    };
    const Block day[] = {
        {mail, "Inbox — Evolution", email.id, 25},
        {editor, "Redesign notes.md", website.id, 70},
        {browser, "Redesign mock-ups — Firefox", website.id, 45},
        {browser, "News — Firefox", breaks.id, 15},
        {editor, "Invoice draft.txt", work.id, 40},
        {mail, "Inbox — Evolution", email.id, 20},
    };
    // Three days ending now, each starting at 09:00 UTC.
    const QDate today = now.date();
    for (int back = 2; back >= 0; --back) {
        QDateTime cursor(today.addDays(-back), QTime(9, 0), Qt::UTC);
        const QDateTime dayStart = cursor;
        for (const Block &block : day) {
            const QDateTime end = cursor.addSecs(block.minutes * 60);
            if (end > now)
                break;
            AppActivity activity;
            activity.startDate = cursor;
            activity.endDate = end;
            activity.applicationID = block.app;
            activity.windowTitle = QString::fromUtf8(block.title);
            activity.projectID = block.project;
            activity.isSample = true;
            mutator.insertAppActivity(activity);
            cursor = end;
        }
        if (cursor > dayStart) {
            TaskActivity entry;
            entry.startDate = dayStart.addSecs(25 * 60);
            entry.endDate = std::min(cursor, dayStart.addSecs(140 * 60));
            if (*entry.endDate > entry.startDate) {
                entry.title = VTR("Website redesign", "Sample Data: Title of a sample time entry.");
                entry.projectID = website.id;
                entry.billingStatus = BillingStatus(ConcreteBillingStatus::Billable);
                entry.isSample = true;
                mutator.insertTaskActivity(entry);
            }
        }
    }
}

} // namespace VantryDatabase
