// The Advanced pane: how updates come, the colour previews, the wrap-days hour, the usage-data box
// and the privacy explainer.
#include "PaneTestSupport.h"

#include "Vantry/Preferences/AdvancedPreferencesViewController.h"
#include "Vantry/Preferences/BuildEnvironment.h"
#include "Vantry/Preferences/ColorPicker.h"
#include "Frameworks/VantryUI/ProjectColorPalette.h"

#include "Frameworks/Packages/CrashReporting/UsageDataSharing.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QCheckBox>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTime>

#include <gtest/gtest.h>

using VantryLegacy::MainAppPreferences;

namespace {

// Shows the pane inside the test process and checks it against the shared preferences in both
// directions: what a stored value makes the controls show, and what using a control stores. The
// preferences outlive a single test, so SetUp removes the keys used here and fixes the build as
// not pre-release. A test that changes a preference directly shows the pane again, or calls
// updateColorPickers, before it reads the controls that depend on it.
class AdvancedPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildEnvironment::setPreReleaseForTesting(false);
        // Both usage-data keys go, since an answer left under the earlier one would still switch
        // sharing off.
        removeKeys(MainAppPreferences::sharedInstance(),
                   {QStringLiteral("automaticUpdatesEnabled"), QStringLiteral("hourShift"), QStringLiteral("topLevelProjectColorScheme"),
                    QStringLiteral("childProjectColorScheme"), CrashReporting::UsageDataSharing::key(),
                    CrashReporting::UsageDataSharing::earlierKey()});
    }
    // An empty optional takes the forced answer away, where false would keep forcing it on later
    // tests.
    void TearDown() override { BuildEnvironment::setPreReleaseForTesting(std::nullopt); }

    MainAppPreferences &preferences() { return MainAppPreferences::sharedInstance(); }

    // Built anew for each test, but before SetUp removes the keys. The tests therefore show it
    // before they read its controls.
    AdvancedPreferencesViewController pane;
};

TEST_F(AdvancedPane, UpdatesComeWithThePackagesAndNoUpdateControlIsOffered)
{
    showPaneOnce(pane);
    ASSERT_NE(pane.automaticUpdatesLabel(), nullptr);
    EXPECT_EQ(pane.automaticUpdatesLabel()->text(), AdvancedPreferencesViewController::updatesExplanation());
    EXPECT_TRUE(pane.automaticUpdatesLabel()->text().contains(QStringLiteral("package manager")));
    // Every box and pop-up of the pane is one whose change has an effect.
    QStringList controls;
    // The search covers the whole widget tree, and the names are sorted so that the order of
    // creation does not matter.
    for (const QWidget *control : pane.view()->findChildren<QWidget *>())
        if (qobject_cast<const QCheckBox *>(control) || qobject_cast<const QComboBox *>(control))
            controls.append(control->objectName());
    controls.sort();
    // The list is exact: a check box or combo box added to the pane fails here until it is named.
    EXPECT_EQ(controls, (QStringList{"analyticsCheckBox", "childProjectColorSchemePopUpButton", "topLevelProjectColorSchemePopUpButton",
                                     "wrapDaysAtPopUpButton"}));

    // The derived property still answers as before, for whatever binds it.
    EXPECT_EQ(AdvancedPreferencesViewController::keyPathsForValuesAffectingMayConfigureUpdateChannel(),
              QSet<QString>{QStringLiteral("mainAppPreferences.automaticUpdatesEnabled")});
    // The answer is true only with automatic updates on and a build that is not pre-release. Off
    // gives false, on gives true, and on in a pre-release build gives false again.
    preferences().setAutomaticUpdatesEnabled(false);
    EXPECT_FALSE(pane.mayConfigureUpdateChannel());
    preferences().setAutomaticUpdatesEnabled(true);
    EXPECT_TRUE(pane.mayConfigureUpdateChannel());
    BuildEnvironment::setPreReleaseForTesting(true);
    EXPECT_FALSE(pane.mayConfigureUpdateChannel());
}

