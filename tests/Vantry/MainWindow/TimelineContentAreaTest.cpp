// The timeline in the main window's content area: when it is active, its size, where it goes
// in each orientation, and the project it suggests for a range.
#include "Vantry/MainWindow/MainWindowContentViewController.h"

#include "Vantry/MainWindow/DetailLayout.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/ActivityData/ReapplyRulesBehavior.h"
#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/StartTaskActivityController.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Timeline/TimelineView.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QPushButton>
#include <QDir>
#include <QTimeZone>

using namespace VantryDatabase;
using namespace VantryUI;
using namespace std::chrono_literals;
using VantryLegacy::MainAppPreferences;

namespace {

// Counts from midnight UTC of the test day by adding seconds, so hours outside 0 to 23 work too:
// at(24) is the next midnight, at(-24) the one before, and at(9, 30) is 34200 seconds into the
// day.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC).addSecs(hour * 3600 + minute * 60);
}

// The content controller is declared last and so destroyed first, while the layout, range,
// database, queue and scheduler that it was given still exist.
struct ContentFixture {
    // The clock stands at 15:00 of the test day, so that day counts as today and "now" has a fixed
    // value to compare with.
    Platform::FakeScheduler scheduler{at(15)};
    Platform::DispatchQueue queue{QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated};
    std::unique_ptr<PotentiallyMutableDatabase> db;
    Rx::BehaviorRelay<DateRange> range{DateRange(at(0), at(24))};
    // A layout that shows the timeline; without one the content area shows none.
    DetailLayout layout;
    MainWindowContentViewController content;

    explicit ContentFixture(Rx::Observable<MainWindowContentViewController::DeviceFilter> devices =
                                Rx::Observable<MainWindowContentViewController::DeviceFilter>::just(std::nullopt))
    {
        // Installed before the set-up below, so the work it schedules lands on the fake scheduler
        // and runs when settle() advances it.
        scheduler.install();
        // Preferences are shared by the whole process and follow the timeline's orientation, which
        // a test below changes. Setting it here gives the tests the same starting point in any
        // order.
        MainAppPreferences::sharedInstance().setTimelineOrientation(MainAppPreferences::Orientation::horizontal);
        Database::Options options;
        // The root directory is shared between fixtures, so a running number gives each database a
        // file of its own: content-1.sqlite, content-2.sqlite and so on.
        options.path = QDir(VantryTest::temporaryRoot()).filePath(QStringLiteral("content-%1.sqlite").arg(++counter));
        options.observeExternalChanges = false;
        db = std::make_unique<PotentiallyMutableDatabase>(options);
        // Not fatal, because GoogleTest's ASSERT macros return from the function and can't be used
        // in a constructor.
        EXPECT_TRUE(db->mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator &m) {
            const auto project = m.insertProject(std::nullopt, QStringLiteral("Report"), std::nullopt, std::nullopt,
                                                 QStringLiteral("#d02020"), 0, false, std::nullopt, {});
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
            // Two hours without a gap: the report from 9:00 to 9:30 and 10:00 to 11:00, the news
            // in between without a project. The report has 90 of the 120 minutes, and the totals
            // expected further down rest on these times.
            insert(writer, QStringLiteral("Report.odt"), at(9), at(9, 30), project.id);
            insert(browser, QStringLiteral("News"), at(9, 30), at(10), std::nullopt);
            insert(writer, QStringLiteral("Report.odt"), at(10), at(11), project.id);
        }));
        content.view()->resize(1200, 700);
        content.setLayout(&layout);
        content.setUpTimeline(*db, range.asObservable(), queue, devices);
        // The activities are loaded in the background, so the constructor ends with the first load
        // done and tests can look at the result at once.
        settle();
    }
    // The shared pointer refers to a member of this object, so it has to be reset before that
    // member is destroyed.
    ~ContentFixture() { Platform::Scheduler::setShared(nullptr); }

    // Work goes from the processing queue and the database queue to the scheduler, and what runs
    // there can start another round in the background. Four rounds let such chains finish.
    // Advancing by 0 ms runs what is due without moving the clock, so it still reads 15:00. Call
    // this after any change whose effect arrives asynchronously.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            queue.waitUntilIdle();
            db->dispatchQueue().waitUntilIdle();
            scheduler.advance(0ms);
        }
    }
    TimelineView *timeline() { return content.timelineViewController().timelineView(); }

    static inline int counter = 0;
};

} // namespace

