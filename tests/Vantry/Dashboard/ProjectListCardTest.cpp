// The overview's project card as the layout configures it: the per-project list of a fixture
// day, the pie beside it, and both following the rows the user opens and closes.
#include "Vantry/Dashboard/ProjectListAndPieChartController.h"

#include "Vantry/ActivityLists/ActivityListItemModel.h"
#include "Vantry/ActivityLists/ActivityListOutlineView.h"
#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace VantryDatabase;
using namespace std::chrono_literals;
using Node = VantryUI::ActivityListHierarchyNode;

const QDateTime day(QDate(2026, 3, 2), QTime(0, 0), QTimeZone::utc());

Project project(qint64 id, const QString &title, std::optional<qint64> parent = std::nullopt)
{
    Project p;
    p.id = Identifier<Project>(id);
    p.title = title;
    p.color = "#3366cc";
    if (parent)
        p.parentID = Identifier<Project>(*parent);
    return p;
}

AppActivityWithStrings app(qint64 id, int hour, int minutes, std::optional<qint64> projectID)
{
    AppActivityWithStrings a;
    a.activity.id = Identifier<AppActivity>(id);
    a.activity.startDate = day.addSecs(hour * 3600);
    a.activity.endDate = a.activity.startDate.addSecs(minutes * 60);
    a.activity.applicationID = Identifier<Application>(1);
    a.activity.windowTitle = QStringLiteral("Window %1").arg(id);
    a.applicationTitle = QStringLiteral("Editor");
    if (projectID)
        a.activity.projectID = Identifier<Project>(*projectID);
    return a;
}

class ProjectListCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.install();
        card.configure(nullptr,
                       {projects.asObservable(), Rx::Observable<DateRange>::just(DateRange(day, day.addDays(1))), apps.asObservable(),
                        tasks.asObservable(), tasks.asObservable(), Rx::Observable<VantryUI::ProjectSelection>::just(std::nullopt),
                        Rx::Observable<std::chrono::milliseconds>::just(0ms), Rx::Observable<bool>::just(true)},
                       queue);
        settle();
        card.view()->resize(800, 400);
    }
    void settle()
    {
        queue.waitUntilIdle();
        clock.advance(0ms);
        QApplication::processEvents();
    }

    PerProjectHierarchicalActivityListController &list() { return *card.perProjectListController(); }
    NoGridInEmptyRowsOutlineView &outline() { return *list().outlineView(); }
    // Top-level rows: title and minutes.
    std::vector<std::pair<QString, qint64>> topRows()
    {
        std::vector<std::pair<QString, qint64>> rows;
        const auto *holder = static_cast<const HierarchicalActivityListHolder *>(list().activityHolder().get());
        for (const auto &item : holder->children(nullptr)) {
            const Node *node = HierarchicalActivityListHolder::node(item);
            rows.emplace_back(holder->title(*node), node->durationMs() / 60000);
        }
        return rows;
    }
    std::vector<std::pair<QString, qint64>> childRows(const Node::Pointer &parent)
    {
        std::vector<std::pair<QString, qint64>> rows;
        const auto *holder = static_cast<const HierarchicalActivityListHolder *>(list().activityHolder().get());
        if (parent)
            for (const auto &child : parent->children())
                rows.emplace_back(holder->title(*child), child->durationMs() / 60000);
        return rows;
    }
    void setOpen(const Node::Pointer &node, bool open)
    {
        const QModelIndex index = outline().itemModel().indexForItem(ActivityHolder::Item(node));
        open ? outline().expand(index) : outline().collapse(index);
        settle();
        ASSERT_EQ(list().isNodeExpanded(*node), open);
    }
    std::map<QString, double> slices()
    {
        std::map<QString, double> result;
        const auto &data = card.pieChartController().pieChartView()->data();
        if (data)
            for (const auto &entry : data->entries)
                result[entry.label] += entry.value / 60;
        return result;
    }
    Node::Pointer row(const QString &title)
    {
        const auto *holder = static_cast<const HierarchicalActivityListHolder *>(list().activityHolder().get());
        for (const auto &item : holder->children(nullptr)) {
            if (holder->title(*HierarchicalActivityListHolder::node(item)) == title)
                return std::static_pointer_cast<Node>(std::const_pointer_cast<void>(item));
        }
        return nullptr;
    }

    Platform::FakeScheduler clock;
    Platform::DispatchQueue queue{QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated};
    // Writing (60 min: 30 of its own) holds Drafts (20 min) and Notes (10 min); Mail 30 min;
    // 10 min without a project.
    Rx::BehaviorRelay<std::shared_ptr<const CombinedProjectsHolder>> projects{std::make_shared<CombinedProjectsHolder>(
        std::vector<Project>{project(1, "Writing"), project(2, "Drafts", 1), project(3, "Mail"), project(4, "Notes", 1)})};
    Rx::BehaviorRelay<VantryUI::AppActivityList> apps{
        std::make_shared<const std::vector<AppActivityWithStrings>>(std::vector<AppActivityWithStrings>{
            app(1, 9, 30, 1), app(2, 10, 20, 2), app(3, 11, 30, 3), app(4, 12, 10, std::nullopt), app(6, 13, 10, 4)})};
    Rx::BehaviorRelay<VantryUI::TaskActivityList> tasks{std::make_shared<const std::vector<TaskActivity>>()};
    ProjectListAndPieChartController card;
};

