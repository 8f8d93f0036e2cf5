#pragma once

// The real Vantry opened on a preference pane by its link, with the default empty sync service
// address and every network connection it tries traced.
#include "VantryEndToEnd.h"

#include <utility>
#include <vector>

class PaneEndToEndTest : public VantryEndToEndTest {
protected:
    // Opens the program on link and expects the pane to say that sync is unavailable, to show
    // each of shown (text and role, an empty role for any), not to show absent, and the program
    // to open no network connection.
    void expectSyncUnavailable(const QString &link, const std::vector<std::pair<QString, QString>> &shown, const QString &absent = {})
    {
        VantryEndToEnd::Launch launch;
        launch.arguments = {link};
        launch.unset = {QStringLiteral("VANTRY_SYNC_SERVICE_ADDRESS")};
        launch.traceConnections = true;
        launch.waitForToolbar = false;
        const Platform::AXElement app = startVantry(launch);
        ASSERT_TRUE(app.isValid());
        const Platform::AXElement notice = AtSpiTest::waitForElement(
            app, AtSpiTest::saying(QStringLiteral("Sync is unavailable. No sync service is configured.")), 60000);
        ASSERT_TRUE(notice.isValid()) << "the pane does not say that sync is unavailable";
        for (const auto &[text, role] : shown)
            EXPECT_TRUE(AtSpiTest::waitForElement(app, AtSpiTest::saying(text, role), 5000).isValid()) << text.toStdString();
        if (!absent.isEmpty()) {
            EXPECT_FALSE(AtSpiTest::waitForElement(app, AtSpiTest::saying(absent), 1000).isValid()) << absent.toStdString();
        }
        EXPECT_EQ(vantry.internetConnections(), QStringList());
    }
};