TEST(TimelineContentAreaTest, TheTimelineIsActiveForRangesOfLessThanTwoDays)
{
    const QTimeZone utc = QTimeZone::utc();
    const QTimeZone berlin("Europe/Berlin");
    // Takes a local hour and returns UTC, the form in which ranges are passed, while the zone goes
    // to the tested function separately.
    const auto local = [&](QDate date, int hour) { return QDateTime(date, QTime(hour, 0), berlin).toUTC(); };
    struct Case {
        const char *name;
        DateRange range;
        QTimeZone zone;
        bool active;
    };
    // The limit lies in the length and not in the calendar dates: 4:00 to 4:00 the next day
    // touches two dates but lasts 24 hours and is active, while 48 hours are not. In Berlin, 29
    // March 2026 runs from 23:00 UTC the day before to 22:00 UTC, which is 23 hours and still one
    // day.
    const Case cases[] = {
        {"a day", DateRange(at(0), at(24)), utc, true},
        {"a day with an hour shift of 4", DateRange(at(4), at(28)), utc, true},
        {"part of a day", DateRange(at(9), at(12)), utc, true},
        {"the 23 hours of a daylight-saving day", DateRange(local(QDate(2026, 3, 29), 0), local(QDate(2026, 3, 30), 0)), berlin, true},
        {"two whole days", DateRange(at(0), at(48)), utc, false},
        {"a week", DateRange(at(0), at(24 * 7)), utc, false},
        {"no range", DateRange(), utc, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MainWindowContentViewController::timelineIsActive(c.range, c.zone), c.active) << c.name;
}

TEST(TimelineContentAreaTest, WidthRecommendationsAreFractionsOfTheContentWidth)
{
    // 1000 / 2.618 is 381.97, which becomes 381, and the maximum is half of the width.
    const auto r = MainWindowContentViewController::recommendedTimelineWidth(1000);
    EXPECT_EQ(r.minimum, 381) << "1 / (φ + 1) of it, rounded down";
    EXPECT_EQ(r.maximum, 500);
    // A width of 0, as before the first layout pass, must give an empty recommendation.
    EXPECT_EQ(MainWindowContentViewController::recommendedTimelineWidth(0), (TimelineEventAligner::WidthRecommendation{0, 0}));
}

TEST(TimelineContentAreaTest, HoverIsOffOverSampleDataUnlessKeptOn)
{
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    // Removed at the start and at the end, since the preferences outlive the test. A missing key
    // means that hover is not kept on.
    preferences.removeObject(MainWindowContentViewController::alwaysEnableTimelineHoverKey);
    EXPECT_TRUE(MainWindowContentViewController::timelineHoverEnabled(false));
    EXPECT_FALSE(MainWindowContentViewController::timelineHoverEnabled(true));
    preferences.set(true, MainWindowContentViewController::alwaysEnableTimelineHoverKey);
    EXPECT_TRUE(MainWindowContentViewController::timelineHoverEnabled(true));
    preferences.removeObject(MainWindowContentViewController::alwaysEnableTimelineHoverKey);
}

TEST(TimelineContentAreaTest, TheTimelineShowsTheDayAndIsSizedForItsRows)
{
    ContentFixture f;
    // One row for time entries and one for app activities. The first is there although the fixture
    // records no time entry.
    ASSERT_EQ(f.content.timelineDataSource().numberOfTimelines(), 2);
    EXPECT_FALSE(f.timeline()->isHidden());
    // 36 for the labels and margins, 34 for the time entries' row, 26 for the app activities'.
    EXPECT_EQ(f.content.recommendedTimelineDimension(), 36 + 34 + 26);
    EXPECT_EQ(f.timeline()->height(), 96);

    // Two days: the timeline leaves; back to one day: it returns.
    f.range.accept(DateRange(at(0), at(48)));
    f.settle();
    EXPECT_TRUE(f.timeline()->isHidden());
    EXPECT_EQ(f.content.timelineDataSource().numberOfTimelines(), 0);
    // Without rows the dimension does not shrink to the 36 for labels and margins; 80 takes the
    // place of the rows, which gives 116.
    EXPECT_EQ(f.content.recommendedTimelineDimension(), 36 + 80) << "no rows";
    f.range.accept(DateRange(at(0), at(24)));
    f.settle();
    EXPECT_FALSE(f.timeline()->isHidden());

    // Vertical: a column at the right of the layout, hidden until its rows are made.
    f.content.timelineOrientation().accept(TimelineOrientation::vertical);
    // Checked before settle() on purpose: the timeline has to be hidden during accept() itself,
    // not once the new rows arrive.
    EXPECT_TRUE(f.timeline()->isHidden()) << "rows for the old orientation are not shown";
    f.settle();
    EXPECT_FALSE(f.timeline()->isHidden());
    EXPECT_EQ(MainAppPreferences::sharedInstance().timelineOrientation(), MainAppPreferences::Orientation::vertical);
    EXPECT_EQ(f.timeline()->orientation(), TimelineOrientation::vertical);
    // The same recommended dimension is used as the width of a vertical timeline and as the height
    // of a horizontal one.
    EXPECT_EQ(f.timeline()->width(), int(f.content.recommendedTimelineDimension()));
    QWidget *slot = f.content.view()->findChild<QWidget *>(QStringLiteral("layoutSlot"));
    ASSERT_TRUE(slot);
    // Hidden widgets need not have their final geometry, so the view is shown before positions are
    // compared.
    f.content.view()->show();
    // QRect's right() is the last column inside the rectangle, so a timeline directly beside the
    // slot starts one pixel after it and passes.
    EXPECT_GE(f.timeline()->geometry().left(), slot->geometry().right());
    f.content.timelineOrientation().accept(TimelineOrientation::horizontal);
    f.settle();
    EXPECT_LE(f.timeline()->geometry().bottom(), slot->geometry().top());
}

TEST(TimelineContentAreaTest, ARangeSuggestsTheProjectMostOfItsRecordedTimeWentTo)
{
    ContentFixture f;
    struct Case {
        const char *name;
        DateRange range;
        bool suggestsReport;
    };
    // From 9:00 to 11:00 the report has 90 minutes and the news 30. From 9:30 to 10:00 just the
    // news fits, and it has no project. From 9:15 to 9:45 both records overlap the range but
    // neither lies inside it, so there is nothing to go by.
    const Case cases[] = {
        {"the morning: most of it is the report", DateRange(at(9), at(11)), true},
        {"only the news inside", DateRange(at(9, 30), at(10)), false},
        {"activities only partly inside do not count", DateRange(at(9, 15), at(9, 45)), false},
        {"the afternoon: nothing recorded", DateRange(at(13), at(14)), false},
    };
    for (const auto &c : cases) {
        const auto guess = MainWindowContentViewController::guessProjectForRange(c.range, f.content.timelineDataSource());
        EXPECT_EQ(guess.has_value(), c.suggestsReport) << c.name;
        // The member function has to agree with the static one, including when there is no
        // suggestion.
        EXPECT_EQ(f.content.guessProject(c.range, f.content.timelineDataSource()), guess) << c.name;
    }
}

TEST(TimelineContentAreaTest, AddingFromTheTimelineOpensTheEditorForTheSelectedStretch)
{
    ContentFixture f;
    f.timeline()->setSelectionRange(DateRange(at(9), at(11)));
    f.content.addTaskActivity(nullptr);
    // The editor's range is drawn on the timeline while it is open.
    EXPECT_EQ(f.timeline()->timelineContainer()->editorRange(), DateRange(at(9), at(11)));
    // The editor opens as a window of its own and would stay open into the next test. The window
    // that holds the content is left alone.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != f.content.view()->window())
            window->close();
}

TEST(TimelineContentAreaTest, ListedActivitiesGoBackToTheRulesAndBecomeTimeEntries)
{
    ContentFixture f;
    EXPECT_TRUE(f.content.hasFinishedLoadingActivitiesRelay().value());
    // Reads from the database on each call, so the result shows the stored state at that moment
    // and not what the lists display.
    const auto projectsOfReports = [&] {
        std::vector<std::optional<qint64>> projects;
        for (const auto &a : AppActivityWithStrings::fetch(*f.db, DateRange(at(0), at(24))))
            if (a.activity.windowTitle == QLatin1String("Report.odt"))
                projects.push_back(a.activity.projectID ? std::optional(a.activity.projectID->rawValue) : std::nullopt);
        return projects;
    };
    // Fatal, because front() needs at least one element.
    ASSERT_EQ(projectsOfReports().size(), 2u);
    EXPECT_TRUE(projectsOfReports().front().has_value()) << "given to the report by hand";

    // A rule that disagrees with the hand-made choice: re-applying hands both back to the rules.
    ASSERT_TRUE(f.db->mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator &m) {
        m.insertProject(std::nullopt, QStringLiteral("Writing"), std::nullopt, std::nullopt, QStringLiteral("#2020d0"), 0, false,
                        StoredPredicate(QJsonObject{{QStringLiteral("key"), QStringLiteral("windowTitle")},
                                                    {QStringLiteral("comparison"), QStringLiteral("contains")},
                                                    {QStringLiteral("value"), QStringLiteral("Report")}}),
                        {});
    }));
    // Lets the content area take in the new project and its rule before the rules are applied
    // again.
    f.settle();
    ASSERT_TRUE(f.content.reapplyRulesBehavior());
    f.content.reapplyRulesBehavior()->accept();
    f.settle();
    // Both stored projects are empty, not set to the new one. A match by rule is not written into
    // the activity; re-applying just removes the choice made by hand.
    EXPECT_EQ(projectsOfReports(), (std::vector<std::optional<qint64>>{std::nullopt, std::nullopt}));

    // All listed activities become entries once the sheet is confirmed.
    f.content.createTasksFromAllActivities();
    // The sheet and its button are found by object name, so renaming either in the dialog breaks
    // this test.
    auto *sheet = f.content.view()->findChild<QDialog *>(QStringLiteral("batchCreateSheet"));
    ASSERT_TRUE(sheet);
    auto *confirm = sheet->findChild<QPushButton *>(QStringLiteral("batchCreateConfirm"));
    ASSERT_TRUE(confirm);
    confirm->click();
    f.settle();
    const auto entries = TaskActivity::fetch(*f.db, DateRange(at(0), at(24)), false);
    ASSERT_FALSE(entries.empty());
    // Checks the span that the entries cover together, 9:00 to 11:00, and leaves open how many
    // entries the activities are merged into.
    EXPECT_EQ(entries.front().startDate, at(9));
    EXPECT_EQ(entries.back().endDate, std::optional(at(11)));

    // A new range has nothing loaded until its activities arrive.
    f.range.accept(DateRange(at(24), at(48)));
    // Read before settle(), so the flag must drop as soon as the range changes and not when the
    // new load ends.
    EXPECT_FALSE(f.content.hasFinishedLoadingActivitiesRelay().value());
    f.settle();
    EXPECT_FALSE(f.content.hasFinishedLoadingActivitiesRelay().value()) << "nothing recorded the next day";
}

