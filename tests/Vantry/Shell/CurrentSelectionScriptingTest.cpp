// What scripts read of the project list's selection, and links that select projects again.
#include "ShellTestFixture.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/CurrentSelectionScripting.h"
#include "Vantry/Shell/GetURLCommand.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/FiltersHolder.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <algorithm>

using namespace std::chrono_literals;
using VantryDatabase::CombinedProjectsHolder;
using VantryDatabase::Identifier;
using VantryDatabase::Project;

namespace {

// The list position equals the identifier, so ordering by either gives the same result. Without a
// parent the project stands at the top level.
Project project(qint64 id, const QString &title, std::optional<qint64> parent = std::nullopt)
{
    Project p;
    p.id = Identifier<Project>(id);
    p.title = title;
    if (parent)
        p.parentID = Identifier<Project>(*parent);
    p.listPosition = id;
    return p;
}

VantryDatabase::Filter filter(qint64 id, const QString &title)
{
    VantryDatabase::Filter f;
    f.id = Identifier<VantryDatabase::Filter>(id);
    f.title = title;
    return f;
}

// Gives the tests a small project tree and one filter. Projects 3, 12 and 70 are at the top level,
// 57 lies in 12 and 58 lies in 57, so selecting 58 needs two ancestors expanded. The list is
// filled by hand from this data, while the code under test gets the same projects through the
// services hook.
class CurrentSelection : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        holder = std::make_shared<CombinedProjectsHolder>(std::vector<Project>{
            project(3, QStringLiteral("Admin")), project(12, QStringLiteral("Client Work")), project(57, QStringLiteral("Website"), 12),
            project(58, QStringLiteral("Mock-ups"), 57), project(70, QStringLiteral("Writing"))});
        filters = std::make_shared<VantryDatabase::FiltersHolder>(
            std::vector<VantryDatabase::Filter>{filter(1, QStringLiteral("Meetings"))});
        // The hook reads the member each time it is called, so the scripting code and the list
        // rows share the same wrappers. A test can replace the hook to take the projects away.
        services().data.combinedProjectsHolder = [this] { return holder; };
        openDatabase();
    }

    // The main window with the project list showing every project and filter, collapsed.
    GroupingListViewController &showList()
    {
        markOnboardingCompleted();
        setStoredRunCount(9);
        VantryLegacy::MainAppPreferences::sharedInstance().setInAppNotificationsEnabled(false);
        launch();
        // Past the launch's own delayed work.
        advance(1s);
        MainWindowContentViewController *content = delegate().mainWindowController()->currentContentViewController();
        // A non-fatal check, because the ASSERT_ macros return without a value and this method
        // returns a reference.
        EXPECT_NE(content, nullptr);
        GroupingListViewController &list = content->projectListController();
        // The view is loaded before fill() works on the list's outline view.
        list.loadViewIfNeeded();
        fill(list);
        return list;
    }

    void fill(GroupingListViewController &list)
    {
        // A std::function, because the lambda calls itself for the children and needs a name to do
        // so. For project 12 it gives a node holding 57, which in turn holds 58. The reference to
        // itself stays valid since it is used only within this method.
        std::function<GroupingListOutlineView::Node(const std::shared_ptr<const VantryDatabase::ProjectWrapper> &)> node =
            [&](const std::shared_ptr<const VantryDatabase::ProjectWrapper> &wrapper) {
                GroupingListOutlineView::Node n{GroupingListElement::project(wrapper), {}};
                for (const auto &child : wrapper->children())
                    n.children.append(node(child));
                return n;
            };
        // The all-activities row comes first, then the top-level projects with their nested nodes,
        // then the filters.
        QList<GroupingListOutlineView::Node> nodes{{allActivities, {}}};
        for (const auto &top : holder->holder(std::nullopt)->root()->children())
            nodes.append(node(top));
        for (const auto &f : filters->root()->children())
            nodes.append({GroupingListElement::filter(f), {}});
        list.outlineView()->setNodes(nodes);
        list.setModel(std::make_shared<CombinedGroupingListViewModel>(allActivities));
    }

    // The wrapper comes from the fixture's holder, so the identifier has to be one of the five
    // projects created in SetUp().
    GroupingListElement element(qint64 id) const { return GroupingListElement::project(holder->wrapper(Identifier<Project>(id))); }
    GroupingListElement meetings() const { return GroupingListElement::filter(filters->root()->children().front()); }

    QList<int> rowsOf(GroupingListViewController &list, const QList<GroupingListElement> &items) const
    {
        QList<int> rows;
        for (const auto &item : items)
            rows << list.outlineView()->rowForItem(item);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::shared_ptr<CombinedProjectsHolder> holder;
    std::shared_ptr<VantryDatabase::FiltersHolder> filters;
    // One element serves as the first row, as the model's element and as the expected selection
    // when a link names no project that can be found.
    GroupingListElement allActivities = GroupingListElement::synthetic(QStringLiteral("allActivities"), QStringLiteral("All Activities"));
};

