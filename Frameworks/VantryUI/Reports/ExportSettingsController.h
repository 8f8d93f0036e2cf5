#pragma once

#include "Frameworks/VantryUI/Reports/ExportSettings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace VantryUI {

class ExportSettingsControllerDelegate;

// The export part of the Reports settings column: the format, the duration format, two
// options and the export button.
class ExportSettingsController : public QWidget {
    Q_OBJECT
public:
    explicit ExportSettingsController(QWidget *parent = nullptr);

    ExportSettings::Builder &exportSettingsBuilder() { return m_builder; }
    const ExportSettings::Builder &exportSettingsBuilder() const { return m_builder; }
    void setExportSettings(const ExportSettings &settings);

    QComboBox *exportTypePopUp() const { return m_exportType; }
    QComboBox *durationFormatPopUp() const { return m_durationFormat; }
    QCheckBox *includeShortEntriesSwitch() const { return m_includeShortEntries; }
    QCheckBox *shouldGroupSwitch() const { return m_shouldGroup; }
    QPushButton *exportButton() const { return m_exportButton; }

    // Not owned; must outlive the controller or be cleared first.
    ExportSettingsControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(ExportSettingsControllerDelegate *delegate) { m_delegate = delegate; }

private:
    void controlsChanged();

    ExportSettings::Builder m_builder;
    ExportSettingsControllerDelegate *m_delegate = nullptr;
    QComboBox *m_exportType;
    QComboBox *m_durationFormat;
    QCheckBox *m_includeShortEntries;
    QCheckBox *m_shouldGroup;
    QPushButton *m_exportButton;
    bool m_updating = false;
};

} // namespace VantryUI