TEST(TimelineContentAreaTest, ANewEntryIsOfferedTheRightRangeAndProject)
{
    ContentFixture f;
    f.content.view()->show();
    QWidget button;
    button.show();
    // Opens the popover and returns the editor inside it, or null when none opened. With adding
    // set to false another controller type is shown, which this lookup would not find.
    const auto present = [&](bool adding, QWidget *anchor) -> AddOrEditTaskActivityController * {
        f.content.presentAddOrStartTaskPopover(adding, anchor);
        QWidget *window = f.content.taskActivityEditorPopover();
        return window ? window->findChild<AddOrEditTaskActivityController *>() : nullptr;
    };
    // Closes leftover popovers before the next step, so that step can't find the previous editor.
    // The content view and the anchor button are top-level windows here too and have to stay open.
    const auto closeEditors = [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != f.content.view() && window != &button)
                window->close();
    };

    // A selection on the timeline: exactly that range, the project most of it went to, and
    // the editor hangs from the range on the timeline.
    f.timeline()->setSelectionRange(DateRange(at(9), at(11)));
    AddOrEditTaskActivityController *editor = present(true, &button);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->startDate(), at(9));
    EXPECT_EQ(editor->endDate(), std::optional(at(11)));
    // The report has 90 of the 120 selected minutes, so it is the suggestion.
    EXPECT_TRUE(editor->selectedProjectID().has_value());
    EXPECT_EQ(f.timeline()->selectionRange(), DateRange(at(9), at(11))) << "the selection stays";
    // The test itself never scrolls. Opening the editor for the selection has to leave this flag
    // set.
    EXPECT_TRUE(f.timeline()->userHasScrolledManually());
    closeEditors();

    // Nothing chosen on today: from now, still running; nothing recorded then, so no project.
    f.timeline()->setSelectionRange(std::nullopt);
    editor = present(true, &button);
    ASSERT_TRUE(editor);
    // The fake clock's time. It holds because settle() never advances the clock.
    EXPECT_EQ(editor->startDate(), at(15));
    EXPECT_FALSE(editor->selectedProjectID().has_value());
    closeEditors();

    // A past day: the empty range at its start.
    f.range.accept(DateRange(at(-24), at(0)));
    f.settle();
    editor = present(true, &button);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->startDate(), at(-24));
    // Start and end are the same moment, an entry of zero length that the user still has to fill
    // in.
    EXPECT_EQ(editor->endDate(), std::optional(at(-24)));
    closeEditors();

    // Without a timeline shown the editor hangs from the button.
    f.content.setLayout(nullptr);
    // Makes sure that the fallback is what gets tested, since a visible timeline would be used as
    // the anchor instead.
    ASSERT_TRUE(f.timeline()->isHidden());
    editor = present(true, &button);
    ASSERT_TRUE(editor);
    const QPoint below = button.mapToGlobal(QPoint(0, button.height()));
    // The popover should open at the button's lower edge. Up to 12 pixels of difference are
    // allowed in either direction, for margins and window placement.
    EXPECT_LE(std::abs(f.content.taskActivityEditorPopover()->geometry().top() - below.y()), 12)
        << f.content.taskActivityEditorPopover()->geometry().top() << " " << below.y();
    closeEditors();
}

