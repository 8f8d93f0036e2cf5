#pragma once

#include "Frameworks/Packages/Shortcuts/Shortcut.h"

#include <QString>

// Decides whether a recorded shortcut may be used as a global shortcut. A shortcut needs Ctrl,
// or is a function key; Alt alone (with or without Shift) counts only when
// allowAnyShortcutWithOptionModifier is on; a shortcut that a menu item of the application
// already uses is refused.
class ShortcutValidator {
public:
    virtual ~ShortcutValidator() = default;

    bool allowAnyShortcutWithOptionModifier() const { return m_allowAnyShortcutWithOptionModifier; }
    void setAllowAnyShortcutWithOptionModifier(bool allow) { m_allowAnyShortcutWithOptionModifier = allow; }

    // explanation, when given, receives why a shortcut is refused.
    bool isShortcutValid(const Shortcuts::Shortcut &shortcut, QString *explanation = nullptr) const;
    // Whether an action of an open window answers to the shortcut; title receives its text.
    virtual bool isShortcutAlreadyTakenInMenu(const Shortcuts::Shortcut &shortcut, QString *explanation) const;

private:
    bool m_allowAnyShortcutWithOptionModifier = false;
};

// The start-task shortcut's rules: Alt-only shortcuts are fine, and the application's own menus
// do not block a shortcut, since the tracker answers it only while another program is in front.
class CustomShortcutValidator final : public ShortcutValidator {
public:
    CustomShortcutValidator();

    bool isShortcutAlreadyTakenInMenu(const Shortcuts::Shortcut &shortcut, QString *explanation) const override;
};
