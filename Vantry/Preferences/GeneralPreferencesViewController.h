#pragma once

#include "Vantry/Preferences/PreferencePaneViewController.h"

// The "General" pane of the preferences window.
class GeneralPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    explicit GeneralPreferencesViewController(QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("general"); }
    QString preferenceTitle() const override;

protected:
    QString iconSymbolName() const override { return QStringLiteral("gearshape"); }
};
