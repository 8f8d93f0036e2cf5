#pragma once

#include "Vantry/Preferences/BillingPreferencesView.h"
#include "Vantry/Preferences/BillingPreferencesViewModel.h"
#include "Vantry/Preferences/PreferencePaneViewController.h"

#include <QPointer>
#include <QSize>

#include <memory>

// The "Billing" pane; its view is built in code.
class BillingPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    // db may be null while no database is open.
    BillingPreferencesViewController(VantryDatabase::PotentiallyMutableDatabase *db, std::unique_ptr<BillingPreferencesViewModel> viewModel,
                                     QObject *parent = nullptr);
    ~BillingPreferencesViewController() override;

    QString paneName() const override { return QStringLiteral("billing"); }
    QString preferenceTitle() const override;

    VantryDatabase::PotentiallyMutableDatabase *db() const { return m_db; }
    BillingPreferencesViewModel &viewModel() const { return *m_viewModel; }
    static constexpr QSize preferredContentSize{700, 200};

    // The hosted view of the pane's settings, made when the view loads.
    BillingPreferencesView *hostingController() const { return m_hostingController; }

protected:
    QString iconSymbolName() const override { return QStringLiteral("dollarsign.circle"); }
    void loadView() override;
    void viewDidLoad() override;

private:
    VantryDatabase::PotentiallyMutableDatabase *m_db;
    std::unique_ptr<BillingPreferencesViewModel> m_viewModel;
    QPointer<BillingPreferencesView> m_hostingController;
};
