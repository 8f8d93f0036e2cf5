#include "VantryHelper/Sampling/GnomeShellExtensionOffer.h"

#include "Platform/AppKit/ScriptedAlertPresenter.h"
#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using Outcome = GnomeShellExtensionOffer::Outcome;

// A GNOME desktop the test describes, recording what the offer did to it.
struct FakeDesktop {
    bool gnomeOnWayland = true;
    bool runs = false;
    std::optional<int> version = 43;
    bool installed = false;
    bool enabled = false;
    bool installFails = false;
    bool enableFails = false;
    bool userExtensionsDisabled = false;
    QStringList calls;

    GnomeShellExtensionOffer::Desktop desktop()
    {
        GnomeShellExtensionOffer::Desktop d;
        d.isGnomeOnWayland = [this] { return gnomeOnWayland; };
        d.extensionRuns = [this] { return runs; };
        d.runningShellVersion = [this] { return version; };
        d.isInstalled = [this](int) { return installed; };
        d.install = [this](int shell, QString *error) {
            calls << QStringLiteral("install %1").arg(shell);
            if (installFails) {
                *error = QStringLiteral("Cannot write the extension: disk full");
                return false;
            }
            installed = true;
            return true;
        };
        d.isEnabled = [this]() -> std::optional<bool> { return enabled; };
        d.enable = [this] {
            calls << QStringLiteral("enable");
            enabled = !enableFails;
            return enabled;
        };
        d.userExtensionsDisabled = [this] { return userExtensionsDisabled; };
        return d;
    }
};

class GnomeShellExtensionOfferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        alerts.install();
        defaults.removeObject(GnomeShellExtensionOffer::dontOfferKey);
    }

    Platform::ScriptedAlertPresenter alerts;
    Platform::UserDefaults defaults = Platform::UserDefaults::suite(QStringLiteral("info.norvaxel.VantryHelper"));
    FakeDesktop fake;
    bool onboardingCompleted = true;
    std::function<bool()> onboarding = [this] { return onboardingCompleted; };
};

TEST_F(GnomeShellExtensionOfferTest, NoQuestionWhereTheExtensionIsNotNeededOrAlreadyThere)
{
    struct Case {
        const char *what;
        std::function<void(FakeDesktop &, bool &onboarding)> set;
        Outcome outcome;
        QStringList calls;
    };
    const QList<Case> cases = {
        {"another desktop, or GNOME on X11", [](FakeDesktop &d, bool &) { d.gnomeOnWayland = false; }, Outcome::notNeeded, {}},
        {"the extension runs", [](FakeDesktop &d, bool &) { d.runs = true; }, Outcome::notNeeded, {}},
        {"a shell too old", [](FakeDesktop &d, bool &) { d.version = 42; }, Outcome::notNeeded, {}},
        {"no shell answers", [](FakeDesktop &d, bool &) { d.version.reset(); }, Outcome::notNeeded, {}},
        {"enabled, loaded at the next login",
         [](FakeDesktop &d, bool &) {
             d.installed = true;
             d.enabled = true;
         },
         Outcome::waitsForLogin,
         {}},
        {"enabled, but the installed files are not this tracker's",
         [](FakeDesktop &d, bool &) { d.enabled = true; },
         Outcome::refreshed,
         {"install 43"}},
        {"onboarding is not over", [](FakeDesktop &, bool &onboarding) { onboarding = false; }, Outcome::notAsked, {}},
    };
    for (const Case &c : cases) {
        fake = FakeDesktop();
        onboardingCompleted = true;
        c.set(fake, onboardingCompleted);
        GnomeShellExtensionOffer offer(defaults, fake.desktop());
        EXPECT_EQ(offer.offerIfNeeded(onboarding), c.outcome) << c.what;
        EXPECT_EQ(fake.calls, c.calls) << c.what;
        EXPECT_EQ(alerts.presentedCount(), 0) << c.what;
    }
}

