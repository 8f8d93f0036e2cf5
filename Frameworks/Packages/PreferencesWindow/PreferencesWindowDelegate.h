#pragma once

namespace PreferencesWindow {

class PreferencesWindowController;
class UndoManaging;

// Questions the preferences window asks while it is in use.
class PreferencesWindowDelegate {
public:
    virtual ~PreferencesWindowDelegate() = default;

    // The history Undo and Redo act on, asked anew each time; nullptr leaves both disabled.
    virtual UndoManaging *windowWillReturnUndoManager(PreferencesWindowController &controller) = 0;
};

} // namespace PreferencesWindow
