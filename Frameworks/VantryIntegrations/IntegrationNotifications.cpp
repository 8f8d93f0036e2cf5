/*
 * Creates the one shared hub on first use, for posters and listeners alike.
 */
#include "Frameworks/VantryIntegrations/IntegrationNotifications.h"

namespace VantryIntegrations {

IntegrationNotifications &IntegrationNotifications::shared()
{
    static IntegrationNotifications instance;
    return instance;
}

} // namespace VantryIntegrations
