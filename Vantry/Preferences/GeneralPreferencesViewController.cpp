#include "Vantry/Preferences/GeneralPreferencesViewController.h"

#include "Vantry/Preferences/HourTitles.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryLegacy/VQStartupManager.h"
#include "Frameworks/VantryUI/TimeRecapNotifier.h"

#include "Platform/Foundation/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using VantryLegacy::HelperPreferences;
using VantryLegacy::MainAppPreferences;

namespace {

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

VantryUI::TimeRecapNotifier &GeneralPreferencesViewController::timeRecapNotifier() const
{
    return VantryUI::TimeRecapNotifier::sharedInstance();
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

    // Vantry has no news service to read, so there is no box for in-app news; and nothing of
    // Vantry reads working hours, so their pop-ups are not shown.
    m_timeRecapPopUpButton = new QComboBox(view);
    m_timeRecapPopUpButton->setObjectName(QStringLiteral("timeRecapPopUpButton"));
    m_timeRecapPopUpButton->setAccessibleName(VTR("Time recap", "Preferences: General: Accessible name of the time recap pop-up."));
    m_timeRecapPopUpButton->addItem(VTR("Never", "Preferences: General: Time recap: Pop-up item that switches recaps off."),
                                    int(VantryUI::TimeRecapNotifier::Frequency::none));
    m_timeRecapPopUpButton->addItem(VTR("Every Day", "Preferences: General: Time recap: Pop-up item for a recap of each day."),
                                    int(VantryUI::TimeRecapNotifier::Frequency::day));
    m_timeRecapPopUpButton->addItem(VTR("Every Week", "Preferences: General: Time recap: Pop-up item for a recap of each week."),
                                    int(VantryUI::TimeRecapNotifier::Frequency::week));
    m_timeRecapPopUpButton->addItem(VTR("Every Month", "Preferences: General: Time recap: Pop-up item for a recap of each month."),
                                    int(VantryUI::TimeRecapNotifier::Frequency::month));
    bindPopUp(
        m_timeRecapPopUpButton, [this] { return int(timeRecapNotifier().frequency()); },
        [this](int unit) {
            timeRecapNotifier().setFrequency(
                VantryUI::TimeRecapNotifier::frequencyFromUnit(quint64(unit)).value_or(VantryUI::TimeRecapNotifier::Frequency::none));
        });
    auto *recapExplanation = new QLabel(VTR("A notification tells you how much time you tracked when a new day, week or month begins.",
                                            "Preferences: General: Explanation below the time recap pop-up."),
                                        view);
    recapExplanation->setWordWrap(true);
    auto *recap = new QWidget(view);
    auto *recapLayout = new QVBoxLayout(recap);
    recapLayout->setContentsMargins(0, 0, 0, 0);
    recapLayout->addWidget(m_timeRecapPopUpButton);
    recapLayout->addWidget(recapExplanation);
    auto *recapLabel = new QLabel(VTR("Time recap:", "Preferences: General: Label of the time recap pop-up."), view);
    recapLabel->setBuddy(m_timeRecapPopUpButton);
    form->addRow(recapLabel, recap);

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
