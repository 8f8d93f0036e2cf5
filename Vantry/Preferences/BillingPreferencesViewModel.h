#pragma once

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

// The billing pane's state over the database.
class BillingPreferencesViewModel {
public:
    // db may be null while no database is open.
    explicit BillingPreferencesViewModel(VantryDatabase::PotentiallyMutableDatabase *db);

    VantryDatabase::PotentiallyMutableDatabase *db() const { return m_db; }

private:
    VantryDatabase::PotentiallyMutableDatabase *m_db;
};
