// The Reports layout: its two modes and what switches with them, export-button enabling, the
// totals, the no-data sections, the billing-status filter, and export and printing with their
// events, file names and errors.
#include "Vantry/ActivityLists/HierarchicalActivityListController.h"
#include "Vantry/ActivityLists/MultiColumnActivityListController.h"
#include "Vantry/MainWindow/ReportCoordinator.h"
#include "Vantry/MainWindow/ReportsLayout.h"

#include "Frameworks/VantryDatabase/Store/ErrorLogger.h"
#include "Frameworks/VantryDatabase/Store/ErrorPresenter.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSettingsController.h"

#include "ReportsTestFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using VantryLegacy::MainAppPreferences;
using VantryLegacy::ReportMode;
using VantryUI::ExportSettings;
using VantryUI::FlatActivityHolder;

namespace {

// Name under which a change of the stored report mode is recorded. Tests count it to tell a
// deliberate switch, which sends it once, from a layout that merely starts up, which must not send
// it.
const QString modeSetEvent = QStringLiteral("MainAppPreferences.lastReportMode.set");

// Stands in for the error dialog: it keeps each message's text in order, so a test can require
// that nothing was reported, or exactly one error.
struct CollectingPresenter : VantryDatabase::ErrorPresenter {
    QStringList messages;
    void present(const VantryDatabase::DatabaseError &error, const QString &, int) override { messages << error.message(); }
};

// Member order matters here, because C++ destroys members in reverse. The bag goes first and ends
// the subscriptions that write into the fields above it; the layout goes next, while the window,
// header, relays, list and database it was given are still alive.
class ReportsLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Preferences are a shared instance that outlives a test, so a mode stored by one test
        // would otherwise decide the starting mode of the next.
        resetWindowSettings(MainAppPreferences::sharedInstance());
        VantryDatabase::ErrorLogger::sharedInstance().setPresenter(&presenter);
    }
    // The chooser and the print runner are static, and the tests' lambdas capture locals by
    // reference. They must be dropped here, since those locals are gone once the test body has
    // returned. The presenter is a member of this fixture, so the shared logger must let go of its
    // address too.
    void TearDown() override
    {
        ReportsLayout::setSaveLocationChooserForTesting({});
        ReportsLayout::setPrintDialogRunnerForTesting({});
        VantryDatabase::ErrorLogger::sharedInstance().setPresenter(nullptr);
    }

    // The layout set up as the window does, its settings column in a window of its own.
    void setUpLayout()
    {
        // setUp takes the list by reference, so the fixture owns it for as long as the layout
        // lives. A second call replaces the list before the layout, which is why a test that sets
        // up again must reset the layout first.
        list = data.activityList();
        layout = std::make_unique<ReportsLayout>();
        // The date range, picked range and tasks are streams of one fixed value. The threshold,
        // selected projects and no-data sections are relays, so a test can change them after
        // set-up with accept().
        layout->setUp(*data.db, Rx::Observable<VantryDatabase::DateRange>::just(data.range),
                      Rx::Observable<DateRangePicker::PickedDateRange>::just(
                          DateRangePicker::PickedDateRange::absolute(QDate(2026, 3, 2), QDate(2026, 3, 2))),
                      *list, Rx::Observable<VantryUI::TaskActivityList>::just(data.tasks), threshold.asObservable(),
                      selectedProjects.asObservable(), header, noData.asObservable(), data.queue);
        window.resize(300, 800);
        // Changing a widget's parent hides it, so the view needs its own show() below. The window
        // must be shown as well: isVisible() is true only when all ancestors are visible, and the
        // mode tests depend on it.
        layout->settingsViewController()->view()->setParent(&window);
        window.show();
        layout->settingsViewController()->view()->show();
        // Activation comes before the subscriptions, so the first recorded values are those of a
        // current layout. Tests read them straight after set-up without running the event loop, so
        // each stream has to deliver its present value on subscription.
        layout->didBecomeActive();
        layout->sections().subscribe([this](const auto &value) { sections = value; }).disposed(bag);
        layout->totalVisibleDurationObservable().subscribe([this](const auto &value) { total = value; }).disposed(bag);
        layout->hasActiveBillingStatusFilter().subscribe([this](bool value) { billingFilter = value; }).disposed(bag);
    }

    // The Easy list arrives asynchronously. Tests that need rows, a total or an enabled export
    // button wait for it first, inside ASSERT_TRUE, so that a timeout ends the test instead of
    // failing later for an unrelated reason.
    bool waitForEasyList()
    {
        return VantryTest::waitFor([&] { return layout->reportCoordinator().activityHolder()->activityListValue().has_value(); });
    }

    // Starts from the settings the controls hold now and changes the type alone, so the other
    // options keep their defaults. The CSV test relies on this when it expects groupInExport to be
    // true.
    void chooseExportType(ExportSettings::ExportType type)
    {
        auto settings = layout->exportSettingsController().exportSettingsBuilder().exportSettings();
        settings.exportType = type;
        layout->exportSettingsController().setExportSettings(settings);
    }

    // Clicking it runs the whole export or print before click() returns, provided the chooser or
    // print runner answers at once, as the ones set in these tests do. That is why results are
    // checked on the very next line.
    QPushButton *exportButton() const { return layout->exportSettingsController().exportButton(); }

    RecordedEvents events;
    CollectingPresenter presenter;
    ReportsDatabase data;
    QTemporaryDir output;
    std::unique_ptr<VantryUI::ActivityListViewModel> list;
    // Empty means there is data to show; any section put in here takes the report's place.
    Rx::BehaviorRelay<std::vector<DashboardSection>> noData{{}};
    // With nothing selected, exports and print jobs are titled "All Activities".
    Rx::BehaviorRelay<std::vector<VantryUI::GroupingListElement>> selectedProjects{{}};
    // Zero hides no row, so both reports start with every entry.
    Rx::BehaviorRelay<std::chrono::milliseconds> threshold{std::chrono::milliseconds(0)};
    std::shared_ptr<QWidget> header = std::make_shared<QWidget>();
    QWidget window;
    std::unique_ptr<ReportsLayout> layout;
    std::vector<DashboardSection> sections;
    TotalVisibleDuration total;
    // Empty until the stream delivers something, so an expectation of false also proves that a
    // value arrived.
    std::optional<bool> billingFilter;
    Rx::DisposeBag bag;
};

