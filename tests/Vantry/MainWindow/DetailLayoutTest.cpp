// The Activities layout on a small database: the lists each mode shows, which holders prepare
// data, the totals, focus tracking in the split mode, revealing a moment and the unified
// grouping's settings.
#include "Vantry/MainWindow/DetailLayout.h"

#include "Vantry/ActivityLists/FlatActivityListController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListController.h"
#include "Vantry/Dashboard/ContainerController.h"
#include "Vantry/MainWindow/UnifiedGroupingSettingsController.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/UnifiedGrouping.h"
#include "Frameworks/VantryUI/Timeline/TimelineDataSource.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include "MainWindowTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace VantryDatabase;
using namespace VantryUI;
using namespace std::chrono_literals;
using VantryLegacy::MainAppPreferences;

namespace {

// Adds seconds to midnight instead of building a QTime from the hour, so at(24) is valid and means
// the next midnight. The date range of the fixture ends there.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC).addSecs(hour * 3600 + minute * 60);
}

// A day with a project "Report" (its activities assigned by hand), the news unassigned, and a
// time entry on the project.
class DetailLayoutTest : public ::testing::Test {
protected:
    // Builds the chain that feeds the layout: the database, the unfiltered view model reading from
    // it, then the activity list reading from that. The layout itself is left to setUpLayout, so
    // that a test can change preferences before it exists.
    void SetUp() override
    {
        // The preferences are shared by the whole process, so a mode stored by an earlier test
        // would otherwise decide the starting mode of this one.
        resetWindowSettings(MainAppPreferences::sharedInstance());
        scheduler.install();
        Database::Options options;
        // The static counter gives each test its own file, such as detail-1.sqlite and then
        // detail-2.sqlite, so no test finds the records of another.
        options.path = QDir(VantryTest::temporaryRoot()).filePath(QStringLiteral("detail-%1.sqlite").arg(++counter));
        options.observeExternalChanges = false;
        db = std::make_unique<PotentiallyMutableDatabase>(options);
        // A fatal failure here keeps the test body from running, so the tests can rely on the
        // records and on the project ID set inside the block.
        ASSERT_TRUE(db->mutateOrPresentError(__FILE__, __LINE__, [this](DatabaseMutator &m) {
            project = m.insertProject(std::nullopt, QStringLiteral("Report"), std::nullopt, std::nullopt, QStringLiteral("#d02020"), 0,
                                      false, std::nullopt, {})
                          .id;
            const auto writer = m.applicationID(QStringLiteral("org.example.Writer"), std::nullopt, QStringLiteral("Writer"));
            const auto browser = m.applicationID(QStringLiteral("org.example.Browser"), std::nullopt, QStringLiteral("Browser"));
            const auto insert = [&](Identifier<Application> app, const QString &title, QDateTime start, QDateTime end,
                                    std::optional<Identifier<Project>> projectID) {
                AppActivity a;
                a.applicationID = app;
                a.windowTitle = title;
                a.startDate = start;
                a.endDate = end;
                a.projectID = projectID;
                m.insertAppActivity(a);
            };
            // Writer gets 30 + 60 = 90 minutes on the project and Browser 30 without one. With the
            // 60 minute entry below, the project has 150 minutes and the day 180. The durations
            // expected in the tests come from these numbers.
            insert(writer, QStringLiteral("Report.odt"), at(9), at(9, 30), project);
            insert(browser, QStringLiteral("News of the day"), at(9, 30), at(10), std::nullopt);
            insert(writer, QStringLiteral("Report.odt"), at(10), at(11), project);
            TaskActivity entry;
            entry.startDate = at(13);
            entry.endDate = at(14);
            entry.title = QStringLiteral("Review");
            entry.projectID = project;
            m.insertTaskActivity(entry);
        }));
        // The view model is given the database by reference, so it has to go first. The order of
        // the members sees to that, as they are destroyed in reverse.
        unfiltered = std::make_unique<UnfilteredActivityListViewModel>(
            *db, range.asObservable(), Rx::Observable<UnfilteredActivityListViewModel::DeviceFilter>::just(std::nullopt), queue);
        activityList.prepare(unfiltered->normalAppActivities().asObservable(), unfiltered->normalTaskActivities().asObservable(),
                             db->applicationsHolderRelay().asObservable(), search.asObservable(),
                             Rx::Observable<std::optional<Predicate>>::just(std::nullopt),
                             Rx::Observable<std::optional<Predicate>>::just(std::nullopt), queue);
        window.resize(1000, 700);
        new QVBoxLayout(&window);
        // A view in the same window that belongs to no card; the focus test uses it to take the
        // focus away from them. The window owns it.
        otherField = new QLineEdit(&window);
        window.layout()->addWidget(otherField);
    }
    void TearDown() override
    {
        // Reads still on the queue use the database, which goes before the queue does.
        queue.waitUntilIdle();
        // The layout goes while the window, the relays and the view models it was given still
        // exist. The second wait lets work that was queued in the meantime finish before those go
        // too.
        layout.reset();
        queue.waitUntilIdle();
        // The fake scheduler is a member of the fixture, so the shared one is cleared before it is
        // destroyed.
        Platform::Scheduler::setShared(nullptr);
    }

