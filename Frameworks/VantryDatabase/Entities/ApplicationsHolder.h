/*
 * Keeps a set of applications indexed by id, filled once by the constructor and only read
 * afterwards.
 */
#pragma once

#include "Frameworks/VantryDatabase/Entities/Application.h"

#include <QHash>

#include <vector>

namespace VantryDatabase {

class ApplicationsHolder {
public:
    explicit ApplicationsHolder(std::vector<Application> applications);

    const QHash<Identifier<Application>, Application> &applicationsByID() const { return m_byID; }
    // The pointer refers into the holder's own table, so it must not outlive the holder.
    const Application *application(Identifier<Application> id) const;

private:
    QHash<Identifier<Application>, Application> m_byID;
};

} // namespace VantryDatabase
