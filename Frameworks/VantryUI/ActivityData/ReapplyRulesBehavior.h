#pragma once

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/Packages/Rx/Unit.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"

#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace Platform {
class DispatchQueue;
}

namespace VantryDatabase {
class DatabaseMutator;
class PotentiallyMutableDatabase;
class ProjectRuleSet;
struct Project;
} // namespace VantryDatabase

namespace VantryUI {

// Re-applies the project rules to the activities a window shows. Activities without a project
// of their own already follow the rules wherever they are listed; re-applying hands back to
// the rules every shown activity that was given a project by hand while a rule (read as if
// the activity had none, in rule order) chooses another one. An activity that no rule matches
// keeps its project. Each request is worked out on the given queue from the activities shown
// when it was made and written as one undoable mutation; errors are presented by the database.
class ReapplyRulesBehavior {
public:
    using ProjectIDs = QSet<VantryDatabase::Identifier<VantryDatabase::Project>>;

    struct Outcome {
        // The activities whose project changed.
        size_t changedActivities = 0;
        bool succeeded = true;
    };

    ReapplyRulesBehavior(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<AppActivityList> filteredAppActivitiesByTime,
                         Platform::DispatchQueue &applyOn);
    ~ReapplyRulesBehavior();
    ReapplyRulesBehavior(const ReapplyRulesBehavior &) = delete;
    ReapplyRulesBehavior &operator=(const ReapplyRulesBehavior &) = delete;

    // Re-applies all rules; takes events the way a publish relay does. Any thread.
    void accept(const Rx::Unit &event = {}) const;
    // Sets of projects whose rules to re-apply: only activities that the rules give to one of
    // them change. An empty set changes nothing.
    const Rx::PublishRelay<ProjectIDs> &requestRelay() const { return m_requests; }

    // One value per request once it is done, on the main thread.
    Rx::Observable<Outcome> didFinish() const { return m_finished.asObservable(); }

    // The activities that re-applying returns to the rules (in list order, each once); with
    // onlyProjects, only those the rules give to one of these projects.
    static std::vector<VantryDatabase::Identifier<VantryDatabase::AppActivity>> activitiesToReturnToRules(
        const std::vector<VantryDatabase::AppActivityWithStrings> &activities, const VantryDatabase::ProjectRuleSet &rules,
        const std::optional<ProjectIDs> &onlyProjects = std::nullopt);
    // Writes that change inside a mutation, named for the undo menu.
    static void apply(VantryDatabase::DatabaseMutator &mutator,
                      const std::vector<VantryDatabase::Identifier<VantryDatabase::AppActivity>> &activities);

private:
    struct State;
    void request(std::optional<ProjectIDs> onlyProjects) const;

    std::shared_ptr<State> m_state;
    Rx::PublishRelay<ProjectIDs> m_requests;
    Rx::PublishRelay<Outcome> m_finished;
    Rx::DisposeBag m_bag;
};

} // namespace VantryUI
