/*
 * Keeps two popups, the column checkboxes and a settings relay in step. setSettings writes given
 * settings into the controls and publishes them; a change made in a control takes the other way,
 * rebuilding the settings from all controls, passing them through setSettings and then telling the
 * delegate. A flag held while the controls are written stops their signals from starting that
 * second path. The duration column has no control and is added to whatever setSettings stores.
 */
#include "Frameworks/VantryUI/Reports/ReportColumnSettingsController.h"

#include "Frameworks/VantryDatabase/Entities/ConcreteBillingStatus.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSettingsControllerDelegate.h"
#include "Platform/Foundation/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace VantryUI {

ReportColumnSettingsController::ReportColumnSettingsController(QWidget *parent)
    : QWidget(parent), m_entities(new QComboBox(this)), m_billing(new QComboBox(this))
{
    using E = ReportColumnGrouping::Settings::IncludedEntities;
    m_entities->addItem(VTR("Time Entries", "Report Columns: Included records."), int(E::taskActivities));
    m_entities->addItem(VTR("App Activities", "Report Columns: Included records."), int(E::appActivities));
    m_entities->addItem(VTR("Both", "Report Columns: Included records."), int(E::both));
    // The empty data marks the entry that filters nothing; controlsChanged turns it into an unset
    // filter. It has to stay first, since setSettings falls back to index 0.
    m_billing->addItem(VTR("Any Billing Status", "Report Columns: Billing status filter."), QString());
    for (auto status : VantryDatabase::billingStatusDefaultCases())
        m_billing->addItem(VantryDatabase::localizedTitle(status), VantryDatabase::BillingStatus(status).rawValue());

    m_entities->setAccessibleName(VTR("Include", "Report Columns: Accessibility title of the included records."));
    m_billing->setAccessibleName(VTR("Billing", "Report Columns: Accessibility title of the billing status filter."));
    auto *form = new QFormLayout;
    form->addRow(VTR("Include:", "Report Columns: Label."), m_entities);
    form->addRow(VTR("Billing:", "Report Columns: Label."), m_billing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(form);
    for (const ReportColumn *column : ReportColumnGrouping::allColumns()) {
        if (column->type() == ReportColumnType::duration)
            continue; // always shown
        auto *box = new QCheckBox(column->title(), this);
        box->setObjectName(column->columnIdentifier());
        m_columns.emplace(column->type(), box);
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { controlsChanged(); });
    }
    // Runs before the popups are connected, so neither filling them nor this first selection calls
    // controlsChanged. The checkboxes are connected already and rely on m_updating.
    setSettings(m_settings.value());
    connect(m_entities, &QComboBox::currentIndexChanged, this, [this] { controlsChanged(); });
    connect(m_billing, &QComboBox::currentIndexChanged, this, [this] { controlsChanged(); });
}

// Returns nullptr for duration, which gets no checkbox.
QCheckBox *ReportColumnSettingsController::columnSwitch(ReportColumnType type) const
{
    const auto it = m_columns.find(type);
    return it == m_columns.end() ? nullptr : it->second;
}

Rx::Observable<bool> ReportColumnSettingsController::hasBillingStatusFilter() const
{
    return m_settings.asObservable()
        .map([](const ReportColumnGrouping::Settings &s) { return s.hasBillingStatusFilter(); })
        .distinctUntilChanged();
}

void ReportColumnSettingsController::setSettings(const ReportColumnGrouping::Settings &settings)
{
    // setChecked and setCurrentIndex emit their signals before they return. Without the flag the
    // first changed control would call controlsChanged, which would read the remaining controls in
    // their old state and store that mix.
    m_updating = true;
    m_entities->setCurrentIndex(m_entities->findData(int(settings.includedEntities)));
    int billingIndex = 0;
    // The popup can show just one status. A filter with several statuses, or with one that
    // findData does not know (-1), selects index 0.
    if (settings.billingStatusFilter && settings.billingStatusFilter->size() == 1)
        billingIndex = std::max(0, m_billing->findData(*settings.billingStatusFilter->begin()));
    m_billing->setCurrentIndex(billingIndex);
    for (auto &[type, box] : m_columns)
        box->setChecked(settings.columns.count(type));
    m_updating = false;
    ReportColumnGrouping::Settings normalised = settings;
    normalised.columns.insert(ReportColumnType::duration);
    // Settings equal to the stored ones are not published again.
    if (!(normalised == m_settings.value()))
        m_settings.accept(normalised);
}

void ReportColumnSettingsController::controlsChanged()
{
    if (m_updating)
        return;
    ReportColumnGrouping::Settings settings;
    settings.includedEntities = ReportColumnGrouping::Settings::IncludedEntities(m_entities->currentData().toInt());
    settings.columns = {ReportColumnType::duration};
    for (const auto &[type, box] : m_columns) {
        if (box->isChecked())
            settings.columns.insert(type);
    }
    const QString billing = m_billing->currentData().toString();
    if (!billing.isEmpty())
        settings.billingStatusFilter = QSet<QString>{billing};
    setSettings(settings);
    // Comes after setSettings, so the delegate gets the stored value with duration included. A
    // direct call of setSettings does not reach the delegate.
    if (m_delegate)
        m_delegate->reportColumnSettingsControllerDidUpdate(*this, {m_settings.value(), std::nullopt});
}

} // namespace VantryUI
