#pragma once

#include "Vantry/Preferences/BillingPreferencesViewModel.h"
#include "Vantry/Preferences/PreferencePaneViewController.h"

#include <QPointer>

#include <memory>

// The "Billing" pane; its view is built in code.
class BillingPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    // db may be null while no database is open.
    BillingPreferencesViewController(VantryDatabase::PotentiallyMutableDatabase *db,
                                     std::unique_ptr<BillingPreferencesViewModel> viewModel, QObject *parent = nullptr);
    ~BillingPreferencesViewController() override;

    QString paneName() const override { return QStringLiteral("billing"); }
    QString preferenceTitle() const override;

    VantryDatabase::PotentiallyMutableDatabase *db() const { return m_db; }
    BillingPreferencesViewModel &viewModel() const { return *m_viewModel; }
    // The hosted view of the pane's settings, made when the view loads.
    QWidget *hostingController() const { return m_hostingController; }

protected:
    QString iconSymbolName() const override { return QStringLiteral("dollarsign.circle"); }
    void loadView() override;

private:
    VantryDatabase::PotentiallyMutableDatabase *m_db;
    std::unique_ptr<BillingPreferencesViewModel> m_viewModel;
    QPointer<QWidget> m_hostingController;
};