TEST_F(CurrentSelection, WithoutAMainWindowTheAnswersAreTheFallbacks)
{
    EXPECT_EQ(CurrentSelectionScripting::titleOfCurrentSelection(), QStringLiteral("(Unknown)"));
    EXPECT_EQ(CurrentSelectionScripting::linkToCurrentSelection(), QStringLiteral("vantry2://selectProjects"));
    // The answer is true even with no window to select in: it tells that the text is a project
    // selection link, not that something was selected.
    EXPECT_TRUE(CurrentSelectionScripting::handleSelectProjectsURL(QStringLiteral("vantry2://selectProjects/12")));
}

TEST_F(CurrentSelection, LinkListsTheSelectedProjectsInAscendingOrder)
{
    GroupingListViewController &list = showList();
    // The elements are given out of order and with a filter among them: 57, 3, 12 and "Meetings"
    // become 3/12/57. Project 57 lies in the collapsed 12; the tests here pass true as the second
    // argument when a nested project is to be revealed and false otherwise.
    list.reveal({element(57), element(3), element(12), meetings()}, true);
    EXPECT_EQ(CurrentSelectionScripting::linkToCurrentSelection(), QStringLiteral("vantry2://selectProjects/3/12/57"));
}

TEST_F(CurrentSelection, TitleDescribesEveryKindOfSelectedElement)
{
    GroupingListViewController &list = showList();
    QList<GroupingListElement> described;
    // Stands in for the function that words the title and keeps the elements it was given. This
    // way the test checks both what is passed on and that the wording comes back unchanged.
    services().links.describeProjects = [&](const QList<GroupingListElement> &elements, bool includeSubprojectCount) {
        EXPECT_TRUE(includeSubprojectCount);
        described = elements;
        return std::optional(QStringLiteral("Admin and Meetings"));
    };
    list.reveal({element(3), meetings()}, false);
    EXPECT_EQ(CurrentSelectionScripting::titleOfCurrentSelection(), QStringLiteral("Admin and Meetings"));
    // Unlike the link, which leaves filters out, the title is made from the project and the filter
    // together.
    EXPECT_EQ(described, (QList<GroupingListElement>{element(3), meetings()}));

    // When the description has no value, the title falls back to the same text as without a main
    // window.
    services().links.describeProjects = [](const QList<GroupingListElement> &, bool) { return std::optional<QString>(); };
    EXPECT_EQ(CurrentSelectionScripting::titleOfCurrentSelection(), QStringLiteral("(Unknown)"));
}

TEST_F(CurrentSelection, FiltersAloneGiveTheBareLink)
{
    GroupingListViewController &list = showList();
    list.reveal({meetings()}, false);
    // No project is left once the filter is dropped, so the link has no identifiers and no
    // trailing slash.
    EXPECT_EQ(CurrentSelectionScripting::linkToCurrentSelection(), QStringLiteral("vantry2://selectProjects"));
}

TEST_F(CurrentSelection, AClickedRowOutsideTheSelectionStandsAlone)
{
    GroupingListViewController &list = showList();
    list.reveal({element(3), element(12)}, false);
    // The selection stays at 3 and 12 throughout; only the clicked row changes. Row 70 is outside
    // the selection and is used alone, while row 12 is part of it and so stands for the whole
    // selection.
    list.outlineView()->setClickedRow(list.outlineView()->rowForItem(element(70)));
    EXPECT_EQ(CurrentSelectionScripting::linkToCurrentSelection(), QStringLiteral("vantry2://selectProjects/70"));
    list.outlineView()->setClickedRow(list.outlineView()->rowForItem(element(12)));
    EXPECT_EQ(CurrentSelectionScripting::linkToCurrentSelection(), QStringLiteral("vantry2://selectProjects/3/12"));
}

// The name becomes part of the GoogleTest test name, so it must be unique in the suite and use
// only letters, digits and underscores.
struct SelectCase {
    const char *name;
    QString link;
    QList<qint64> expectedProjects; // empty: the all-activities row
};

class SelectProjectsLinks : public CurrentSelection, public ::testing::WithParamInterface<SelectCase> { };

TEST_P(SelectProjectsLinks, SelectWhatTheyName)
{
    GroupingListViewController &list = showList();
    // Starts from a selected project, so that a link with nothing to select must visibly move the
    // selection to the all-activities row instead of leaving it where it was.
    list.reveal({element(70)}, false);
    EXPECT_TRUE(CurrentSelectionScripting::handleSelectProjectsURL(GetParam().link));
    QList<GroupingListElement> expected;
    // The expected items follow the order of the rows, not that of the link: "58/3" gives 3 and
    // then 58.
    for (qint64 id : GetParam().expectedProjects)
        expected << element(id);
    if (expected.isEmpty())
        expected << allActivities;
    EXPECT_EQ(list.clickedOrSelectedItems(), expected);
}