    // Creates the layout, connects it and makes it active, in that order. Without a timeline the
    // data source is null, which is the case RevealDoesNothingWithoutATimeline needs.
    void setUpLayout(bool withTimeline = true)
    {
        layout = std::make_unique<DetailLayout>();
        DetailLayout::Inputs inputs;
        inputs.db = db.get();
        inputs.dateRange = range.asObservable();
        inputs.activityList = &activityList;
        inputs.timelineDataSource = withTimeline ? &timelineDataSource : nullptr;
        inputs.unfilteredActivityList = unfiltered.get();
        inputs.selectedProjects = selectedProjects.asObservable();
        inputs.durationThreshold = threshold.asObservable();
        inputs.noDataSections = noData.asObservable();
        inputs.window = &window;
        inputs.queueForLongRunningTasks = &queue;
        layout->setUp(inputs);
        // The subscriptions are made before the layout becomes active, so the members take in what
        // activation produces. They hold just the latest value.
        layout->sections().subscribe([this](const std::vector<DashboardSection> &s) { sections = s; }).disposed(bag);
        layout->totalVisibleDurationObservable().subscribe([this](const TotalVisibleDuration &t) { total = t; }).disposed(bag);
        layout->didBecomeActive();
        settle();
    }
    // Choosing a mode takes two steps. An index set from code moves the segment but leaves the
    // mode as it is; segmentSelected then makes it a choice, as the View menu's command does.
    void select(int mode)
    {
        layout->modeSegment()->setCurrentIndex(mode);
        layout->segmentSelected(layout->modeSegment());
        settle();
    }
    // Work goes back and forth between the queue and the main thread, and a result delivered here
    // may start another job there. Each round drains the queue, fires what is due without moving
    // the clock and handles the posted events. Six rounds allow for a chain of such steps.
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            queue.waitUntilIdle();
            scheduler.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    // The rows of a list, depth first, as "title duration" with two spaces per level.
    static QStringList rows(ActivityListController &list)
    {
        // The rows are read from the holder and not from the outline, so they show the data even
        // if the view isn't on screen. The outline is left expanded afterwards.
        QStringList result;
        NoGridInEmptyRowsOutlineView *outline = list.outlineView();
        outline->expandAll();
        const auto &holder = *list.activityHolder();
        // A std::function rather than auto, because the lambda calls itself by name.
        std::function<void(const ActivityHolder::Item &, int)> walk = [&](const ActivityHolder::Item &parent, int depth) {
            for (const auto &child : holder.children(parent)) {
                const auto shown = holder.displayable(child);
                // Durations are in seconds and are shown in minutes, so 5400 becomes "90". An item
                // that has nothing to display appears as "? -1" and makes a comparison fail
                // visibly.
                result << QString(depth * 2, QLatin1Char(' ')) + (shown ? shown->text : QStringLiteral("?")) + QLatin1Char(' ')
                              + QString::number(shown ? shown->duration / 60 : -1);
                walk(child, depth + 1);
            }
        };
        // A null item stands for the root, whose children are the top rows at depth 0.
        walk(nullptr, 0);
        return result;
    }

