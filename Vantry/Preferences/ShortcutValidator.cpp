/*
 * Checks a shortcut in three steps: that it is complete, that its modifiers or key are allowed,
 * and that no menu action uses it. The first failing step supplies the explanation. The menu step
 * is virtual, and CustomShortcutValidator switches it off while also allowing Alt.
 */
#include "Vantry/Preferences/ShortcutValidator.h"

#include "Platform/Foundation/Localization.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QWidget>

using Platform::ModifierFlag;
using Shortcuts::Shortcut;

namespace {

bool isFunctionKey(int key)
{
    // Relies on Qt numbering F1 to F35 without gaps.
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

} // namespace

bool ShortcutValidator::isShortcutValid(const Shortcut &shortcut, QString *explanation) const
{
    if (!shortcut.isValid()) {
        if (explanation)
            *explanation = VTR("Press a key together with a modifier key.",
                               "Preferences: Shortcut recorder: Explanation when no key was pressed.");
        return false;
    }
    const Platform::ModifierFlags flags = shortcut.modifierFlags;
    const bool hasCtrl = flags & (ModifierFlag::Command | ModifierFlag::Control);
    const bool hasAlt = flags & ModifierFlag::Option;
    // Ctrl+K and a bare F5 pass. Alt+K passes only with the option on, and Shift+K is refused
    // either way.
    const bool allowed = hasCtrl || isFunctionKey(shortcut.keyCode) || (hasAlt && m_allowAnyShortcutWithOptionModifier);
    if (!allowed) {
        if (explanation)
            *explanation = VTR("The shortcut needs the Ctrl key, or must be a function key.",
                               "Preferences: Shortcut recorder: Explanation when a shortcut lacks a modifier.");
        return false;
    }
    // The menu search comes last because it walks all windows; it fills in the explanation itself.
    return !isShortcutAlreadyTakenInMenu(shortcut, explanation);
}

bool ShortcutValidator::isShortcutAlreadyTakenInMenu(const Shortcut &shortcut, QString *explanation) const
{
    // Without a QApplication there are no widgets to search, so nothing counts as taken.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QKeySequence sequence(QKeyCombination(Platform::qtModifiersFromFlags(shortcut.modifierFlags), Qt::Key(shortcut.keyCode)));
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // The search is recursive, so actions owned by nested menus and widgets are found too.
        for (QAction *action : window->findChildren<QAction *>()) {
            if (!action->shortcuts().contains(sequence))
                continue;
            // The ampersand marking the mnemonic is removed: “&Save” is reported as “Save”.
            if (explanation)
                *explanation = VTRF("This shortcut is used by the menu item “%@”.",
                                    "Preferences: Shortcut recorder: Explanation when a menu item uses the shortcut.",
                                    QString(action->text()).remove(QLatin1Char('&')));
            return true;
        }
    }
    return false;
}

CustomShortcutValidator::CustomShortcutValidator()
{
    setAllowAnyShortcutWithOptionModifier(true);
}

bool CustomShortcutValidator::isShortcutAlreadyTakenInMenu(const Shortcut &, QString *) const
{
    return false;
}
