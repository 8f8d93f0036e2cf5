#pragma once

#include <QString>

namespace PreferencesWindow {

// The undo history that the window's Undo and Redo commands act on.
class UndoManaging {
public:
    virtual ~UndoManaging() = default;

    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual QString undoActionName() const = 0;
    virtual QString redoActionName() const = 0;
    virtual bool undo() = 0;
    virtual bool redo() = 0;
};

} // namespace PreferencesWindow
