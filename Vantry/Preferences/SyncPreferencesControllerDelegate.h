#pragma once

#include <QString>

// Whoever shows the sign-in screen for the account pane.
class SyncPreferencesControllerDelegate {
public:
    virtual ~SyncPreferencesControllerDelegate() = default;

    // analyticsContext names where the request came from.
    virtual void showSyncLoginScreen(const QString &analyticsContext) = 0;
};
