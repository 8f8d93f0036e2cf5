/*
 * Hosts the billing form in a pane of fixed minimum size and owns the view model behind it. The
 * view model exists from construction on, so loadView can bind the form to it by reference.
 */
#include "Vantry/Preferences/BillingPreferencesViewController.h"

#include "Vantry/Preferences/BillingPreferencesView.h"

#include "Platform/Foundation/Localization.h"

#include <QVBoxLayout>

BillingPreferencesViewController::BillingPreferencesViewController(VantryDatabase::PotentiallyMutableDatabase *db,
                                                                   std::unique_ptr<BillingPreferencesViewModel> viewModel, QObject *parent)
    : PreferencePaneViewController(parent), m_db(db), m_viewModel(std::move(viewModel))
{
    // A caller may pass null to get the standard view model for db; either way viewModel() has an
    // object to return.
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
    auto *view = new QWidget;
    view->setObjectName(paneName());
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // If the view is loaded again, an earlier form is removed first. The QPointer is null if that
    // form has already gone with its parent, and deleting null does nothing.
    delete m_hostingController.data();
    m_hostingController = new BillingPreferencesView(*m_viewModel, view);
    layout->addWidget(m_hostingController);
    setView(view);
}

void BillingPreferencesViewController::viewDidLoad()
{
    PreferencePaneViewController::viewDidLoad();
    view()->resize(preferredContentSize);
    view()->setMinimumSize(preferredContentSize);
}
