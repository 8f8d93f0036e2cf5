#include "Vantry/Preferences/GeneralPreferencesViewController.h"

#include "Vantry/Preferences/HourTitles.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryLegacy/VQStartupManager.h"

#include "Platform/Foundation/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

using VantryLegacy::HelperPreferences;
using VantryLegacy::MainAppPreferences;

namespace {

QComboBox *makeHourPopUp(const QString &objectName, QWidget *parent)
{
    auto *popUp = new QComboBox(parent);
    popUp->setObjectName(objectName);
    for (int hour = 0; hour < 24; ++hour)
        popUp->addItem(QString::number(hour), hour);
    return popUp;
}

} // namespace

GeneralPreferencesViewController::GeneralPreferencesViewController(QObject *parent) : PreferencePaneViewController(parent) { }

QString GeneralPreferencesViewController::preferenceTitle() const
{
    return VTR("General", "Preferences: General: Title of the preferences pane.");
}

MainAppPreferences &GeneralPreferencesViewController::mainAppPreferences() const
{
    return MainAppPreferences::sharedInstance();
}

HelperPreferences &GeneralPreferencesViewController::helperPreferences() const
{
    return HelperPreferences::sharedInstance();
}

bool GeneralPreferencesViewController::shouldStartHelperAtLogin() const
{
    return VantryLegacy::VQStartupManager::shouldStartHelperAtLogin();
}

void GeneralPreferencesViewController::setShouldStartHelperAtLogin(bool start)
{
    VantryLegacy::VQStartupManager::setShouldStartHelperAtLogin(start);
}

void GeneralPreferencesViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(paneName());
    view->setMinimumWidth(700);
    auto *form = new QFormLayout(view);

    QCheckBox *login = makeBoundCheckBox(
        VTR("Start the tracker at login", "Preferences: General: Title of the checkbox that starts the tracker at login."),
        [this] { return shouldStartHelperAtLogin(); }, [this](bool on) { setShouldStartHelperAtLogin(on); }, view);
    login->setObjectName(QStringLiteral("shouldStartHelperAtLoginCheckBox"));
    form->addRow(VTR("Startup:", "Preferences: General: Label of the startup settings."), login);

    QCheckBox *statusItem = makeBoundCheckBox(
        VTR("Show the tracker's status icon", "Preferences: General: Title of the checkbox that shows the tracker's status icon."),
        [this] { return helperPreferences().statusItemVisible(); }, [this](bool on) { helperPreferences().setStatusItemVisible(on); },
        view);
    statusItem->setObjectName(QStringLiteral("statusItemVisibleCheckBox"));
    form->addRow(VTR("Tracker:", "Preferences: General: Label of the tracker settings."), statusItem);

    QCheckBox *notifications = makeBoundCheckBox(
        VTR("Show news and tips inside Vantry", "Preferences: General: Title of the checkbox that enables in-app notifications."),
        [this] { return mainAppPreferences().inAppNotificationsEnabled(); },
        [this](bool on) { mainAppPreferences().setInAppNotificationsEnabled(on); }, view);
    notifications->setObjectName(QStringLiteral("inAppNotificationsCheckBox"));
    form->addRow(VTR("Notifications:", "Preferences: General: Label of the notification settings."), notifications);

    auto *hours = new QWidget(view);
    auto *hoursLayout = new QHBoxLayout(hours);
    hoursLayout->setContentsMargins(0, 0, 0, 0);
    m_workingHoursStartPopUpButton = makeHourPopUp(QStringLiteral("workingHoursStartPopUpButton"), hours);
    m_workingHoursEndPopUpButton = makeHourPopUp(QStringLiteral("workingHoursEndPopUpButton"), hours);
    hoursLayout->addWidget(m_workingHoursStartPopUpButton);
    hoursLayout->addWidget(new QLabel(VTR("to", "Preferences: General: Text between the start and end of the working hours."), hours));
    hoursLayout->addWidget(m_workingHoursEndPopUpButton);
    hoursLayout->addStretch();
    bindPopUp(
        m_workingHoursStartPopUpButton, [this] { return mainAppPreferences().value(workingHoursStartHour); },
        [this](int hour) { mainAppPreferences().setValue(workingHoursStartHour, hour); });
    bindPopUp(
        m_workingHoursEndPopUpButton, [this] { return mainAppPreferences().value(workingHoursEndHour); },
        [this](int hour) { mainAppPreferences().setValue(workingHoursEndHour, hour); });
    form->addRow(VTR("Working hours:", "Preferences: General: Label of the working hours pop-ups."), hours);

    setView(view);
}

void GeneralPreferencesViewController::viewDidLoad()
{
    PreferencePaneViewController::viewDidLoad();
    for (QComboBox *popUp : {m_workingHoursStartPopUpButton.data(), m_workingHoursEndPopUpButton.data()})
        if (popUp)
            formatTitlesAsHours(*popUp);
}

void GeneralPreferencesViewController::viewWillAppear()
{
    PreferencePaneViewController::viewWillAppear();
    refreshBindings();
}
