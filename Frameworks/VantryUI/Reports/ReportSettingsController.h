#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryUI/Reports/ReportSettings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace VantryUI {

// The Advanced report's settings: the outer grouping, which kinds of record it includes and
// what splits their groups.
class ReportSettingsController : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool notGroupingByRawData READ notGroupingByRawData NOTIFY notGroupingByRawDataChanged)
public:
    explicit ReportSettingsController(QWidget *parent = nullptr);

    ReportSettings::Builder *reportSettingsBuilder() { return &m_builder; }
    void setReportSettings(const ReportSettings &settings);
    bool notGroupingByRawData() const { return m_builder.reportSettings().notGroupingByRawData(); }
    // The Advanced report has no billing-status filter of its own: always false.
    Rx::Observable<bool> hasBillingStatusFilter() const { return Rx::Observable<bool>::just(false); }

    QComboBox *groupingPopUp() const { return m_grouping; }
    QCheckBox *includeTaskActivitiesSwitch() const { return m_tasks; }
    QCheckBox *includeAppActivitiesSwitch() const { return m_apps; }
    QCheckBox *alsoGroupByTaskActivityTitleSwitch() const { return m_byTitle; }
    QCheckBox *alsoGroupByApplicationSwitch() const { return m_byApplication; }
    QCheckBox *includeAppActivitiesInsideTaskActivitiesSwitch() const { return m_overlap; }

Q_SIGNALS:
    void notGroupingByRawDataChanged(bool notGroupingByRawData);

private:
    void controlsChanged();

    ReportSettings::Builder m_builder;
    QComboBox *m_grouping;
    QCheckBox *m_tasks;
    QCheckBox *m_apps;
    QCheckBox *m_byTitle;
    QCheckBox *m_byApplication;
    QCheckBox *m_overlap;
    bool m_updating = false;
};

} // namespace VantryUI
