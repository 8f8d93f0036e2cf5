#include "Frameworks/VantryDatabase/Entities/IntegrationProject.h"

#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Entities/Integration.h"

namespace VantryDatabase {

std::vector<IntegrationProject> IntegrationProject::fetch(const Database &db, Identifier<Integration> forIntegrationWithID,
                                                          bool skippingHidden)
{
    return db.read([forIntegrationWithID, skippingHidden](SQLiteConnection &c) {
        std::vector<IntegrationProject> result;
        auto s = c.statement("SELECT id, integration_id, external_id, title, is_hidden FROM integration_projects "
                             "WHERE integration_id = ?1 AND (NOT ?2 OR is_hidden = 0) ORDER BY id");
        s->bind(1, forIntegrationWithID.rawValue).bind(2, skippingHidden);
        while (s->step()) {
            IntegrationProject p;
            p.id = Identifier<IntegrationProject>(s->int64(0));
            p.integrationID = Identifier<Integration>(s->int64(1));
            p.externalID = s->optionalText(2);
            p.title = s->optionalText(3);
            p.isHidden = s->int64(4) != 0;
            result.push_back(p);
        }
        return result;
    });
}

} // namespace VantryDatabase
