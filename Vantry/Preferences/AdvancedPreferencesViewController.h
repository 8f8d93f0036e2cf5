#pragma once

#include "Vantry/Preferences/PreferencePaneViewController.h"

// The "Advanced" pane of the preferences window.
class AdvancedPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    explicit AdvancedPreferencesViewController(QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("advanced"); }
    QString preferenceTitle() const override;

protected:
    QString iconSymbolName() const override { return QStringLiteral("gearshape.2"); }
};