TEST(TimelineContentAreaTest, ADeviceFilterThatKeepsNothingExplainsTheEmptyWindow)
{
    // Declared before the fixture, so it outlives the content area that is subscribed to it.
    Rx::BehaviorRelay<MainWindowContentViewController::DeviceFilter> devices(std::nullopt);
    ContentFixture f(devices.asObservable());
    // Starts with a value, so the first check fails when the subscription delivers nothing at all.
    std::optional<NoDataExplanation> explanation = NoDataExplanation(NoDataExplanation::unknown);
    auto subscription = f.content.noDataExplanation()->subscribe([&](const std::optional<NoDataExplanation> &e) { explanation = e; });
    f.settle();
    EXPECT_FALSE(explanation) << "the day has records";

    // Another computer, of which nothing was recorded.
    Device other;
    // A device with no other data is enough, because none of the recorded activities belongs to
    // it.
    other.uuid = QStringLiteral("another-computer");
    devices.accept(std::vector<Device>{other});
    f.settle();
    EXPECT_EQ(explanation, NoDataExplanation(NoDataExplanation::hasDeviceFilter));
    // An empty result counts as not finished loading, the same as for a day without records.
    EXPECT_FALSE(f.content.hasFinishedLoadingActivitiesRelay().value());

    devices.accept(std::nullopt);
    f.settle();
    EXPECT_FALSE(explanation);
    // The callback writes to a local variable that is destroyed before the fixture, so it must be
    // disconnected first.
    subscription.dispose();
}