TEST(ReportsLayoutRules, SelectorIndexesAndSegmentTitles)
{
    resetWindowSettings(MainAppPreferences::sharedInstance());
    // Legacy is stored on purpose: index 0 means new_, so a fallback to the first segment could
    // not pass for a fallback to the stored mode in the checks for -1 and 5.
    MainAppPreferences::sharedInstance().setLastReportMode(ReportMode::legacy);
    EXPECT_EQ(ReportsLayout::modeForSelectorIndex(0), ReportMode::new_);
    EXPECT_EQ(ReportsLayout::modeForSelectorIndex(1), ReportMode::legacy);
    EXPECT_EQ(ReportsLayout::modeForSelectorIndex(-1), ReportMode::legacy) << "no segment: the stored mode";
    EXPECT_EQ(ReportsLayout::modeForSelectorIndex(5), ReportMode::legacy);
    EXPECT_EQ(ReportsLayout::segmentTitle(ReportMode::new_), QStringLiteral("Easy"));
    EXPECT_EQ(ReportsLayout::segmentTitle(ReportMode::legacy), QStringLiteral("Advanced"));
}

TEST(ReportsLayoutRules, ExportIsEnabledForAReportWithRows)
{
    using Node = VantryUI::ActivityListHierarchyNode;
    // Builds a tree whose root has the given number of children and no duration anywhere. With
    // count 1 the total is 0.0 and export is still enabled, which shows that having rows decides,
    // not having time.
    const auto withChildren = [](int count) {
        auto root = std::make_shared<Node>(VantryUI::DetailedGroupSpecifierChain());
        std::vector<Node::Pointer> children;
        for (int i = 0; i < count; ++i)
            children.push_back(std::make_shared<Node>(VantryUI::DetailedGroupSpecifierChain()));
        root->setContent(children, {}, 0, 0, 0, 0);
        VantryUI::ActivityTree tree;
        tree.root = root;
        return std::optional(tree);
    };
    // The total is optional because a missing tree and an empty one differ: without a tree there
    // is no duration at all, while a root without children gives 0.0. Export is off in both cases.
    struct TreeCase {
        const char *name;
        std::optional<VantryUI::ActivityTree> tree;
        bool enabled;
        std::optional<double> total;
    };
    for (const TreeCase &c :
         {TreeCase{"NoTree", std::nullopt, false, std::nullopt}, TreeCase{"NoRoot", VantryUI::ActivityTree{}, false, std::nullopt},
          TreeCase{"RootWithoutChildren", withChildren(0), false, 0.0}, TreeCase{"RootWithAChild", withChildren(1), true, 0.0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportsLayout::exportEnabled(c.tree), c.enabled);
        // Only the tree without a root is skipped. When there is no tree the first half of the
        // condition is false, so its missing total is still compared.
        if (c.tree && !c.tree->root)
            continue;
        EXPECT_EQ(ReportsLayout::totalOfTree(c.tree, VantryUI::ReportSettings()).duration, c.total);
    }

    FlatActivityHolder::ActivityList empty;
    // The empty optional is given its type because exportEnabled accepts trees as well as lists,
    // and a bare std::nullopt would not say which is meant.
    EXPECT_FALSE(ReportsLayout::exportEnabled(std::optional<FlatActivityHolder::ActivityList>()));
    EXPECT_FALSE(ReportsLayout::exportEnabled(std::optional(empty)));
    // No list yet: 0, not nothing, and no kinds of record.
    EXPECT_EQ(ReportsLayout::totalOfList(std::nullopt), (TotalVisibleDuration{0.0, {}}));
}

TEST(ReportsLayoutRules, AdvancedTotalsCountTheIncludedKinds)
{
    // Only app activities are switched on here; task activities are included by default, hence two
    // kinds in the result. The kinds come from the settings alone, so they are known even though
    // no tree is passed.
    VantryUI::ReportSettings both;
    both.includesAppActivities = true;
    EXPECT_EQ(ReportsLayout::totalOfTree(std::nullopt, both).includedActivityTypes,
              (std::set<VantryUI::ActivityType>{VantryUI::ActivityType::AppActivity, VantryUI::ActivityType::TaskActivity}));
    VantryUI::ReportSettings apps;
    // Task activities have to be switched off explicitly to leave a report of app activities only.
    apps.includesTaskActivities = false;
    apps.includesAppActivities = true;
    EXPECT_EQ(ReportsLayout::totalOfTree(std::nullopt, apps).includedActivityTypes,
              (std::set<VantryUI::ActivityType>{VantryUI::ActivityType::AppActivity}));
}

TEST_F(ReportsLayoutTest, FirstLaunchShowsTheEasyReport)
{
    setUpLayout();
    EXPECT_EQ(layout->reportModeSelector()->count(), 2);
    EXPECT_EQ(layout->reportModeSelector()->tabText(0), QStringLiteral("Easy"));
    EXPECT_EQ(layout->reportModeSelector()->currentIndex(), 0);
    EXPECT_EQ(layout->screenName(), QStringLiteral("ReportsLayout.new"));
    // The two settings panels exclude each other: the column settings belong to Easy, the report
    // settings to Advanced. The grouping and short-entries switches below also appear for Advanced
    // only.
    EXPECT_TRUE(layout->reportCoordinator().reportColumnSettingsController().isVisible());
    EXPECT_FALSE(layout->reportSettingsController().isVisible());
    EXPECT_FALSE(layout->exportSettingsController().shouldGroupSwitch()->isVisible());
    EXPECT_FALSE(layout->exportSettingsController().includeShortEntriesSwitch()->isVisible());
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0].items.size(), 1u);
    EXPECT_EQ(sections[0].header, header) << "under the window's header";
    // Compares controller addresses, so it proves that the section shows this coordinator's own
    // list and not merely a list of the same kind.
    EXPECT_EQ(sections[0].items[0].kind.controller(), layout->reportCoordinator().activityListController().get());
    EXPECT_TRUE(sections[0].items[0].isFullWidth);
    // Showing the initial mode is not a choice by the user and must not be recorded as one.
    EXPECT_EQ(events.count(modeSetEvent), 0);
    // Before the list: 0 with no kinds, export off; then the list's total, export on.
    ASSERT_TRUE(waitForEasyList());
    // The entries add up to 6900 seconds, or 1 hour 55 minutes. The shortest, 600 seconds, is
    // counted because the threshold is zero.
    EXPECT_EQ(total.duration, 3600.0 + 1800 + 900 + 600);
    EXPECT_EQ(total.includedActivityTypes, (std::set<VantryUI::ActivityType>{VantryUI::ActivityType::TaskActivity}));
    EXPECT_TRUE(exportButton()->isEnabled());
}

