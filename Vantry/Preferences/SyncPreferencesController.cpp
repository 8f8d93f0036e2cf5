#include "Vantry/Preferences/SyncPreferencesController.h"

#include "Vantry/Preferences/SyncPreferencesControllerDelegate.h"

#include "Platform/Foundation/Localization.h"

#include <QLayout>
#include <QPushButton>

SyncPreferencesController::SyncPreferencesController(VantryDatabase::SyncCoordinator *syncCoordinator,
                                                     SyncPreferencesControllerDelegate *delegate, QObject *parent)
    : PreferencePaneViewController(parent), m_syncCoordinator(syncCoordinator), m_delegate(delegate)
{
}

QString SyncPreferencesController::preferenceTitle() const
{
    return VTR("Account", "Preferences: Sync: Title of the preferences pane.");
}

void SyncPreferencesController::requestSignIn()
{
    if (m_delegate)
        m_delegate->showSyncLoginScreen(QStringLiteral("SyncPreferencesController"));
}

void SyncPreferencesController::loadView()
{
    PreferencePaneViewController::loadView();
    auto *button = new QPushButton(VTR("Sign In…", "Preferences: Sync: Title of the sign in button."), view());
    button->setObjectName(QStringLiteral("signInButton"));
    connect(button, &QPushButton::clicked, this, [this] { requestSignIn(); });
    view()->layout()->addWidget(button);
}
