#include "Platform/AppKit/Menu.h"

#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/MenuDelegate.h"
#include "Platform/AppKit/MenuItemValidation.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace Platform {

namespace {

// Qt delivers a shortcut only to an enabled action, while a menu validates its items when it
// opens: an item disabled at the last opening would swallow its shortcut for good. Before Qt
// looks a shortcut up it offers the key to the focus widget (ShortcutOverride); that is when the
// menus of the window's menu bar validate the items that answer to shortcuts.
class KeyEquivalentValidator final : public QObject {
public:
    static KeyEquivalentValidator &shared()
    {
        static auto *validator = new KeyEquivalentValidator;
        return *validator;
    }

    void add(Menu *menu)
    {
        if (!m_installed && qApp) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
        m_menus.insert(menu);
    }
    void remove(Menu *menu) { m_menus.remove(menu); }
    void setBars(Menu *menu, const QList<QPointer<QMenuBar>> &bars) { m_bars.insert(menu, bars); }
    void forget(Menu *menu) { m_bars.remove(menu); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || m_menus.isEmpty())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Plain typing is no shortcut of a menu; skip the validation for it.
        const bool modified = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!modified && key->key() < Qt::Key_Escape)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        QWidget *window = widget ? widget->window() : nullptr;
        if (!window)
            return false;
        // Validators may add or remove menus; walk a snapshot.
        const QList<Menu *> menus(m_menus.begin(), m_menus.end());
        for (Menu *menu : menus) {
            if (!m_menus.contains(menu))
                continue;
            const auto bars = m_bars.value(menu);
            if (std::any_of(bars.begin(), bars.end(), [&](const QPointer<QMenuBar> &bar) { return bar && bar->window() == window; }))
                menu->validateKeyEquivalents();
        }
        return false;
    }

private:
    QSet<Menu *> m_menus;
    QHash<Menu *, QList<QPointer<QMenuBar>>> m_bars;
    bool m_installed = false;
};

} // namespace

Menu::Menu(QString title) : m_title(std::move(title)) { }

Menu::~Menu()
{
    if (m_validatesKeyEquivalents) {
        KeyEquivalentValidator::shared().remove(this);
        KeyEquivalentValidator::shared().forget(this);
    }
    for (const auto &item : std::as_const(m_items))
        item->m_menu = nullptr;
    for (const auto &bar : std::as_const(m_menuBars)) {
        if (bar)
            bar->clear();
    }
    // Deleting the QMenu deletes the items' actions with it.
    m_qmenu.reset();
}

std::shared_ptr<Menu> Menu::create(QString title)
{
    return std::make_shared<Menu>(std::move(title));
}

void Menu::setTitle(const QString &title)
{
    m_title = title;
    if (m_qmenu)
        m_qmenu->setTitle(title);
}

std::shared_ptr<MenuItem> Menu::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

int Menu::indexOfItem(const MenuItem &item) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).get() == &item)
            return i;
    }
    return -1;
}

std::shared_ptr<MenuItem> Menu::itemWithTag(int tag) const
{
    for (const auto &item : m_items) {
        if (item->tag() == tag)
            return item;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> Menu::itemWithTitle(const QString &title) const
{
    for (const auto &item : m_items) {
        if (!item->isSeparatorItem() && item->title() == title)
            return item;
    }
    return nullptr;
}

void Menu::addItem(std::shared_ptr<MenuItem> item)
{
    insertItem(std::move(item), numberOfItems());
}

std::shared_ptr<MenuItem> Menu::addItem(const QString &title, const QString &actionName, MenuItem::Handler handler,
                                        const QString &keyEquivalent)
{
    auto item = MenuItem::create(title, actionName, std::move(handler), keyEquivalent);
    addItem(item);
    return item;
}

std::shared_ptr<MenuItem> Menu::addSeparator()
{
    auto item = MenuItem::separator();
    addItem(item);
    return item;
}

void Menu::insertItem(std::shared_ptr<MenuItem> item, int index)
{
    if (!item)
        return;
    if (item->m_menu)
        item->m_menu->removeItem(*item);
    index = qBound(0, index, numberOfItems());
    item->m_menu = this;
    m_items.insert(index, item);
    renderInsert(index);
}

void Menu::removeItem(const MenuItem &item)
{
    removeItemAt(indexOfItem(item));
}

void Menu::removeItemAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Keep the item alive until it is fully detached; callers may hold the only other reference.
    const std::shared_ptr<MenuItem> item = m_items.takeAt(index);
    renderRemove(*item);
    item->m_menu = nullptr;
}

void Menu::removeAllItems()
{
    while (!m_items.isEmpty())
        removeItemAt(numberOfItems() - 1);
}

void Menu::update()
{
    if (!m_autoenablesItems)
        return;
    // Validators may change the menu; walk a snapshot.
    const auto items = m_items;
    for (const auto &item : items)
        validateItem(*item);
}

void Menu::validateKeyEquivalents()
{
    const auto items = m_items;
    for (const auto &item : items) {
        if (item->isSeparatorItem() || item->isHidden())
            continue;
        if (const auto submenu = item->submenu())
            submenu->validateKeyEquivalents();
        else if (m_autoenablesItems && !item->shortcuts().isEmpty())
            validateItem(*item);
    }
}

MenuItemValidation *Menu::effectiveValidator() const
{
    for (const Menu *menu = this; menu; menu = menu->supermenu()) {
        if (menu->m_itemValidator)
            return menu->m_itemValidator;
    }
    if (Application *application = Application::sharedIfCreated())
        return dynamic_cast<MenuItemValidation *>(application->delegate());
    return nullptr;
}

void Menu::validateItem(MenuItem &item)
{
    if (item.isSeparatorItem())
        return;
    bool enabled;
    if (!item.hasAction()) {
        // An item that does nothing is enabled only to open its submenu.
        enabled = item.hasSubmenu();
    } else if (MenuItemValidation *validator = item.validator() ? item.validator() : effectiveValidator()) {
        enabled = validator->validateMenuItem(item);
    } else {
        enabled = true;
    }
    item.setEnabled(enabled);
}

void Menu::prepareForShowing()
{
    m_open = true;
    if (m_delegate) {
        m_delegate->menuNeedsUpdate(*this);
        m_delegate->menuWillOpen(*this);
    }
    update();
}

void Menu::didClose()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_delegate)
        m_delegate->menuDidClose(*this);
}

