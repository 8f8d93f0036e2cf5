/*
 * Checks that GroupingListItemModel turns changes of its view model, or of a fixed node tree, into
 * row-level Qt signals, and that renames and drops reach their handlers. Database writes made
 * through the inherited write() arrive in projectList, which the model observes; the tests then
 * compare titles, persistent indexes and signal counts. A QAbstractItemModelTester in fatal mode
 * watches the model, so an inconsistent signal sequence aborts the run. Steps inside one test
 * build on each other: each starts from the tree the previous step left.
 */
#include "GroupingListFixture.h"

#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListItemModel.h"

#include <QMimeData>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

using namespace VantryDatabase;
using namespace VantryUI;

namespace {

// Counts the model's structural signals, so a test can tell an incremental update from a reset.
struct Signals {
    // A spy records from its construction on, so the signals sent while SetUp attached the view
    // model are not in the counts.
    explicit Signals(QAbstractItemModel &model)
        : resets(&model, &QAbstractItemModel::modelReset), layouts(&model, &QAbstractItemModel::layoutChanged),
          inserts(&model, &QAbstractItemModel::rowsInserted), removals(&model, &QAbstractItemModel::rowsRemoved),
          moves(&model, &QAbstractItemModel::rowsMoved), changes(&model, &QAbstractItemModel::dataChanged)
    {
    }
    void clear()
    {
        // The list holds pointers because a QSignalSpy is a QObject and cannot be copied.
        for (QSignalSpy *spy : {&resets, &layouts, &inserts, &removals, &moves, &changes})
            spy->clear();
    }
    QSignalSpy resets, layouts, inserts, removals, moves, changes;
};

// Attaches the model under test to the inherited projectList and keeps a consistency tester on it
// for the length of a test.
class GroupingListItemModelTest : public VantryTest::GroupingListTest {
protected:
    void SetUp() override
    {
        GroupingListTest::SetUp();
        // The deleter does nothing because projectList belongs to the fixture; an ordinary
        // shared_ptr would delete an object it does not own.
        model.setViewModel(std::shared_ptr<CombinedGroupingListViewModel>(&projectList, [](auto *) {}));
        tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the tester stops watching first, then the model drops its
        // non-owning pointer, before the base class tears down what that pointer leads to.
        tester.reset();
        model.setViewModel(nullptr);
        GroupingListTest::TearDown();
    }

    // Titles depth first, indented by two spaces per level, as the model shows them.
    QStringList shown(const QModelIndex &parent = {}, int depth = 0) const
    {
        // An invalid parent stands for the root, so the groups get depth 0. Website lies at depth
        // 2 and gets four spaces, which makes the result comparable with outline().
        QStringList lines;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            lines << QString(depth * 2, u' ') + index.data().toString();
            lines << shown(index, depth + 1);
        }
        return lines;
    }

    // Gives an invalid index for a project without a row, such as a deleted one or an archived one
    // while those are hidden.
    QModelIndex indexOf(Identifier<Project> id) const { return model.indexOf(project(id)); }

    // Declared before the tester, which points to it, so that it is destroyed after it.
    GroupingListItemModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(GroupingListItemModelTest, ShowsTheGroupsAndTheirTrees)
{
    EXPECT_EQ(shown(), outline(projectList));
    const QModelIndex personal = model.index(0, 0);
    EXPECT_TRUE(personal.data(GroupingListItemModel::IsGroupHeaderRole).toBool());
    // A header is shown as a row but can be neither selected nor renamed.
    EXPECT_FALSE(model.flags(personal) & Qt::ItemIsSelectable);
    EXPECT_FALSE(model.flags(personal) & Qt::ItemIsEditable);

    // The local index hides the fixture's identifier of the same name, hence the this-> here and
    // in the tests below.
    const QModelIndex admin = indexOf(this->admin);
    ASSERT_TRUE(admin.isValid());
    EXPECT_EQ(admin.parent(), personal);
    EXPECT_TRUE(model.flags(admin) & Qt::ItemIsSelectable);
    EXPECT_TRUE(model.flags(admin) & Qt::ItemIsEditable);
    EXPECT_EQ(admin.data(GroupingListItemModel::ColorRole).toString(), QStringLiteral("#3366cc"));
    EXPECT_EQ(admin.data(Qt::DecorationRole).value<QColor>(), QColor(0x33, 0x66, 0xcc));
    // The chain begins at the top-level project; the group header "Personal Projects" is not part
    // of it.
    EXPECT_EQ(indexOf(mockups).data(Qt::ToolTipRole).toString(), QStringLiteral("Client Work ▸ Website ▸ Mock-ups"));
    EXPECT_FALSE(model.flags(indexOf(handbook)) & Qt::ItemIsEditable); // no permission in that team
    EXPECT_FALSE(model.flags(model.indexOf(allActivities())) & Qt::ItemIsEditable);
    EXPECT_EQ(model.element(indexOf(website)), project(website));
    // Archived, and archived projects are hidden until the view model is told otherwise.
    EXPECT_FALSE(indexOf(oldStuff).isValid());
}

TEST_F(GroupingListItemModelTest, ChangesReachTheViewWithoutResetsAndKeepTheirRows)
{
    Signals spy(model);
    // A persistent index follows its row through moves and turns invalid when the row is removed.
    // It therefore tells a kept row from one that was removed and inserted again.
    QPersistentModelIndex website(indexOf(this->website));
    QPersistentModelIndex admin(indexOf(this->admin));
    ASSERT_TRUE(website.isValid());

    // Rename: the row changes, and the child whose title chain names it; nothing moves.
    write([&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("Web Site"), stored(this->website)).apply(m); });
    EXPECT_EQ(website.data().toString(), QStringLiteral("Web Site"));
    // An ASSERT, because the next lines read entries 0 and 1. The second change is Mock-ups, whose
    // tooltip contains the parent's title.
    ASSERT_EQ(spy.changes.count(), 2);
    EXPECT_EQ(spy.changes.at(0).at(0).toModelIndex(), QModelIndex(website));
    EXPECT_EQ(spy.changes.at(1).at(0).toModelIndex(), indexOf(this->mockups));
    EXPECT_EQ(spy.inserts.count() + spy.removals.count() + spy.moves.count(), 0);

