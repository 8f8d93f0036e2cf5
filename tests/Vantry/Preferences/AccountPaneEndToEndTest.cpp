// The real Vantry opened on the Account pane by its link: with the default empty service address
// the pane says that sync is unavailable, and the program opens no network connection.
#include "RunningVantry.h"

#include "Platform/Accessibility/AXNames.h"

#include "AtSpiTestBus.h"

using namespace Platform;
using AtSpiTest::saying;
using AtSpiTest::waitForElement;

namespace {

using AccountPaneEndToEndTest = RunningVantryTest;

TEST_F(AccountPaneEndToEndTest, TheLinkOpensTheAccountPaneWhichSaysSyncIsUnavailable)
{
    const AXElement app = startVantry({QStringLiteral("vantry2://showPreferencePane/sync")});
    ASSERT_TRUE(app.isValid());

    const AXElement notice = waitForElement(app, saying(QStringLiteral("Sync is unavailable. No sync service is configured.")), 60000);
    ASSERT_TRUE(notice.isValid()) << "the Account pane does not say that sync is unavailable";
    EXPECT_TRUE(waitForElement(app, saying(QStringLiteral("Enable Vantry Sync"), AXRole::Button), 5000).isValid());
    EXPECT_FALSE(waitForElement(app, saying(QStringLiteral("Sign out of Sync"), AXRole::Button), 1000).isValid());
    EXPECT_EQ(internetConnections(), QStringList());
}

} // namespace
