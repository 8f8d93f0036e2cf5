#pragma once

#include "Frameworks/VantryDatabase/Store/DatabaseObservation.h"
#include "Frameworks/VantryDatabase/Store/ObserverList.h"
#include "Frameworks/VantryDatabase/Mutations/UndoStep.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace VantryDatabase {

// The database's undo history. Each step restores the rows a mutation changed; undoing a step
// records its inverse as the redo step. Steps come from any thread; undo and redo run on the
// caller's thread through the performer the database installs.
class UndoManager {
public:
    // Applies a step in one transaction and answers its inverse, or nothing when it failed
    // (the performer has presented the error).
    using Performer = std::function<std::optional<UndoStep>(const UndoStep &)>;

    explicit UndoManager(int levelsOfUndo = 100);

    void setPerformer(Performer performer);

    // A new step from a mutation: clears the redo history. Empty steps are ignored.
    void registerStep(UndoStep step);

    bool canUndo() const;
    bool canRedo() const;
    QString undoActionName() const;
    QString redoActionName() const;
    // Answer whether a step was applied.
    bool undo();
    bool redo();
    // Undoes the latest step for good when it matches, leaving no redo step: for an action the
    // user called off before finishing it, such as a creation cancelled in its editor. Answers
    // whether a step was taken back.
    bool revokeLastStep(const std::function<bool(const UndoStep &)> &matches);
    void removeAllActions();

    int levelsOfUndo() const { return m_levels; }
    int undoCount() const;
    int redoCount() const;
    bool isUndoing() const;
    bool isRedoing() const;

    // Called after every change of the history (on the thread that changed it).
    DatabaseObservation observeChanges(std::function<void()> callback);

private:
    bool perform(std::deque<UndoStep> &from, std::deque<UndoStep> &to, bool undoing);
    void push(std::deque<UndoStep> &stack, UndoStep step);

    mutable std::recursive_mutex m_mutex;
    int m_levels;
    Performer m_performer;
    std::deque<UndoStep> m_undo;
    std::deque<UndoStep> m_redo;
    bool m_undoing = false;
    bool m_redoing = false;
    ObserverList<> m_observers;
};

} // namespace VantryDatabase