    // Reorder: Client Work before Admin, as a move.
    spy.clear();
    write([&](DatabaseMutator &m) {
        Project a = stored(this->admin);
        a.listPosition = 5;
        m.updateProject(a);
    });
    // Skips the first two lines, "Personal Projects" and "All Activities", which the reordering
    // leaves alone.
    EXPECT_EQ(shown().mid(2, 4), (QStringList{"  Client Work", "    Web Site", "      Mock-ups", "  Admin"}));
    EXPECT_EQ(spy.moves.count(), 1);
    EXPECT_EQ(spy.inserts.count() + spy.removals.count(), 0);
    // All Activities is row 0 and Client Work row 1.
    EXPECT_EQ(admin.row(), 2);

    // Move under another parent: the row and everything under it keep their items.
    spy.clear();
    QPersistentModelIndex mockups(indexOf(this->mockups));
    write([&](DatabaseMutator &m) { Project::SetParent(this->admin, stored(this->website)).apply(m); });
    EXPECT_EQ(website.parent(), QModelIndex(admin));
    EXPECT_EQ(mockups.parent(), QModelIndex(website));
    // Mock-ups travels inside Website's row, so the subtree needs no signal of its own.
    EXPECT_EQ(spy.moves.count(), 1);
    EXPECT_EQ(spy.inserts.count() + spy.removals.count(), 0);

    // Archive while archived projects are hidden: the row (and its subtree) goes.
    spy.clear();
    write([&](DatabaseMutator &m) { Project::SetIsArchived(true, stored(this->website)).apply(m); });
    EXPECT_FALSE(website.isValid());
    EXPECT_FALSE(mockups.isValid());
    // Removing Website's row takes Mock-ups with it, so two lost rows make one signal.
    EXPECT_EQ(spy.removals.count(), 1);

    // Showing archived projects brings back Website and Old Stuff, as inserts.
    spy.clear();
    projectList.setDisplaysArchivedElements(true);
    EXPECT_TRUE(indexOf(this->website).isValid());
    EXPECT_TRUE(indexOf(oldStuff).isValid());
    EXPECT_TRUE(indexOf(oldStuff).data(GroupingListItemModel::IsArchivedRole).toBool());
    // Website returns under Admin and Old Stuff at the top level. Different parents need separate
    // inserts, so two is the minimum.
    EXPECT_GE(spy.inserts.count(), 2);

    // Delete: the row goes, the others stay.
    spy.clear();
    // Website lies under Admin since the move above, so it leaves the list in the same single
    // removal.
    write([&](DatabaseMutator &m) { m.deleteProject(this->admin); });
    EXPECT_FALSE(admin.isValid());
    EXPECT_FALSE(indexOf(this->website).isValid());
    EXPECT_TRUE(indexOf(clientWork).isValid());
    EXPECT_EQ(spy.removals.count(), 1);

    // A new project is one insert.
    spy.clear();
    Identifier<Project> added;
    write([&](DatabaseMutator &m) { added = insert(m, std::nullopt, QStringLiteral("Project"), clientWork, 9).id; });
    EXPECT_EQ(indexOf(added).parent(), indexOf(clientWork));
    EXPECT_EQ(spy.inserts.count(), 1);

    EXPECT_EQ(spy.resets.count(), 0);
    EXPECT_EQ(spy.layouts.count(), 0);
    EXPECT_EQ(shown(), outline(projectList));
}

