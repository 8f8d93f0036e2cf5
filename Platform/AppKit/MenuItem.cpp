#include "Platform/AppKit/MenuItem.h"

#include "Platform/AppKit/Menu.h"

#include <QAction>
#include <QMenu>

namespace Platform {

MenuItem::MenuItem(QString title, QString actionName, Handler handler, QString keyEquivalent)
    : m_title(std::move(title)), m_actionName(std::move(actionName)), m_handler(std::move(handler)),
      m_keyEquivalent(std::move(keyEquivalent))
{
}

MenuItem::MenuItem(SeparatorTag) : m_separator(true)
{
    m_enabled = false;
}

MenuItem::~MenuItem()
{
    if (m_submenu)
        m_submenu->m_supermenuItem = nullptr;
    // The action belongs to the menu's QMenu; an item that dies while rendered takes it along.
    delete m_action.data();
}

std::shared_ptr<MenuItem> MenuItem::create(QString title, QString actionName, Handler handler, QString keyEquivalent)
{
    return std::make_shared<MenuItem>(std::move(title), std::move(actionName), std::move(handler), std::move(keyEquivalent));
}

std::shared_ptr<MenuItem> MenuItem::separator()
{
    return std::shared_ptr<MenuItem>(new MenuItem(SeparatorTag{}));
}

void MenuItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    sync();
}

void MenuItem::setState(ControlStateValue state)
{
    if (m_state == state)
        return;
    m_state = state;
    sync(true);
}

void MenuItem::setImage(const SymbolImage &image)
{
    if (m_image == image)
        return;
    m_image = image;
    sync(true);
}

void MenuItem::setKeyEquivalent(const QString &keyEquivalent)
{
    if (m_keyEquivalent == keyEquivalent)
        return;
    m_keyEquivalent = keyEquivalent;
    sync();
}

void MenuItem::setKeyEquivalentModifierMask(ModifierFlags mask)
{
    if (m_modifierMask == mask)
        return;
    m_modifierMask = mask;
    sync();
}

void MenuItem::setShortcuts(const QList<QKeySequence> &shortcuts)
{
    QList<QKeySequence> distinct;
    for (const QKeySequence &sequence : shortcuts)
        if (!sequence.isEmpty() && !distinct.contains(sequence))
            distinct.append(sequence);
    if (m_shortcuts == distinct)
        return;
    m_shortcuts = distinct;
    sync();
}

QList<QKeySequence> MenuItem::shortcuts() const
{
    if (!m_shortcuts.isEmpty())
        return m_shortcuts;
    const QKeySequence equivalent = shortcut();
    return equivalent.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence>{equivalent};
}

void MenuItem::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    sync();
}

void MenuItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    sync();
}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu)
{
    if (m_submenu == submenu)
        return;
    if (submenu && submenu->m_supermenuItem)
        submenu->m_supermenuItem->setSubmenu(nullptr);
    if (m_action)
        m_action->setMenu(static_cast<QMenu *>(nullptr));
    if (m_submenu)
        m_submenu->m_supermenuItem = nullptr;
    m_submenu = std::move(submenu);
    if (m_submenu)
        m_submenu->m_supermenuItem = this;
    sync();
}

void MenuItem::setAction(const QString &actionName, Handler handler)
{
    m_actionName = actionName;
    m_handler = std::move(handler);
}

void MenuItem::setToolTip(const QString &toolTip)
{
    if (m_toolTip == toolTip)
        return;
    m_toolTip = toolTip;
    sync();
}

void MenuItem::setIndentationLevel(int level)
{
    level = qBound(0, level, 15);
    if (m_indentationLevel == level)
        return;
    m_indentationLevel = level;
    sync();
}

void MenuItem::performAction()
{
    if (!m_handler)
        return;
    // The handler may drop the last reference to this item (a menu rebuilt from its own action).
    const Handler handler = m_handler;
    handler(*this);
}