TEST(TimelineContentAreaTest, ATimerSuggestsTheLatestEntrysProjectOnlyWhenAskedTo)
{
    ContentFixture f;
    f.content.view()->show();
    VantryLegacy::HelperPreferences &helper = VantryLegacy::HelperPreferences::sharedInstance();
    std::optional<Identifier<Project>> report;
    ASSERT_TRUE(f.db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
        // The fixture stores a single project, so the first one is the report.
        report = Project::fetchAll(*f.db).front().id;
        m.startTaskActivity(QStringLiteral("Earlier"), report, at(12));
        // The entry from 12:00 to 13:00 is the latest and carries the report. It is stopped so
        // that no timer is running when the popover opens.
        m.stopRunningTaskActivity(at(13));
    }));
    f.settle();
    struct Case {
        const char *name;
        bool suggestPrevious;
        std::optional<Identifier<Project>> expected;
    };
    // Both cases see the same entries and differ in the preference alone, so the suggestion can
    // come from nothing else.
    for (const Case &c : std::vector<Case>{{"preference on", true, report}, {"preference off", false, std::nullopt}}) {
        helper.setOngoingTaskActivityManagerSuggestPreviousProjectIDByDefault(c.suggestPrevious);
        // False asks for the form that starts a timer, which is a different controller from the
        // one for adding an entry.
        f.content.presentAddOrStartTaskPopover(false, nullptr);
        QWidget *window = f.content.taskActivityEditorPopover();
        ASSERT_TRUE(window) << c.name;
        auto *editor = window->findChild<StartTaskActivityController *>();
        ASSERT_TRUE(editor) << c.name;
        EXPECT_EQ(editor->selectedProjectID(), c.expected) << c.name;
        // Closed before the next round, which would otherwise find the editor made under the
        // previous preference.
        window->close();
    }
    // The preference is shared by the process, so it is switched off again for the tests that
    // follow.
    helper.setOngoingTaskActivityManagerSuggestPreviousProjectIDByDefault(false);
}

