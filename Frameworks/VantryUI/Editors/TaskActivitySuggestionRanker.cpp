/*
 * Picks a project for a call by comparing it with recent entries and with the project rules.
 * Source and meeting title are first folded to comparable keys, then one pass over the history
 * fills two tallies, one by meeting and one by source. The meeting tally is asked first, then the
 * rules, then the source tally, and a step without a usable project falls through to the next.
 * Nothing is kept between calls: projects, entries and rules are read or built each time.
 */
#include "Frameworks/VantryUI/Editors/TaskActivitySuggestionRanker.h"

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

#include <QHash>

namespace VantryUI {

using VantryDatabase::CombinedProjectsHolder;
using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryDatabase::ProjectWrapper;
using VantryDatabase::TaskActivity;
using Provenance = TaskActivityDescriptor::ProvenanceMetadata;

namespace {

// Makes texts comparable regardless of outer spaces, Unicode composition and case: " Weekly Sync "
// and "weekly sync" both give "weekly sync". Blank text counts as absent, so two blank titles
// never match each other.
std::optional<QString> folded(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// Entries of one call source compare by the service when it is known, else by the application.
std::optional<QString> sourceKey(const Provenance &provenance)
{
    // The prefixes keep the two name spaces apart: a service "Calls" gives "service:calls" and an
    // application "Calls" gives "app:calls", which do not match.
    if (const auto service = folded(provenance.serviceName))
        return QStringLiteral("service:") + *service;
    if (const auto app = folded(provenance.appName))
        return QStringLiteral("app:") + *app;
    return std::nullopt;
}

// lastStart stays invalid until the first entry is counted.
struct Tally {
    int count = 0;
    QDateTime lastStart;
};

// QHash has no fixed order, so ties must be settled completely for a repeatable answer: higher
// count, then later start, then smaller ID. With 3 entries each, the project used last wins; if
// the last starts are equal too, the smaller ID does.
std::shared_ptr<const ProjectWrapper> mostUsed(const QHash<Identifier<Project>, Tally> &tallies, const CombinedProjectsHolder &projects)
{
    std::shared_ptr<const ProjectWrapper> best;
    Tally bestTally;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) {
        const auto wrapper = projects.wrapper(it.key());
        // Skipped before comparing, so an archived project with 9 entries cannot hide an active
        // one with 2.
        if (!wrapper || !wrapper->backingEntity() || wrapper->isTransitivelyArchived())
            continue;
        const Tally &tally = it.value();
        const bool better = !best || tally.count > bestTally.count
                            || (tally.count == bestTally.count && tally.lastStart > bestTally.lastStart)
                            || (tally.count == bestTally.count && tally.lastStart == bestTally.lastStart && it.key() < *best->projectID());
        if (better) {
            best = wrapper;
            bestTally = tally;
        }
    }
    return best;
}

void count(QHash<Identifier<Project>, Tally> &tallies, const TaskActivity &entry)
{
    // The caller must have checked that projectID is set. The index operator creates a zero tally
    // for a project seen for the first time.
    Tally &tally = tallies[*entry.projectID];
    ++tally.count;
    if (!tally.lastStart.isValid() || entry.startDate > tally.lastStart)
        tally.lastStart = entry.startDate;
}

} // namespace

std::shared_ptr<const ProjectWrapper> TaskActivitySuggestionRanker::suggestProjectBasedOnProvenanceMetadata(
    const VantryDatabase::Database &db, const TaskDuration &taskActivityDuration, const Provenance &provenanceMetadata)
{
    const std::optional<QString> source = sourceKey(provenanceMetadata);
    const std::optional<QString> meeting = folded(provenanceMetadata.meetingTitle);
    if (!source && !meeting)
        return nullptr;

    const CombinedProjectsHolder projects(Project::fetchAll(db));
    if (projects.isEmpty())
        return nullptr;

    QHash<Identifier<Project>, Tally> sameMeeting;
    QHash<Identifier<Project>, Tally> sameSource;
    const QDateTime reference = taskActivityDuration.referenceDate();
    // Without a source the history is not read; a meeting title alone can then only match through
    // the rules.
    if (source && reference.isValid()) {
        const QDateTime since = reference.addDays(-historyWindow.count());
        for (const TaskActivity &entry : TaskActivity::fetch(db, VantryDatabase::DateRange(since, reference), false)) {
            // The start alone decides, whatever the range query returns: exactly 30 days before
            // the reference still counts, the reference moment itself does not.
            if (!entry.projectID || entry.startDate < since || entry.startDate >= reference)
                continue;
            const QJsonValue stored = entry.propertyBag.value(TaskActivityDescriptor::provenancePropertyBagKey);
            const auto earlier = stored.isObject() ? Provenance::fromJson(stored.toObject()) : std::nullopt;
            // An earlier entry without a source key yields nullopt, which differs from the set
            // source and is skipped.
            if (!earlier || sourceKey(*earlier) != source)
                continue;
            // Entries of the same meeting count in both tallies, so the source tally covers all
            // meetings of that source.
            count(sameSource, entry);
            if (meeting && folded(earlier->meetingTitle) == meeting)
                count(sameMeeting, entry);
        }
    }
    // Also null when the meeting's projects have all been archived or removed, so the search goes
    // on.
    if (auto project = mostUsed(sameMeeting, projects))
        return project;

    const VantryDatabase::ProjectRuleSet rules(projects);
    if (!rules.isEmpty()) {
        VantryDatabase::AppActivityWithStrings call;
        // A call at a single moment becomes an activity of zero length, with start and end both at
        // the reference.
        const QDateTime start = taskActivityDuration.range() ? taskActivityDuration.range()->start() : reference;
        const QDateTime end = taskActivityDuration.range() ? taskActivityDuration.range()->end() : reference;
        call.activity.startDate = start;
        call.activity.endDate = end;
        // The rules get the texts as they came, not the folded forms used for the history.
        call.activity.windowTitle = provenanceMetadata.meetingTitle ? provenanceMetadata.meetingTitle : provenanceMetadata.serviceName;
        call.applicationTitle = provenanceMetadata.appName;
        if (const auto id = rules.matchingProject(call)) {
            const auto wrapper = projects.wrapper(*id);
            if (wrapper && wrapper->backingEntity())
                return wrapper;
        }
    }

    return mostUsed(sameSource, projects);
}

} // namespace VantryUI
