// The General pane: its controls show the stored settings, write them back, and read them anew
// each time the pane is shown.
#include "PaneTestSupport.h"

#include "Vantry/Preferences/GeneralPreferencesViewController.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Frameworks/VantryLegacy/VQStartupManager.h"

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
                    QStringLiteral("inAppNotificationsEnabled")});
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
        {"inAppNotificationsCheckBox", [] { return MainAppPreferences::sharedInstance().inAppNotificationsEnabled(); },
         [](bool on) { MainAppPreferences::sharedInstance().setInAppNotificationsEnabled(on); }, true},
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

TEST_F(GeneralPane, WorkingHoursPopUpsShowHoursAndStoreTheChoice)
{
    pane.loadViewIfNeeded();
    QComboBox *start = pane.workingHoursStartPopUpButton();
    QComboBox *end = pane.workingHoursEndPopUpButton();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(start->count(), 24);
    EXPECT_EQ(start->itemText(13), QLocale().toString(QTime(13, 0), QLocale::ShortFormat));
    EXPECT_EQ(start->currentData().toInt(), 9);
    EXPECT_EQ(end->currentData().toInt(), 17);

    start->setCurrentIndex(start->findData(7));
    Q_EMIT start->activated(start->currentIndex());
    EXPECT_EQ(MainAppPreferences::sharedInstance().value(GeneralPreferencesViewController::workingHoursStartHour), 7);

    MainAppPreferences::sharedInstance().setValue(GeneralPreferencesViewController::workingHoursEndHour, 20);
    showPaneOnce(pane);
    EXPECT_EQ(end->currentData().toInt(), 20);
}

} // namespace
