#pragma once

#include "Frameworks/Packages/PreferencesWindow/PreferencePane.h"

#include "Platform/AppKit/ViewController.h"

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

// The "Rule Order" pane of the preferences window: the order in which project rules are tried.
class ProjectRuleOrderViewController : public Platform::ViewController, public PreferencesWindow::PreferencePane {
    Q_OBJECT
public:
    // db may be null while no database is open.
    explicit ProjectRuleOrderViewController(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent = nullptr);

    VantryDatabase::PotentiallyMutableDatabase *db() const { return m_db; }

    QString preferenceIdentifier() const override;
    QString preferenceTitle() const override;
    Platform::SymbolImage preferenceIcon() const override;

protected:
    void loadView() override;

private:
    VantryDatabase::PotentiallyMutableDatabase *m_db;
};
