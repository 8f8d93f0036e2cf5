#pragma once

#include "Vantry/Preferences/PreferencePaneViewController.h"

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

// The "Exclusions" pane: the rules of what is not recorded.
class ExclusionsPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    // db may be null while no database is open.
    explicit ExclusionsPreferencesViewController(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("exclusions"); }
    QString preferenceTitle() const override;

    VantryDatabase::PotentiallyMutableDatabase *db() const { return m_db; }

protected:
    QString iconSymbolName() const override { return QStringLiteral("nosign"); }

private:
    VantryDatabase::PotentiallyMutableDatabase *m_db;
};
