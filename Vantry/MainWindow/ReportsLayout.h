#pragma once

#include "Vantry/MainWindow/MainWindowLayout.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryLegacy/ReportMode.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListElement.h"
#include "Frameworks/VantryUI/Reports/ExportSettingsController.h"
#include "Frameworks/VantryUI/Reports/ExportSettingsControllerDelegate.h"
#include "Frameworks/VantryUI/Reports/ReportSettingsController.h"
#include "Frameworks/VantryUI/Reports/ReportSettings.h"

#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class HierarchicalActivityListController;
class QPrinter;
class ReportCoordinator;

namespace Platform {
class DispatchQueue;
}
namespace VantryDatabase {
class PotentiallyMutableDatabase;
}
namespace VantryUI {
class ActivityListViewModel;
class HierarchicalActivityHolder;
} // namespace VantryUI

// The Reports layout: the recorded time of the window's range as a report, in one of two
// modes. Easy is the column report of ReportCoordinator; Advanced the hierarchical report
// grouped by the report settings. Its settings column (mode, the mode's settings, export)
// goes into the window's right sidebar; the report itself is its one dashboard section. The
// report is exported to a file through a save dialog or printed through the print dialog.
class ReportsLayout final : public MainWindowLayoutBase, public VantryUI::ExportSettingsControllerDelegate {
    Q_OBJECT
public:
    using ReportMode = VantryLegacy::ReportMode;

    static inline const QString mayShowTimelineKey = QStringLiteral("ReportsLayout_mayShowTimeline");

    explicit ReportsLayout(QObject *parent = nullptr);
    ~ReportsLayout() override;

    QString title() const override { return m_title; }
    QIcon tabBarIcon() const override { return m_icon; }
    // "ReportsLayout." and the current mode's case name.
    QString screenName() const override;
    Rx::Observable<std::vector<DashboardSection>> sections() const override;
    Rx::Observable<TotalVisibleDuration> totalVisibleDurationObservable() const override;
    Rx::Observable<std::vector<VantryDatabase::DateRange>> dateRangesForSelectedActivities() const override;
    bool mayShowTimeline() const override { return m_mayShowTimeline; }
    Platform::ViewController *settingsViewController() const override;

    // True while the layout is current and the current mode's settings filter by billing
    // status.
    Rx::Observable<bool> hasActiveBillingStatusFilter() const;

    // Called once while the window loads, before anything reads the observables. An empty
    // no-data array shows the report; a non-empty one replaces it.
    void setUp(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<VantryDatabase::DateRange> dateRange,
               Rx::Observable<DateRangePicker::PickedDateRange> presentedDateRange, VantryUI::ActivityListViewModel &activityList,
               Rx::Observable<VantryUI::TaskActivityList> unfilteredTaskActivities,
               Rx::Observable<std::chrono::milliseconds> durationThreshold,
               Rx::Observable<std::vector<VantryUI::GroupingListElement>> selectedProjects, std::shared_ptr<QWidget> headerView,
               Rx::Observable<std::vector<DashboardSection>> noDataSections, Platform::DispatchQueue &queueForLongRunningTasks);

    const Rx::BehaviorRelay<ReportMode> &reportMode() const { return m_reportMode; }
    QTabBar *reportModeSelector() const { return m_reportModeSelector; }
    VantryUI::ReportSettingsController &reportSettingsController() const { return *m_reportSettingsController; }
    VantryUI::ExportSettingsController &exportSettingsController() const { return *m_exportSettingsController; }
    ReportCoordinator &reportCoordinator() const { return *m_reportCoordinator; }
    const std::shared_ptr<HierarchicalActivityListController> &reportContentsController() const { return m_reportContentsController; }
    // The Advanced report's holder; present once set up.
    const std::shared_ptr<VantryUI::HierarchicalActivityHolder> &hierarchicalHolder() const { return m_hierarchicalHolder; }

