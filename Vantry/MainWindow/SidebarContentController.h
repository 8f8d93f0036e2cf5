#pragma once

#include "Vantry/MainWindow/MainWindowLayout.h"

#include "Platform/AppKit/ViewController.h"

#include <QPointer>

#include <optional>
#include <set>
#include <vector>

class QListWidget;
class QMenu;
class QVBoxLayout;
class SidebarContentController;

class SidebarContentControllerDelegate {
public:
    virtual ~SidebarContentControllerDelegate() = default;
    virtual void sidebarContentControllerDidSelect(SidebarContentController &controller, SidebarItem &item) = 0;
    virtual void sidebarContentControllerDidRequestToHide(SidebarContentController &controller, SidebarItem &item) = 0;
};

// The sidebar pane: one row per item (at most one selected), a "Hide" context menu for the rows
// that may be hidden, and one extra view controller below the rows.
class SidebarContentController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit SidebarContentController(QObject *parent = nullptr);
    ~SidebarContentController() override;

    void setDelegate(SidebarContentControllerDelegate *delegate) { m_delegate = delegate; }

    // The items are not owned. Every assignment selects the first row, which reports it.
    const std::vector<SidebarItem *> &items() const { return m_items; }
    void setItems(std::vector<SidebarItem *> items);

    // Shown below the rows; not owned (null for none).
    Platform::ViewController *extraViewController() const { return m_extraViewController; }
    void setExtraViewController(Platform::ViewController *controller);

    // The rows; also read by the window to select a row.
    QListWidget *tableView() const { return m_tableView; }
    // Selects one row alone; out-of-range rows clear the selection.
    void selectRow(int row);
    std::optional<int> selectedRow() const;

    // The selection the rows may take for a proposed one: the lowest proposed row alone.
    static std::set<int> selectionIndexesForProposedSelection(const std::set<int> &proposal, std::size_t itemCount);

    // The row a context menu was asked for, as a click at a point of the rows sets it.
    void setClickedRow(int row) { m_clickedRow = row; }
    SidebarItem *clickedItem() const;
    // The context menu's content for the clicked row: empty without one.
    void menuNeedsUpdate(QMenu &menu);
    // Reports the clicked item as to be hidden, when it may be.
    void hideItem();

protected:
    void loadView() override;

private:
    void tableSelectionChanged();
    void showContextMenu(const QPoint &at);

    SidebarContentControllerDelegate *m_delegate = nullptr;
    std::vector<SidebarItem *> m_items;
    QPointer<Platform::ViewController> m_extraViewController;
    QListWidget *m_tableView;
    QPointer<QVBoxLayout> m_stackView;
    int m_clickedRow = -1;
};
