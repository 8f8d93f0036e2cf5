// The real Vantry opened on the Integrations pane by its link: with the default empty service
// address the pane says that sync is unavailable, the web app's set-up cannot be started, and
// the program opens no network connection.
#include "RunningVantry.h"

#include "Platform/Accessibility/AXNames.h"

#include "AtSpiTestBus.h"

using namespace Platform;
using AtSpiTest::saying;
using AtSpiTest::waitForElement;

namespace {

using IntegrationsPaneEndToEndTest = RunningVantryTest;

TEST_F(IntegrationsPaneEndToEndTest, TheLinkOpensTheIntegrationsPaneWhichSaysSyncIsUnavailable)
{
    const AXElement app = startVantry({QStringLiteral("vantry2://showPreferencePane/integrations")});
    ASSERT_TRUE(app.isValid());

    const AXElement notice = waitForElement(app, saying(QStringLiteral("Sync is unavailable. No sync service is configured.")), 60000);
    ASSERT_TRUE(notice.isValid()) << "the Integrations pane does not say that sync is unavailable";
    EXPECT_TRUE(waitForElement(app, saying(QStringLiteral("Integrations that are set up in the web app cannot be added.")), 5000)
                    .isValid());
    // The add list still offers what runs here.
    EXPECT_TRUE(waitForElement(app, saying(QStringLiteral("Add"), AXRole::Button), 5000).isValid());
    EXPECT_EQ(internetConnections(), QStringList());
}

} // namespace