    // The fake clock stands at 15:00, an hour after the last record ends, and moves only when a
    // test advances it.
    Platform::FakeScheduler scheduler{at(15)};
    // Declared before the database and the view models so that it outlives them: members are
    // destroyed in reverse order.
    Platform::DispatchQueue queue{QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated};
    std::unique_ptr<PotentiallyMutableDatabase> db;
    Identifier<Project> project{0};
    Rx::BehaviorRelay<DateRange> range{DateRange(at(0), at(24))};
    // Relays keep their latest value and pass it to a new subscriber, so the layout has a value
    // for each input at once. A test changes an input with accept.
    Rx::BehaviorRelay<std::optional<QString>> search{std::nullopt};
    Rx::BehaviorRelay<ProjectSelection> selectedProjects{std::nullopt};
    Rx::BehaviorRelay<std::chrono::milliseconds> threshold{0ms};
    Rx::BehaviorRelay<DetailLayout::OptionalSections> noData{std::nullopt};
    std::unique_ptr<UnfilteredActivityListViewModel> unfiltered;
    ActivityListViewModel activityList;
    TimelineDataSource timelineDataSource;
    QWidget window;
    QLineEdit *otherField = nullptr;
    // Declared after the objects whose addresses setUpLayout passes to it, so even without
    // TearDown it would be destroyed before them.
    std::unique_ptr<DetailLayout> layout;
    std::vector<DashboardSection> sections;
    TotalVisibleDuration total;
    // Declared after the members its subscriptions write to. It is destroyed first, so no value
    // arrives once sections or total are gone.
    Rx::DisposeBag bag;
    static inline int counter = 0;
};

// Goes through the modes in one layout, so each case also checks the switch from the mode before
// it.
TEST_F(DetailLayoutTest, EachModeShowsItsListsWithNamesAndDurations)
{
    setUpLayout();
    struct Case {
        int mode;
        size_t cards;
        QStringList firstRows;
        std::optional<double> totalMinutes;
    };
    // The unified and chronological modes total the whole day, 180 minutes. The split mode has app
    // activities only, 30 + 30 + 60 = 120, and leaves out the hour of the time entry.
    const Case cases[] = {
        {DetailLayout::unifiedMode,
         1,
         {QStringLiteral("Report 150"), QStringLiteral("  Writer 90"), QStringLiteral("    Report.odt 90"), QStringLiteral("  Review 60"),
          QStringLiteral("No Project 30"), QStringLiteral("  Browser 30"), QStringLiteral("    News of the day 30")},
         180},
        {DetailLayout::splitMode, 4, {}, 120},
        {DetailLayout::chronologicalMode,
         1,
         // Each hour of the day in the locale's time format, with a row per record in it.
         {QStringLiteral("09:00:00 – 10:00:00 60"), QStringLiteral("  Report.odt 30"), QStringLiteral("  News of the day 30"),
          QStringLiteral("10:00:00 – 11:00:00 60"), QStringLiteral("  Report.odt 60"), QStringLiteral("13:00:00 – 14:00:00 60")},
         180},
    };
    for (const Case &c : cases) {
        select(c.mode);
        ASSERT_EQ(sections.size(), 1u) << c.mode;
        ASSERT_EQ(sections[0].items.size(), c.cards) << c.mode;
        EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(DetailLayout::selectedSectionKey), c.mode);
        if (c.cards == 1) {
            // Both list modes show the same container; only the controller inside it changes with
            // the mode.
            EXPECT_EQ(sections[0].items[0].kind.controller(), layout->containerController().get());
            const auto &list = layout->hierarchicalActivityListControllers()[c.mode];
            EXPECT_EQ(layout->containerController()->viewController(), list);
            EXPECT_EQ(layout->activeController(), list.get());
            // Compares as many rows as the case lists. The chronological case stops at the 13:00
            // hour and doesn't check the row inside it.
            EXPECT_EQ(rows(*list).mid(0, c.firstRows.size()).join(QLatin1Char('|')), c.firstRows.join(QLatin1Char('|'))) << c.mode;
            EXPECT_EQ(list->contentIdentifier, QStringLiteral("Details.") + layout->groupingModes()[c.mode]->identifier());
        } else {
            EXPECT_EQ(layout->activeController(), nullptr) << "no card has the focus yet";
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(sections[0].items[i].kind.controller(), layout->appActivityReviewControllers()[i].get());
            // The cards aren't in a window here, so nothing has loaded their views yet. They are
            // loaded and filled by hand before the rows are read.
            layout->appActivityReviewControllers()[1]->loadViewIfNeeded();
            layout->appActivityReviewControllers()[1]->reloadData();
            // Writer's two activities, 30 and 60 minutes, are joined into one row, and the longer
            // row comes first.
            EXPECT_EQ(rows(*layout->appActivityReviewControllers()[1]),
                      (QStringList{QStringLiteral("Writer 90"), QStringLiteral("Browser 30")}));
            EXPECT_EQ(layout->byAppController(), layout->appActivityReviewControllers()[1].get());
        }
        EXPECT_EQ(total.duration, c.totalMinutes ? std::optional(*c.totalMinutes * 60) : std::nullopt) << c.mode;
        // isVisibleTo ignores that the window itself isn't shown and tells whether the button
        // would appear with its parent. Only the unified mode has settings to offer.
        EXPECT_EQ(layout->unifiedGroupingSettingsButton()->isVisibleTo(layout->accessoryView()), c.mode == 0) << c.mode;
    }
}

