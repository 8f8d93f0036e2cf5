#include "Frameworks/VantryUI/GroupingList/GroupingListFixture.h"

#include "Vantry/ActivityLists/FlatActivityListHolder.h"
#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"

#include "Frameworks/VantryDatabase/AppActivity.h"
#include "Frameworks/VantryDatabase/PasteboardIDWrapper.h"
#include "Frameworks/VantryDatabase/ProjectRuleSet.h"
#include "Frameworks/VantryDatabase/UndoManager.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/ChronologicalGrouping.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"
#include "Frameworks/VantryUI/ActivityData/LevelGrouping.h"
#include "Frameworks/VantryUI/ActivityData/SplitGrouping.h"
#include "Frameworks/VantryUI/ActivityData/UnifiedGrouping.h"

#include <QMimeData>
#include <QRegularExpression>

using namespace VantryDatabase;

namespace {

using Node = VantryUI::ActivityListHierarchyNode;

// A day of recorded use and time entries over the grouping list's projects:
//   09:00-09:30 Editor "notes.txt" (no project), 09:30-10:00 Browser "Docs" (Client Work),
//   10:00-10:20 Editor "plan.txt" (Website); time entries 11:00-12:00 "Standup" (Admin) and
//   13:00-13:30 "Review" (no project).
class ActivityRowCommandsTest : public VantryTest::GroupingListTest {
protected:
    void SetUp() override
    {
        GroupingListTest::SetUp();
        write([&](DatabaseMutator &m) {
            const auto editor = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                                QStringLiteral("Editor"));
            const auto browser = m.applicationID(QStringLiteral("org.example.Browser"), QStringLiteral("/usr/bin/browser"),
                                                 QStringLiteral("Browser"));
            notes = app(m, editor, at(9), at(9, 30), "notes.txt", std::nullopt).id;
            docs = app(m, browser, at(9, 30), at(10), "Docs", clientWork).id;
            plan = app(m, editor, at(10), at(10, 20), "plan.txt", website).id;
            standup = task(m, at(11), at(12), "Standup", admin).id;
            review = task(m, at(13), at(13, 30), "Review", std::nullopt).id;
        });
        db->undoManager().removeAllActions();
    }
    void TearDown() override
    {
        grouping.reset();
        list.reset();
        GroupingListTest::TearDown();
    }

    static AppActivity app(DatabaseMutator &m, Identifier<Application> application, QDateTime start, QDateTime end,
                           const char *title, std::optional<Identifier<Project>> project)
    {
        AppActivity activity;
        activity.startDate = start;
        activity.endDate = end;
        activity.applicationID = application;
        activity.windowTitle = QString::fromLatin1(title);
        activity.documentPath = QStringLiteral("/home/user/") + QString::fromLatin1(title);
        activity.projectID = project;
        return m.insertAppActivity(activity);
    }
    static TaskActivity task(DatabaseMutator &m, QDateTime start, QDateTime end, const char *title,
                             std::optional<Identifier<Project>> project)
    {
        TaskActivity entry;
        entry.startDate = start;
        entry.endDate = end;
        entry.title = QString::fromLatin1(title);
        entry.projectID = project;
        return m.insertTaskActivity(entry);
    }

    DateRange day() const { return DateRange(at(0), at(0).addDays(1)); }
    VantryUI::AppActivityList appActivities() const
    {
        return std::make_shared<const std::vector<AppActivityWithStrings>>(AppActivityWithStrings::fetch(*db, day()));
    }
    VantryUI::TaskActivityList taskActivities() const
    {
        return std::make_shared<const std::vector<TaskActivity>>(TaskActivity::fetch(*db, day(), false));
    }

    // The tree of the day in a grouping mode, as the holder prepares it.
    std::shared_ptr<HierarchicalActivityListHolder> treeHolder(std::shared_ptr<const VantryUI::GroupingMode> mode)
    {
        VantryUI::ActivityTreeBuilder::Input input;
        input.dateRange = day();
        input.appActivities = appActivities();
        input.taskActivities = taskActivities();
        input.groupingMode = std::move(mode);
        input.projects = db->combinedProjectsHolderRelay().value();
        input.rules = std::make_shared<const ProjectRuleSet>(*input.projects);
        input.now = clock.now();
        tree = VantryUI::ActivityTreeBuilder::build(input);
        auto holder = std::make_shared<HierarchicalActivityListHolder>();
        holder->setProjects(tree.projects);
        holder->setRoot(tree.root);
        return holder;
    }
    std::shared_ptr<FlatActivityListHolder> flatHolder(VantryUI::FlatAppActivityGroupingMode mode)
    {
        VantryUI::FlatActivityHolder::ReviewInput input;
        input.appActivities = appActivities();
        input.mode = mode;
        input.dateRange = day();
        auto holder = std::make_shared<FlatActivityListHolder>();
        holder->setList(VantryUI::FlatActivityHolder::makeReviewList(input));
        return holder;
    }