QList<MenuItemState> Menu::simulateOpen()
{
    prepareForShowing();
    return visibleItemStates();
}

void Menu::simulateClose()
{
    didClose();
}

QList<MenuItemState> Menu::visibleItemStates() const
{
    QList<MenuItemState> states;
    for (const auto &item : m_items) {
        if (!item->isHidden())
            states.append(item->currentState());
    }
    return states;
}

QMenu *Menu::qmenu()
{
    if (m_qmenu)
        return m_qmenu.get();
    m_qmenu = std::make_unique<QMenu>();
    m_qmenu->setTitle(m_title);
    // Items are shown as the model says: no tooltips unless an item has one, no tear-off.
    m_qmenu->setToolTipsVisible(true);
    QObject::connect(m_qmenu.get(), &QMenu::aboutToShow, m_qmenu.get(), [this] { prepareForShowing(); });
    QObject::connect(m_qmenu.get(), &QMenu::aboutToHide, m_qmenu.get(), [this] { didClose(); });
    for (const auto &item : std::as_const(m_items))
        m_qmenu->addAction(renderAction(*item));
    return m_qmenu.get();
}

void Menu::popUp(const QPoint &globalPosition)
{
    qmenu()->popup(globalPosition);
}

QAction *Menu::renderAction(MenuItem &item)
{
    if (!item.m_action) {
        auto *action = new QAction(m_qmenu.get());
        item.m_action = action;
        // Choosing the item validates it once more, as a key equivalent would.
        std::weak_ptr<MenuItem> weak = m_items.at(indexOfItem(item));
        QObject::connect(action, &QAction::triggered, action, [weak] {
            if (const auto strong = weak.lock()) {
                strong->trigger();
                // Qt flips a checkable action on its own; the model says what it shows.
                strong->sync();
            }
        });
        item.sync(true);
    }
    return item.m_action;
}

void Menu::renderInsert(int index)
{
    if (!m_qmenu) {
        refreshMenuBars();
        return;
    }
    QAction *action = renderAction(*m_items.at(index));
    QAction *before = nullptr;
    for (int i = index + 1; i < m_items.size() && !before; ++i)
        before = m_items.at(i)->m_action;
    m_qmenu->insertAction(before, action);
    refreshMenuBars();
}

void Menu::renderRemove(MenuItem &item)
{
    if (item.m_action)
        delete item.m_action.data();
    refreshMenuBars();
}

void Menu::attachToMenuBar(QMenuBar *bar)
{
    if (!bar)
        return;
    if (!m_menuBars.contains(bar))
        m_menuBars.append(bar);
    m_validatesKeyEquivalents = true;
    KeyEquivalentValidator::shared().add(this);
    KeyEquivalentValidator::shared().setBars(this, m_menuBars);
    qmenu();
    refreshMenuBars();
}

void Menu::refreshMenuBars()
{
    m_menuBars.removeAll(nullptr);
    if (m_menuBars.isEmpty() || !m_qmenu)
        return;
    for (const auto &bar : std::as_const(m_menuBars)) {
        const auto existing = bar->actions();
        for (QAction *action : existing)
            bar->removeAction(action);
        for (const auto &item : std::as_const(m_items))
            bar->addAction(renderAction(*item));
    }
}

} // namespace Platform