TEST_F(AdvancedPane, UsageDataBoxWritesTheOneKeyTheProgramsRead)
{
    Platform::UserDefaults defaults = preferences().defaults();
    showPaneOnce(pane);
    auto *box = pane.view()->findChild<QCheckBox *>(QStringLiteral("analyticsCheckBox"));
    ASSERT_NE(box, nullptr);
    // Neither key is stored at this point, so this is the default.
    EXPECT_TRUE(box->isChecked()) << "sharing is on until the user switches it off";
    box->click();
    // Switching off stores an explicit false. Removing the key instead would bring back the
    // default, which is on.
    EXPECT_EQ(defaults.object(CrashReporting::UsageDataSharing::key()), QVariant(false));
    EXPECT_FALSE(CrashReporting::UsageDataSharing::isEnabled());

    // An answer the box stored under its earlier key is shown and carried over to the one key.
    defaults.removeObject(CrashReporting::UsageDataSharing::key());
    // With the newer key removed, the earlier one is the only stored answer left.
    defaults.setValue(CrashReporting::UsageDataSharing::earlierKey(), false);
    EXPECT_FALSE(CrashReporting::UsageDataSharing::isEnabled());
    // The box found at the first showing is used again below, so showing the pane twice has to
    // keep the same widgets.
    showPaneOnce(pane);
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(defaults.object(CrashReporting::UsageDataSharing::key()), QVariant(true));
    // No value may stay under the earlier key, where it would contradict the new answer.
    EXPECT_FALSE(defaults.object(CrashReporting::UsageDataSharing::earlierKey()));
    EXPECT_TRUE(CrashReporting::UsageDataSharing::isEnabled());
}

TEST_F(AdvancedPane, PreviewsFollowTheSchemes)
{
    // One colour scheme with the length expected of the child row and whether all its colours are
    // equal.
    struct Case {
        ChildProjectColorScheme child;
        int expectedChildCount;
        bool allSame;
    };
    const QList<Case> cases{
        {ChildProjectColorScheme::shadesOfParent, 12, false}, // 0.9 / (19.5/255) rounds up to twelve shades
        {ChildProjectColorScheme::sameAsParent, 14, true},
        {ChildProjectColorScheme::ownHues, 14, false},
    };
    for (const Case &c : cases) {
        preferences().setChildProjectColorScheme(int(c.child));
        showPaneOnce(pane);
        const QList<QColor> top = pane.topLevelProjectExampleColorPicker()->colors();
        const QList<QColor> children = pane.childProjectExampleColorPicker()->colors();
        // Fourteen hues, from 0 to 247 in steps of 19. The child row is measured against this one.
        ASSERT_EQ(top.size(), 14);
        EXPECT_EQ(children.size(), c.expectedChildCount) << int(c.child);
        EXPECT_EQ(children.first(), top.first()) << int(c.child);
        // The first colour occurs as often as the row is long only if all colours are equal.
        // Comparing that with allSame also fails a row that is uniform when it should not be.
        EXPECT_EQ(children.count(children.first()) == children.size(), c.allSame) << int(c.child);
        if (c.child == ChildProjectColorScheme::ownHues) {
            EXPECT_EQ(children, top);
        }
        if (c.child == ChildProjectColorScheme::shadesOfParent) {
            // Each shade must be strictly darker than the one before, so two equal neighbours
            // fail.
            for (int i = 1; i < children.size(); ++i)
                EXPECT_LT(children[i].valueF(), children[i - 1].valueF());
        }
    }
}