// References are taken one by one, as identifiers or as percent-encoded titles, and those that
// match nothing are dropped. "12/999999" therefore still selects 12, while "nothing/999" leaves no
// project and falls back to the all-activities row.
INSTANTIATE_TEST_SUITE_P(
    CurrentSelection, SelectProjectsLinks,
    ::testing::Values(SelectCase{"ByIdentifier", QStringLiteral("vantry2://selectProjects/12"), {12}},
                      SelectCase{"HostIgnoresCase", QStringLiteral("vantry2://SELECTPROJECTS/12"), {12}},
                      SelectCase{"UnknownReferenceSkipped", QStringLiteral("vantry2://selectProjects/12/999999"), {12}},
                      SelectCase{"ByTitle", QStringLiteral("vantry2://selectProjects/Client%20Work"), {12}},
                      SelectCase{"NestedProjectExpandsItsParents", QStringLiteral("vantry2://selectProjects/58/3"), {3, 58}},
                      SelectCase{"NoReference", QStringLiteral("vantry2://selectProjects"), {}},
                      SelectCase{"TrailingSlash", QStringLiteral("vantry2://selectProjects/"), {}},
                      SelectCase{"NothingResolves", QStringLiteral("vantry2://selectProjects/nothing/999"), {}},
                      SelectCase{"QueryIgnored", QStringLiteral("vantry2://selectProjects/70?x=1#y"), {70}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(CurrentSelection, NestedProjectsAreRevealedByExpandingEveryAncestor)
{
    GroupingListViewController &list = showList();
    // A row inside a collapsed parent has no index, which the outline view reports as -1. This
    // confirms that the link, and not the setup, expands the ancestors checked below.
    EXPECT_EQ(list.outlineView()->rowForItem(element(58)), -1);
    CurrentSelectionScripting::handleSelectProjectsURL(QStringLiteral("vantry2://selectProjects/58"));
    EXPECT_TRUE(list.outlineView()->isItemExpanded(element(12)));
    EXPECT_TRUE(list.outlineView()->isItemExpanded(element(57)));
    EXPECT_EQ(list.clickedOrSelectedItems(), QList<GroupingListElement>{element(58)});
}

TEST_F(CurrentSelection, OtherLinksAreNotProjectSelections)
{
    // The texts are near misses: the host lacks its final "s", the host is empty, the host belongs
    // to another kind of link, and the text is no URL at all. A false answer sets them apart from
    // selection links that merely find nothing.
    for (const QString &text : {QStringLiteral("vantry2://selectProject/12"), QStringLiteral("vantry2:///12"),
                                QStringLiteral("vantry2://showPreferencePane/general"), QStringLiteral("::not a url")})
        EXPECT_FALSE(CurrentSelectionScripting::handleSelectProjectsURL(text)) << text.toStdString();
}

TEST_F(CurrentSelection, WithoutDatabaseOrProjectsNothingIsSelected)
{
    GroupingListViewController &list = showList();
    list.reveal({element(70)}, false);
    // First only the projects are missing, then the database as well. In both states the link is
    // still recognised, but the selection must stay on 70; the fallback to the all-activities row
    // applies only when there are projects to search.
    services().data.combinedProjectsHolder = [] { return std::shared_ptr<const CombinedProjectsHolder>(); };
    EXPECT_TRUE(CurrentSelectionScripting::handleSelectProjectsURL(QStringLiteral("vantry2://selectProjects/12")));
    services().data.database = [] { return static_cast<VantryDatabase::PotentiallyMutableDatabase *>(nullptr); };
    EXPECT_TRUE(CurrentSelectionScripting::handleSelectProjectsURL(QStringLiteral("vantry2://selectProjects/12")));
    EXPECT_EQ(list.clickedOrSelectedItems(), QList<GroupingListElement>{element(70)});
}

TEST_F(CurrentSelection, ALinkWaitsUntilTheListHasRows)
{
    GroupingListViewController &list = showList();
    // With no rows at all there is nothing to select yet, so the link has to be kept and tried
    // again later.
    list.outlineView()->setNodes({});
    EXPECT_TRUE(CurrentSelectionScripting::handleSelectProjectsURL(QStringLiteral("vantry2://selectProjects/12")));
    advance(100ms);
    advance(100ms);
    EXPECT_TRUE(list.clickedOrSelectedItems().isEmpty());
    fill(list);
    // The tries come 100 ms apart. Two have failed by 200 ms, so after the list is filled nothing
    // may happen at 299 ms, and the try at 300 ms selects the project.
    advance(99ms);
    EXPECT_TRUE(list.clickedOrSelectedItems().isEmpty());
    advance(1ms);
    EXPECT_EQ(list.clickedOrSelectedItems(), QList<GroupingListElement>{element(12)});
    // The retries ended with the one that worked.
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(CurrentSelection, TheLinkOfASelectionBringsBackTheSameProjects)
{
    GroupingListViewController &list = showList();
    list.reveal({element(58), element(3), meetings()}, true);
    const QString link = CurrentSelectionScripting::linkToCurrentSelection();
    // The selection is emptied first, so the items found at the end can only come from the link.
    list.reveal({}, false);
    EXPECT_TRUE(list.clickedOrSelectedItems().isEmpty());
    // Goes through the general link dispatcher instead of the selection handler, which also covers
    // the routing of this link. The filter is not in the link, so only 3 and 58 return.
    GetURLCommand::handleVantryURL(link);
    EXPECT_EQ(list.clickedOrSelectedItems(), (QList<GroupingListElement>{element(3), element(58)}));
}

} // namespace
