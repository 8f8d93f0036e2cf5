/*
 * Runs a GroupingListViewController against the fixture's database and projectList, and checks
 * expansion, selection, badge text and archiving. SetUp clears the stored preferences and wraps
 * projectList as the model; each test then builds its controller with configure(). Changes go in
 * through the outline view, through write() or through durations, and the results are read back
 * from the controller and from projectList. Preferences and model outlive a single controller, so
 * a second configure() within one test acts as a relaunch.
 */
#include "Frameworks/VantryUI/GroupingList/GroupingListFixture.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

using namespace VantryDatabase;

namespace {

class GroupingListViewControllerTest : public VantryTest::GroupingListTest {
protected:
    void SetUp() override
    {
        GroupingListTest::SetUp();
        auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
        // Both keys end in the "TaskList" identifier that configure() passes. A flag left by an
        // earlier test would turn the first launch into a later one.
        preferences.removeObject(QStringLiteral("GroupingListViewController.hasBeenInitializedBefore.TaskList"));
        preferences.removeObject(GroupingListOutlineView::autosaveKey(QStringLiteral("GroupingListViewControllerOutlineView.TaskList")));
        // The empty deleter makes this pointer non-owning: projectList is not allocated for it and
        // must not be deleted when the last copy goes.
        model = std::shared_ptr<CombinedGroupingListViewModel>(&projectList, [](auto *) {});
    }
    void configure()
    {
        list = std::make_unique<GroupingListViewController>();
        list->configure(db.get(), model, Rx::Observable<bool>::just(true), GroupingListViewController::ContentType::projects, nullptr,
                        QStringLiteral("TaskList"), false);
    }
    void TearDown() override
    {
        // The controller was configured with the raw pointer db.get(), so it goes before the base
        // fixture tears down.
        list.reset();
        GroupingListTest::TearDown();
    }

    std::shared_ptr<CombinedGroupingListViewModel> model;
    std::unique_ptr<GroupingListViewController> list;
};

TEST_F(GroupingListViewControllerTest, TheFirstLaunchOpensEverythingAndSelectsAllActivities)
{
    configure();
    GroupingListOutlineView &outline = *list->outlineView();
    EXPECT_TRUE(outline.isItemExpanded(project(clientWork)));
    EXPECT_TRUE(outline.isItemExpanded(project(website)));
    EXPECT_EQ(list->clickedOrSelectedItems(), QList<GroupingListElement>{allActivities()});
    EXPECT_EQ(projectList.selectedElements().value(), std::vector<GroupingListElement>{allActivities()});
    EXPECT_TRUE(VantryLegacy::MainAppPreferences::sharedInstance()
                    .getBool(QStringLiteral("GroupingListViewController.hasBeenInitializedBefore.TaskList"))
                    .value_or(false));

    // A later launch opens one level below the headers and restores the rest: Website was closed.
    outline.collapse(outline.itemModel().indexOf(project(website)));
    configure();
    // Asks the new controller for its view, because the reference taken above came from the
    // controller that configure() has just replaced.
    EXPECT_TRUE(list->outlineView()->isItemExpanded(project(clientWork)));
    EXPECT_FALSE(list->outlineView()->isItemExpanded(project(website)));
}

TEST_F(GroupingListViewControllerTest, ACollapsedProjectCarriesItsSubprojectsIntoTheSelection)
{
    configure();
    GroupingListOutlineView &outline = *list->outlineView();
    list->reveal({project(clientWork)});
    EXPECT_EQ(projectList.selectedElements().value(), std::vector<GroupingListElement>{project(clientWork)});
    outline.collapse(outline.itemModel().indexOf(project(clientWork)));
    EXPECT_EQ(projectList.selectedElements().value(),
              (std::vector<GroupingListElement>{project(clientWork), project(website), project(mockups)}));

    // Client Work and Website get 600 seconds each. While Client Work is closed its badge stands
    // for both, 1200 seconds or 20m; once open it shows only its own 600 seconds, 10m, as Website
    // has a row again.
    durations.accept(ItemDurations({{clientWork.rawValue, 600}, {website.rawValue, 600}}, 1200, std::nullopt));
    EXPECT_EQ(list->badgeText(project(clientWork)), QStringLiteral("20m"));
    outline.expand(outline.itemModel().indexOf(project(clientWork)));
    EXPECT_EQ(list->badgeText(project(clientWork)), QStringLiteral("10m"));
}

TEST_F(GroupingListViewControllerTest, ASelectionSurvivesChangesAndClearingItFallsBackToAllActivities)
{
    configure();
    list->reveal({project(website)});
    write([&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("Site"), stored(website)).apply(m); });
    EXPECT_EQ(list->clickedOrSelectedItems(), QList<GroupingListElement>{project(website)});
    // Reading the title through the selection shows that it carries the renamed project and not a
    // copy from before the write.
    EXPECT_EQ(projectList.selectedElements().value().front().title(), QStringLiteral("Site"));

    list->outlineView()->selectionModel()->clearSelection();
    EXPECT_EQ(list->clickedOrSelectedItems(), QList<GroupingListElement>{allActivities()});

    // Group headers are not selected and do not close.
    GroupingListOutlineView &outline = *list->outlineView();
    const QModelIndex header = outline.model()->index(0, 0);
    outline.collapse(header);
    EXPECT_TRUE(outline.isExpanded(header));
}

TEST_F(GroupingListViewControllerTest, ArchivedProjectsShowOnRequestAndTheArchiveRuleFollowsTheTeam)
{
    configure();
    EXPECT_EQ(list->outlineView()->rowForItem(project(oldStuff)), -1);
    list->toggleArchivedProjectVisibility();
    EXPECT_GE(list->outlineView()->rowForItem(project(oldStuff)), 0);
    list->toggleArchivedProjectVisibility();
    EXPECT_FALSE(projectList.displaysArchivedElements());

    // Taken once, before the membership is deleted below, and used again after it.
    const auto holder = db->combinedProjectsHolderRelay().value();
    EXPECT_TRUE(list->canArchiveProjects({holder->wrapper(admin), holder->wrapper(roadmap)}));
    // Readers grants no permission but does not share archiving: archiving stays personal.
    EXPECT_TRUE(list->canArchiveProjects({holder->wrapper(handbook)}));
    // A membership the holder no longer knows grants nothing.
    write([&](DatabaseMutator &m) { m.deleteTeamMembership(readersID); });
    EXPECT_FALSE(list->canArchiveProjects({holder->wrapper(handbook)}));
}

} // namespace
