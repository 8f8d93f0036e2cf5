/*
 * Turns the projects' stored predicates into an ordered list once, then answers for an activity
 * with the first project whose rule matches. The constructor fixes the order, and the matching
 * methods only read m_rules, which lets projectsFor() share the list between threads without a
 * lock.
 */
#include "Frameworks/VantryDatabase/ProjectRuleSet.h"

#include "Frameworks/VantryDatabase/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/CombinedProjectsHolder.h"

#include <algorithm>
#include <thread>

namespace VantryDatabase {

ProjectRuleSet::ProjectRuleSet(const CombinedProjectsHolder &projects)
{
    // std::map orders the absent membership (the personal projects) first.
    for (const auto &[membershipID, holder] : projects.holders()) {
        // Walked from back to front, so within one holder the project at the end of the list is
        // tried first and wins over those before it.
        const auto &ordered = holder->byRuleListPosition();
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            const auto &wrapper = *it;
            const auto &project = wrapper->backingEntity();
            if (!project || !project->predicate || project->predicateRuleCount() == 0)
                continue;
            if (wrapper->isTransitivelyArchived())
                continue;
            m_rules.push_back({project->id, Predicate::fromStored(*project->predicate), *project});
        }
    }
}

std::optional<Identifier<Project>> ProjectRuleSet::matchingProject(const AppActivityWithStrings &activity) const
{
    if (m_rules.empty())
        return std::nullopt;
    // One subject per thread keeps its folding buffers from activity to activity.
    thread_local Predicate::Subject subject;
    // The subject still holds the previous activity of this thread until it is reset.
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

std::vector<std::optional<Identifier<Project>>> ProjectRuleSet::projectsFor(
    const std::vector<AppActivityWithStrings> &activities, bool onlyUnassigned) const
{
    const size_t count = activities.size();
    std::vector<std::optional<Identifier<Project>>> result(count);
    auto work = [&](size_t begin, size_t end) {
        Predicate::Subject subject;
        for (size_t i = begin; i < end; ++i) {
            const auto &activity = activities[i];
            // An existing assignment is kept without testing a rule. When onlyUnassigned is false,
            // the rules alone decide and the assignment is ignored.
            if (onlyUnassigned && activity.activity.projectID) {
                result[i] = activity.activity.projectID;
                continue;
            }
            if (m_rules.empty())
                continue;
            subject.reset(activity);
            result[i] = matchingProject(subject);
        }
    };
    // Below this many, starting threads costs more than it saves.
    constexpr size_t perThreadMinimum = 4096;
    // The standard library may answer 0 when the number of cores is unknown.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // With 8 cores, 10000 activities give 10000 / 4096 = 2 threads, and 4000 give 0, raised to 1.
    const size_t threads = m_rules.empty() ? 1 : std::min(cores, std::max<size_t>(1, count / perThreadMinimum));
    if (threads <= 1) {
        work(0, count);
        return result;
    }
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    // Rounded up so no remainder is lost: 10001 activities on 2 threads make a chunk of 5001, and
    // the second range is cut to end at 10001.
    const size_t chunk = (count + threads - 1) / threads;
    for (size_t t = 1; t < threads; ++t) {
        const size_t begin = std::min(count, t * chunk);
        const size_t end = std::min(count, begin + chunk);
        // Each worker has its own subject and writes only its own indexes of the presized result,
        // so no lock is needed.
        workers.emplace_back([&work, begin, end] { work(begin, end); });
    }
    // The calling thread takes the first chunk, which is why one thread fewer is started.
    work(0, std::min(count, chunk));
    for (auto &worker : workers)
        worker.join();
    return result;
}

std::optional<Identifier<Project>> ProjectRuleSet::effectiveProject(const AppActivityWithStrings &activity) const
{
    if (activity.activity.projectID)
        return activity.activity.projectID;
    return matchingProject(activity);
}

} // namespace VantryDatabase
