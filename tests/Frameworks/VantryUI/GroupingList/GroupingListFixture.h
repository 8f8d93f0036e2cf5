/*
 * Builds a small database of projects, teams and filters and keeps two grouping list models in
 * step with it. SetUp writes all entities in one mutation and only then subscribes to the holder
 * relays, so the lists are first built from complete data. Later writes reach the lists through
 * the same subscriptions, which replace the group models. Tests look up elements by the stored
 * ids, feed data through the relays, call settle() for work on the queue and compare the tree as
 * text with outline().
 */
#pragma once

#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/FiltersHolder.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"
#include "Frameworks/VantryUI/GroupingList/FilterGroupingListViewModel.h"
#include "Frameworks/VantryUI/GroupingList/ProjectGroupingListViewModel.h"
#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <QStringList>

namespace VantryTest {

// A database with personal and team projects and filters, and the two grouping list models fed
// from it the way the main window feeds them.
//
//   personal: Admin, Client Work > Website > Mock-ups, Old Stuff (archived)
//   Acme (may edit projects): Roadmap
//   Readers (may not): Handbook
//   filters: Meetings > Standups
class GroupingListTest : public DatabaseTest {
protected:
    using Project = VantryDatabase::Project;
    using Element = VantryUI::GroupingListElement;

    void SetUp() override
    {
        DatabaseTest::SetUp();
        using VantryDatabase::TeamMembership;
        // Keeps ids rather than entities in the members, since an entity copied here would go
        // stale with the next write.
        write([&](VantryDatabase::DatabaseMutator &m) {
            TeamMembership acme;
            acme.name = QStringLiteral("Acme");
            acme.permissions = TeamMembership::mask({TeamMembership::Permission::EditProjects});
            acmeID = m.insertTeamMembership(acme).id;
            // Gets no permissions assigned, unlike Acme, which makes its projects the read-only
            // case.
            TeamMembership readers;
            readers.name = QStringLiteral("Readers");
            readersID = m.insertTeamMembership(readers).id;

            // Parents go in before their children, because each child needs its parent's id.
            // Positions count from 1 again under each parent and team.
            admin = insert(m, std::nullopt, QStringLiteral("Admin"), std::nullopt, 1).id;
            clientWork = insert(m, std::nullopt, QStringLiteral("Client Work"), std::nullopt, 2).id;
            website = insert(m, std::nullopt, QStringLiteral("Website"), clientWork, 1).id;
            mockups = insert(m, std::nullopt, QStringLiteral("Mock-ups"), website, 1).id;
            Project old = insert(m, std::nullopt, QStringLiteral("Old Stuff"), std::nullopt, 3);
            Project::SetIsArchived(true, old).apply(m);
            oldStuff = old.id;
            roadmap = insert(m, acmeID, QStringLiteral("Roadmap"), std::nullopt, 1).id;
            handbook = insert(m, readersID, QStringLiteral("Handbook"), std::nullopt, 1).id;

            VantryDatabase::Filter top = m.insertFilter(QStringLiteral("Meetings"), std::nullopt, false, {});
            VantryDatabase::Filter child = m.insertFilter(QStringLiteral("Standups"), std::nullopt, false, {});
            child.parentID = top.id;
            // The nesting is a second step: the child is inserted first, then given the id of its
            // parent and written again.
            m.updateFilter(child);
            meetings = top.id;
            standups = child.id;
        });

        // Every change of the holders makes new group models, as the main window does.
        bag.insert(
            Rx::combineLatest(db->combinedProjectsHolderRelay().asObservable(), db->teamMembershipsHolderRelay().asObservable(), false)
                .subscribe([this](const auto &holders) {
                    // Projects and memberships are combined because the groups depend on both; a
                    // change of either one rebuilds the whole set.
                    projectList.setViewModels(VantryUI::ProjectGroupingListViewModel::makeAll(
                        db.get(), std::get<0>(holders), std::get<1>(holders), durations.asObservable(), tasks.asObservable()));
                }));
        bag.insert(
            db->filtersHolderRelay().asObservable().subscribe([this](const std::shared_ptr<const VantryDatabase::FiltersHolder> &filters) {
                // The filter list has a single group model, made anew for each filters holder.
                filterList.setViewModels({std::make_shared<VantryUI::FilterGroupingListViewModel>(
                    db.get(), filters, apps.asObservable(), filterListVisible.asObservable(), queue)});
            }));
    }

