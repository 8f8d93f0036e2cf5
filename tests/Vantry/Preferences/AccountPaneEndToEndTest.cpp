// The real Vantry opened on the Account pane by its link: with the default empty service address
// the pane says that sync is unavailable, offers only to enable sync, and the program opens no
// network connection.
#include "PaneEndToEndTest.h"

#include "Platform/Accessibility/AXNames.h"

namespace {

using AccountPaneEndToEndTest = PaneEndToEndTest;

TEST_F(AccountPaneEndToEndTest, TheLinkOpensTheAccountPaneWhichSaysSyncIsUnavailable)
{
    expectSyncUnavailable(QStringLiteral("vantry2://showPreferencePane/sync"),
                          {{QStringLiteral("Enable Vantry Sync"), Platform::AXRole::Button}}, QStringLiteral("Sign out of Sync"));
}

} // namespace