TEST_F(ReportsLayoutTest, StoredModesOutsideTheOfferedOnesReadAsEasy)
{
    // The selector offers 0 for Easy and 1 for Advanced, so these values lie just above, well
    // above and below the valid range.
    for (qint64 stored : {2, 7, -1}) {
        SCOPED_TRACE(stored);
        // Writes the raw number under the preference key, since setLastReportMode takes a
        // ReportMode and these values match no offered mode.
        MainAppPreferences::sharedInstance().set(stored, QStringLiteral("ReportsLayout_lastReportMode"));
        // Cleared after the write, so the count below covers only what the layout does while it
        // sets itself up.
        events.clear();
        setUpLayout();
        EXPECT_EQ(layout->reportModeSelector()->currentIndex(), 0);
        // The preference reads as Easy too, so the selector and the stored mode agree, and
        // correcting it sends no event.
        EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(QStringLiteral("ReportsLayout_lastReportMode")), 0);
        EXPECT_EQ(events.count(modeSetEvent), 0);
        // Subscriptions end before their layout is destroyed, and the layout goes before the next
        // round replaces the list it was given.
        bag = Rx::DisposeBag();
        layout.reset();
    }
}

TEST_F(ReportsLayoutTest, SwitchingToAdvancedSwitchesEverythingWithIt)
{
    setUpLayout();
    ASSERT_TRUE(waitForEasyList());
    // Changing the tab is all a user does; the mode, event, preference, panels and section below
    // must follow from it within this call.
    layout->reportModeSelector()->setCurrentIndex(1);
    EXPECT_EQ(layout->reportMode().value(), ReportMode::legacy);
    EXPECT_EQ(layout->screenName(), QStringLiteral("ReportsLayout.legacy"));
    ASSERT_EQ(events.count(modeSetEvent), 1);
    // Looked up by name because other events may have been recorded before it.
    EXPECT_EQ(events.events[events.names().indexOf(modeSetEvent)].attributes.value(QStringLiteral("reportMode")), QStringLiteral("legacy"));
    EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(QStringLiteral("ReportsLayout_lastReportMode")), 1);
    EXPECT_FALSE(layout->reportCoordinator().reportColumnSettingsController().isVisible());
    EXPECT_TRUE(layout->reportSettingsController().isVisible());
    EXPECT_TRUE(layout->exportSettingsController().shouldGroupSwitch()->isVisible());
    EXPECT_TRUE(layout->exportSettingsController().includeShortEntriesSwitch()->isVisible());
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].items[0].kind.controller(), layout->reportContentsController().get());
    // The Advanced report is prepared now, and only now.
    ASSERT_TRUE(VantryTest::waitFor([&] { return layout->hierarchicalHolder()->tree().value().has_value(); }));
    // The button follows the report being shown: it is enabled now because the Advanced tree has
    // rows, whatever the Easy list holds.
    EXPECT_TRUE(exportButton()->isEnabled());
    // Same sum as in the Easy report: switching modes regroups the same entries and, with no
    // threshold, loses none.
    EXPECT_EQ(total.duration, 3600.0 + 1800 + 900 + 600);
}