    void TearDown() override
    {
        // Ends the subscriptions before the base class takes the database down, since their
        // callbacks use db and the list models.
        bag = Rx::DisposeBag();
        DatabaseTest::TearDown();
    }

    static Project insert(VantryDatabase::DatabaseMutator &m,
                          std::optional<VantryDatabase::Identifier<VantryDatabase::TeamMembership>> team, const QString &title,
                          std::optional<VantryDatabase::Identifier<Project>> parent, qint64 position)
    {
        return m.insertProject(team, title, parent, position, QStringLiteral("#3366cc"), 1.0, false, std::nullopt, {});
    }

    // Reads from the database, not from the holder, so it shows what was really written. The id
    // must belong to an existing project, as the result is dereferenced unchecked.
    Project stored(VantryDatabase::Identifier<Project> id) const { return *Project::fetch(*db, id); }

    Element project(VantryDatabase::Identifier<Project> id) const
    {
        // Takes the wrapper from the holder that is current at the time of the call, so look the
        // element up again after a write.
        return Element::project(db->combinedProjectsHolderRelay().value()->wrapper(id));
    }
    Element filter(VantryDatabase::Identifier<VantryDatabase::Filter> id) const
    {
        return Element::filter(db->filtersHolderRelay().value()->wrapper(id));
    }
    static Element allActivities() { return VantryUI::VirtualGroupingListElement::allActivities(); }

    // Titles of the displayed tree, depth first, indented by two spaces per level.
    static QStringList outline(const VantryUI::CombinedGroupingListViewModel &model)
    {
        QStringList lines;
        // A std::function, because the lambda has to call itself by name. An element at depth 2 is
        // indented by four spaces.
        std::function<void(const Element &, int)> walk = [&](const Element &element, int depth) {
            lines << QString(depth * 2, u' ') + element.title();
            // Follows the model's own setting, so archived projects appear in the outline just
            // when the model displays them.
            for (const Element &child : element.displayedChildElements(model.displaysArchivedElements()))
                walk(child, depth + 1);
        };
        for (const Element &header : model.headerElements())
            walk(header, 0);
        return lines;
    }

    // Work goes to the queue and comes back through the main queue.
    void settle()
    {
        // One round lets the queue finish and then runs what it sent back, without moving the time
        // on. That work may queue more, so three rounds cover a short chain of such hops; a longer
        // one would need more.
        for (int i = 0; i < 3; ++i) {
            queue.waitUntilIdle();
            clock.advance(std::chrono::milliseconds(0));
        }
    }

    VantryDatabase::Identifier<VantryDatabase::TeamMembership> acmeID, readersID;
    VantryDatabase::Identifier<Project> admin, clientWork, website, mockups, oldStuff, roadmap, handbook;
    VantryDatabase::Identifier<VantryDatabase::Filter> meetings, standups;

    Rx::BehaviorRelay<VantryDatabase::ItemDurations> durations;
    // The lists start out null, so the models first see no data until a test supplies some.
    Rx::BehaviorRelay<VantryUI::TaskActivityList> tasks{nullptr};
    Rx::BehaviorRelay<VantryUI::AppActivityList> apps{nullptr};
    Rx::BehaviorRelay<bool> filterListVisible{false};
    // Declared before the list models and so destroyed after them, as are the relays they observe.
    Platform::DispatchQueue queue{QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated};
    VantryUI::CombinedGroupingListViewModel projectList;
    VantryUI::CombinedGroupingListViewModel filterList;
    // Declared last and so destroyed first, which ends any remaining subscription before the
    // members its callback uses are gone.
    Rx::DisposeBag bag;
};

} // namespace VantryTest