TEST_F(AdvancedPane, MissingHuesShortenBothRows)
{
    // Only every other hue has a colour: 0, 38, 76, … (seven of the fourteen).
    QList<int> asked;
    // Dividing by 19 gives the position of the hue, and odd positions get no colour: 19 is
    // position 1 and is left out, 38 is position 2 and is kept. The list is captured by reference
    // although the pane outlives it, so the provider set further down has to replace this one
    // before the test ends.
    pane.setColorProvider([&asked](int hue, int scheme) -> std::optional<QColor> {
        asked.append(hue);
        if ((hue / 19) % 2)
            return std::nullopt;
        return ProjectColorPalette::forColorable(hue, scheme);
    });
    preferences().setChildProjectColorScheme(int(ChildProjectColorScheme::shadesOfParent));
    showPaneOnce(pane);
    // Only the first fourteen requests are pinned; the pane may ask for more after them.
    EXPECT_EQ(asked.mid(0, 14), (QList<int>{0, 19, 38, 57, 76, 95, 114, 133, 152, 171, 190, 209, 228, 247}));
    EXPECT_EQ(pane.topLevelProjectExampleColorPicker()->colors().size(), 7);
    // Seven, although the same scheme gives twelve shades when all hues have a colour: the child
    // row is no longer than the row above it.
    EXPECT_EQ(pane.childProjectExampleColorPicker()->colors().size(), 7);

    // With no colour for any hue, both rows must be empty. The pane is already showing, so the
    // pickers are refreshed directly.
    pane.setColorProvider([](int, int) { return std::optional<QColor>(); });
    preferences().setChildProjectColorScheme(int(ChildProjectColorScheme::sameAsParent));
    pane.updateColorPickers();
    EXPECT_TRUE(pane.topLevelProjectExampleColorPicker()->colors().isEmpty());
    EXPECT_TRUE(pane.childProjectExampleColorPicker()->colors().isEmpty());
}

TEST_F(AdvancedPane, ExampleRowsIgnoreClicks)
{
    showPaneOnce(pane);
    ColorPicker *picker = pane.topLevelProjectExampleColorPicker();
    EXPECT_FALSE(picker->interactionEnabled());
    // The flag alone would not prove that clicks are ignored, so a real press is sent too. It is
    // delivered synchronously, and the count can be read right after it.
    QSignalSpy picked(picker, &ColorPicker::colorPicked);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &press);
    EXPECT_EQ(picked.count(), 0);
}

TEST_F(AdvancedPane, WrapDaysShowsHoursAndStoresTheHourShift)
{
    showPaneOnce(pane);
    QComboBox *wrap = pane.wrapDaysAtPopUpButton();
    // The entry at index 4 stands for 4:00. Its text is compared in the current locale's short
    // format, so the test does not depend on the language of the machine.
    EXPECT_EQ(wrap->itemText(4), QLocale().toString(QTime(4, 0), QLocale::ShortFormat));
    EXPECT_EQ(wrap->currentData().toInt(), 0);
    // The entry is found by its stored hour, not by its position. Setting the index in code does
    // not emit activated, which Qt keeps for choices by the user, so the signal is emitted by
    // hand.
    wrap->setCurrentIndex(wrap->findData(5));
    Q_EMIT wrap->activated(wrap->currentIndex());
    EXPECT_EQ(preferences().hourShift(), 5);
    // The other direction: a stored 3 is selected once the pane is shown again.
    preferences().setHourShift(3);
    showPaneOnce(pane);
    EXPECT_EQ(wrap->currentData().toInt(), 3);
}

TEST_F(AdvancedPane, PrivacyExplainerHasItsTwoLinesAndLink)
{
    const QString markdown = AdvancedPreferencesViewController::privacyExplainerMarkdown();
    EXPECT_TRUE(markdown.contains(QStringLiteral("Your time tracking data will not be sent to these services. Changes to this "
                                                 "setting take effect after restarting Vantry as well as the tracker app.")));
    // A missing text gives -1, and 0 would mean that nothing stands before the line break; both
    // fail.
    const qsizetype secondLine = markdown.indexOf(QStringLiteral("\nYou can find more information in our [Privacy Policy]("));
    ASSERT_GT(secondLine, 0);
    EXPECT_TRUE(markdown.endsWith(QStringLiteral("/privacy_app).")));
    showPaneOnce(pane);
    // The label has to treat its text as Markdown, or the link would appear as raw brackets.
    EXPECT_EQ(pane.privacyInfoLabel()->textFormat(), Qt::MarkdownText);
    EXPECT_EQ(pane.privacyInfoLabel()->text(), markdown);
}

} // namespace
