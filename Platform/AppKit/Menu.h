#pragma once

#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/MenuItemState.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QMenu;
class QMenuBar;
class QPoint;

namespace Platform {

class MenuDelegate;
class MenuItemValidation;

// A menu as a model of items, testable without showing anything, and rendered on demand to a
// QMenu that follows every change. Opening (the real QMenu or simulateOpen()) asks the delegate
// to update, tells it the menu will open, then validates the items.
class Menu {
public:
    explicit Menu(QString title = {});
    ~Menu();
    Menu(const Menu &) = delete;
    Menu &operator=(const Menu &) = delete;

    static std::shared_ptr<Menu> create(QString title = {});

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    const QList<std::shared_ptr<MenuItem>> &items() const { return m_items; }
    int numberOfItems() const { return int(m_items.size()); }
    std::shared_ptr<MenuItem> itemAt(int index) const;
    int indexOfItem(const MenuItem &item) const;
    std::shared_ptr<MenuItem> itemWithTag(int tag) const;
    std::shared_ptr<MenuItem> itemWithTitle(const QString &title) const;

    // An item belongs to one menu at a time: adding it here removes it from its old menu.
    void addItem(std::shared_ptr<MenuItem> item);
    std::shared_ptr<MenuItem> addItem(const QString &title, const QString &actionName = {}, MenuItem::Handler handler = {},
                                      const QString &keyEquivalent = {});
    std::shared_ptr<MenuItem> addSeparator();
    void insertItem(std::shared_ptr<MenuItem> item, int index);
    void removeItem(const MenuItem &item);
    void removeItemAt(int index);
    void removeAllItems();

    // Not owned.
    MenuDelegate *delegate() const { return m_delegate; }
    void setDelegate(MenuDelegate *delegate) { m_delegate = delegate; }

    // When true (the default) validation decides every item's enabled state; otherwise items
    // keep the state they were given.
    bool autoenablesItems() const { return m_autoenablesItems; }
    void setAutoenablesItems(bool autoenables) { m_autoenablesItems = autoenables; }

    // Validates items that have no validator of their own; submenus inherit it. Not owned.
    MenuItemValidation *itemValidator() const { return m_itemValidator; }
    void setItemValidator(MenuItemValidation *validator) { m_itemValidator = validator; }

    // The item whose submenu this is, and its menu.
    MenuItem *supermenuItem() const { return m_supermenuItem; }
    Menu *supermenu() const { return m_supermenuItem ? m_supermenuItem->menu() : nullptr; }

    // Validates every item now (when items are enabled automatically).
    void update();
    // Validates the items that answer to shortcuts, here and in the submenus, so that a shortcut
    // finds its item enabled exactly when choosing it would. A menu shown in a menu bar does
    // this on its own before each shortcut typed in the bar's window.
    void validateKeyEquivalents();

    // What showing the menu does, without showing it: delegate update and will-open, then
    // validation. Answers the items that would be visible.
    QList<MenuItemState> simulateOpen();
    // Tells the delegate that the menu closed, when it was open.
    void simulateClose();
    bool isOpen() const { return m_open; }
    // The states of the items that are not hidden.
    QList<MenuItemState> visibleItemStates() const;

    // The rendered menu, created on first use and owned by this menu.
    QMenu *qmenu();
    bool isRendered() const { return bool(m_qmenu); }
    void popUp(const QPoint &globalPosition);
    // Shows this menu's items in bar (the items' submenus become the bar's menus). The bar
    // follows later changes; it is not owned.
    void attachToMenuBar(QMenuBar *bar);

private:
    friend class MenuItem;

    void prepareForShowing();
    void didClose();
    void validateItem(MenuItem &item);
    MenuItemValidation *effectiveValidator() const;
    QAction *renderAction(MenuItem &item);
    void renderInsert(int index);
    void renderRemove(MenuItem &item);
    void refreshMenuBars();

    QString m_title;
    QList<std::shared_ptr<MenuItem>> m_items;
    MenuDelegate *m_delegate = nullptr;
    MenuItemValidation *m_itemValidator = nullptr;
    MenuItem *m_supermenuItem = nullptr;
    bool m_autoenablesItems = true;
    bool m_open = false;
    bool m_validatesKeyEquivalents = false;
    std::unique_ptr<QMenu> m_qmenu;
    QList<QPointer<QMenuBar>> m_menuBars;
};

} // namespace Platform