TEST_F(GroupingListItemModelTest, NewDurationsChangeOnlyTheBadgesTheyTouch)
{
    Signals spy(model);
    // The map gives seconds per project; the second argument is the total, which All Activities
    // shows.
    durations.accept(ItemDurations({{admin.rawValue, 3600}}, 3600, std::nullopt));
    const QModelIndex admin = indexOf(this->admin);
    EXPECT_EQ(admin.data(GroupingListItemModel::BadgeRole).toString(), QStringLiteral("1h"));
    EXPECT_EQ(admin.data(GroupingListItemModel::DurationRole).toDouble(), 3600);
    EXPECT_EQ(model.indexOf(allActivities()).data(GroupingListItemModel::BadgeRole).toString(), QStringLiteral("1h"));
    // Admin and All Activities; the others stay at 0 s.
    EXPECT_EQ(spy.changes.count(), 2);
    EXPECT_EQ(spy.inserts.count() + spy.removals.count() + spy.moves.count() + spy.resets.count(), 0);

    spy.clear();
    durations.accept(ItemDurations({{website.rawValue, 7200}}, 7200, std::nullopt));
    // Website's 7200 s count for its parent only in the role that includes subelements. Client
    // Work has no time of its own, so its plain badge is empty.
    EXPECT_EQ(indexOf(clientWork).data(GroupingListItemModel::BadgeIncludingSubelementsRole).toString(), QStringLiteral("2h"));
    EXPECT_FALSE(indexOf(clientWork).data(GroupingListItemModel::BadgeRole).isValid());
}

TEST_F(GroupingListItemModelTest, TeamsComingAndGoingAddAndRemoveTheirGroups)
{
    Signals spy(model);
    write([&](DatabaseMutator &m) { m.deleteTeamMembership(readersID); });
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Personal Projects"));
    write([&](DatabaseMutator &m) { m.deleteTeamMembership(acmeID); });
    EXPECT_EQ(model.rowCount(), 1);
    // With the last team gone there is nothing to tell the personal group apart from, and its
    // header changes from "Personal Projects" to "Projects".
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Projects"));
    EXPECT_EQ(spy.resets.count(), 0);
}

TEST_F(GroupingListItemModelTest, RenamingThroughTheModelGoesToTheHandler)
{
    std::vector<std::pair<Element, QString>> renames;
    // The model only reports a rename here. Of the four attempts below, just the first may reach
    // the handler; the handbook lacks the permission and the header is not editable.
    model.setRenameHandler([&](const Element &element, const QString &title) { renames.emplace_back(element, title); });
    EXPECT_TRUE(model.setData(indexOf(admin), QStringLiteral("Office")));
    EXPECT_FALSE(model.setData(indexOf(admin), QString())); // an empty title is never written
    EXPECT_FALSE(model.setData(indexOf(handbook), QStringLiteral("Manual")));
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("Header")));
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_EQ(renames[0].first, project(admin));
    EXPECT_EQ(renames[0].second, QStringLiteral("Office"));
}

TEST_F(GroupingListItemModelTest, DragAndDropGoesThroughTheViewModel)
{
    // mimeData() hands a new object to the caller, so the test has to own it.
    std::unique_ptr<QMimeData> data(model.mimeData({indexOf(website)}));
    ASSERT_TRUE(data);
    EXPECT_TRUE(model.mimeTypes().contains(PasteboardIDWrapper::readableType(PasteboardIDWrapper::Kind::Project)));
    // Row -1 means a drop onto the item itself rather than between rows. Mock-ups lies below
    // Website, so the move would close a cycle.
    EXPECT_FALSE(model.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, indexOf(mockups)));
    // Stays empty unless the handler runs, so the check below also proves the call.
    std::optional<GroupingListDropResult> handled;
    model.setDropHandler([&](const GroupingListDropResult &result, const std::optional<Element> &) { handled = result; });
    EXPECT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, indexOf(admin)));
    ASSERT_TRUE(handled);
    EXPECT_TRUE(handled->shouldExpandElement);
    EXPECT_EQ(indexOf(website).parent(), indexOf(admin));
}

TEST(GroupingListItemModelFixedTree, AFixedTreeIsShownAndReplacedIncrementally)
{
    using Element = GroupingListElement;
    GroupingListItemModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const Element a = Element::synthetic(QStringLiteral("a"), QStringLiteral("A"));
    const Element b = Element::synthetic(QStringLiteral("b"), QStringLiteral("B"));
    const Element c = Element::synthetic(QStringLiteral("c"), QStringLiteral("C"));
    model.setNodes({{a, {{b, {}}}}, {c, {}}});
    // Taken while b is a child of a, so it can show whether the same row survives the next
    // setNodes().
    QPersistentModelIndex bIndex(model.indexOf(b));
    EXPECT_EQ(bIndex.parent(), model.indexOf(a));
    // b moves to the top, a goes, a duplicate of c is ignored.
    model.setNodes({{c, {}}, {b, {}}, {c, {}}});
    // Removing a row also removes its children. The index can only stay valid if b is moved out
    // before a goes.
    EXPECT_TRUE(bIndex.isValid());
    EXPECT_EQ(bIndex.parent(), QModelIndex());
    // c takes row 0 and b row 1; the second c adds nothing, which leaves two rows.
    EXPECT_EQ(bIndex.row(), 1);
    EXPECT_FALSE(model.indexOf(a).isValid());
    EXPECT_EQ(model.rowCount(), 2);
    model.setNodes({});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