    // Every row, depth first.
    static std::vector<ActivityHolder::Item> allRows(const ActivityHolder &holder)
    {
        std::vector<ActivityHolder::Item> rows;
        std::function<void(const ActivityHolder::Item &)> walk = [&](const ActivityHolder::Item &parent) {
            for (const auto &child : holder.children(parent)) {
                rows.push_back(child);
                walk(child);
            }
        };
        walk(nullptr);
        return rows;
    }
    static ActivityHolder::Item rowTitled(const ActivityHolder &holder, const QString &text)
    {
        for (const auto &row : allRows(holder))
            if (holder.displayable(row)->text == text)
                return row;
        ADD_FAILURE() << "no row " << text.toStdString();
        return nullptr;
    }

    // A tree list showing the holder, its view loaded and sized as in the window.
    void showList(std::shared_ptr<ActivityHolder> holder)
    {
        list = std::make_unique<HierarchicalActivityListController>();
        list->loadViewIfNeeded();
        list->view()->resize(600, 400);
        list->db = db.get();
        list->setActivityHolder(std::move(holder));
        list->reloadData();
        list->outlineView()->expandAll();
    }
    void select(const std::vector<ActivityHolder::Item> &items)
    {
        QList<int> rows;
        for (const auto &item : items)
            rows.append(list->outlineView()->rowForItem(item));
        std::sort(rows.begin(), rows.end());
        list->outlineView()->selectRowIndexes(rows);
    }

    std::optional<Identifier<Project>> projectOfApp(Identifier<AppActivity> id) const { return AppActivity::fetch(*db, id)->projectID; }
    std::optional<Identifier<Project>> projectOfTask(Identifier<TaskActivity> id) const
    {
        return TaskActivity::fetch(*db, id, false)->projectID;
    }

    Identifier<AppActivity> notes, docs, plan;
    Identifier<TaskActivity> standup, review;
    VantryUI::ActivityTree tree;
    std::unique_ptr<HierarchicalActivityListController> list;
    std::unique_ptr<GroupingListViewController> grouping;
};

struct NamingCase {
    const char *name;
    std::function<std::shared_ptr<const VantryUI::GroupingMode>()> tree;
    std::optional<VantryUI::FlatAppActivityGroupingMode> flat;
    QStringList expected;
};

TEST_F(ActivityRowCommandsTest, RowsOfEveryGroupingShowNamesNeverIdentifiers)
{
    using Flat = VantryUI::FlatAppActivityGroupingMode;
    const std::vector<NamingCase> cases{
        {"unified", [] { return std::make_shared<VantryUI::UnifiedGrouping>(false); }, {},
         {"No Project", "Client Work", "Website", "Admin", "Editor", "Browser", "notes.txt", "Standup", "Review"}},
        {"unified, time entries wrapped", [] { return std::make_shared<VantryUI::UnifiedGrouping>(true); }, {},
         {"Admin", "Time Entries", "Standup", "Editor"}},
        {"split", [] { return std::make_shared<VantryUI::SplitGrouping>(); }, {}, {"No Project", "Website", "Editor", "Browser"}},
        {"chronological", [] { return std::make_shared<VantryUI::ChronologicalGrouping>(); }, {}, {}},
        {"by project", [] { return VantryUI::LevelGrouping::byProject(); }, {}, {"Client Work", "Admin", "No Project"}},
        {"by title", [] { return VantryUI::LevelGrouping::byTitle(); }, {}, {"notes.txt", "Docs", "Review"}},
        {"by application", [] { return VantryUI::LevelGrouping::byApplication(); }, {}, {"Editor", "Browser", "plan.txt"}},
        {"flat by application", {}, Flat::byApplication, {"Editor", "Browser"}},
        {"flat by title", {}, Flat::byTitle, {"notes.txt", "Docs", "plan.txt"}},
        {"flat by keyword", {}, Flat::byKeyword, {}},
        {"flat by path", {}, Flat::byPath, {"/home/user/notes.txt"}},
    };
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    for (const NamingCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<ActivityHolder> holder;
        if (c.tree)
            holder = treeHolder(c.tree());
        else
            holder = flatHolder(*c.flat);
        QStringList texts;
        for (const auto &row : allRows(*holder))
            texts.append(holder->displayable(row)->text);
        ASSERT_FALSE(texts.isEmpty());
        for (const QString &text : texts) {
            EXPECT_FALSE(text.isEmpty());
            EXPECT_FALSE(number.match(text).hasMatch()) << text.toStdString();
        }
        for (const QString &name : c.expected)
            EXPECT_TRUE(texts.contains(name)) << name.toStdString() << " in " << texts.join(u'|').toStdString();
    }
}

