#pragma once

// The real Vantry under the test's own X display, session bus and accessibility bus, read and
// driven through the accessibility tree the way assistive technology sees the window.

#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"

#include "AtSpiTestBus.h"
#include "VantryEndToEnd.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <optional>

class VantryEndToEndTest : public ::testing::Test {
protected:
    static inline const QString helperBusName = VantryEndToEnd::helperBusName;

    static void SetUpTestSuite() { skipReason = AtSpiTestBus::start(); }
    static void TearDownTestSuite() { AtSpiTestBus::stop(); }

    // False, after skipping the test, when there is no accessibility bus; else the backend is
    // installed. Call first in SetUp.
    bool setUpBackend()
    {
        if (!skipReason.isEmpty())
            return false;
        Platform::Accessibility::setBackend(&backend);
        return true;
    }

    void TearDown() override
    {
        stopVantry();
        Platform::Accessibility::setBackend(nullptr);
    }

    // The default database of the test's private home, the one Vantry opens.
    static VantryDatabase::Database::Options databaseOptions()
    {
        VantryDatabase::Database::Options options;
        options.path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
        return options;
    }

    // Starts Vantry and answers its application element once the window shows its toolbar;
    // invalid when it did not start.
    Platform::AXElement startVantry() { return VantryEndToEnd::start(vantry); }
    void stopVantry() { VantryEndToEnd::stop(vantry); }

    static std::optional<VantryDatabase::Project> storedProject(const QString &title)
    {
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        for (const VantryDatabase::Project &project : VantryDatabase::Project::fetchAll(db))
            if (project.title == title)
                return project;
        return std::nullopt;
    }

    static inline QString skipReason;

    Platform::AtSpiAccessibility backend;
    QProcess vantry;
};
