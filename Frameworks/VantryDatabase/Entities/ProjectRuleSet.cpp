#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"

#include "Platform/Foundation/DispatchQueue.h"

#include <QThread>

#include <algorithm>
#include <limits>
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

// Distinct subjects, each with the activity that stands for it, found by hash. Beyond limit
// subjects, further ones are still told apart but no longer looked up: each stands alone.
class SubjectTable {
public:
    SubjectTable(bool withProject, size_t limit) : m_withProject(withProject), m_limit(limit) { }

    // The subject of activity, added when new (and told so with added).
    uint32_t find(const AppActivityWithStrings &activity, size_t index, size_t hash, const std::vector<AppActivityWithStrings> &all,
                  bool &added)
    {
        added = false;
        const auto found = m_latestWithHash.find(hash);
        if (found != m_latestWithHash.end()) {
            for (uint32_t s = found->second; s != none; s = m_sameHashBefore[s])
                if (sameSubject(all[m_representatives[s]], activity, m_withProject))
                    return s;
        }
        added = true;
        const auto subject = uint32_t(m_representatives.size());
        m_representatives.push_back(index);
        m_hashes.push_back(hash);
        if (m_sameHashBefore.size() < m_limit) {
            m_sameHashBefore.push_back(found != m_latestWithHash.end() ? found->second : none);
            m_latestWithHash[hash] = subject;
        }
        return subject;
    }
    size_t size() const { return m_representatives.size(); }
    size_t representative(uint32_t subject) const { return m_representatives[subject]; }
    size_t hash(uint32_t subject) const { return m_hashes[subject]; }

private:
    static constexpr uint32_t none = std::numeric_limits<uint32_t>::max();
    const bool m_withProject;
    const size_t m_limit;
    std::vector<size_t> m_representatives;
    std::vector<size_t> m_hashes;
    // Only remembered subjects have an entry; once the limit is reached no more are remembered,
    // so subject numbers and entries stay aligned.
    std::vector<uint32_t> m_sameHashBefore;
    std::unordered_map<size_t, uint32_t> m_latestWithHash;
};

} // namespace

std::vector<std::optional<Identifier<Project>>> ProjectRuleSet::projectsFor(const std::vector<AppActivityWithStrings> &activities,
                                                                            bool onlyUnassigned) const
{
    const size_t count = activities.size();
    std::vector<std::optional<Identifier<Project>>> result(count);
    if (m_rules.empty()) {
        if (onlyUnassigned)
            for (size_t i = 0; i < count; ++i)
                result[i] = activities[i].activity.projectID;
        return result;
    }
    const bool withProject = m_testsOwnProject;
    constexpr uint32_t kept = std::numeric_limits<uint32_t>::max(); // keeps its own project

    // Recorded activities repeat a few thousand texts over and over (and come in runs on one
    // title), so the rules are tried once for each distinct subject of the whole list, in three
    // steps that each share their work out: each stretch of the list finds its own distinct
    // subjects; each share of the hash values gathers those of every stretch and matches the
    // ones it has not seen; each stretch hands the choices out to its activities.
    constexpr size_t perStretchMinimum = 4096;
    const size_t parts = std::clamp<size_t>(count / perStretchMinimum, 1, size_t(ruleMatchingQueue().maximumConcurrency()) + 1);
    const size_t stretch = (count + parts - 1) / parts;
    struct Stretch {
        size_t begin = 0;
        size_t end = 0;
        std::vector<std::optional<Identifier<Project>>> chosen; // per subject of the stretch
        std::optional<SubjectTable> subjects;
    };
    std::vector<Stretch> stretches(parts);
    std::vector<uint32_t> subjectOf(count, kept);
    // Memory stays bounded on lists without repetition, as it did when each stretch stood alone.
    constexpr size_t rememberedLimit = size_t(1) << 16;
    auto &queue = ruleMatchingQueue();
    queue.concurrentPerform(parts, [&](size_t p) {
        Stretch &part = stretches[p];
        part.begin = std::min(count, p * stretch);
        part.end = std::min(count, part.begin + stretch);
        part.subjects.emplace(withProject, rememberedLimit);
        const AppActivityWithStrings *previous = nullptr;
        uint32_t previousSubject = kept;
        for (size_t i = part.begin; i < part.end; ++i) {
            const auto &activity = activities[i];
            if (onlyUnassigned && activity.activity.projectID) {
                result[i] = activity.activity.projectID;
                continue;
            }
            if (!previous || !sameSubject(*previous, activity, withProject)) {
                bool added = false;
                previousSubject = part.subjects->find(activity, i, subjectHash(activity, withProject), activities, added);
                previous = &activity;
            }
            subjectOf[i] = previousSubject;
        }
        part.chosen.resize(part.subjects->size());
    });
    queue.concurrentPerform(parts, [&](size_t share) {
        SubjectTable seen(withProject, rememberedLimit);
        std::vector<std::optional<Identifier<Project>>> seenChoice;
        for (Stretch &part : stretches) {
            for (uint32_t s = 0; s < part.subjects->size(); ++s) {
                const size_t hash = part.subjects->hash(s);
                if (hash % parts != share)
                    continue;
                const size_t index = part.subjects->representative(s);
                bool added = false;
                const uint32_t subject = seen.find(activities[index], index, hash, activities, added);
                if (added)
                    seenChoice.push_back(matchingProject(activities[index]));
                part.chosen[s] = seenChoice[subject];
            }
        }
    });
    queue.concurrentPerform(parts, [&](size_t p) {
        const Stretch &part = stretches[p];
        for (size_t i = part.begin; i < part.end; ++i)
            if (subjectOf[i] != kept)
                result[i] = part.chosen[subjectOf[i]];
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