// The Advanced report leaves out every row shorter than the window's threshold, and brings
// them back when it is lowered.
TEST_F(ReportsLayoutTest, TheAdvancedReportHidesRowsShorterThanTheThreshold)
{
    setUpLayout();
    layout->reportModeSelector()->setCurrentIndex(1);
    // Reads the tree afresh on each poll, because a change of threshold leads to a new tree some
    // time later.
    const auto shortestRow = [&] { return shortestRowMs(layout->hierarchicalHolder()->tree().value()); };
    ASSERT_TRUE(VantryTest::waitFor([&] { return shortestRow() == 10 * 60 * 1000; })) << "the ten-minute entry, with no threshold";
    threshold.accept(std::chrono::minutes(20));
    // A missing tree counts as 0 and keeps the wait going. At 20 minutes, or 1,200,000 ms, the 600
    // and 900 second entries drop out, and the shortest row left is 1800 seconds.
    EXPECT_TRUE(VantryTest::waitFor([&] { return shortestRow().value_or(0) >= 20 * 60 * 1000; }));
    // Lowering the threshold has to bring back the 600,000 ms row, so hidden rows may not be lost
    // for good.
    threshold.accept(std::chrono::milliseconds(0));
    EXPECT_TRUE(VantryTest::waitFor([&] { return shortestRow() == 10 * 60 * 1000; }));
}

