// The General pane: its controls show the stored settings, write them back, and read them anew
// each time the pane is shown.
#include "PaneTestSupport.h"

#include "Vantry/Preferences/GeneralPreferencesViewController.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Frameworks/VantryLegacy/VQStartupManager.h"
#include "Frameworks/VantryUI/TimeRecapNotifier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

using VantryLegacy::HelperPreferences;
using VantryLegacy::MainAppPreferences;
using VantryLegacy::VQStartupManager;

namespace {

class GeneralPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        VantryLegacy::VQHelper::setHelperExecutablePathForTesting(QStringLiteral("/opt/vantry/bin/VantryHelper"));
        VQStartupManager::setShouldStartAtLogin(false);
        removeKeys(MainAppPreferences::sharedInstance(),
                   {GeneralPreferencesViewController::workingHoursStartHour.key, GeneralPreferencesViewController::workingHoursEndHour.key,
                    QStringLiteral("inAppNotificationsEnabled"), VantryUI::TimeRecapNotifier::frequencyUnitKey,
                    VantryUI::TimeRecapNotifier::lastNotifiedPeriodKey});
        removeKeys(HelperPreferences::sharedInstance(), {QStringLiteral("statusItemVisible")});
    }

    QCheckBox *checkBox(const char *name) { return pane.view()->findChild<QCheckBox *>(QLatin1String(name)); }

    GeneralPreferencesViewController pane;
};

TEST_F(GeneralPane, LaunchAtLoginFollowsTheLoginItemAtEachShowing)
{
    showPaneOnce(pane);
    QCheckBox *login = checkBox("shouldStartHelperAtLoginCheckBox");
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->isChecked());

    login->click();
    EXPECT_TRUE(VQStartupManager::shouldStartHelperAtLogin());
    EXPECT_TRUE(pane.shouldStartHelperAtLogin());
    login->click();
    EXPECT_FALSE(VQStartupManager::shouldStartHelperAtLogin());

    // Switched on elsewhere while the window was closed.
    VQStartupManager::setShouldStartAtLogin(true);
    EXPECT_FALSE(login->isChecked());
    showPaneOnce(pane);
    EXPECT_TRUE(login->isChecked());
}

TEST_F(GeneralPane, CheckBoxesWriteTheirPreferencesAndShowOutsideChanges)
{
    struct Case {
        const char *name;
        std::function<bool()> read;
        std::function<void(bool)> write;
        bool defaultValue;
    };
    const QList<Case> cases{
        {"statusItemVisibleCheckBox", [] { return HelperPreferences::sharedInstance().statusItemVisible(); },
         [](bool on) { HelperPreferences::sharedInstance().setStatusItemVisible(on); }, true},
    };
    showPaneOnce(pane);
    for (const Case &c : cases) {
        QCheckBox *box = checkBox(c.name);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->isChecked(), c.defaultValue) << c.name;
        box->click();
        EXPECT_EQ(c.read(), !c.defaultValue) << c.name;
        c.write(c.defaultValue);
        showPaneOnce(pane);
        EXPECT_EQ(box->isChecked(), c.defaultValue) << c.name;
    }
}

TEST_F(GeneralPane, OffersOnlyControlsWhoseChangeHasAnEffect)
{
    showPaneOnce(pane);
    // No news service to read, and nothing reads working hours.
    EXPECT_EQ(checkBox("inAppNotificationsCheckBox"), nullptr);
    EXPECT_EQ(pane.workingHoursStartPopUpButton(), nullptr);
    EXPECT_EQ(pane.workingHoursEndPopUpButton(), nullptr);
    QStringList controls;
    for (const QWidget *control : pane.view()->findChildren<QWidget *>())
        if (qobject_cast<const QCheckBox *>(control) || qobject_cast<const QComboBox *>(control))
            controls.append(control->objectName());
    controls.sort();
    EXPECT_EQ(controls, (QStringList{"shouldStartHelperAtLoginCheckBox", "statusItemVisibleCheckBox", "timeRecapPopUpButton"}));
}

TEST_F(GeneralPane, TimeRecapPopUpSetsTheRecapsPeriod)
{
    using Frequency = VantryUI::TimeRecapNotifier::Frequency;
    showPaneOnce(pane);
    QComboBox *recap = pane.timeRecapPopUpButton();
    ASSERT_NE(recap, nullptr);
    EXPECT_FALSE(recap->accessibleName().isEmpty());
    ASSERT_EQ(recap->count(), 4);
    EXPECT_EQ(recap->currentData().toULongLong(), quint64(Frequency::none)) << "off until the user picks a period";
    EXPECT_EQ(&pane.timeRecapNotifier(), &VantryUI::TimeRecapNotifier::sharedInstance());

    for (const Frequency frequency : {Frequency::week, Frequency::month, Frequency::day, Frequency::none}) {
        recap->setCurrentIndex(recap->findData(int(frequency)));
        Q_EMIT recap->activated(recap->currentIndex());
        EXPECT_EQ(VantryUI::TimeRecapNotifier::sharedInstance().frequency(), frequency);
        EXPECT_EQ(VantryUI::TimeRecapNotifier::sharedInstance().notificationFrequencyUnit(), quint64(frequency));
    }

    // Changed elsewhere while the window was closed.
    VantryUI::TimeRecapNotifier::sharedInstance().setFrequency(Frequency::week);
    showPaneOnce(pane);
    EXPECT_EQ(recap->currentData().toULongLong(), quint64(Frequency::week));
}

} // namespace
