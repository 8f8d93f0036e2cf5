/*
 * Keeps the export controls and the settings builder in step in both directions. Settings set from
 * code go to the controls first and then to the builder; a change by the user is read back from
 * all controls into the builder. A flag separates the two paths, and a press of the button is
 * passed to the delegate together with this controller, whose builder holds the current settings.
 */
#include "Frameworks/VantryUI/Reports/ExportSettingsController.h"

#include "Frameworks/VantryUI/Reports/ExportSettingsControllerDelegate.h"
#include "Platform/Foundation/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace VantryUI {

ExportSettingsController::ExportSettingsController(QWidget *parent)
    : QWidget(parent), m_exportType(new QComboBox(this)), m_durationFormat(new QComboBox(this)),
      m_includeShortEntries(new QCheckBox(VTR("Include short entries", "Export Settings: Switch title."), this)),
      m_shouldGroup(new QCheckBox(VTR("Group entries", "Export Settings: Switch title."), this)),
      m_exportButton(new QPushButton(VTR("Export…", "Export Settings: Button title."), this))
{
    // Each item carries its enum value as data, so selection and reading go by value and do not
    // depend on the item's position.
    for (auto type : ExportSettings::allExportTypes())
        m_exportType->addItem(ExportSettings::localizedTitle(type), int(type));
    for (auto format : allReportDurationFormats())
        m_durationFormat->addItem(localizedTitle(format), int(format));
    m_exportType->setObjectName(QStringLiteral("exportTypePopUp"));
    m_durationFormat->setObjectName(QStringLiteral("durationFormatPopUp"));
    m_includeShortEntries->setObjectName(QStringLiteral("includeShortEntriesSwitch"));
    m_shouldGroup->setObjectName(QStringLiteral("shouldGroupSwitch"));
    m_exportButton->setObjectName(QStringLiteral("exportButton"));

    auto *form = new QFormLayout;
    m_exportType->setAccessibleName(VTR("Format", "Export Settings: Accessibility title of the export format."));
    m_durationFormat->setAccessibleName(VTR("Durations", "Export Settings: Accessibility title of the duration format."));
    form->addRow(VTR("Format:", "Export Settings: Label."), m_exportType);
    form->addRow(VTR("Durations:", "Export Settings: Label."), m_durationFormat);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->addLayout(form);
    layout->addWidget(m_includeShortEntries);
    layout->addWidget(m_shouldGroup);
    layout->addWidget(m_exportButton);

    // Shows the builder's defaults before the signals are connected, so construction does not
    // trigger controlsChanged.
    setExportSettings(m_builder.exportSettings());
    connect(m_exportType, &QComboBox::currentIndexChanged, this, [this] { controlsChanged(); });
    connect(m_durationFormat, &QComboBox::currentIndexChanged, this, [this] { controlsChanged(); });
    connect(m_includeShortEntries, &QCheckBox::toggled, this, [this] { controlsChanged(); });
    connect(m_shouldGroup, &QCheckBox::toggled, this, [this] { controlsChanged(); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->exportButtonPressed(*this);
    });
}

void ExportSettingsController::setExportSettings(const ExportSettings &settings)
{
    // The setters below emit their change signals at once. Without the flag, the first one would
    // make controlsChanged store a mix of the new format and the old values of the other controls.
    m_updating = true;
    m_exportType->setCurrentIndex(m_exportType->findData(int(settings.exportType)));
    m_durationFormat->setCurrentIndex(m_durationFormat->findData(int(settings.durationFormat)));
    m_includeShortEntries->setChecked(settings.includeBelowDurationThresholdEntries);
    m_shouldGroup->setChecked(settings.groupInExport);
    m_updating = false;
    // The builder gets the complete settings in one step and ignores equal ones, so its observers
    // hear of a change once at most.
    m_builder.setExportSettings(settings);
}

void ExportSettingsController::controlsChanged()
{
    if (m_updating)
        return;
    // Starts from defaults and overwrites every current field. A field added to ExportSettings
    // without a control has to be carried over from the builder here, or each user change resets
    // it.
    ExportSettings settings;
    settings.exportType = ExportSettings::ExportType(m_exportType->currentData().toInt());
    settings.durationFormat = ReportDurationFormat(m_durationFormat->currentData().toInt());
    settings.includeBelowDurationThresholdEntries = m_includeShortEntries->isChecked();
    settings.groupInExport = m_shouldGroup->isChecked();
    m_builder.setExportSettings(settings);
}

} // namespace VantryUI
