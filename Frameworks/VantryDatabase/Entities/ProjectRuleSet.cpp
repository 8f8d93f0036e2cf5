#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"

#include "Platform/Foundation/DispatchQueue.h"

#include <QThread>

#include <algorithm>
#include <unordered_map>

namespace VantryDatabase {

ProjectRuleSet::ProjectRuleSet(const CombinedProjectsHolder &projects)
{
    // Team projects always match before personal ones: the teams' holders first (in membership
    // order), the personal holder (the absent membership, which std::map orders first) last.
    std::vector<const ProjectsHolder *> holders;
    for (const auto &[membershipID, holder] : projects.holders())
        if (membershipID && holder)
            holders.push_back(holder.get());
    for (const auto &[membershipID, holder] : projects.holders())
        if (!membershipID && holder)
            holders.push_back(holder.get());
    for (const ProjectsHolder *holder : holders) {
        const auto &ordered = holder->byRuleListPosition();
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            const auto &wrapper = *it;
            const auto &project = wrapper->backingEntity();
            if (!project || !project->predicate || project->predicateRuleCount() == 0)
                continue;
            if (wrapper->isTransitivelyArchived())
                continue;
            m_rules.push_back({project->id, Predicate::fromStored(*project->predicate), *project});
            m_testsOwnProject = m_testsOwnProject || m_rules.back().predicate.refersTo(Predicate::Key::ProjectID);
        }
    }
}

std::optional<Identifier<Project>> ProjectRuleSet::matchingProject(const AppActivityWithStrings &activity) const
{
    if (m_rules.empty())
        return std::nullopt;
    // One subject per thread keeps its folding buffers from activity to activity.
    thread_local Predicate::Subject subject;
    subject.reset(activity);
    return matchingProject(subject);
}

std::optional<Identifier<Project>> ProjectRuleSet::matchingProject(const Predicate::Subject &subject) const
{
    for (const auto &rule : m_rules) {
        if (rule.predicate.evaluate(subject, &rule.project))
            return rule.projectID;
    }
    return std::nullopt;
}

namespace {

// Rules read only these texts of an app activity (and, for some, its own project), so two
// activities that agree on them get the same choice.
size_t subjectHash(const AppActivityWithStrings &a, bool withProject)
{
    size_t h = 0;
    const auto mix = [&h](size_t value) { h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    const auto text = [&mix](const std::optional<QString> &value) { mix(value ? qHash(*value) : 0x51ed27ULL); };
    text(a.activity.windowTitle);
    text(a.activity.documentPath);
    text(a.activity.documentTitle);
    mix(qHashRange(a.activity.pathComponents.begin(), a.activity.pathComponents.end()));
    text(a.applicationTitle);
    text(a.bundleIdentifier);
    text(a.executable);
    if (withProject)
        mix(a.activity.projectID ? size_t(a.activity.projectID->rawValue) : 0x7f4a7cULL);
    return h;
}

bool sameSubject(const AppActivityWithStrings &a, const AppActivityWithStrings &b, bool withProject)
{
    return a.activity.windowTitle == b.activity.windowTitle && a.activity.documentPath == b.activity.documentPath
           && a.activity.documentTitle == b.activity.documentTitle && a.activity.pathComponents == b.activity.pathComponents
           && a.applicationTitle == b.applicationTitle && a.bundleIdentifier == b.bundleIdentifier && a.executable == b.executable
           && (!withProject || a.activity.projectID == b.activity.projectID);
}

// A few workers kept for matching long lists, which the calling thread joins.
Platform::DispatchQueue &ruleMatchingQueue()
{
    static Platform::DispatchQueue queue(QStringLiteral("Rule matching"), Platform::QualityOfService::UserInitiated,
                                         std::clamp(QThread::idealThreadCount() - 1, 1, 7));
    return queue;
}

} // namespace

std::vector<std::optional<Identifier<Project>>> ProjectRuleSet::projectsFor(const std::vector<AppActivityWithStrings> &activities,
                                                                            bool onlyUnassigned) const
{
    const size_t count = activities.size();
    std::vector<std::optional<Identifier<Project>>> result(count);
    const bool withProject = m_testsOwnProject;
    auto work = [&](size_t begin, size_t end) {
        // Recorded activities repeat a few thousand texts over and over (and come in runs on
        // one title), so each distinct subject is matched once.
        struct Memo {
            const AppActivityWithStrings *representative;
            std::optional<Identifier<Project>> project;
        };
        constexpr size_t memoLimit = 1 << 16;
        std::unordered_map<size_t, Memo> memo;
        const AppActivityWithStrings *previous = nullptr;
        std::optional<Identifier<Project>> previousProject;
        Predicate::Subject subject;
        for (size_t i = begin; i < end; ++i) {
            const auto &activity = activities[i];
            if (onlyUnassigned && activity.activity.projectID) {
                result[i] = activity.activity.projectID;
                continue;
            }
            if (m_rules.empty())
                continue;
            if (previous && sameSubject(*previous, activity, withProject)) {
                result[i] = previousProject;
                continue;
            }
            const size_t hash = subjectHash(activity, withProject);
            const auto found = memo.find(hash);
            std::optional<Identifier<Project>> project;
            if (found != memo.end() && sameSubject(*found->second.representative, activity, withProject)) {
                project = found->second.project;
            } else {
                subject.reset(activity);
                project = matchingProject(subject);
                if (found == memo.end() && memo.size() < memoLimit)
                    memo.emplace(hash, Memo{&activity, project});
            }
            previous = &activity;
            previousProject = project;
            result[i] = project;
        }
    };
    // Long lists are shared out in stretches to a few workers kept for this, which the calling
    // thread joins; below this many activities a stretch costs more to hand over than it saves.
    constexpr size_t perStretchMinimum = 4096;
    auto &queue = ruleMatchingQueue();
    const size_t stretches = m_rules.empty() ? 1 : std::clamp<size_t>(count / perStretchMinimum, 1, size_t(queue.maximumConcurrency()) + 1);
    const size_t stretch = (count + stretches - 1) / stretches;
    queue.concurrentPerform(stretches, [&](size_t s) {
        const size_t begin = std::min(count, s * stretch);
        work(begin, std::min(count, begin + stretch));
    });
    return result;
}

std::optional<Identifier<Project>> ProjectRuleSet::effectiveProject(const AppActivityWithStrings &activity) const
{
    if (activity.activity.projectID)
        return activity.activity.projectID;
    return matchingProject(activity);
}

} // namespace VantryDatabase
