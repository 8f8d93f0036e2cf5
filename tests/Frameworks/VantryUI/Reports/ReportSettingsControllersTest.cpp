/*
 * Drives three settings controllers through their real widgets and checks what comes out on the
 * other side: built settings, delegate calls, Qt signals and observable values. The two recording
 * delegates keep what they are handed, so a test can count the calls as well as inspect the last
 * one. Observers are attached before the widgets change, since the expected counts depend on
 * seeing each change.
 */
#include "Frameworks/VantryUI/Reports/ExportSettingsController.h"
#include "Frameworks/VantryUI/Reports/ExportSettingsControllerDelegate.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSettingsController.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSettingsControllerDelegate.h"
#include "Frameworks/VantryUI/Reports/ReportSettingsController.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace VantryUI;

namespace {

// Builds the settings at the moment of the press, so each entry shows what the controls held then.
struct ExportDelegate : ExportSettingsControllerDelegate {
    std::vector<ExportSettings> pressed;
    void exportButtonPressed(ExportSettingsController &controller) override
    {
        pressed.push_back(controller.exportSettingsBuilder().exportSettings());
    }
};

// Keeps a copy of each update, because the reference is only an argument of the call.
struct ColumnDelegate : ReportColumnSettingsControllerDelegate {
    std::vector<ReportColumnSettingsUpdate> updates;
    void reportColumnSettingsControllerDidUpdate(ReportColumnSettingsController &, const ReportColumnSettingsUpdate &u) override
    {
        updates.push_back(u);
    }
};

} // namespace

TEST(ExportSettingsControllerTest, ControlsFeedTheSettingsAndTheButtonTellsTheDelegate)
{
    ExportSettingsController controller;
    ExportDelegate delegate;
    controller.setDelegate(&delegate);
    // Both switches are dereferenced below, so a null one has to end the test here.
    ASSERT_TRUE(controller.includeShortEntriesSwitch());
    ASSERT_TRUE(controller.shouldGroupSwitch());
    // Looking the item up by its stored value keeps the test independent of the order and wording
    // of the entries. A value that isn't in the list gives index -1, which clears the selection.
    controller.exportTypePopUp()->setCurrentIndex(controller.exportTypePopUp()->findData(int(ExportSettings::ExportType::json)));
    controller.durationFormatPopUp()->setCurrentIndex(controller.durationFormatPopUp()->findData(int(ReportDurationFormat::decimalHours)));
    controller.includeShortEntriesSwitch()->setChecked(true);
    controller.shouldGroupSwitch()->setChecked(false);
    controller.exportButton()->click();
    ASSERT_EQ(delegate.pressed.size(), 1u);
    EXPECT_EQ(delegate.pressed[0].exportType, ExportSettings::ExportType::json);
    EXPECT_EQ(delegate.pressed[0].durationFormat, ReportDurationFormat::decimalHours);
    EXPECT_TRUE(delegate.pressed[0].includeBelowDurationThresholdEntries);
    EXPECT_FALSE(delegate.pressed[0].groupInExport);

    // The count has to stay at 1, which shows that the second click no longer reaches the old
    // delegate.
    controller.setDelegate(nullptr);
    controller.exportButton()->click(); // no delegate: nothing happens
    EXPECT_EQ(delegate.pressed.size(), 1u);
}

TEST(ReportSettingsControllerTest, RawDataGroupingIsObservable)
{
    ReportSettingsController controller;
    QSignalSpy spy(&controller, &ReportSettingsController::notGroupingByRawDataChanged);
    EXPECT_TRUE(controller.notGroupingByRawData());
    std::vector<ReportSettings> seen;
    // Declared after the vector it feeds, so the subscription is disposed of before the vector
    // goes away.
    Rx::DisposeBag bag;
    controller.reportSettingsBuilder()
        ->reportSettingsObservable()
        .subscribe([&](const ReportSettings &s) { seen.push_back(s); })
        .disposed(bag);
    controller.groupingPopUp()->setCurrentIndex(controller.groupingPopUp()->findData(int(ReportSettings::Grouping::rawData)));
    EXPECT_FALSE(controller.notGroupingByRawData());
    // Reads the same state by name through Qt's property system, which the typed getter above does
    // not cover.
    EXPECT_FALSE(controller.property("notGroupingByRawData").toBool());
    ASSERT_EQ(spy.count(), 1);
    controller.includeAppActivitiesSwitch()->setChecked(true);
    // The two widget changes account for two values, so at least one more is required. The minimum
    // leaves room for extra emissions; only the last value is checked.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(seen.back().includesAppActivities);
    EXPECT_TRUE(controller.alsoGroupByApplicationSwitch()->isEnabled());
}

TEST(ReportColumnSettingsControllerTest, SwitchesChangeColumnsAndBillingFilter)
{
    ReportColumnSettingsController controller;
    ColumnDelegate delegate;
    controller.setDelegate(&delegate);
    std::vector<bool> filter;
    Rx::DisposeBag bag;
    controller.hasBillingStatusFilter().subscribe([&](bool v) { filter.push_back(v); }).disposed(bag);
    // Subscribing delivers the current value at once, before any control is touched.
    EXPECT_EQ(filter, std::vector<bool>{false});

    controller.columnSwitch(ReportColumnType::notes)->setChecked(true);
    EXPECT_TRUE(controller.reportColumnGroupingSettings().value().columns.count(ReportColumnType::notes));
    EXPECT_TRUE(controller.reportColumnGroupingSettings().value().columns.count(ReportColumnType::duration));
    // Duration is among the columns yet has no switch, so callers must expect null for such a
    // column.
    EXPECT_EQ(controller.columnSwitch(ReportColumnType::duration), nullptr);

    controller.billingStatusPopUp()->setCurrentIndex(controller.billingStatusPopUp()->findData(QStringLiteral("billed")));
    EXPECT_EQ(filter, (std::vector<bool>{false, true}));
    // One update for the notes switch and one for the billing filter; setting the delegate and
    // subscribing add none.
    ASSERT_EQ(delegate.updates.size(), 2u);
    EXPECT_FALSE(delegate.updates.back().sortDescriptors);
    EXPECT_EQ(*delegate.updates.back().settings.billingStatusFilter, QSet<QString>{"billed"});
}