TEST_F(ReportsLayoutTest, TheModeSelectorWorksFromTheKeyboardAndAssistiveTechnology)
{
    setUpLayout();
    QTabBar *selector = layout->reportModeSelector();
    // The right arrow moves a tab bar from its current tab to the next, here from Easy at 0 to
    // Advanced at 1.
    QTest::keyClick(selector, Qt::Key_Right);
    EXPECT_EQ(layout->reportMode().value(), ReportMode::legacy);
    EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(QStringLiteral("ReportsLayout_lastReportMode")), 1);
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(selector);
    // Accessible child 0 is the first tab, Easy. The query can return null, so the bar, the tab
    // and its action interface are each checked before use.
    QAccessibleInterface *easy = bar ? bar->child(0) : nullptr;
    ASSERT_TRUE(easy && easy->actionInterface());
    // Remembered so that the selector can be put back as it was before the press action is tried.
    const bool visible = selector->isVisible();
    selector->hide();
    EXPECT_TRUE(easy->rect().isEmpty()) << "a selector out of sight takes no place on the screen";
    selector->setVisible(visible);
    easy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(layout->reportMode().value(), ReportMode::new_);
    EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(QStringLiteral("ReportsLayout_lastReportMode")), 0);
    // One event for the key and one for the press: each way of switching is recorded once, like a
    // click.
    EXPECT_EQ(events.count(modeSetEvent), 2);
}

TEST_F(ReportsLayoutTest, TheAdvancedReportIsNotPreparedWhileHidden)
{
    setUpLayout();
    // The layout stops being current before the switch, so Advanced is selected while nobody can
    // see it.
    layout->didBecomeInactive();
    layout->reportModeSelector()->setCurrentIndex(1);
    // There is no signal for work that does not happen, so the event loop is turned 50 times to
    // give an unwanted tree the chance to arrive.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(layout->hierarchicalHolder()->tree().value().has_value()) << "another layout is current";
    // The order matters: returning to Easy before activation means the layout is never current and
    // Advanced at the same time, which is the one combination that prepares the tree.
    layout->reportModeSelector()->setCurrentIndex(0);
    layout->didBecomeActive();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(layout->hierarchicalHolder()->tree().value().has_value()) << "the Easy report is shown";
}

TEST_F(ReportsLayoutTest, NoDataSectionsReplaceTheReportWhileTheyLast)
{
    setUpLayout();
    DashboardSection explanation;
    // Two sections in, two sections out: the report is replaced, not kept as a third section
    // beside them.
    noData.accept({explanation, explanation});
    EXPECT_EQ(sections.size(), 2u);
    // An empty list is the signal that data is back, and the section must again hold the same Easy
    // controller.
    noData.accept({});
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].items[0].kind.controller(), layout->reportCoordinator().activityListController().get());
}