TEST_F(DetailLayoutTest, OnlyTheSelectedModesHoldersPrepareWhileTheLayoutIsActive)
{
    // Stored before setUpLayout creates the layout, since this is the value that chooses its
    // starting mode.
    MainAppPreferences::sharedInstance().set(qint64(2), DetailLayout::selectedSectionKey);
    setUpLayout();
    // Reaches through the controller's holder to the latest tree. The value is empty until the
    // mode has been prepared, and that is how the test sees which modes did any work.
    const auto treeOf = [&](int mode) {
        return std::dynamic_pointer_cast<HierarchicalActivityListHolder>(
                   layout->hierarchicalActivityListControllers()[mode]->activityHolder())
            ->holder()
            ->tree()
            .value();
    };
    const auto reviewData = [&] {
        return std::dynamic_pointer_cast<FlatActivityListHolder>(layout->byAppController()->activityHolder())->holder()->activityListValue();
    };
    EXPECT_EQ(layout->activeGroupingMode(), 2) << "the stored chronological mode";
    EXPECT_TRUE(treeOf(DetailLayout::chronologicalMode));
    EXPECT_FALSE(treeOf(DetailLayout::unifiedMode));
    EXPECT_FALSE(reviewData());

    // The mode may change while the layout is inactive, but its data is prepared only when the
    // layout becomes active again. The unified mode is never selected here, so its tree stays
    // empty to the end.
    layout->didBecomeInactive();
    select(DetailLayout::splitMode);
    EXPECT_FALSE(reviewData()) << "an inactive layout prepares nothing";
    layout->didBecomeActive();
    settle();
    EXPECT_TRUE(reviewData());
    EXPECT_FALSE(treeOf(DetailLayout::unifiedMode));
}