// The explanation follows what the lists show, not what the range holds: a search, a timeline
// selection over an empty stretch and the report's billing status filter each explain an empty
// window, and stop explaining as soon as something shows again.
TEST(TimelineContentAreaTest, WhatHidesEveryListedActivityIsExplained)
{
    ContentFixture f;
    // Both variables start with something that the first case does not expect, a value here and
    // none below, so a subscription that never delivers is noticed.
    std::optional<NoDataExplanation> explanation = NoDataExplanation(NoDataExplanation::unknown);
    std::optional<double> listed;
    auto subscription = f.content.noDataExplanation()->subscribe([&](const std::optional<NoDataExplanation> &e) { explanation = e; });
    auto total = f.content.listedTotalDuration()->subscribe([&](double seconds) { listed = seconds; });
    using Billing = MainWindowContentViewController::BillingStatusFilter;
    struct Case {
        const char *name;
        std::optional<QString> search;
        std::optional<DateRange> selection;
        Billing billing;
        std::optional<NoDataExplanation> expected;
        double listedSeconds;
    };
    // The listed seconds follow the search and the selection but not the billing filter, which
    // leaves them at 7200 even when it hides everything in the report. A selection from 9:15 to
    // 9:45 cuts the records at its edges: 15 minutes of the report and 15 of the news make 1800.
    // When several filters apply, the selection is named first, then the search, then the billing
    // status. A billing total that is not known yet explains nothing.
    const Case cases[] = {
        {"nothing hidden", std::nullopt, std::nullopt, {}, std::nullopt, 2 * 3600},
        {"a search that matches nothing", QStringLiteral("no such window"), std::nullopt, {}, NoDataExplanation::hasSearchQuery, 0},
        {"a search that matches", QStringLiteral("News"), std::nullopt, {}, std::nullopt, 1800},
        {"a selection over an empty stretch", std::nullopt, DateRange(at(13), at(14)), {}, NoDataExplanation::hasSelectedTimeRange, 0},
        {"the selection comes before the search",
         QStringLiteral("no such window"),
         DateRange(at(13), at(14)),
         {},
         NoDataExplanation::hasSelectedTimeRange,
         0},
        {"a selection over part of a record", std::nullopt, DateRange(at(9, 15), at(9, 45)), {}, std::nullopt, 1800},
        {"a billing status filter that keeps nothing", std::nullopt, std::nullopt, Billing{true, 0.0},
         NoDataExplanation::hasBillingStatusFilter, 2 * 3600},
        {"a billing status filter that keeps something", std::nullopt, std::nullopt, Billing{true, 600.0}, std::nullopt, 2 * 3600},
        {"the report not counted yet", std::nullopt, std::nullopt, Billing{true, std::nullopt}, std::nullopt, 2 * 3600},
        {"the search comes before the billing status filter", QStringLiteral("no such window"), std::nullopt, Billing{true, 0.0},
         NoDataExplanation::hasSearchQuery, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All three filters are set in each round, also to their empty values, so no case inherits
        // one from the case before.
        f.content.searchQuery().accept(c.search);
        f.timeline()->setSelectionRange(c.selection);
        f.content.billingStatusFilter().accept(c.billing);
        f.settle();
        EXPECT_EQ(explanation, c.expected);
        // Compared exactly, which works because the durations are whole seconds and a double holds
        // them without rounding.
        EXPECT_EQ(listed, c.listedSeconds);
    }
    // Both callbacks write to locals that are destroyed before the fixture, so they are
    // disconnected while those still exist.
    total.dispose();
    subscription.dispose();
}