TEST_F(ReportsLayoutTest, TheBillingStatusFilterCountsOnlyWhileTheLayoutIsCurrent)
{
    setUpLayout();
    EXPECT_EQ(billingFilter, false);
    // Changes a copy of the current settings and hands it back whole, so the filter is the only
    // difference.
    auto settings = layout->reportCoordinator().reportColumnSettingsController().reportColumnGroupingSettings().value();
    settings.billingStatusFilter = QSet<QString>{QStringLiteral("billable")};
    layout->reportCoordinator().reportColumnSettingsController().setSettings(settings);
    EXPECT_EQ(billingFilter, true);
    // The filter itself stays set; only its effect is withheld while another layout is current,
    // which is why activating again turns it back to true without setting it anew.
    layout->didBecomeInactive();
    EXPECT_EQ(billingFilter, false);
    layout->didBecomeActive();
    EXPECT_EQ(billingFilter, true);
    // The Advanced settings have no such filter.
    layout->reportModeSelector()->setCurrentIndex(1);
    // The Easy settings still hold "billable", but they do not count while the Advanced report is
    // shown.
    EXPECT_EQ(billingFilter, false);
}

TEST_F(ReportsLayoutTest, ExportingACsvSendsItsEventsProposesTheTitleAndWritesTheRows)
{
    setUpLayout();
    ASSERT_TRUE(waitForEasyList());
    chooseExportType(ExportSettings::ExportType::csv);
    QString proposed;
    const QString path = output.filePath(QStringLiteral("report.csv"));
    // Plays the save dialog: notes the proposed name and answers at once with a path in the
    // temporary folder, so the file is complete when click() returns.
    ReportsLayout::setSaveLocationChooserForTesting([&](QWidget *, const QString &name, std::function<void(std::optional<QString>)> done) {
        proposed = name;
        done(path);
    });
    // Cleared just before the click, because the list below is compared whole and in order and may
    // hold nothing from set-up or from choosing the type.
    events.clear();
    exportButton()->click();
    // The button press comes first, then the export settings, then the report settings. Both kinds
    // of settings are sent twice, once under a general name and once under a name with the export
    // type in it.
    EXPECT_EQ(events.names(), (QStringList{QStringLiteral("ReportsLayout.exportButtonPressed"),
                                           QStringLiteral("ReportsLayout.MultiColumnExport.ExportSettings"),
                                           QStringLiteral("ReportsLayout.MultiColumnExport.csv.ExportSettings"),
                                           QStringLiteral("ReportsLayout.MultiColumnExport.ReportSettings"),
                                           QStringLiteral("ReportsLayout.MultiColumnExport.csv.ReportSettings")}));
    EXPECT_EQ(events.events[0].attributes.value(QStringLiteral("reportMode")), QStringLiteral("new"));
    EXPECT_EQ(events.events[1].attributes.value(QStringLiteral("exportType")), QStringLiteral("csv"));
    EXPECT_EQ(events.events[1].attributes.value(QStringLiteral("groupInExport")), QStringLiteral("true"));
    // The title for an empty selection plus the extension of the chosen type.
    EXPECT_EQ(proposed, QStringLiteral("All Activities.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(csv.contains(QStringLiteral("Design"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Client Work"))) << csv.toStdString();
    EXPECT_TRUE(presenter.messages.isEmpty());
}

TEST_F(ReportsLayoutTest, TheProposedNameComesFromTheSelectionAndIsAFileName)
{
    setUpLayout();
    ASSERT_TRUE(waitForEasyList());
    chooseExportType(ExportSettings::ExportType::json);
    QStringList proposed;
    ReportsLayout::setSaveLocationChooserForTesting([&](QWidget *, const QString &name, std::function<void(std::optional<QString>)> done) {
        proposed << name;
        // An empty answer cancels the export, so only the proposed names are collected and no file
        // is written.
        done(std::nullopt);
    });
    // The name is worked out at the click, so each selection made here applies to the click that
    // follows it.
    selectedProjects.accept({VantryUI::GroupingListElement::synthetic(QStringLiteral("a"), QStringLiteral("Client Work"))});
    exportButton()->click();
    // A title with a path separator must not name a file elsewhere.
    selectedProjects.accept({VantryUI::GroupingListElement::synthetic(QStringLiteral("b"), QStringLiteral("../Clients/Acme"))});
    exportButton()->click();
    ASSERT_EQ(proposed.size(), 2);
    EXPECT_EQ(proposed[0], QStringLiteral("Client Work.json"));
    // These checks fix what the name must satisfy rather than its exact spelling: no separator,
    // the last part and extension kept, and no leading dot, which would remain from the ".." and
    // make the file hidden on Unix-like systems.
    EXPECT_FALSE(proposed[1].contains(u'/')) << proposed[1].toStdString();
    EXPECT_TRUE(proposed[1].endsWith(QStringLiteral("Acme.json"))) << proposed[1].toStdString();
    EXPECT_FALSE(proposed[1].startsWith(u'.')) << proposed[1].toStdString();
}

