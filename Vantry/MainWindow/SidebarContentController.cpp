/*
 * Shows a list of items as rows, reports to a delegate which one was selected or asked to be
 * hidden, and hosts one further view below them. A row and its item share the same index, so rows
 * are turned into items by position. Clicks and calls to selectRow both reach the delegate through
 * the list's selection signal. For the context menu the clicked row is stored first, and the menu
 * and its action then look the item up from it.
 */
#include "Vantry/MainWindow/SidebarContentController.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The list is created here and not in loadView, so items can be set and rows selected before the
// view exists.
SidebarContentController::SidebarContentController(QObject *parent) : Platform::ViewController(parent), m_tableView(new QListWidget)
{
    m_tableView->setObjectName(QStringLiteral("sidebar"));
    m_tableView->setAccessibleName(VTR("Layouts", "Main Window: Sidebar: Accessibility title of the list of layouts."));
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setIconSize(QSize(22, 16));
    m_tableView->setTextElideMode(Qt::ElideMiddle);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tableView, &QListWidget::itemSelectionChanged, this, &SidebarContentController::tableSelectionChanged);
    connect(m_tableView, &QListWidget::customContextMenuRequested, this, &SidebarContentController::showContextMenu);
}

SidebarContentController::~SidebarContentController()
{
    // Until loadView puts the list into a layout it has no parent that would delete it.
    if (!m_tableView->parent())
        delete m_tableView;
}

void SidebarContentController::loadView()
{
    auto *view = new QWidget;
    auto *stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_tableView);
    m_stackView = stack;
    setView(view);
    if (m_extraViewController) {
        stack->addWidget(m_extraViewController->view(), 1);
        m_extraViewController->view()->show();
    } else {
        // Keeps the rows at the top while there is no extra view. setExtraViewController removes
        // it when one arrives.
        stack->addStretch(1);
    }
}

// Rebuilds the rows and fits the list's height to them. Four rows of 24 pixels, with no frame,
// give 4 * 24 + 0 + 4 = 100 pixels.
void SidebarContentController::setItems(std::vector<SidebarItem *> items)
{
    m_items = std::move(items);
    {
        // m_items already holds the new items while the old rows are still there. A selection
        // signal during the refill would pair an old row number with a new item.
        const QSignalBlocker blocker(m_tableView);
        m_tableView->clear();
        for (SidebarItem *item : m_items) {
            auto *row = new QListWidgetItem(item->tabBarIcon(), item->title(), m_tableView);
            // The whole title as a tooltip, for when the sidebar shortens it.
            row->setToolTip(item->title());
        }
    }
    // Four rows at most: the list takes their height and leaves the rest to the extra view.
    m_tableView->setFixedHeight(m_tableView->sizeHintForRow(0) * int(m_items.size()) + 2 * m_tableView->frameWidth() + 4);
    // Signals are on again from here, so selecting the first row reaches the delegate. An empty
    // list reports nothing.
    m_tableView->clearSelection();
    if (!m_items.empty())
        selectRow(0);
}

void SidebarContentController::setExtraViewController(Platform::ViewController *controller)
{
    if (Platform::ViewController *old = m_extraViewController.data()) {
        // A view that was never loaded is not in the layout, and asking for it here could create
        // it needlessly.
        if (old->isViewLoaded() && m_stackView) {
            m_stackView->removeWidget(old->view());
            old->view()->hide();
            // Without a parent the old view is no longer deleted together with this pane.
            old->view()->setParent(nullptr);
        }
    }
    m_extraViewController = controller;
    // Not made a child: the project list stays its owner's (the content area's) whatever pane
    // shows it.
    if (!controller)
        return;
    // Item 0 of the layout is the list, so item 1 is the stretch if there is one. takeAt gives up
    // ownership, hence the delete. Before the view is loaded the controller is only stored, and
    // loadView places it.
    if (m_stackView) {
        // In place of the stretch that kept the rows at the top.
        if (m_stackView->count() > 1 && m_stackView->itemAt(1)->spacerItem())
            delete m_stackView->takeAt(1);
        m_stackView->addWidget(controller->view(), 1);
        controller->view()->show();
    }
}

// Choosing the row that is already selected changes nothing, so the delegate is not told again.
void SidebarContentController::selectRow(int row)
{
    if (row < 0 || row >= int(m_items.size())) {
        m_tableView->clearSelection();
        return;
    }
    m_tableView->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

std::optional<int> SidebarContentController::selectedRow() const
{
    // Read from the selection and not from the current row, because a row can stay current after
    // the selection is cleared.
    const auto selected = m_tableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.constFirst().row();
}

std::set<int> SidebarContentController::selectionIndexesForProposedSelection(const std::set<int> &proposal, std::size_t itemCount)
{
    if (itemCount == 0 || proposal.empty())
        return {};
    // A std::set is sorted, so its first element is the lowest: {5, 2} gives {2}. The item count
    // is only tested for zero.
    return {*proposal.begin()};
}

void SidebarContentController::tableSelectionChanged()
{
    // Clearing the selection also arrives here; it finds no row and is not reported.
    const auto row = selectedRow();
    if (!row || *row >= int(m_items.size()) || !m_delegate)
        return;
    m_delegate->sidebarContentControllerDidSelect(*this, *m_items[std::size_t(*row)]);
}

SidebarItem *SidebarContentController::clickedItem() const
{
    if (m_clickedRow < 0 || m_clickedRow >= int(m_items.size()))
        return nullptr;
    return m_items[std::size_t(m_clickedRow)];
}

void SidebarContentController::menuNeedsUpdate(QMenu &menu)
{
    // Emptied first, so that a menu used again does not collect entries.
    menu.clear();
    SidebarItem *item = clickedItem();
    if (!item)
        return;
    QAction *hide = menu.addAction(
        Platform::SymbolImage::named(QStringLiteral("eye.slash")).icon(),
        VTR("Hide", "Sidebar: Context menu item for removing (i.e. no longer showing) an element from the sidebar."));
    hide->setObjectName(QStringLiteral("hideItem"));
    // A row that may not be hidden still shows the entry, but disabled.
    hide->setEnabled(item->canBeHidden());
    connect(hide, &QAction::triggered, this, &SidebarContentController::hideItem);
}

void SidebarContentController::hideItem()
{
    SidebarItem *item = clickedItem();
    if (item && item->canBeHidden() && m_delegate)
        m_delegate->sidebarContentControllerDidRequestToHide(*this, *item);
}

// exec runs until the menu closes, and the action fires within it, so the clicked row must stay
// set until exec has returned. The position is in viewport coordinates, as both indexAt and
// mapToGlobal need it.
void SidebarContentController::showContextMenu(const QPoint &at)
{
    const QModelIndex index = m_tableView->indexAt(at);
    setClickedRow(index.isValid() ? index.row() : -1);
    QMenu menu(m_tableView);
    menuNeedsUpdate(menu);
    if (!menu.isEmpty())
        menu.exec(m_tableView->viewport()->mapToGlobal(at));
    m_clickedRow = -1;
}
