/*
 * Keeps the newest shown activities and project rules in a shared State. A request copies both
 * under the lock and passes them to the work queue, where activities whose own project differs
 * from the rules' choice are picked. If there are some, a database mutation clears their project;
 * otherwise the request finishes without one. The queued closures hold the State rather than this
 * object, so they can outlast it; the destructor marks the State dead, and the job and its result
 * callbacks test that flag before they act.
 */
#include "Frameworks/VantryUI/ActivityData/ReapplyRulesBehavior.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>

#include <mutex>

namespace VantryUI {

using VantryDatabase::AppActivity;
using VantryDatabase::AppActivityWithStrings;
using VantryDatabase::Identifier;
using VantryDatabase::Project;

struct ReapplyRulesBehavior::State {
    VantryDatabase::PotentiallyMutableDatabase *db = nullptr;
    Platform::DispatchQueue *queue = nullptr;
    Rx::PublishRelay<Outcome> finished;
    std::mutex mutex;
    // Guarded by mutex, like projects and alive, because subscriptions, requests and queued work
    // may touch them on different threads.
    AppActivityList shown;
    std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects;
    bool alive = true;

    bool isAlive()
    {
        std::lock_guard lock(mutex);
        return alive;
    }
};

ReapplyRulesBehavior::ReapplyRulesBehavior(VantryDatabase::PotentiallyMutableDatabase &db,
                                           Rx::Observable<AppActivityList> filteredAppActivitiesByTime, Platform::DispatchQueue &applyOn)
    : m_state(std::make_shared<State>())
{
    m_state->db = &db;
    m_state->queue = &applyOn;
    m_state->finished = m_finished;
    // The two stream subscriptions below hold the State weakly, so they neither keep it alive nor
    // write to it once it is gone.
    std::weak_ptr<State> weak = m_state;
    m_bag.insert(filteredAppActivitiesByTime.subscribe([weak](const AppActivityList &list) {
        if (const auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            state->shown = list;
        }
    }));
    m_bag.insert(db.combinedProjectsHolderRelay().asObservable().subscribe(
        [weak](const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &holder) {
            if (const auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                state->projects = holder;
            }
        }));
    m_bag.insert(m_requests.asObservable().subscribe([this](const ProjectIDs &ids) { request(ids); }));
}

ReapplyRulesBehavior::~ReapplyRulesBehavior()
{
    // A job or callback that tests the flag after this returns without emitting, so a request cut
    // off here yields no Outcome.
    std::lock_guard lock(m_state->mutex);
    m_state->alive = false;
}

void ReapplyRulesBehavior::accept(const Rx::Unit &) const
{
    request(std::nullopt);
}

void ReapplyRulesBehavior::request(std::optional<ProjectIDs> onlyProjects) const
{
    AppActivityList shown;
    std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects;
    {
        // Copied in one locked step, so the job works on a fixed pair that later emissions do not
        // replace.
        std::lock_guard lock(m_state->mutex);
        shown = m_state->shown;
        projects = m_state->projects;
    }
    auto state = m_state;
    const auto finish = [state](Outcome outcome) {
        Platform::DispatchQueue::main().async([state, outcome] {
            if (state->isAlive())
                state->finished.accept(outcome);
        });
    };
    // Asked for by the user on what was shown then: a new range that gives up the window's
    // preparations must not take this request with them.
    state->queue->async(
        [state, shown, projects, onlyProjects = std::move(onlyProjects), finish] {
            if (!state->isAlive())
                return;
            std::vector<Identifier<AppActivity>> changed;
            // A request made before either stream has emitted, or with an empty project set,
            // leaves changed empty and finishes below as a success with 0 activities.
            if (shown && projects && !(onlyProjects && onlyProjects->isEmpty())) {
                const VantryDatabase::ProjectRuleSet rules(*projects);
                changed = activitiesToReturnToRules(*shown, rules, onlyProjects);
            }
            if (changed.empty()) {
                finish({0, true});
                return;
            }
            // Read before the vector is moved into the mutation closure; the completion still
            // needs the number.
            const size_t count = changed.size();
            state->db->mutateAsynchronouslyOrPresentError(
                "VantryUI/ReapplyRulesBehavior", __LINE__,
                [changed = std::move(changed)](VantryDatabase::DatabaseMutator &mutator) { apply(mutator, changed); },
                [state, count](bool succeeded) {
                    if (state->isAlive())
                        state->finished.accept({succeeded ? count : 0, succeeded});
                });
        },
        Platform::WorkKind::mustRun);
}

std::vector<Identifier<AppActivity>> ReapplyRulesBehavior::activitiesToReturnToRules(const std::vector<AppActivityWithStrings> &activities,
                                                                                     const VantryDatabase::ProjectRuleSet &rules,
                                                                                     const std::optional<ProjectIDs> &onlyProjects)
{
    std::vector<Identifier<AppActivity>> result;
    if (rules.isEmpty())
        return result;
    // Read as unassigned: that is how the rules will see the activity once it has no project,
    // so a rule that tests the activity's own project cannot choose differently afterwards.
    std::vector<AppActivityWithStrings> unassigned;
    // Maps an index in unassigned back to the full list: for projects [A, none, B] it holds {0,
    // 2}, so chosen[1] belongs to activities[2].
    std::vector<size_t> positions;
    for (size_t i = 0; i < activities.size(); ++i) {
        if (!activities[i].activity.projectID)
            continue;
        unassigned.push_back(activities[i]);
        unassigned.back().activity.projectID.reset();
        positions.push_back(i);
    }
    const auto chosen = rules.projectsFor(unassigned, false);
    QSet<Identifier<AppActivity>> seen;
    for (size_t k = 0; k < positions.size(); ++k) {
        const auto &activity = activities[positions[k]].activity;
        // With project A set, a rule choosing B returns the activity, while a rule choosing A or
        // no matching rule leaves it as it is.
        if (!chosen[k] || *chosen[k] == *activity.projectID)
            continue;
        if (onlyProjects && !onlyProjects->contains(*chosen[k]))
            continue;
        // The list may hold the same activity more than once; the mutation and the reported count
        // take its ID once.
        if (seen.contains(activity.id))
            continue;
        seen.insert(activity.id);
        result.push_back(activity.id);
    }
    return result;
}

void ReapplyRulesBehavior::apply(VantryDatabase::DatabaseMutator &mutator, const std::vector<Identifier<AppActivity>> &activities)
{
    mutator.setUndoActionName(VTR("Re-Apply Rules", "Undo: Name of re-applying project rules to activities."));
    // No new project is written: clearing the old one is what lets the rules decide again.
    AppActivity::SetProjectID(std::nullopt, activities).enforcePermissionsAndApply(mutator);
}

} // namespace VantryUI
