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

    QComboBox *includedEntitiesPopUp() const { return m_entities; }
    QComboBox *billingStatusPopUp() const { return m_billing; }
    QCheckBox *columnSwitch(ReportColumnType type) const;

private:
    void controlsChanged();

    Rx::BehaviorRelay<ReportColumnGrouping::Settings> m_settings{ReportColumnGrouping::Settings()};
    ReportColumnSettingsControllerDelegate *m_delegate = nullptr;
    QComboBox *m_entities;
    QComboBox *m_billing;
    std::map<ReportColumnType, QCheckBox *> m_columns;
    bool m_updating = false;
};

} // namespace VantryUI