TEST_F(ReportsLayoutTest, TheAdvancedReportIsWrittenWithItsSettingsEvents)
{
    setUpLayout();
    layout->reportModeSelector()->setCurrentIndex(1);
    // Waits for the button itself, since clicking a disabled QPushButton does nothing and the
    // export would silently not start.
    ASSERT_TRUE(VantryTest::waitFor([&] { return exportButton()->isEnabled(); }));
    chooseExportType(ExportSettings::ExportType::csv);
    const QString path = output.filePath(QStringLiteral("advanced.csv"));
    ReportsLayout::setSaveLocationChooserForTesting(
        [&](QWidget *, const QString &, std::function<void(std::optional<QString>)> done) { done(path); });
    events.clear();
    exportButton()->click();
    // Same order as for the Easy report, but under "Export" instead of "MultiColumnExport", so the
    // two reports stay apart in the recorded events.
    EXPECT_EQ(events.names(),
              (QStringList{QStringLiteral("ReportsLayout.exportButtonPressed"), QStringLiteral("ReportsLayout.Export.ExportSettings"),
                           QStringLiteral("ReportsLayout.Export.csv.ExportSettings"), QStringLiteral("ReportsLayout.Export.ReportSettings"),
                           QStringLiteral("ReportsLayout.Export.csv.ReportSettings")}));
    EXPECT_EQ(events.events[0].attributes.value(QStringLiteral("reportMode")), QStringLiteral("legacy"));
    // Index 3 is the general report settings event. A report without a title of its own sends the
    // text "(nil)" rather than leaving the attribute out.
    EXPECT_EQ(events.events[3].attributes.value(QStringLiteral("title")), QStringLiteral("(nil)"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(csv.contains(QStringLiteral("Client Work"))) << csv.toStdString();
    EXPECT_TRUE(presenter.messages.isEmpty());
}

TEST_F(ReportsLayoutTest, CancellingWritesNothingAndAFailedWriteIsShown)
{
    setUpLayout();
    ASSERT_TRUE(waitForEasyList());
    chooseExportType(ExportSettings::ExportType::xlsx);
    // Captured by reference, so one chooser serves both halves: empty for the cancelled export,
    // then a path for the failing one.
    std::optional<QString> answer;
    ReportsLayout::setSaveLocationChooserForTesting(
        [&](QWidget *, const QString &, std::function<void(std::optional<QString>)> done) { done(answer); });
    exportButton()->click();
    // Looks at the whole folder, so a stray or partial file under any name would be noticed.
    EXPECT_TRUE(QDir(output.path()).isEmpty());
    EXPECT_TRUE(presenter.messages.isEmpty());

    // The parent folders do not exist, so the file cannot be created there.
    answer = output.filePath(QStringLiteral("no/such/folder/report.xlsx"));
    exportButton()->click();
    // One message for the one failed write; the cancelled export must have added none.
    EXPECT_EQ(presenter.messages.size(), 1);
}

TEST_F(ReportsLayoutTest, PrintingRendersThePagesAndForgetsTheTitleAfterwards)
{
    setUpLayout();
    layout->reportModeSelector()->setCurrentIndex(1);
    ASSERT_TRUE(VantryTest::waitFor([&] { return layout->hierarchicalHolder()->tree().value().has_value(); }));
    chooseExportType(ExportSettings::ExportType::print);
    const QString pdf = output.filePath(QStringLiteral("advanced.pdf"));
    QString jobTitle;
    std::optional<QString> storedTitleWhilePrinting;
    // Plays the print dialog. It reads both titles while the job is under way, then sends the
    // output to a PDF file so that no printer is needed, and done(true) lets the pages be
    // rendered.
    ReportsLayout::setPrintDialogRunnerForTesting([&](QWidget *, QPrinter &printer, std::function<void(bool)> done) {
        jobTitle = printer.docName();
        storedTitleWhilePrinting = layout->reportTitleForPrinting();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        done(true);
    });
    exportButton()->click();
    EXPECT_EQ(jobTitle, QStringLiteral("All Activities"));
    EXPECT_EQ(storedTitleWhilePrinting, QStringLiteral("All Activities"));
    EXPECT_FALSE(layout->reportTitleForPrinting().has_value()) << "a later print must not take this title";
    // The printing state must end with the job, after an accepted dialog as well as after a
    // cancelled one further down.
    EXPECT_FALSE(layout->isPrinting());
    // A missing file also has size 0, so this shows both that the file exists and that something
    // was written to it.
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // An Easy print titles itself; a cancelled print writes nothing.
    layout->reportModeSelector()->setCurrentIndex(0);
    ASSERT_TRUE(waitForEasyList());
    const QString cancelled = output.filePath(QStringLiteral("cancelled.pdf"));
    ReportsLayout::setPrintDialogRunnerForTesting([&](QWidget *, QPrinter &printer, std::function<void(bool)> done) {
        jobTitle = printer.docName();
        // The output file is named although the job is refused, so its absence afterwards shows
        // that nothing was rendered.
        printer.setOutputFileName(cancelled);
        done(false);
    });
    exportButton()->click();
    EXPECT_EQ(jobTitle, QStringLiteral("All Activities"));
    EXPECT_FALSE(QFileInfo::exists(cancelled));
    EXPECT_FALSE(layout->isPrinting());
}

TEST(ReportsLayoutRules, AdvancedSettingsAttributes)
{
    VantryUI::ReportSettings settings;
    settings.groupings = {VantryUI::ReportSettings::Grouping::project, VantryUI::ReportSettings::Grouping::hour};
    // The 3 is the shift to fall back on. These settings have none, so hourShift is the text
    // "(nil)" while effectiveHourShift is the number 3.
    const QVariantMap taskOnly = ReportsLayout::reportSettingsAttributes(settings, 3);
    EXPECT_EQ(taskOnly.value(QStringLiteral("title")), QStringLiteral("(nil)"));
    EXPECT_EQ(taskOnly.value(QStringLiteral("hourShift")), QStringLiteral("(nil)"));
    EXPECT_EQ(taskOnly.value(QStringLiteral("effectiveHourShift")), 3);
    EXPECT_EQ(taskOnly.value(QStringLiteral("willDoubleCountAppActivitiesThatArePartOfATaskActivity")), QStringLiteral("false"));
    // Property attributes are sent only for the kinds of activity the report includes, and by
    // default that is task activities alone.
    EXPECT_TRUE(taskOnly.contains(QStringLiteral("taskActivityProperties_title")));
    EXPECT_FALSE(taskOnly.contains(QStringLiteral("appActivityProperties")));

    settings.includesTaskActivities = false;
    settings.includesAppActivities = true;
    // A shift in the settings wins over the fallback: 4 is in effect although 3 is passed again.
    // hourShift carries it as text, effectiveHourShift as a number.
    settings.hourShift = 4;
    settings.reportTitle = QStringLiteral("Weekly");
    const QVariantMap appOnly = ReportsLayout::reportSettingsAttributes(settings, 3);
    EXPECT_EQ(appOnly.value(QStringLiteral("title")), QStringLiteral("Weekly"));
    EXPECT_EQ(appOnly.value(QStringLiteral("hourShift")), QStringLiteral("4"));
    EXPECT_EQ(appOnly.value(QStringLiteral("effectiveHourShift")), 4);
    // Goes through all keys, not a chosen few, so that any task property attribute left over in a
    // report of app activities is caught and named.
    for (const QString &key : appOnly.keys())
        EXPECT_FALSE(key.startsWith(QStringLiteral("taskActivityProperties")) || key == QStringLiteral("alsoGroupByTaskActivityTitle"))
            << key.toStdString();
    EXPECT_TRUE(appOnly.contains(QStringLiteral("appActivityProperties_windowTitle")));
}

} // namespace