TEST_F(ActivityRowCommandsTest, ARowCarriesWhatItContainsAndCopiesItsIdentifiersBesideItsName)
{
    auto holder = treeHolder(std::make_shared<VantryUI::UnifiedGrouping>(false));
    const auto unassigned = rowTitled(*holder, QStringLiteral("No Project"));
    const auto row = *holder->displayable(unassigned);
    EXPECT_FALSE(row.representedProject);
    EXPECT_TRUE(row.activities.empty()) << "a group row holds its children, not records";
    ASSERT_EQ(row.containedActivities.size(), 2u) << "notes.txt and the Review entry";
    EXPECT_EQ(row.batchDeletables, (std::vector<ActivityBatchDeletable>{
                                       {ActivityBatchDeletable::Kind::AppActivity, notes.rawValue},
                                       {ActivityBatchDeletable::Kind::TaskActivity, review.rawValue}}));

    const auto admins = *holder->displayable(rowTitled(*holder, QStringLiteral("Admin")));
    EXPECT_EQ(admins.representedProject, admin);

    const auto standupRow = *holder->displayable(rowTitled(*holder, QStringLiteral("Standup")));
    EXPECT_TRUE(standupRow.isTitleNode);
    EXPECT_EQ(standupRow.taskTitle, QStringLiteral("Standup"));
    ASSERT_EQ(standupRow.activities.size(), 1u);
    EXPECT_EQ(standupRow.activities.front().taskActivity()->id, standup);

    QMimeData data;
    ASSERT_TRUE(holder->writeItems({unassigned, rowTitled(*holder, QStringLiteral("notes.txt"))}, data));
    EXPECT_TRUE(data.text().startsWith(QStringLiteral("No Project\t")));
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::AppActivity, data),
              std::vector<qint64>{notes.rawValue})
        << "a record under two copied rows travels once";
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::TaskActivity, data),
              std::vector<qint64>{review.rawValue});

    auto flat = flatHolder(VantryUI::FlatAppActivityGroupingMode::byApplication);
    QMimeData flatData;
    ASSERT_TRUE(flat->writeItems({rowTitled(*flat, QStringLiteral("Editor"))}, flatData));
    EXPECT_TRUE(flatData.text().startsWith(QStringLiteral("Editor\t")));
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::AppActivity, flatData),
              (std::vector<qint64>{notes.rawValue, plan.rawValue}));
}

TEST_F(ActivityRowCommandsTest, DraggingRowsOntoAProjectOfTheGroupingListAssignsExactlyThoseInOneUndoStep)
{
    showList(treeHolder(VantryUI::LevelGrouping::byTitle()));
    grouping = std::make_unique<GroupingListViewController>();
    grouping->configure(db.get(), std::shared_ptr<VantryUI::CombinedGroupingListViewModel>(&projectList, [](auto *) {}),
                        Rx::Observable<bool>::just(true), GroupingListViewController::ContentType::projects, nullptr,
                        QStringLiteral("TaskList"), false);
    auto &source = list->outlineView()->itemModel();
    auto &target = grouping->outlineView()->itemModel();

    const auto holder = list->activityHolder();
    const QModelIndexList dragged{source.indexForItem(rowTitled(*holder, QStringLiteral("notes.txt"))),
                                  source.indexForItem(rowTitled(*holder, QStringLiteral("Review")))};
    std::unique_ptr<QMimeData> data(source.mimeData(dragged));
    ASSERT_TRUE(data);

    // A team that may not edit refuses the drop and changes nothing.
    const int before = db->undoManager().undoCount();
    EXPECT_FALSE(target.dropMimeData(data.get(), Qt::MoveAction, -1, 0, target.indexOf(project(handbook))));
    EXPECT_EQ(projectOfApp(notes), std::nullopt);
    EXPECT_EQ(db->undoManager().undoCount(), before);

    ASSERT_TRUE(target.dropMimeData(data.get(), Qt::MoveAction, -1, 0, target.indexOf(project(website))));
    EXPECT_EQ(projectOfApp(notes), website);
    EXPECT_EQ(projectOfTask(review), website);
    EXPECT_EQ(projectOfApp(docs), clientWork) << "rows that were not dragged stay";
    EXPECT_EQ(projectOfApp(plan), website);
    EXPECT_EQ(projectOfTask(standup), admin);
    EXPECT_EQ(db->undoManager().undoCount(), before + 1);

    ASSERT_TRUE(db->undoManager().undo());
    EXPECT_EQ(projectOfApp(notes), std::nullopt);
    EXPECT_EQ(projectOfTask(review), std::nullopt);
}

} // namespace
