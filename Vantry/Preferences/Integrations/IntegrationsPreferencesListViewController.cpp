/*
 * Shows the configured integrations as a list and offers two ways to ask for a removal, the
 * context menu and the button bar. Table row n stands for m_viewModel[n]: updateViewModel()
 * replaces both together, and selection, cell lookup and removal translate between row numbers and
 * identifiers through that pairing. Selection changes leave through selectionChanged(), while a
 * removal only calls deletionEventHandler; the row itself goes when new rows are handed in. The
 * actions controller watches the same table and sets its buttons from the selection.
 */
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesListViewController.h"

#include "Vantry/Preferences/Integrations/IntegrationsCellView.h"

#include "Platform/Foundation/Localization.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

using VantryIntegrations::IntegrationsViewModel;

IntegrationsPreferencesListViewController::IntegrationsPreferencesListViewController(QWidget *parent)
    : QObject(parent), m_table(new QListWidget(parent))
{
    m_table->setObjectName(QStringLiteral("integrationsList"));
    m_table->setAccessibleName(VTR("Integrations", "Preferences: Integrations: Accessible name of the list of integrations."));
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setIconSize(QSize(24, 24));
    connect(m_table, &QListWidget::itemSelectionChanged, this, &IntegrationsPreferencesListViewController::selectionChanged);
    // The point is in viewport coordinates, which indexAt() expects and which the viewport has to
    // map to the screen for the menu. Below the last row the index is invalid.
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_table->indexAt(point);
        QMenu menu(m_table);
        QAction *remove = menu.addAction(
            VTR("Remove Integration", "Preferences: Integrations: Context menu item that removes an integration."));
        // Only a menu opened on a row can remove.
        remove->setEnabled(index.isValid());
        if (menu.exec(m_table->viewport()->mapToGlobal(point)) == remove && index.isValid())
            removeIntegration(index.row());
    });
}

void IntegrationsPreferencesListViewController::updateViewModel(const std::vector<IntegrationsViewModel> &rows)
{
    // Read before m_viewModel changes: the selected row number is looked up in the old rows, and
    // in the new ones it could name another integration.
    const std::optional<Identifier> selected = selectedIntegrationIdentifier();
    m_viewModel = rows;
    {
        // Blocked so that clearing the table is not reported as a deselection; the scope ends
        // before selectRow(), whose change is reported.
        const QSignalBlocker blocker(m_table);
        m_table->clear();
        for (const IntegrationsViewModel &row : m_viewModel) {
            // The cell draws the row; the item carries what assistive technology reads.
            auto *item = new QListWidgetItem;
            item->setData(Qt::AccessibleTextRole, QString(row.name + QStringLiteral(", ") + row.label));
            item->setToolTip(row.name + u'\n' + row.label);
            auto *cell = new IntegrationsCellView;
            cell->configure(row);
            item->setSizeHint(cell->sizeHint());
            m_table->addItem(item);
            // The item has to be in the table before a widget can be attached to it. The table
            // owns both and drops them on the next clear(), so a pointer from cell() must not be
            // kept across updates.
            m_table->setItemWidget(item, cell);
        }
    }
    // The rows were replaced without telling anyone; only the earlier selection comes back.
    if (selected)
        selectRow(*selected);
}

IntegrationsCellView *IntegrationsPreferencesListViewController::cell(int row) const
{
    if (row < 0 || size_t(row) >= m_viewModel.size() || row >= m_table->count())
        return nullptr;
    return qobject_cast<IntegrationsCellView *>(m_table->itemWidget(m_table->item(row)));
}

// An unknown identifier leaves the selection as it is. With identifiers A, B, C, selecting C stops
// at i = 2 and makes row 2 the current and only selected one.
void IntegrationsPreferencesListViewController::selectRow(Identifier identifier)
{
    for (size_t i = 0; i < m_viewModel.size(); ++i)
        if (m_viewModel[i].identifier == identifier) {
            m_table->setCurrentRow(int(i), QItemSelectionModel::ClearAndSelect);
            return;
        }
}

void IntegrationsPreferencesListViewController::deselectAll()
{
    m_table->clearSelection();
}

std::optional<IntegrationsPreferencesListViewController::Identifier> IntegrationsPreferencesListViewController::
    selectedIntegrationIdentifier() const
{
    const QList<QListWidgetItem *> selected = m_table->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const int row = m_table->row(selected.front());
    if (row < 0 || size_t(row) >= m_viewModel.size())
        return std::nullopt;
    return m_viewModel[size_t(row)].identifier;
}

// A clicked row past the end removes nothing rather than falling back to the selection: with three
// rows, 5 is ignored, while -1 or no value uses the selected row.
void IntegrationsPreferencesListViewController::removeIntegration(std::optional<int> clickedRow)
{
    std::optional<Identifier> identifier;
    if (clickedRow && *clickedRow >= 0) {
        if (size_t(*clickedRow) < m_viewModel.size())
            identifier = m_viewModel[size_t(*clickedRow)].identifier;
    } else {
        identifier = selectedIntegrationIdentifier();
    }
    if (identifier && deletionEventHandler)
        deletionEventHandler(*identifier);
}

IntegrationsPreferencesActionsViewController::IntegrationsPreferencesActionsViewController(QListWidget *table, QWidget *parent)
    : QObject(parent), m_table(table), m_bar(new QWidget(parent)), m_add(new QPushButton(QStringLiteral("+"), m_bar)),
      m_remove(new QPushButton(QStringLiteral("−"), m_bar))
{
    auto *layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setAccessibleName(VTR("Add Integration", "Preferences: Integrations: Accessible name of the add button."));
    m_remove->setObjectName(QStringLiteral("removeButton"));
    m_remove->setAccessibleName(VTR("Remove Integration", "Preferences: Integrations: Accessible name of the remove button."));
    layout->addWidget(m_add);
    layout->addWidget(m_remove);
    layout->addStretch(1);
    if (table)
        connect(table, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    // The connection covers later changes only; this sets the state for the selection at
    // construction.
    updateButtons();
}

void IntegrationsPreferencesActionsViewController::updateButtons()
{
    // The table may be destroyed before this object; the buttons then keep their last state.
    if (!m_table)
        return;
    const bool selected = !m_table->selectedItems().isEmpty();
    m_remove->setEnabled(selected);
    m_add->setEnabled(selected);
}
