#include "Vantry/Preferences/BillingPreferencesViewModel.h"

BillingPreferencesViewModel::BillingPreferencesViewModel(VantryDatabase::PotentiallyMutableDatabase *db)
    : m_db(db)
{
}