bool MenuItem::trigger()
{
    if (m_separator)
        return false;
    if (m_menu && m_menu->autoenablesItems())
        m_menu->validateItem(*this);
    if (!m_enabled || m_hidden)
        return false;
    performAction();
    return true;
}

MenuItemState MenuItem::currentState() const
{
    MenuItemState state;
    state.title = m_title;
    state.tag = m_tag;
    state.isSeparator = m_separator;
    state.enabled = m_enabled;
    state.state = m_state;
    state.keyEquivalent = m_keyEquivalent;
    state.keyEquivalentModifierMask = m_keyEquivalent.isEmpty() ? ModifierFlags() : m_modifierMask;
    state.symbolName = m_image.symbolName();
    state.toolTip = m_toolTip;
    state.indentationLevel = m_indentationLevel;
    state.hasSubmenu = bool(m_submenu);
    state.actionName = m_actionName;
    return state;
}

QKeySequence MenuItem::keySequence(const QString &keyEquivalent, ModifierFlags mask)
{
    if (keyEquivalent.isEmpty())
        return {};
    const char16_t ch = keyEquivalent.at(0).unicode();
    Qt::KeyboardModifiers modifiers = qtModifiersFromFlags(mask);
    int key = 0;
    switch (ch) {
    case u'\r':
    case u'\n':
        key = Qt::Key_Return;
        break;
    case u'\x1b':
        key = Qt::Key_Escape;
        break;
    case u'\t':
        key = Qt::Key_Tab;
        break;
    case u'\b':
    case u'\x7f':
        key = Qt::Key_Backspace;
        break;
    case u' ':
        key = Qt::Key_Space;
        break;
    case 0xF700:
        key = Qt::Key_Up;
        break;
    case 0xF701:
        key = Qt::Key_Down;
        break;
    case 0xF702:
        key = Qt::Key_Left;
        break;
    case 0xF703:
        key = Qt::Key_Right;
        break;
    case 0xF728:
        key = Qt::Key_Delete;
        break;
    case 0xF729:
        key = Qt::Key_Home;
        break;
    case 0xF72B:
        key = Qt::Key_End;
        break;
    case 0xF72C:
        key = Qt::Key_PageUp;
        break;
    case 0xF72D:
        key = Qt::Key_PageDown;
        break;
    default:
        if (ch >= 0xF704 && ch <= 0xF726) {
            key = Qt::Key_F1 + (ch - 0xF704);
        } else {
            const QChar character(ch);
            if (character.isUpper())
                modifiers |= Qt::ShiftModifier;
            // Qt names printable keys by their upper-case character.
            key = character.toUpper().unicode();
        }
    }
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

void MenuItem::sync(bool iconChanged)
{
    if (!m_action)
        return;
    QAction *action = m_action;
    action->setVisible(!m_hidden);
    if (m_separator) {
        action->setSeparator(true);
        return;
    }
    // An "&" in a title (a project named "R&D") is text, not a mnemonic.
    QString text = m_title;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (m_indentationLevel > 0)
        text.prepend(QString(m_indentationLevel * 3, QChar(0x2002)));
    action->setText(text);
    action->setToolTip(m_toolTip);
    action->setEnabled(m_enabled);
    action->setCheckable(m_state != ControlStateValue::Off);
    action->setChecked(m_state == ControlStateValue::On);
    if (iconChanged) {
        if (!m_image.isNull())
            action->setIcon(m_image.icon());
        else if (m_state == ControlStateValue::Mixed)
            action->setIcon(SymbolImage::bundledIcon(QStringLiteral("minus")));
        else
            action->setIcon(QIcon());
    }
    action->setShortcuts(shortcuts());
    QMenu *rendered = m_submenu ? m_submenu->qmenu() : nullptr;
    if (action->menu<QMenu *>() != rendered)
        action->setMenu(rendered);
}

} // namespace Platform
