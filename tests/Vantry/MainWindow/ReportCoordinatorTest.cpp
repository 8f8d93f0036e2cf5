// The column report's coordinator: the sort order kept the same between the relay, the list's
// header, the grouping settings and the stored preference, and the rows of each report mode.
#include "Vantry/ActivityLists/MultiColumnActivityListController.h"
#include "Vantry/MainWindow/ReportCoordinator.h"

#include "Frameworks/VantryUI/Reports/ReportColumnSettingsController.h"

#include "ReportsTestFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using VantryLegacy::MainAppPreferences;
using VantryLegacy::ReportMode;
using VantryUI::ReportColumnType;
using Prototype = ReportCoordinator::Prototype;
using Table = ReportCoordinator::TableSortDescriptor;

namespace {

// The second member of a Prototype is true for descending, the opposite of a header's Table, whose
// flag is true for ascending. So titleUp here and the header's {"report_title", true} mean the
// same sort.
const Prototype durationDown{ReportColumnType::duration, true};
const Prototype projectUp{ReportColumnType::project, false};
const Prototype titleUp{ReportColumnType::title, false};
const Prototype notesUp{ReportColumnType::notes, false};
// The columns that the order is filtered by unless a case says otherwise. Notes is left out on
// purpose: notesUp serves as the sort on a column that is not shown.
const std::set<ReportColumnType> defaultColumns{ReportColumnType::duration, ReportColumnType::project, ReportColumnType::title};

// One input and its result for normalized(). The name becomes the suffix of the generated test's
// name, so it has to be unique and made of letters, digits or underscores.
struct NormalizeCase {
    const char *name;
    std::vector<Prototype> given;
    std::set<ReportColumnType> included;
    std::vector<Prototype> expected;
};

class Normalize : public ::testing::TestWithParam<NormalizeCase> { };

TEST_P(Normalize, KeepsIncludedColumnsAndAlwaysDecidesByDuration)
{
    EXPECT_EQ(ReportCoordinator::normalized(GetParam().given, GetParam().included), GetParam().expected);
}

// The rule the cases pin down: columns that are not included are dropped, the first mention of a
// repeated column wins, and duration descending is appended when no duration is present. For
// example project up, project down gives project up, duration down. A duration that is already
// there keeps its place and its direction, even ascending.
INSTANTIATE_TEST_SUITE_P(
    SortOrder, Normalize,
    ::testing::Values(
        NormalizeCase{"Empty", {}, defaultColumns, {durationDown}},
        NormalizeCase{"DefaultUnchanged", {durationDown, projectUp, titleUp}, defaultColumns, {durationDown, projectUp, titleUp}},
        NormalizeCase{"DurationAppended", {titleUp, projectUp}, defaultColumns, {titleUp, projectUp, durationDown}},
        NormalizeCase{"AscendingDurationKept",
                      {{ReportColumnType::duration, false}, titleUp},
                      defaultColumns,
                      {{ReportColumnType::duration, false}, titleUp}},
        NormalizeCase{"ColumnNotShownDropped", {notesUp}, defaultColumns, {durationDown}},
        NormalizeCase{"ColumnNotShownDroppedInTheMiddle", {projectUp, notesUp, titleUp}, defaultColumns, {projectUp, titleUp, durationDown}},
        NormalizeCase{"RepeatedColumnDropped", {projectUp, {ReportColumnType::project, true}}, defaultColumns, {projectUp, durationDown}},
        NormalizeCase{"OnlyDurationShown", {projectUp, titleUp}, {ReportColumnType::duration}, {durationDown}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(ReportCoordinatorSortOrder, HeaderDescriptorsBecomePrototypesAndAClickPutsItsColumnFirst)
{
    // An empty key and a key that names no column are skipped without disturbing their neighbours,
    // so four descriptors give two prototypes. The flags are inverted on the way: title true
    // (ascending) becomes descending false, project false becomes descending true.
    const std::vector<Table> header{{QStringLiteral("report_title"), true},
                                    {QString(), true},
                                    {QStringLiteral("noSuchColumn"), false},
                                    {QStringLiteral("report_project"), false}};
    EXPECT_EQ(ReportCoordinator::prototypes(header), (std::vector<Prototype>{titleUp, {ReportColumnType::project, true}}));
    // The clicked column is already second in the list. It moves to the front with the new
    // direction and its old entry goes, so title does not appear twice; duration keeps its flag
    // and becomes the second key.
    const auto clicked = ReportCoordinator::afterHeaderClick(
        {{QStringLiteral("report_duration"), false}, {QStringLiteral("report_title"), true}}, QStringLiteral("report_title"), false);
    EXPECT_EQ(clicked, (std::vector<Table>{{QStringLiteral("report_title"), false}, {QStringLiteral("report_duration"), false}}));
}

class ReportCoordinatorTest : public ::testing::Test {
protected:
    // The preferences are one shared instance for the whole process, so an order stored by an
    // earlier test would otherwise be read back by the next one.
    void SetUp() override { resetWindowSettings(MainAppPreferences::sharedInstance()); }

    // The relay already holds new_ when the coordinator is set up, and the mode asked for arrives
    // afterwards as a further value. A test that needs a stored order must write it before calling
    // this, since setUp reads it.
    void setUpCoordinator(ReportMode mode = ReportMode::new_)
    {
        // Assigning a new list destroys the previous one, which an earlier coordinator was given
        // by reference. A test that calls this twice has to reset the coordinator in between.
        list = data.activityList();
        coordinator = std::make_unique<ReportCoordinator>();
        coordinator->setUp(*data.db, modeRelay.asObservable(), Rx::Observable<VantryDatabase::DateRange>::just(data.range), *list,
                           active.asObservable(), data.queue);
        modeRelay.accept(mode);
    }

    // Reads the preference itself, not the coordinator's state. A missing value and one that
    // cannot be decoded both come back as an empty vector, so only a comparison with a non-empty
    // order proves that something was stored.
    static std::vector<Prototype> stored()
    {
        const auto value = MainAppPreferences::sharedInstance().getData(ReportCoordinator::lastSortDescriptorsKey);
        return value ? Prototype::decode(*value).value_or(std::vector<Prototype>{}) : std::vector<Prototype>{};
    }

    RecordedEvents events;
    ReportsDatabase data;
    std::unique_ptr<VantryUI::ActivityListViewModel> list;
    Rx::BehaviorRelay<ReportMode> modeRelay{ReportMode::new_};
    Rx::BehaviorRelay<bool> active{true};
    // Declared last so that it is destroyed first, while the list, the relays and the database
    // that it was set up with still exist.
    std::unique_ptr<ReportCoordinator> coordinator;
};

TEST_F(ReportCoordinatorTest, NothingStoredSortsByTheDefaultAndStoresItAtOnce)
{
    setUpCoordinator();
    EXPECT_EQ(coordinator->sortDescriptors().value(), (std::vector<Prototype>{durationDown, projectUp, titleUp}));
    // The default is written during setUp, before any click or change of settings.
    EXPECT_EQ(stored(), (std::vector<Prototype>{durationDown, projectUp, titleUp}));
    // The header shows the first key.
    ASSERT_FALSE(coordinator->outlineSortDescriptors().empty());
    // Duration is descending, which the header's flag expresses as false.
    EXPECT_EQ(coordinator->outlineSortDescriptors().front(), (Table{QStringLiteral("report_duration"), false}));
}

TEST_F(ReportCoordinatorTest, StoredOrdersAreReadBackOrReplaced)
{
    struct Case {
        const char *name;
        QByteArray data;
        std::vector<Prototype> afterSetUp;
    };
    // An empty array is a valid order with no keys, so it is normalized to duration alone. Data
    // that cannot be decoded, whether broken JSON or a column name that does not exist, gives the
    // full three-key default instead.
    const std::vector<Case> cases{
        {"Stored", Prototype::encode({titleUp, durationDown}), {titleUp, durationDown}},
        {"EmptyArray", QByteArrayLiteral("[]"), {durationDown}},
        {"NotJson", QByteArrayLiteral("{{"), {durationDown, projectUp, titleUp}},
        {"UnknownColumn", QByteArrayLiteral(R"([{"column":"colour","descending":true}])"), {durationDown, projectUp, titleUp}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainAppPreferences::sharedInstance().set(c.data, ReportCoordinator::lastSortDescriptorsKey);
        setUpCoordinator();
        EXPECT_EQ(coordinator->sortDescriptors().value(), c.afterSetUp);
        // The preference is rewritten as well: after "[]" it holds duration descending, and after
        // the unreadable values it holds the default.
        EXPECT_EQ(stored(), c.afterSetUp);
        // Has to go before the next round replaces the list it was set up with.
        coordinator.reset();
    }
}

TEST_F(ReportCoordinatorTest, TheHeaderTheSettingsAndThePreferenceAgree)
{
    setUpCoordinator();
    // The header reports title and project only: duration is appended, and stored.
    coordinator->setOutlineSortDescriptors({{QStringLiteral("report_title"), true}, {QStringLiteral("report_project"), true}});
    const std::vector<Prototype> expected{titleUp, projectUp, durationDown};
    EXPECT_EQ(coordinator->sortDescriptors().value(), expected);
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(coordinator->outlineSortDescriptors().front().key, QStringLiteral("report_title"));

    // A sort on notes while notes are not shown is dropped.
    coordinator->setOutlineSortDescriptors({{QStringLiteral("report_notes"), true}});
    // Notes is not among the shown columns, so nothing of the request is left and the appended
    // duration is the whole order. The earlier title and project keys do not come back.
    EXPECT_EQ(coordinator->sortDescriptors().value(), (std::vector<Prototype>{durationDown}));

    // Hiding the title column takes it out of the order.
    coordinator->setOutlineSortDescriptors({{QStringLiteral("report_title"), true}});
    // A copy of the current settings. Changing it has no effect until setSettings passes it on.
    auto settings = coordinator->reportColumnSettingsController().reportColumnGroupingSettings().value();
    settings.columns = {ReportColumnType::duration, ReportColumnType::project};
    coordinator->reportColumnSettingsController().setSettings(settings);
    // The order was title, duration before the change. Nothing was clicked: the new set of columns
    // alone makes the coordinator filter the order again.
    EXPECT_EQ(coordinator->sortDescriptors().value(), (std::vector<Prototype>{durationDown}));

    // A preset's own order goes through the same rule; an update without one changes nothing.
    coordinator->reportColumnSettingsControllerDidUpdate(coordinator->reportColumnSettingsController(),
                                                         {settings, std::vector<Prototype>{projectUp, titleUp}});
    // Title is still hidden by the settings in the same update, so project, title is cut to
    // project and then gets its duration.
    EXPECT_EQ(coordinator->sortDescriptors().value(), (std::vector<Prototype>{projectUp, durationDown}));
    coordinator->reportColumnSettingsControllerDidUpdate(coordinator->reportColumnSettingsController(), {settings, std::nullopt});
    EXPECT_EQ(coordinator->sortDescriptors().value(), (std::vector<Prototype>{projectUp, durationDown}));
}

TEST_F(ReportCoordinatorTest, EachGroupingIsLoggedOnce)
{
    setUpCoordinator();
    // Setting up logs the initial grouping once, although the relay delivers the same mode a
    // second time in setUpCoordinator.
    EXPECT_EQ(events.count(ReportCoordinator::groupingUpdatedEvent), 1);
    auto settings = coordinator->reportColumnSettingsController().reportColumnGroupingSettings().value();
    // Notes is not in the initial set, so this really changes the grouping and must add exactly
    // one event.
    settings.columns.insert(ReportColumnType::notes);
    coordinator->reportColumnSettingsController().setSettings(settings);
    EXPECT_EQ(events.count(ReportCoordinator::groupingUpdatedEvent), 2);
}

TEST_F(ReportCoordinatorTest, RowsFollowTheModeAndTheLegacyModeKeepsTheLastList)
{
    setUpCoordinator();
    const auto &holder = *coordinator->activityHolder();
    // The rows are not there as soon as setUp returns, so the test waits for the first value
    // before it reads it.
    ASSERT_TRUE(VantryTest::waitFor([&] { return holder.activityListValue().has_value(); }));
    // A copy, kept to compare with the lists that come later.
    const auto first = *holder.activityListValue();
    // Client Work/Design, Client Work/Review, no project/Email; longest first.
    ASSERT_EQ(first.size(), 3u);
    // The sum is 6900 seconds over three rows. The first row's 5400 is 3600 + 1800 merged into
    // one, which leaves 900 and 600 for the other two.
    EXPECT_DOUBLE_EQ(first.totalDuration(), 3600 + 1800 + 900 + 600);
    EXPECT_DOUBLE_EQ(first[0]->duration(), 5400);

    modeRelay.accept(ReportMode::legacy);
    // That nothing happens cannot be waited for, so the event loop is run a fixed number of times
    // to let a wrongly started update arrive.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(holder.activityListValue()->items, first.items) << "the legacy mode leaves the list alone";

    // Back in the column mode the list is made again.
    modeRelay.accept(ReportMode::new_);
    // The database has not changed, yet the items compare unequal: they are new objects. This is
    // what tells a rebuilt list from the one that was kept.
    ASSERT_TRUE(VantryTest::waitFor([&] { return holder.activityListValue()->items != first.items; }));
}

TEST_F(ReportCoordinatorTest, TheListShowsTheRowsUnderItsAutosaveName)
{
    setUpCoordinator();
    MultiColumnActivityListController &listController = *coordinator->activityListController();
    EXPECT_EQ(listController.contentIdentifier, QStringLiteral("Reports"));
    EXPECT_EQ(listController.title(), QStringLiteral("Report"));
    ASSERT_TRUE(listController.outlineView());
    // The rows reach the outline view later than the view itself exists, hence an assertion on the
    // view and a wait for its rows.
    ASSERT_TRUE(VantryTest::waitFor([&] { return listController.outlineView()->numberOfRows() == 3; }));
}

} // namespace
