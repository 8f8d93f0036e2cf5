/*
 * Shows a ReportSettings value as a combo box and five check boxes and turns edits back into such
 * a value. The builder holds the current settings and the widgets mirror them. An edit runs
 * controlsChanged, which collects the widgets' state and passes it to setReportSettings, the same
 * entry that outside callers use. While that method moves the widgets, m_updating keeps their
 * change signals from starting another round.
 */
#include "Frameworks/VantryUI/Reports/ReportSettingsController.h"

#include "Platform/Foundation/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace VantryUI {

ReportSettingsController::ReportSettingsController(QWidget *parent)
    : QWidget(parent), m_grouping(new QComboBox(this)), m_tasks(new QCheckBox(VTR("Time entries", "Report Settings: Switch title."), this)),
      m_apps(new QCheckBox(VTR("App activities", "Report Settings: Switch title."), this)),
      m_byTitle(new QCheckBox(VTR("Group time entries by title", "Report Settings: Switch title."), this)),
      m_byApplication(new QCheckBox(VTR("Group app activities by application", "Report Settings: Switch title."), this)),
      m_overlap(new QCheckBox(VTR("Include app activities during time entries", "Report Settings: Switch title."), this))
{
    using G = ReportSettings::Grouping;
    // Each item carries its enum value as data, so lookups go by value and not by position. Index
    // 0 is also the fallback in setReportSettings.
    m_grouping->addItem(VTR("Project", "Report Settings: Grouping."), int(G::project));
    m_grouping->addItem(VTR("Kind of activity", "Report Settings: Grouping."), int(G::activityType));
    m_grouping->addItem(VTR("Hour", "Report Settings: Grouping."), int(G::hour));
    m_grouping->addItem(VTR("Raw data", "Report Settings: Grouping."), int(G::rawData));
    auto *form = new QFormLayout;
    m_grouping->setAccessibleName(VTR("Group by", "Report Settings: Accessibility title of the grouping."));
    form->addRow(VTR("Group by:", "Report Settings: Label."), m_grouping);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(form);
    for (QCheckBox *box : {m_tasks, m_apps, m_byTitle, m_byApplication, m_overlap})
        layout->addWidget(box);

    // Fills the widgets from the builder's defaults before the signals are connected, so
    // construction triggers no controlsChanged.
    setReportSettings(m_builder.reportSettings());
    connect(m_grouping, &QComboBox::currentIndexChanged, this, [this] { controlsChanged(); });
    for (QCheckBox *box : {m_tasks, m_apps, m_byTitle, m_byApplication, m_overlap})
        connect(box, &QCheckBox::toggled, this, [this] { controlsChanged(); });
}

void ReportSettingsController::setReportSettings(const ReportSettings &settings)
{
    // Read before the builder changes, because notGroupingByRawData() asks the builder; later the
    // old answer would be gone.
    const bool before = notGroupingByRawData();
    m_updating = true;
    // Shows the first grouping. findData gives -1 for a value without an item, which max turns
    // into 0, the same index as for an empty list.
    m_grouping->setCurrentIndex(settings.groupings.empty() ? 0 : std::max(0, m_grouping->findData(int(settings.groupings.front()))));
    m_tasks->setChecked(settings.includesTaskActivities);
    m_apps->setChecked(settings.includesAppActivities);
    m_byTitle->setChecked(settings.alsoGroupByTaskActivityTitle);
    m_byApplication->setChecked(settings.alsoGroupByApplication);
    m_overlap->setChecked(settings.includeAppActivitiesThatArePartOfATaskActivity);
    // A disabled box keeps its check mark, so the choice is still there when its kind of record is
    // included again.
    m_byTitle->setEnabled(settings.includesTaskActivities);
    m_byApplication->setEnabled(settings.includesAppActivities);
    m_overlap->setEnabled(settings.includesTaskActivities && settings.includesAppActivities);
    m_updating = false;
    m_builder.setReportSettings(settings);
    if (notGroupingByRawData() != before)
        Q_EMIT notGroupingByRawDataChanged(notGroupingByRawData());
}

void ReportSettingsController::controlsChanged()
{
    if (m_updating)
        return;
    // Starts from the current settings so that fields without a widget, such as hourShift and
    // reportTitle, survive an edit.
    ReportSettings settings = m_builder.reportSettings();
    settings.groupings = {ReportSettings::Grouping(m_grouping->currentData().toInt())};
    settings.includesTaskActivities = m_tasks->isChecked();
    settings.includesAppActivities = m_apps->isChecked();
    settings.alsoGroupByTaskActivityTitle = m_byTitle->isChecked();
    settings.alsoGroupByApplication = m_byApplication->isChecked();
    settings.includeAppActivitiesThatArePartOfATaskActivity = m_overlap->isChecked();
    // Going through the setter also refreshes which boxes are enabled.
    setReportSettings(settings);
}

} // namespace VantryUI
