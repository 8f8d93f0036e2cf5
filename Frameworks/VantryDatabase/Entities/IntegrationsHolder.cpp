#include "Frameworks/VantryDatabase/Entities/IntegrationsHolder.h"

namespace VantryDatabase {

IntegrationsHolder::IntegrationsHolder(std::vector<Integration> integrations)
{
    for (Integration &integration : integrations) {
        auto &target = integration.isDeleted() ? m_unlisted : m_listed;
        target.insert(integration.id, std::move(integration));
    }
}

} // namespace VantryDatabase
