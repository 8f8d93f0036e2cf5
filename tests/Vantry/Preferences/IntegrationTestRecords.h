/*
 * Writes one record through a database mutation and returns it as the insert handed it back, so a
 * test can use its id at once.
 */
#pragma once

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

// Stores one integration record the way a set-up would, deleted at the date when one is given.
inline VantryDatabase::Integration insertTestIntegration(VantryDatabase::PotentiallyMutableDatabase &db, const QString &descriptor,
                                                         const QString &title, const QJsonObject &configuration = {},
                                                         std::optional<QDateTime> deletedAt = std::nullopt)
{
    VantryDatabase::Integration stored;
    EXPECT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
        VantryDatabase::Integration integration;
        integration.descriptor = descriptor;
        integration.title = title;
        integration.configuration = configuration;
        stored = m.insertIntegration(integration);
        // Comes after the insert because it needs the id given there. `stored` is already filled
        // by then, so the returned record does not show the deletion.
        if (deletedAt)
            m.softDeleteIntegration(stored.id, *deletedAt);
    }));
    return stored;
}