// Active is the card that last had the focus. Focus on another view of the same window clears it,
// while focus in a different window leaves it alone.
TEST_F(DetailLayoutTest, SplitModeFollowsTheFocusedCard)
{
    setUpLayout();
    window.show();
    // The cards' views are put into the test's window, because whether a focused view counts
    // depends on the window it is in.
    auto *host = new QWidget(&window);
    window.layout()->addWidget(host);
    auto *hostLayout = new QVBoxLayout(host);
    for (const auto &card : layout->appActivityReviewControllers())
        hostLayout->addWidget(card->view());
    const auto &cards = layout->appActivityReviewControllers();
    QList<VantryLegacy::AnalyticsEvent> events;
    // The recorder is global and refers to the local event list, so it has to be removed before
    // this test returns.
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting([&](const VantryLegacy::AnalyticsEvent &event) { events << event; });

    // In the unified mode the focus changes nothing.
    layout->windowFirstResponderChanged(cards[0]->outlineView());
    EXPECT_EQ(layout->activeController(), layout->hierarchicalActivityListControllers()[0].get());

    select(DetailLayout::splitMode);
    EXPECT_EQ(layout->activeController(), nullptr);
    std::vector<std::vector<VantryDatabase::DateRange>> selectedRanges;
    layout->dateRangesForSelectedActivities()
        .subscribe([&](const std::vector<VantryDatabase::DateRange> &r) { selectedRanges.push_back(r); })
        .disposed(bag);
    // Without an identifier the selection is still logged, with "(nil)" as its value.
    cards[2]->contentIdentifier.reset();
    layout->windowFirstResponderChanged(cards[2]->outlineView());
    EXPECT_EQ(layout->activeController(), cards[2].get());
    layout->windowFirstResponderChanged(cards[1]->outlineView());
    EXPECT_EQ(layout->activeController(), cards[1].get());
    // Row 0 is Writer, with activities from 09:00 to 09:30 and from 10:00 to 11:00. The expected
    // result is one range from the first start to the last end, which spans the half hour of news
    // between them.
    cards[1]->outlineView()->selectRowIndexes({0});
    ASSERT_FALSE(selectedRanges.empty());
    EXPECT_EQ(selectedRanges.back(), (std::vector{VantryDatabase::DateRange(at(9), at(11))})) << "the writer's row";

    layout->windowFirstResponderChanged(otherField);
    EXPECT_EQ(layout->activeController(), nullptr) << "another view of the window";
    // Without an active card there is no selection to report, so an empty list follows, although
    // row 0 of the card is still selected in its own outline.
    EXPECT_TRUE(selectedRanges.back().empty());
    layout->windowFirstResponderChanged(cards[3]->outlineView());
    // Has no parent and is therefore a window of its own.
    QWidget elsewhere;
    layout->windowFirstResponderChanged(&elsewhere);
    EXPECT_EQ(layout->activeController(), cards[3].get()) << "focus in another window keeps the card";

    // Three selections are logged, for cards 2, 1 and 3 in that order. The focus in the unified
    // mode, the other field and the other window add no entry.
    QStringList identifiers;
    for (const auto &event : events)
        if (event.name == QLatin1String("DetailLayout.fourCardLayout.controllerSelected"))
            identifiers << event.attributes.value(QStringLiteral("contentIdentifier")).toString();
    EXPECT_EQ(identifiers,
              (QStringList{QStringLiteral("(nil)"), QStringLiteral("Review.byApplication"), QStringLiteral("Review.byKeyword")}));
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
    window.hide();
}

