#pragma once

#include "Platform/AppKit/MenuItemValidation.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace Platform {
class Menu;
}

namespace VantryDatabase {
class UndoManager;
}

// The main window's Edit menu. Undo and Redo act on the undo history the window answers (the
// database's, so that every change made in the window can be taken back), after the focused
// text field's own typing. Cut, Copy, Paste, Delete and Select All act on what has the keyboard
// focus: a text field, an activity list (copy, delete and select its rows) or the sidebar's
// project list (paste copied rows onto a project, delete projects). Each item is enabled exactly
// when its target can do it, for the menu and for the desktop's standard shortcuts alike.
class MainWindowEditCommands final : public Platform::MenuItemValidation {
public:
    using FocusSource = std::function<QWidget *()>;
    using UndoManagerSource = std::function<VantryDatabase::UndoManager *()>;

    MainWindowEditCommands(FocusSource focusWidget, UndoManagerSource undoManager);
    ~MainWindowEditCommands() override;

    // The "Edit" menu; its items validate and perform through this object, which outlives it.
    std::shared_ptr<Platform::Menu> makeMenu();

    bool validateMenuItem(Platform::MenuItem &item) override;
    // Performs an Edit action ("undo:", "redo:", "cut:", "copy:", "paste:", "delete:",
    // "selectAll:") on its current target; nothing when the target cannot.
    void perform(const QString &action);

private:
    struct Target;
    Target target() const;
    bool canPerform(const QString &action, const Target &target) const;

    FocusSource m_focusWidget;
    UndoManagerSource m_undoManager;
};
