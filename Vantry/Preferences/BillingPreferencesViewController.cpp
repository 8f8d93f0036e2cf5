#include "Vantry/Preferences/BillingPreferencesViewController.h"

#include "Platform/Foundation/Localization.h"

BillingPreferencesViewController::BillingPreferencesViewController(VantryDatabase::PotentiallyMutableDatabase *db,
                                                                   std::unique_ptr<BillingPreferencesViewModel> viewModel,
                                                                   QObject *parent)
    : PreferencePaneViewController(parent), m_db(db), m_viewModel(std::move(viewModel))
{
    if (!m_viewModel)
        m_viewModel = std::make_unique<BillingPreferencesViewModel>(db);
}

BillingPreferencesViewController::~BillingPreferencesViewController() = default;

QString BillingPreferencesViewController::preferenceTitle() const
{
    return VTR("Billing", "Preferences: Billing: Title of the preferences pane");
}

void BillingPreferencesViewController::loadView()
{
    PreferencePaneViewController::loadView();
    m_hostingController = view();
}
