#pragma once

#include "Vantry/Preferences/PreferencePaneViewController.h"

#include <QPointer>

class SyncPreferencesControllerDelegate;

namespace VantryDatabase {
class SyncCoordinator;
}

// The "Account" pane: signing in and out of the account used for sync and teams.
class SyncPreferencesController : public PreferencePaneViewController {
    Q_OBJECT
public:
    // Neither argument is owned; syncCoordinator may be null while no database is open. The
    // delegate must outlive the pane or be cleared first.
    SyncPreferencesController(VantryDatabase::SyncCoordinator *syncCoordinator,
                              SyncPreferencesControllerDelegate *delegate, QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("sync"); }
    QString preferenceTitle() const override;

    VantryDatabase::SyncCoordinator *syncCoordinator() const { return m_syncCoordinator; }
    SyncPreferencesControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(SyncPreferencesControllerDelegate *delegate) { m_delegate = delegate; }

    // What the sign-in button does: asks the delegate for the sign-in screen.
    void requestSignIn();

protected:
    QString iconSymbolName() const override { return QStringLiteral("cloud"); }
    void loadView() override;

private:
    VantryDatabase::SyncCoordinator *m_syncCoordinator;
    SyncPreferencesControllerDelegate *m_delegate;
};
