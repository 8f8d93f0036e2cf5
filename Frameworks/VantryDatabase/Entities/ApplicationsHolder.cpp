/*
 * Builds a lookup table of applications by id and answers from it; if two entries share an id, the
 * later one stays.
 */
#include "Frameworks/VantryDatabase/Entities/ApplicationsHolder.h"

namespace VantryDatabase {

ApplicationsHolder::ApplicationsHolder(std::vector<Application> applications)
{
    m_byID.reserve(qsizetype(applications.size()));
    for (Application &app : applications)
        m_byID.insert(app.id, std::move(app));
}

const Application *ApplicationsHolder::application(Identifier<Application> id) const
{
    // An unknown id gives a null pointer.
    const auto it = m_byID.constFind(id);
    return it == m_byID.cend() ? nullptr : &it.value();
}

} // namespace VantryDatabase
