#pragma once

#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowController.h"
#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowDelegate.h"

#include <functional>
#include <memory>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

// The preferences window whose Undo and Redo act on the shared database's undo history, so that
// a change made in any pane can be taken back like one made in the main window.
class PreferencesWindowControllerWithUndo : public PreferencesWindow::PreferencesWindowController,
                                            public PreferencesWindow::PreferencesWindowDelegate {
    Q_OBJECT
public:
    // Answers the shared database, or null while there is none; asked at each use.
    using DatabaseProvider = std::function<VantryDatabase::PotentiallyMutableDatabase *()>;

    explicit PreferencesWindowControllerWithUndo(DatabaseProvider sharedDatabase, QObject *parent = nullptr);
    ~PreferencesWindowControllerWithUndo() override;

    // The shared database's undo history, or nullptr without a shared database.
    PreferencesWindow::UndoManaging *windowWillReturnUndoManager(PreferencesWindow::PreferencesWindowController &controller) override;

private:
    class DatabaseUndo;

    DatabaseProvider m_sharedDatabase;
    std::unique_ptr<DatabaseUndo> m_undo;
};
