#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryLegacy/ReportMode.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSettingsController.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSettingsControllerDelegate.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSortDescriptorPrototype.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <set>
#include <vector>

class MultiColumnActivityListController;

namespace Platform {
class DispatchQueue;
}
namespace VantryDatabase {
class PotentiallyMutableDatabase;
}
namespace VantryUI {
class ActivityListViewModel;
}

// The column report of the Reports layout: the column settings, the list that shows the rows,
// the holder that makes them, and the sort order, kept the same in the list's header, the
// settings and the stored preference.
class ReportCoordinator : public QObject, public VantryUI::ReportColumnSettingsControllerDelegate {
    Q_OBJECT
public:
    using Prototype = VantryUI::ReportColumnSortDescriptorPrototype;
    using TableSortDescriptor = Prototype::TableSortDescriptor;

    static inline const QString lastSortDescriptorsKey = QStringLiteral("ReportCoordinator_lastSortDescriptors");
    static inline const QString outlineAutosaveName = QStringLiteral("ReportCoordinator_activityListController");
    static inline const QString groupingUpdatedEvent = QStringLiteral("ReportCoordinator.ReportColumnGroupingUpdated");

    explicit ReportCoordinator(QObject *parent = nullptr);
    ~ReportCoordinator() override;

    // The stored sort order; the default (duration descending, project, title) when nothing
    // is stored or it does not decode.
    static std::vector<Prototype> lastSortDescriptors();
    static void storeLastSortDescriptors(const std::vector<Prototype> &prototypes);

    // Restricted to the included columns, with duration descending appended when the result
    // does not sort by duration: every effective order decides by duration.
    static std::vector<Prototype> normalized(const std::vector<Prototype> &prototypes,
                                             const std::set<VantryUI::ReportColumnType> &included);
    // A header's descriptors as prototypes; keys that are no report column are dropped.
    static std::vector<Prototype> prototypes(const std::vector<TableSortDescriptor> &descriptors);
    // What the header sorts by after a click on a column: that column first, the rest after.
    static std::vector<TableSortDescriptor> afterHeaderClick(const std::vector<TableSortDescriptor> &current, const QString &key,
                                                             bool ascending);

    void setUp(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<VantryLegacy::ReportMode> reportMode,
               Rx::Observable<VantryDatabase::DateRange> dateRange, VantryUI::ActivityListViewModel &activityList,
               Rx::Observable<bool> active, Platform::DispatchQueue &queueForLongRunningTasks);

    const Rx::BehaviorRelay<std::vector<Prototype>> &sortDescriptors() const { return m_sortDescriptors; }
    VantryUI::ReportColumnSettingsController &reportColumnSettingsController() const { return *m_settingsController; }
    const std::shared_ptr<MultiColumnActivityListController> &activityListController() const { return m_activityListController; }
    const std::shared_ptr<VantryUI::FlatActivityHolder> &activityHolder() const { return m_activityHolder; }

    // The header's sort descriptors (the first is the one it shows). Setting them is what a
    // click on a header does.
    const std::vector<TableSortDescriptor> &outlineSortDescriptors() const { return m_outlineSortDescriptors; }
    void setOutlineSortDescriptors(std::vector<TableSortDescriptor> descriptors);

    // VantryUI::ReportColumnSettingsControllerDelegate
    void reportColumnSettingsControllerDidUpdate(VantryUI::ReportColumnSettingsController &controller,
                                                 const VantryUI::ReportColumnSettingsUpdate &update) override;

private:
    std::set<VantryUI::ReportColumnType> includedColumnTypes() const;
    void acceptNormalized(const std::vector<Prototype> &prototypes);
    void applyToOutline(const std::vector<Prototype> &prototypes);
    void showOutlineSortIndicator();

    Rx::DisposeBag m_disposeBag;
    Rx::BehaviorRelay<std::vector<Prototype>> m_sortDescriptors;
    QPointer<VantryUI::ReportColumnSettingsController> m_settingsController;
    std::shared_ptr<MultiColumnActivityListController> m_activityListController;
    std::shared_ptr<VantryUI::FlatActivityHolder> m_activityHolder;
    std::vector<TableSortDescriptor> m_outlineSortDescriptors;
    bool m_updatingHeader = false;
};
