#pragma once

#include "Vantry/Preferences/Integrations/IntegrationsPreferencesInteractor.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class IntegrationsCellView;
class QListWidget;
class QPushButton;
class QWidget;

// The list of configured integrations, one row each, with its remove item in the context menu.
// Selecting a row reports the selection; removing goes to deletionEventHandler.
class IntegrationsPreferencesListViewController : public QObject, public IntegrationsListDisplay {
    Q_OBJECT
public:
    using Identifier = VantryDatabase::Identifier<VantryDatabase::Integration>;

    explicit IntegrationsPreferencesListViewController(QWidget *parent);

    QListWidget *tableView() const { return m_table; }
    const std::vector<VantryIntegrations::IntegrationsViewModel> &viewModel() const { return m_viewModel; }

    void updateViewModel(const std::vector<VantryIntegrations::IntegrationsViewModel> &rows) override;
    // The cell of a row; none past the end.
    IntegrationsCellView *cell(int row) const;
    void selectRow(Identifier identifier) override;
    void deselectAll();
    std::optional<Identifier> selectedIntegrationIdentifier() const;

    // The clicked row (a context menu opened on it) wins over the selection.
    void removeIntegration(std::optional<int> clickedRow = std::nullopt);
    std::function<void(Identifier)> deletionEventHandler;

Q_SIGNALS:
    // The selection changed, by the user or by code.
    void selectionChanged();

private:
    QListWidget *m_table;
    std::vector<VantryIntegrations::IntegrationsViewModel> m_viewModel;
};

// The add and remove buttons under the list: both enabled exactly while a row is selected.
class IntegrationsPreferencesActionsViewController : public QObject, public IntegrationsActionsDisplay {
    Q_OBJECT
public:
    IntegrationsPreferencesActionsViewController(QListWidget *table, QWidget *parent);

    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }
    QWidget *bar() const { return m_bar; }
    void updateButtons() override;

private:
    QPointer<QListWidget> m_table;
    QWidget *m_bar;
    QPushButton *m_add;
    QPushButton *m_remove;
};
