#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryUI/Reports/ReportColumnGrouping.h"

#include <QWidget>
#include <map>

class QCheckBox;
class QComboBox;

namespace VantryUI {

class ReportColumnSettingsControllerDelegate;

// The column report's settings: which records, which columns, which billing statuses.
class ReportColumnSettingsController : public QWidget {
    Q_OBJECT
public:
    explicit ReportColumnSettingsController(QWidget *parent = nullptr);

    const Rx::BehaviorRelay<ReportColumnGrouping::Settings> &reportColumnGroupingSettings() const { return m_settings; }
    void setSettings(const ReportColumnGrouping::Settings &settings);
    Rx::Observable<bool> hasBillingStatusFilter() const;

    // Not owned; must outlive the controller or be cleared first.
    void setDelegate(ReportColumnSettingsControllerDelegate *delegate) { m_delegate = delegate; }
    ReportColumnSettingsControllerDelegate *delegate() const { return m_delegate; }

    // Whether billing statuses are in use: without them the billing filter and the billing
    // column are not offered, and a filter or column chosen before is dropped.
    void setShowsBillingStatus(bool shows);
    bool showsBillingStatus() const { return m_showsBillingStatus; }

    QComboBox *includedEntitiesPopUp() const { return m_entities; }
    QComboBox *billingStatusPopUp() const { return m_billing; }
    QCheckBox *columnSwitch(ReportColumnType type) const;

private:
    void controlsChanged();

    Rx::BehaviorRelay<ReportColumnGrouping::Settings> m_settings{ReportColumnGrouping::Settings()};
    ReportColumnSettingsControllerDelegate *m_delegate = nullptr;
    QComboBox *m_entities;
    QComboBox *m_billing;
    QWidget *m_billingLabel = nullptr;
    bool m_showsBillingStatus = true;
    std::map<ReportColumnType, QCheckBox *> m_columns;
    bool m_updating = false;
};

} // namespace VantryUI
