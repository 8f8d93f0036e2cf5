/*
 * Checks which project is suggested for a call, given its service, meeting title and application
 * name. SetUp writes a history in which the possible sources of a suggestion disagree, so each
 * expected title shows which one won. The order is the history of the same meeting, then project
 * rules, then the history of the service or, without one, of the application. Each test asks
 * through suggest(), which turns the result into a title. Changing one history entry can shift
 * several cases, because they share the counts.
 */
#include "EditorTestDatabase.h"

#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Frameworks/VantryUI/Editors/TaskActivitySuggestionRanker.h"

#include <QMap>

using VantryDatabase::Predicate;
using VantryDatabase::Project;
using VantryDatabase::TaskActivity;
using VantryUI::TaskActivitySuggestionRanker;
using Provenance = VantryUI::TaskActivityDescriptor::ProvenanceMetadata;
using TaskDuration = TaskActivitySuggestionRanker::TaskDuration;

namespace {

Provenance provenance(std::optional<QString> service, std::optional<QString> meeting, std::optional<QString> app = std::nullopt)
{
    Provenance p;
    p.serviceName = std::move(service);
    p.meetingTitle = std::move(meeting);
    p.appName = std::move(app);
    return p;
}

class TaskActivitySuggestionRankerTest : public EditorTestDatabase {
protected:
    void SetUp() override
    {
        EditorTestDatabase::SetUp();
        // The rule is on the window title, yet the cases below expect it to match a meeting title,
        // and \"Pipeline\" to match \"pipeline\".
        projects["Sales"] = addProject(
            QStringLiteral("Sales"),
            Predicate::comparison(Predicate::Key::WindowTitle, Predicate::Comparison::Contains, QStringLiteral("pipeline")).toStored());
        projects["Support"] = addProject(
            QStringLiteral("Support"),
            Predicate::comparison(Predicate::Key::ApplicationTitle, Predicate::Comparison::Equals, QStringLiteral("Slack")).toStored());
        projects["Engineering"] = addProject(QStringLiteral("Engineering"));
        projects["Design"] = addProject(QStringLiteral("Design"));
        projects["Archived"] = addProject(QStringLiteral("Archived"));
        // Archived before its history is written. The copy in the map is not refreshed, which is
        // harmless as only its id is used later.
        archive(projects["Archived"]);

        // For this meeting Engineering leads 2 to 1, although the Design entry is the most recent.
        const Provenance weekly = provenance("Zoom", "Weekly planning");
        earlier(weekly, "Engineering", 7);
        earlier(weekly, "Engineering", 14);
        earlier(weekly, "Design", 1);
        // Brings the Zoom total to 4 for Design against 2 for Engineering, so the service's
        // history points the other way from the weekly meeting's.
        for (int day : {2, 3, 4})
            earlier(provenance("Zoom", "Retro"), "Design", day);
        // Its title also satisfies the Sales rule, which shows that the history of the same
        // meeting is asked first.
        earlier(provenance("Teams", "Pipeline review"), "Engineering", 5);
        // Archived would win 3 to 1 for Meet if archived projects were not skipped.
        for (int day : {6, 7, 8})
            earlier(provenance("Meet", std::nullopt), "Archived", day);
        earlier(provenance("Meet", std::nullopt), "Design", 9);
        // Outside the history window. That window has to reach past 14 days, or Weekly planning
        // would be tied at 1 to 1 and go to Design.
        earlier(provenance("Webex", std::nullopt), "Engineering", 40);
        // One entry each: the tie goes to Design, used 3 days ago against 10. Seen from 5 days
        // ago, only the Engineering entry exists.
        earlier(provenance("Jitsi", std::nullopt), "Engineering", 10);
        earlier(provenance("Jitsi", std::nullopt), "Design", 3);
        earlier(provenance(std::nullopt, std::nullopt, "FaceTime"), "Engineering", 2);
        // A recent entry that says nothing about a call. It must not turn into a suggestion when
        // the provenance is empty too.
        TaskActivity withoutProvenance;
        withoutProvenance.startDate = clock.now().addDays(-1);
        withoutProvenance.endDate = withoutProvenance.startDate.addSecs(1800);
        withoutProvenance.projectID = projects["Support"].id;
        addEntry(withoutProvenance);
    }