// Every choice of the user on the grouping segment, by key, by assistive technology or by click,
// switches the mode once; an index set from code is no choice until the command that set it says so.
TEST_F(DetailLayoutTest, TheGroupingSegmentSwitchesTheModeFromTheKeyboardAndAssistiveTechnology)
{
    setUpLayout();
    // The segment has to be in a shown window to get real key presses and clicks.
    window.layout()->addWidget(layout->accessoryView());
    window.show();
    QTabBar *segment = layout->modeSegment();
    QList<VantryLegacy::AnalyticsEvent> events;
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting([&](const VantryLegacy::AnalyticsEvent &event) { events << event; });
    // Presses a segment the way a screen reader would, through its accessible child. The index of
    // that child is the index of the tab. The assertion leaves only this lambda, so a failure
    // shows up again in the checks of the step.
    const auto press = [&](int index) {
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(segment);
        QAccessibleInterface *tab = bar ? bar->child(index) : nullptr;
        ASSERT_TRUE(tab && tab->actionInterface());
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), segment->tabText(index));
        tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    struct Step {
        const char *what;
        std::function<void()> act;
        int mode;
        QStringList logged;
    };
    // The steps run on one layout and build on each other, so their order matters. The second
    // right arrow, for example, starts from the split mode the first one chose. A click on the
    // selected segment is logged again though the mode stays; a right arrow at the end is no
    // choice and logs nothing.
    const Step steps[] = {
        {"right arrow", [&] { QTest::keyClick(segment, Qt::Key_Right); }, DetailLayout::splitMode, {QStringLiteral("SplitGrouping")}},
        {"right arrow again",
         [&] { QTest::keyClick(segment, Qt::Key_Right); },
         DetailLayout::chronologicalMode,
         {QStringLiteral("ChronologicalGrouping")}},
        {"right arrow on the last segment", [&] { QTest::keyClick(segment, Qt::Key_Right); }, DetailLayout::chronologicalMode, {}},
        {"left arrow", [&] { QTest::keyClick(segment, Qt::Key_Left); }, DetailLayout::splitMode, {QStringLiteral("SplitGrouping")}},
        {"assistive press", [&] { press(0); }, DetailLayout::unifiedMode, {QStringLiteral("UnifiedGrouping")}},
        {"click on the selected segment",
         [&] { QTest::mouseClick(segment, Qt::LeftButton, {}, segment->tabRect(0).center()); },
         DetailLayout::unifiedMode,
         {QStringLiteral("UnifiedGrouping")}},
        {"click on another segment",
         [&] { QTest::mouseClick(segment, Qt::LeftButton, {}, segment->tabRect(1).center()); },
         DetailLayout::splitMode,
         {QStringLiteral("SplitGrouping")}},
        {"index set from code", [&] { segment->setCurrentIndex(2); }, DetailLayout::splitMode, {}},
        {"the View menu's command",
         [&] {
             // The step before left the segment on index 2 with the split mode still active. Going
             // to 0 and reporting it brings the two together again.
             segment->setCurrentIndex(0);
             layout->segmentSelected(segment);
         },
         DetailLayout::unifiedMode,
         {QStringLiteral("UnifiedGrouping")}},
    };
    for (const Step &step : steps) {
        // Cleared for each step, so the log shows what that step alone caused and a doubled entry
        // would be noticed.
        events.clear();
        step.act();
        settle();
        QStringList logged;
        for (const auto &event : events)
            if (event.name == QLatin1String("DetailLayout.controllerSelected"))
                logged << event.attributes.value(QStringLiteral("contentIdentifier")).toString();
        EXPECT_EQ(logged, step.logged) << step.what;
        EXPECT_EQ(layout->activeGroupingMode(), step.mode) << step.what;
        // The stored preference follows the mode, not the index of the segment: after the index is
        // set from code it still holds the split mode.
        EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(DetailLayout::selectedSectionKey), step.mode) << step.what;
        ASSERT_EQ(sections.size(), 1u) << step.what;
        EXPECT_EQ(sections[0].items.size(), step.mode == DetailLayout::splitMode ? 4u : 1u) << step.what;
    }
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
    window.hide();
}

TEST_F(DetailLayoutTest, RevealSelectsTheActivityNearTheMoment)
{
    setUpLayout();
    window.show();
    window.layout()->addWidget(layout->containerController()->view());
    auto &list = *layout->hierarchicalActivityListControllers()[0];
    NoGridInEmptyRowsOutlineView *outline = list.outlineView();
    // With the rows collapsed, the reveal has to expand the way to its target itself; otherwise
    // the check of the parent would prove nothing.
    outline->collapseAll();

    // 10:05 lies in the second Report.odt activity. The unified mode joins it with the one from
    // 09:00, so the row selected is the shared one below Writer.
    layout->revealActivity(at(10, 5));
    const auto selected = list.selectedItems();
    ASSERT_EQ(selected.size(), 1u);
    const auto shown = list.activityHolder()->displayable(selected.front());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, QStringLiteral("Report.odt"));
    EXPECT_TRUE(outline->isItemExpanded(list.activityHolder()->parent(selected.front())));

    // The earlier selection is cleared first, so an empty result shows that this reveal selected
    // nothing.
    outline->clearSelection();
    // 18:00 is four hours after the last record of the day ended.
    layout->revealActivity(at(18));
    EXPECT_TRUE(list.selectedItems().empty()) << "nothing within the limit";
    select(DetailLayout::splitMode);
    layout->revealActivity(at(10, 5)); // the flat cards reveal nothing
    window.hide();
}