TEST_F(ProjectListCardTest, ListsTheProjectsOfTheDayWithTheirDurations)
{
    // Top-level projects, longest first, with their sub-projects' time; the unassigned time last.
    const auto rows = topRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::pair<QString, qint64>{"Writing", 60}));
    EXPECT_EQ(rows[1], (std::pair<QString, qint64>{"Mail", 30}));
    EXPECT_EQ(rows[2].second, 10);
    // The sub-projects are rows inside their parent's, beside what was done in it directly.
    EXPECT_EQ(childRows(row("Writing")), (std::vector<std::pair<QString, qint64>>{{"Editor", 30}, {"Drafts", 20}, {"Notes", 10}}));
    EXPECT_TRUE(card.shareButton()->isEnabled());
    // The compact list shows durations in its rows, not in a column.
    EXPECT_TRUE(outline().isColumnHidden(list().durationColumn()));
    EXPECT_EQ(list().contentIdentifier, QStringLiteral("Overview.projectList"));
}

TEST_F(ProjectListCardTest, ThePieSlicesAddUpToTheDayAndFollowTheList)
{
    auto total = [&] {
        double sum = 0;
        for (const auto &[label, minutes] : slices())
            sum += minutes;
        return sum;
    };
    EXPECT_EQ(slices().at("Mail"), 30);
    EXPECT_DOUBLE_EQ(total(), 100);
    EXPECT_DOUBLE_EQ(total() * 60, card.activityHolder()->root()->duration());

    // Opening and closing rows is told to the card, and the pie stays whole.
    int changes = 0;
    Rx::DisposeBag bag;
    bag.insert(list().expansionStateChanged.asObservable().subscribe([&](const Rx::Unit &) { ++changes; }));
    const Node::Pointer writing = row("Writing");
    ASSERT_TRUE(writing);
    const bool wasOpen = list().isNodeExpanded(*writing);
    const QModelIndex index = outline().itemModel().indexForItem(ActivityHolder::Item(writing));
    wasOpen ? outline().collapse(index) : outline().expand(index);
    settle();
    EXPECT_NE(list().isNodeExpanded(*writing), wasOpen);
    EXPECT_GE(changes, 1);
    EXPECT_DOUBLE_EQ(total(), 100);

    // New activity rebuilds the tree and the pie with it.
    auto more = *apps.value();
    more.push_back(app(5, 14, 15, 3));
    apps.accept(std::make_shared<const std::vector<AppActivityWithStrings>>(std::move(more)));
    settle();
    EXPECT_EQ(slices().at("Mail"), 45);
    EXPECT_DOUBLE_EQ(total(), 115);
}

TEST_F(ProjectListCardTest, AClosedProjectRowCountsWithItsSubProjectsAndAnOpenOneIsSplit)
{
    const Node::Pointer writing = row("Writing");
    ASSERT_TRUE(writing);

    setOpen(writing, false);
    EXPECT_EQ(slices(), (std::map<QString, double>{{"Writing", 60}, {"Mail", 30}, {"(Unassigned)", 10}}));
    EXPECT_EQ(card.collapsedProjectsMap().value(), (QHash<qint64, qint64>{{2, 1}, {4, 1}}));

    setOpen(writing, true);
    // A sub-project's slice names its parent.
    EXPECT_EQ(slices(),
              (std::map<QString, double>{
                  {"Writing", 30}, {"Writing \u25B8 Drafts", 20}, {"Writing \u25B8 Notes", 10}, {"Mail", 30}, {"(Unassigned)", 10}}));
    EXPECT_TRUE(card.collapsedProjectsMap().value().isEmpty());
}

TEST_F(ProjectListCardTest, SharingLeavesTheLegendOffAndClosesTheOverlay)
{
    std::vector<bool> legendWhileSharing;
    card.setChartSharer([&](PieChartView &chart, const QString &, const QString &, QWidget *) {
        legendWhileSharing.push_back(chart.chart()->legend()->isVisible() || !chart.isVisible());
        EXPECT_EQ(chart.chart()->legend()->alignment(), Qt::AlignRight);
    });
    OverlayPieChartView *pie = card.pieChartController().pieChartView();
    card.view()->show();
    QApplication::processEvents();
    pie->overlayHandler().mouseMoved(pie->markerPosition(0));
    ASSERT_TRUE(pie->overlayHandler().popover());
    card.shareButtonClicked();
    EXPECT_EQ(legendWhileSharing, std::vector<bool>{true});
    EXPECT_FALSE(pie->chart()->legend()->isVisible());
    EXPECT_EQ(pie->overlayHandler().overlayController(), nullptr);
    EXPECT_FALSE(pie->overlayHandler().popover() && pie->overlayHandler().popover()->isVisible());
}

} // namespace