    void earlier(const Provenance &p, const char *project, int daysAgo)
    {
        TaskActivity entry;
        entry.startDate = clock.now().addDays(-daysAgo);
        entry.endDate = entry.startDate.addSecs(1800);
        // The map's operator[] inserts a default project for an unknown name, so a misspelt one
        // gives an entry without a valid project instead of an error here.
        entry.projectID = projects[project].id;
        entry.propertyBag.insert(VantryUI::TaskActivityDescriptor::provenancePropertyBagKey, p.toJson());
        addEntry(entry);
    }

    QString suggest(const Provenance &p, const TaskDuration &when)
    {
        // No suggestion and a wrapper without a stored project both read as \"(none)\".
        const auto wrapper = TaskActivitySuggestionRanker::suggestProjectBasedOnProvenanceMetadata(*db, when, p);
        return wrapper && wrapper->backingEntity() ? wrapper->backingEntity()->title : QStringLiteral("(none)");
    }

    QMap<QString, Project> projects;
};

TEST_F(TaskActivitySuggestionRankerTest, MeetingHistoryThenRulesThenServiceHistory)
{
    struct Case {
        const char *name;
        Provenance provenance;
        const char *expected;
    };
    const Case cases[] = {
        {"the project used most for the same meeting", provenance("Zoom", "Weekly planning"), "Engineering"},
        {"meeting titles compare without case and outer spaces", provenance("zoom", " weekly PLANNING "), "Engineering"},
        {"a matching rule beats the service's history", provenance("Zoom", "Pipeline sync"), "Sales"},
        {"a new meeting of a known service", provenance("Zoom", "Something new"), "Design"},
        {"the same meeting beats a matching rule", provenance("Teams", "Pipeline review"), "Engineering"},
        {"a rule on the meeting title", provenance("Teams", "Pipeline kickoff"), "Sales"},
        {"a rule on the application's name", provenance(std::nullopt, std::nullopt, "Slack"), "Support"},
        {"archived projects are never proposed", provenance("Meet", std::nullopt), "Design"},
        {"history older than the window counts for nothing", provenance("Webex", std::nullopt), "(none)"},
        {"a tie goes to the project used last", provenance("Jitsi", std::nullopt), "Design"},
        {"without a service, the application's history", provenance(std::nullopt, std::nullopt, "FaceTime"), "Engineering"},
        {"a service takes precedence over the application name", provenance("Zoom", std::nullopt, "FaceTime"), "Design"},
        {"nothing known of the call", provenance(std::nullopt, std::nullopt), "(none)"},
        {"an unknown service without rules or history", provenance("Whereby", "Hello"), "(none)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(suggest(c.provenance, TaskDuration::at(clock.now())), QString::fromUtf8(c.expected)) << c.name;
}

TEST_F(TaskActivitySuggestionRankerTest, OnlyEntriesBeforeTheTaskCount)
{
    // The task starts 5 days ago, between the two Jitsi entries of 10 and 3 days ago.
    const VantryDatabase::DateRange fiveDaysAgo(clock.now().addDays(-5), clock.now().addDays(-5).addSecs(3600));
    EXPECT_EQ(suggest(provenance("Jitsi", std::nullopt), TaskDuration::during(fiveDaysAgo)), QStringLiteral("Engineering"))
        << "the later Design entry lies after the task";
    // Here both Jitsi entries lie after the task, so nothing is left to suggest.
    EXPECT_EQ(suggest(provenance("Jitsi", std::nullopt), TaskDuration::at(clock.now().addDays(-60))), QStringLiteral("(none)"));
}

TEST_F(TaskActivitySuggestionRankerTest, ARemovedProjectIsNotProposed)
{
    // Engineering led this meeting 2 to 1; once it is gone, Design is what remains.
    db->mutate([&](VantryDatabase::DatabaseMutator &m) { m.deleteProject(projects["Engineering"].id); });
    EXPECT_EQ(suggest(provenance("Zoom", "Weekly planning"), TaskDuration::at(clock.now())), QStringLiteral("Design"));
}

} // namespace