// The moment is the one that selects a row in the test above, so the missing timeline is the only
// reason for the empty selection.
TEST_F(DetailLayoutTest, RevealDoesNothingWithoutATimeline)
{
    setUpLayout(false);
    auto &list = *layout->hierarchicalActivityListControllers()[0];
    layout->revealActivity(at(10, 5));
    EXPECT_TRUE(list.selectedItems().empty());
}

TEST_F(DetailLayoutTest, UnifiedSettingsRegroupTheTimeEntries)
{
    setUpLayout();
    window.show();
    window.layout()->addWidget(layout->accessoryView());
    auto &list = *layout->hierarchicalActivityListControllers()[0];
    const std::set<ActivityType> appsOnly{ActivityType::AppActivity};
    // The time entry is in the total but isn't named as a type of its own until the setting groups
    // it apart.
    EXPECT_EQ(total.includedActivityTypes, appsOnly);

    layout->showUnifiedGroupingSettings();
    ASSERT_TRUE(layout->unifiedGroupingSettingsPopover());
    // Looked up by object name, so renaming the check box in the settings controller breaks this
    // test.
    auto *box = layout->unifiedGroupingSettingsPopover()->findChild<QCheckBox *>(QStringLiteral("wrapInTaskActivityGroupCheckBox"));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->accessibleName().isEmpty());
    // Changing the box is enough: it stores the preference, the shared grouping follows it, and
    // the lists and the total are prepared again once settled.
    box->setChecked(true);
    settle();
    EXPECT_EQ(MainAppPreferences::sharedInstance().getBool(UnifiedGroupingSettingsController::wrapInTaskActivityGroupKey), true);
    EXPECT_TRUE(UnifiedGrouping::boundToSharedPreferences()->wrapInTaskActivityGroup());
    const QStringList grouped = rows(list);
    EXPECT_EQ(grouped.size(), rows(list).size());
    // Four spaces mean two levels down: the entry now sits in a group of its own below the
    // project, where it was directly below the project before.
    EXPECT_NE(grouped.indexOf(QStringLiteral("    Review 60")), -1) << grouped.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(total.includedActivityTypes, (std::set<ActivityType>{ActivityType::AppActivity, ActivityType::TaskActivity}));

    // Switching it off moves the entry back up one level, to two spaces.
    box->setChecked(false);
    settle();
    EXPECT_NE(rows(list).indexOf(QStringLiteral("  Review 60")), -1);
    window.hide();
}

// The explanation covers the cards without stopping the layout, so a mode chosen meanwhile shows
// as soon as it is withdrawn.
TEST_F(DetailLayoutTest, NoDataSectionsReplaceTheCards)
{
    setUpLayout();
    ASSERT_EQ(sections.size(), 1u);
    // It has a header and no items, and is recognised below by the header's pointer. A list that
    // holds such a section isn't an empty list, so it replaces the cards.
    DashboardSection explanation;
    explanation.header = std::make_shared<QWidget>();
    // There is no settle after this, as the sections follow the relay at once on the same thread.
    noData.accept(DetailLayout::OptionalSections({explanation}));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].header, explanation.header);
    select(DetailLayout::splitMode);
    EXPECT_EQ(sections[0].header, explanation.header) << "whatever the mode";
    // Four cards come back rather than the one shown at the start, because the split mode was
    // chosen behind the explanation.
    noData.accept(std::nullopt);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].items.size(), 4u);
}

} // namespace
