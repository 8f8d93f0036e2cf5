#pragma once

#include "Vantry/Preferences/PreferencePaneViewController.h"

// The "Calendar" pane of the preferences window.
class CalendarPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    explicit CalendarPreferencesViewController(QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("calendar"); }
    QString preferenceTitle() const override;

protected:
    QString iconSymbolName() const override { return QStringLiteral("calendar"); }
};
