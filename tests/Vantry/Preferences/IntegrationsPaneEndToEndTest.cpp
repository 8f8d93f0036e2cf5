// The real Vantry opened on the Integrations pane by its link: with the default empty service
// address the pane says that sync is unavailable and that the web app's integrations cannot be
// added, still offers the kinds that run here, and the program opens no network connection.
#include "PaneEndToEndTest.h"

#include "Platform/Accessibility/AXNames.h"

namespace {

using IntegrationsPaneEndToEndTest = PaneEndToEndTest;

TEST_F(IntegrationsPaneEndToEndTest, TheLinkOpensTheIntegrationsPaneWhichSaysSyncIsUnavailable)
{
    expectSyncUnavailable(QStringLiteral("vantry2://showPreferencePane/integrations"),
                          {{QStringLiteral("Integrations that are set up in the web app cannot be added."), QString()},
                           {QStringLiteral("Add"), Platform::AXRole::Button}});
}

} // namespace
