#pragma once

#include "Platform/AppKit/MenuItemState.h"
#include "Platform/AppKit/ModifierFlags.h"
#include "Platform/AppKit/SymbolImage.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace Platform {

class Menu;
class MenuItemValidation;

// One entry of a Menu: the model that programs and tests read and write. While the menu is
// rendered, the item keeps its QAction in step with every change.
class MenuItem {
public:
    using Handler = std::function<void(MenuItem &)>;

    // actionName identifies the action for validation ("startTask:"); handler performs it.
    explicit MenuItem(QString title = {}, QString actionName = {}, Handler handler = {}, QString keyEquivalent = {});
    ~MenuItem();
    MenuItem(const MenuItem &) = delete;
    MenuItem &operator=(const MenuItem &) = delete;

    static std::shared_ptr<MenuItem> create(QString title = {}, QString actionName = {}, Handler handler = {}, QString keyEquivalent = {});
    static std::shared_ptr<MenuItem> separator();

    bool isSeparatorItem() const { return m_separator; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    ControlStateValue state() const { return m_state; }
    void setState(ControlStateValue state);

    SymbolImage image() const { return m_image; }
    void setImage(const SymbolImage &image);

    // A single character as typed ("q"); an upper-case letter implies Shift. Empty for none.
    QString keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString &keyEquivalent);
    // Defaults to Command.
    ModifierFlags keyEquivalentModifierMask() const { return m_modifierMask; }
    void setKeyEquivalentModifierMask(ModifierFlags mask);
    // The key equivalent and mask as a Qt shortcut.
    QKeySequence shortcut() const { return keySequence(m_keyEquivalent, m_modifierMask); }
    // Shortcuts in place of the key equivalent: the desktop's own bindings of a standard command
    // (Undo, Copy, Delete, ...), which differ between desktops and may be several.
    void setShortcuts(const QList<QKeySequence> &shortcuts);
    void setStandardShortcut(QKeySequence::StandardKey key) { setShortcuts(QKeySequence::keyBindings(key)); }
    // What the item answers to: the shortcuts given, else the key equivalent's; empty for none.
    QList<QKeySequence> shortcuts() const;
    static QKeySequence keySequence(const QString &keyEquivalent, ModifierFlags mask);

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    std::shared_ptr<Menu> submenu() const { return m_submenu; }
    void setSubmenu(std::shared_ptr<Menu> submenu);
    bool hasSubmenu() const { return bool(m_submenu); }

    QVariant representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant &object) { m_representedObject = object; }

    QString actionName() const { return m_actionName; }
    void setAction(const QString &actionName, Handler handler);
    bool hasAction() const { return !m_actionName.isEmpty() || bool(m_handler); }

    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip);

    // 0 to 15 steps of indentation.
    int indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(int level);

    // Asked first when the item is validated; else the menu's validator, else the application's
    // delegate when it validates menu items. Not owned.
    MenuItemValidation *validator() const { return m_validator; }
    void setValidator(MenuItemValidation *validator) { m_validator = validator; }

    // The menu that holds the item, or nullptr.
    Menu *menu() const { return m_menu; }

    // Runs the handler, whatever the item's state.
    void performAction();
    // What choosing the item does: validates it (when its menu enables items automatically),
    // then runs the handler if it is enabled and shown. Answers whether it ran.
    bool trigger();

    MenuItemState currentState() const;

    // The rendered action while the item's menu is rendered, else nullptr.
    QAction *qaction() const { return m_action; }

private:
    friend class Menu;
    struct SeparatorTag { };
    explicit MenuItem(SeparatorTag);

    void sync(bool iconChanged = false);

    QString m_title;
    QString m_actionName;
    Handler m_handler;
    QString m_keyEquivalent;
    QList<QKeySequence> m_shortcuts;
    ModifierFlags m_modifierMask = ModifierFlag::Command;
    int m_tag = 0;
    ControlStateValue m_state = ControlStateValue::Off;
    SymbolImage m_image;
    bool m_hidden = false;
    bool m_enabled = true;
    bool m_separator = false;
    std::shared_ptr<Menu> m_submenu;
    QVariant m_representedObject;
    QString m_toolTip;
    int m_indentationLevel = 0;
    MenuItemValidation *m_validator = nullptr;
    Menu *m_menu = nullptr;
    QPointer<QAction> m_action;
};

} // namespace Platform