TEST_F(GnomeShellExtensionOfferTest, TheQuestionStaysOpenWithoutHoldingAnythingUp)
{
    alerts.setHoldsSheets(true);
    alerts.enqueueAnswer(0);
    GnomeShellExtensionOffer offer(defaults, fake.desktop());
    EXPECT_EQ(offer.offerIfNeeded(onboarding), Outcome::asked);
    ASSERT_EQ(alerts.presentedCount(), 1);
    EXPECT_TRUE(alerts.last().asSheet) << "never a modal run";
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("To track your windows on GNOME, Vantry needs its GNOME Shell extension."));
    EXPECT_EQ(alerts.last().buttonTitles, (QStringList{QStringLiteral("Install Extension"), QStringLiteral("Not Now")}));
    EXPECT_TRUE(alerts.last().showsSuppressionButton);
    EXPECT_TRUE(offer.isAsking());
    EXPECT_TRUE(fake.calls.isEmpty()) << "nothing happens before the answer";

    alerts.completePendingSheets();
    EXPECT_EQ(fake.calls, (QStringList{QStringLiteral("install 43"), QStringLiteral("enable")}));
    ASSERT_EQ(alerts.presentedCount(), 2);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("The Vantry extension is installed and enabled."));
    EXPECT_TRUE(alerts.last().informativeText.startsWith(QStringLiteral("GNOME loads it the next time you log in.")));
    alerts.completePendingSheets();
    EXPECT_FALSE(offer.isAsking());

    // Accepted once, it is not asked again: it waits for the login.
    GnomeShellExtensionOffer again(defaults, fake.desktop());
    EXPECT_EQ(again.offerIfNeeded(onboarding), Outcome::waitsForLogin);
    EXPECT_EQ(alerts.presentedCount(), 2);
}

TEST_F(GnomeShellExtensionOfferTest, TheAnswerSaysWhatHappened)
{
    struct Case {
        const char *what;
        std::function<void(FakeDesktop &)> set;
        QString message;
        QString informative;
    };
    const QList<Case> cases = {
        {"extensions switched off by the user", [](FakeDesktop &d) { d.userExtensionsDisabled = true; },
         QStringLiteral("The Vantry extension is installed and enabled."),
         QStringLiteral("GNOME loads it the next time you log in, once extensions are switched on in the Extensions app. Until then "
                        "Vantry records only what the accessibility features tell it.")},
        {"the files cannot be written", [](FakeDesktop &d) { d.installFails = true; },
         QStringLiteral("Vantry could not install its GNOME Shell extension."), QStringLiteral("Cannot write the extension: disk full")},
        {"the settings store keeps nothing", [](FakeDesktop &d) { d.enableFails = true; },
         QStringLiteral("Vantry could not install its GNOME Shell extension."),
         QStringLiteral("GNOME did not keep the extension in its list of enabled extensions.")},
    };
    for (const Case &c : cases) {
        fake = FakeDesktop();
        c.set(fake);
        const int before = alerts.presentedCount();
        alerts.enqueueAnswer(0);
        GnomeShellExtensionOffer offer(defaults, fake.desktop());
        ASSERT_EQ(offer.offerIfNeeded(onboarding), Outcome::asked) << c.what;
        ASSERT_EQ(alerts.presentedCount(), before + 2) << c.what;
        EXPECT_EQ(alerts.last().messageText, c.message) << c.what;
        EXPECT_EQ(alerts.last().informativeText, c.informative) << c.what;
        EXPECT_FALSE(offer.isAsking()) << c.what;
    }
}

TEST_F(GnomeShellExtensionOfferTest, NotNowInstallsNothingAndTheBoxStopsTheQuestion)
{
    alerts.enqueueAnswer(1, false);
    {
        GnomeShellExtensionOffer offer(defaults, fake.desktop());
        EXPECT_EQ(offer.offerIfNeeded(onboarding), Outcome::asked);
    }
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_FALSE(defaults.boolForKey(GnomeShellExtensionOffer::dontOfferKey).has_value());
    EXPECT_EQ(alerts.presentedCount(), 1);

    alerts.enqueueAnswer(1, true);
    {
        GnomeShellExtensionOffer offer(defaults, fake.desktop());
        EXPECT_EQ(offer.offerIfNeeded(onboarding), Outcome::asked) << "asked again at the next start";
    }
    EXPECT_EQ(defaults.boolForKey(GnomeShellExtensionOffer::dontOfferKey), true);
    GnomeShellExtensionOffer offer(defaults, fake.desktop());
    EXPECT_EQ(offer.offerIfNeeded(onboarding), Outcome::notAsked);
    EXPECT_EQ(alerts.presentedCount(), 2);
    EXPECT_TRUE(fake.calls.isEmpty());
}

TEST_F(GnomeShellExtensionOfferTest, AnAnswerAfterTheTrackerEndedDoesNothing)
{
    alerts.setHoldsSheets(true);
    alerts.enqueueAnswer(0);
    {
        GnomeShellExtensionOffer offer(defaults, fake.desktop());
        ASSERT_EQ(offer.offerIfNeeded(onboarding), Outcome::asked);
    }
    alerts.completePendingSheets();
    EXPECT_TRUE(fake.calls.isEmpty());
}

} // namespace