    // Whether the export button may be pressed: a report with at least one row.
    static bool exportEnabled(const std::optional<VantryUI::ActivityTree> &tree);
    static bool exportEnabled(const std::optional<VantryUI::FlatActivityHolder::ActivityList> &list);
    // The Easy total: 0 (not nothing) without a list, with the list's kinds of record.
    static TotalVisibleDuration totalOfList(const std::optional<VantryUI::FlatActivityHolder::ActivityList> &list);
    static TotalVisibleDuration totalOfTree(const std::optional<VantryUI::ActivityTree> &tree, const VantryUI::ReportSettings &settings);
    // The mode a selector index stands for; any index without one (−1: none) gives the stored
    // mode.
    static ReportMode modeForSelectorIndex(int index);
    // The mode's title on its segment.
    static QString segmentTitle(ReportMode mode);

    // Export. The report's title: the projects selected in the sidebar.
    QString reportTitle() const;
    // The usage-event attributes of the Advanced report's settings.
    static QVariantMap reportSettingsAttributes(const VantryUI::ReportSettings &settings, int applicationHourShift);
    // VantryUI::ExportSettingsControllerDelegate
    void exportButtonPressed(VantryUI::ExportSettingsController &controller) override;

    // Where an export goes: the user's choice of a path for the proposed file name, nothing
    // for a cancelled choice. Unset: the save dialog.
    using SaveLocationChooser =
        std::function<void(QWidget *window, const QString &proposedName, std::function<void(std::optional<QString>)> done)>;
    static void setSaveLocationChooserForTesting(SaveLocationChooser chooser);
    // Runs the print dialog for the printer and answers, later, whether to print. Unset: the
    // print dialog.
    using PrintDialogRunner = std::function<void(QWidget *window, QPrinter &printer, std::function<void(bool)> done)>;
    static void setPrintDialogRunnerForTesting(PrintDialogRunner runner);

    // Print state: the title an Advanced print stored, and whether a print is under way.
    const std::optional<QString> &reportTitleForPrinting() const { return m_reportTitleForPrinting; }
    bool isPrinting() const { return bool(m_printer); }
    // The window sheets open on: the settings column's, else the application's active window.
    QWidget *sheetWindow() const;

private:
    void setUpAdvancedList(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<VantryDatabase::DateRange> dateRange,
                           VantryUI::ActivityListViewModel &activityList,
                           Rx::Observable<VantryUI::TaskActivityList> unfilteredTaskActivities,
                           Rx::Observable<std::chrono::milliseconds> durationThreshold, Platform::DispatchQueue &queueForLongRunningTasks);
    std::shared_ptr<Platform::ViewController> currentListController(ReportMode mode) const;

    void logExportSettings(const VantryUI::ExportSettings &settings, const QString &eventPrefix) const;
    void exportAdvancedReport();
    void exportMultiColumnReport();
    void chooseSaveLocation(const QString &title, const QString &extension, std::function<void(const QString &path)> write);
    void printAdvancedReport(const QString &title);
    void runPrint(const QByteArray &html, const QString &pageTitle);
    void printDidRun(bool printed);
    static void presentCurrentError(int line);

    QString m_title;
    QIcon m_icon;
    Rx::DisposeBag m_disposeBag;
    Rx::BehaviorRelay<std::optional<DashboardSection>> m_currentSection{std::nullopt};
    bool m_mayShowTimeline = false;
    QPointer<QTabBar> m_reportModeSelector;
    Rx::BehaviorRelay<ReportMode> m_reportMode{ReportMode::new_};
    std::unique_ptr<Platform::ViewController> m_settingsStackController;
    QPointer<QVBoxLayout> m_settingsStack;
    QPointer<VantryUI::ReportSettingsController> m_reportSettingsController;
    QPointer<VantryUI::ExportSettingsController> m_exportSettingsController;
    std::shared_ptr<QPrinter> m_printer;
    std::optional<QString> m_reportTitleForPrinting;
    std::shared_ptr<HierarchicalActivityListController> m_reportContentsController;
    std::shared_ptr<VantryUI::HierarchicalActivityHolder> m_hierarchicalHolder;
    std::unique_ptr<ReportCoordinator> m_reportCoordinator;
    VantryUI::ActivityListViewModel *m_activityList = nullptr;
    std::optional<Rx::Observable<std::vector<DashboardSection>>> m_noDataLayoutObservable;
    std::optional<Rx::Observable<VantryUI::ReportSettings>> m_reportSettingsObservable;
    Rx::BehaviorRelay<DateRangePicker::PickedDateRange> m_presentedDateRange;
    Rx::BehaviorRelay<std::vector<VantryUI::GroupingListElement>> m_selectedProjects{{}};
};
