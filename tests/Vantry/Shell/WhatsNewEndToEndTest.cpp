// The real Vantry under its own X display and buses: the what's-new pages of a launch after an
// update, and none on the launch after that or on a first launch.
#include "Vantry/Shell/WhatsNewScreenHandler.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/Bundle.h"

#include "AtSpiTestBus.h"
#include "VantryEndToEnd.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Platform;
using AtSpiTest::findAll;
using AtSpiTest::saying;
using AtSpiTest::titled;
using AtSpiTest::waitForElement;
using VantryLegacy::MainAppPreferences;

namespace {

QString currentTitle()
{
    return QStringLiteral("What’s New in Vantry %1").arg(Bundle::main().version());
}

class WhatsNewEndToEndTest : public VantryEndToEndTest {
protected:
    void SetUp() override
    {
        if (!setUpBackend())
            GTEST_SKIP() << skipReason.toStdString();
        for (const QString &key : MainAppPreferences::sharedInstance().defaults().allKeys())
            MainAppPreferences::sharedInstance().removeObject(key);
    }
    AXElement startWithoutWaiting()
    {
        VantryEndToEnd::Launch launch;
        launch.waitForToolbar = false;
        return startVantry(launch);
    }
    static QStringList launchedVersions()
    {
        return MainAppPreferences::sharedInstance()
            .getStringArray(WhatsNewScreenHandler::lastLaunchedVersionNumbersKey)
            .value_or(QStringList());
    }
};

TEST_F(WhatsNewEndToEndTest, ALaunchAfterAnUpdateShowsTheCurrentReleasesNotesOnce)
{
    MainAppPreferences::sharedInstance().setOnboardingHasCompleted(true);
    MainAppPreferences::sharedInstance().set(QStringList{QStringLiteral("1.9.5")}, WhatsNewScreenHandler::lastLaunchedVersionNumbersKey);
    AXElement app = startWithoutWaiting();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    ASSERT_TRUE(waitForElement(app, titled(currentTitle()), 60000).isValid()) << "no what's-new page";
    // The current release's own notes, from the metainfo built into the program.
    EXPECT_TRUE(waitForElement(app, saying(QStringLiteral("Vantry comes to the Linux desktop."))).isValid());
    EXPECT_TRUE(findAll(app, titled(QStringLiteral("New Project"))).isEmpty()) << "the main window waits for the pages";
    EXPECT_TRUE(VantryTest::waitFor([] { return launchedVersions().value(launchedVersions().size() - 1) == Bundle::main().version(); }));

    // Done with the pages, the main window opens.
    const AXElement done = waitForElement(app, titled(QStringLiteral("Get Started"), AXRole::Button));
    ASSERT_TRUE(done.isValid());
    ASSERT_EQ(Accessibility::performAction(done, AXAction::Press), AXError::Success);
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("New Project")), 60000).isValid()) << "no main window after the pages";

    // The next launch of the same version opens the main window at once.
    stopVantry();
    app = startVantry();
    ASSERT_TRUE(app.isValid()) << "the next launch did not open the main window";
    EXPECT_TRUE(findAll(app, titled(currentTitle())).isEmpty());
}

TEST_F(WhatsNewEndToEndTest, AFirstLaunchShowsTheFirstRunPagesAndNoNotes)
{
    const AXElement app = startWithoutWaiting();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    ASSERT_TRUE(waitForElement(app, titled(QStringLiteral("Welcome to Vantry")), 60000).isValid()) << "no first-run page";
    EXPECT_TRUE(VantryTest::waitFor([] { return launchedVersions() == QStringList{Bundle::main().version()}; }));
    EXPECT_TRUE(findAll(app, saying(QStringLiteral("What’s New"))).isEmpty());
}

} // namespace
