#pragma once

#include "Frameworks/VantryDatabase/Entities/Integration.h"

#include <QHash>

namespace VantryDatabase {

// The integration records: those in use (listed) and the others (deleted ones, kept for sync).
class IntegrationsHolder {
public:
    explicit IntegrationsHolder(std::vector<Integration> integrations);

    const QHash<Identifier<Integration>, Integration> &listed() const { return m_listed; }
    const QHash<Identifier<Integration>, Integration> &unlisted() const { return m_unlisted; }

private:
    QHash<Identifier<Integration>, Integration> m_listed;
    QHash<Identifier<Integration>, Integration> m_unlisted;
};

} // namespace VantryDatabase
