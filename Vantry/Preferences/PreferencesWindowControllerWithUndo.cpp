/*
 * Lets the preferences window undo and redo through the shared database's undo manager. One
 * adapter lives as long as the controller and forwards the window's calls; it is pointed at the
 * current database's manager when the window asks for its undo manager.
 */
#include "Vantry/Preferences/PreferencesWindowControllerWithUndo.h"

#include "Frameworks/Packages/PreferencesWindow/UndoManaging.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"

class PreferencesWindowControllerWithUndo::DatabaseUndo final : public PreferencesWindow::UndoManaging {
public:
    // Borrowed from the database. While it is null the adapter answers false or an empty name.
    VantryDatabase::UndoManager *manager = nullptr;

    bool canUndo() const override { return manager && manager->canUndo(); }
    bool canRedo() const override { return manager && manager->canRedo(); }
    QString undoActionName() const override { return manager ? manager->undoActionName() : QString(); }
    QString redoActionName() const override { return manager ? manager->redoActionName() : QString(); }
    bool undo() override { return manager && manager->undo(); }
    bool redo() override { return manager && manager->redo(); }
};

PreferencesWindowControllerWithUndo::PreferencesWindowControllerWithUndo(DatabaseProvider sharedDatabase, QObject *parent)
    : PreferencesWindow::PreferencesWindowController(parent), m_sharedDatabase(std::move(sharedDatabase)),
      m_undo(std::make_unique<DatabaseUndo>())
{
}

PreferencesWindowControllerWithUndo::~PreferencesWindowControllerWithUndo() = default;

PreferencesWindow::UndoManaging *PreferencesWindowControllerWithUndo::windowWillReturnUndoManager(
    PreferencesWindow::PreferencesWindowController &)
{
    VantryDatabase::PotentiallyMutableDatabase *db = m_sharedDatabase ? m_sharedDatabase() : nullptr;
    if (!db)
        return nullptr;
    // Set anew on every request, because the provider may answer a different database than last
    // time. The controller keeps ownership of the adapter it returns.
    m_undo->manager = &db->undoManager();
    return m_undo.get();
}
