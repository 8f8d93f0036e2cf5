#pragma once

#include "Vantry/Preferences/PreferencePaneViewController.h"

#include "Frameworks/VantryLegacy/PreferenceSetting.h"

#include <QPointer>

#include <QComboBox>

namespace VantryLegacy {
class HelperPreferences;
class MainAppPreferences;
} // namespace VantryLegacy

namespace VantryUI {
class TimeRecapNotifier;
}

// The "General" pane of the preferences window: launch at login, the tracker's status icon and the
// time recap. The working-hours pop-ups are not made (nothing reads working hours here), so their
// outlets stay empty.
class GeneralPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    // The working hours, hours of the day, in the main application's domain.
    static inline const VantryLegacy::PreferenceSetting<int> workingHoursStartHour{QStringLiteral("workingHoursStartHour"), 9};
    static inline const VantryLegacy::PreferenceSetting<int> workingHoursEndHour{QStringLiteral("workingHoursEndHour"), 17};

    explicit GeneralPreferencesViewController(QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("general"); }
    QString preferenceTitle() const override;

    VantryLegacy::MainAppPreferences &mainAppPreferences() const;
    VantryLegacy::HelperPreferences &helperPreferences() const;
    VantryUI::TimeRecapNotifier &timeRecapNotifier() const;
    // Whether the helper starts at login; the login item itself holds the answer.
    bool shouldStartHelperAtLogin() const;
    void setShouldStartHelperAtLogin(bool start);

    QComboBox *workingHoursStartPopUpButton() const { return m_workingHoursStartPopUpButton; }
    QComboBox *workingHoursEndPopUpButton() const { return m_workingHoursEndPopUpButton; }
    QComboBox *timeRecapPopUpButton() const { return m_timeRecapPopUpButton; }

protected:
    QString iconSymbolName() const override { return QStringLiteral("gearshape"); }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    QPointer<QComboBox> m_workingHoursStartPopUpButton;
    QPointer<QComboBox> m_workingHoursEndPopUpButton;
    QPointer<QComboBox> m_timeRecapPopUpButton;
};
