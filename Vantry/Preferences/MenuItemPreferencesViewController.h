#pragma once

#include "Vantry/Preferences/PreferencePaneViewController.h"

// The "Tracking" pane of the preferences window.
class MenuItemPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    explicit MenuItemPreferencesViewController(QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("menuItem"); }
    QString preferenceTitle() const override;

protected:
    QString iconSymbolName() const override { return QStringLiteral("eye.circle"); }
};
