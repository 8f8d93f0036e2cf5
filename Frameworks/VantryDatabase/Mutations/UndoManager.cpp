/*
 * Keeps an undo and a redo stack and moves steps between them by running each through the
 * installed performer. The mutex is released while the performer runs, and m_undoing or m_redoing
 * makes a second undo, redo or revoke return false in the meantime. Observers are notified after
 * the stacks have changed and the lock is released, so a callback reads the new state.
 */
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"

namespace VantryDatabase {

// A count below 1 becomes 1, so push() never trims away the step it has just added.
UndoManager::UndoManager(int levelsOfUndo) : m_levels(std::max(1, levelsOfUndo)) { }

void UndoManager::setPerformer(Performer performer)
{
    std::lock_guard lock(m_mutex);
    m_performer = std::move(performer);
}

void UndoManager::push(std::deque<UndoStep> &stack, UndoStep step)
{
    stack.push_back(std::move(step));
    // The oldest step sits at the front: with 100 levels, the 101st push drops the first.
    while (int(stack.size()) > m_levels)
        stack.pop_front();
}

void UndoManager::registerStep(UndoStep step)
{
    if (step.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        push(m_undo, std::move(step));
        // Redo steps hold row images that fit the state before this mutation, so they cannot be
        // applied on top of it.
        m_redo.clear();
    }
    m_observers.notify();
}

bool UndoManager::canUndo() const
{
    std::lock_guard lock(m_mutex);
    return !m_undo.empty();
}

bool UndoManager::canRedo() const
{
    std::lock_guard lock(m_mutex);
    return !m_redo.empty();
}

QString UndoManager::undoActionName() const
{
    std::lock_guard lock(m_mutex);
    return m_undo.empty() ? QString() : m_undo.back().actionName;
}

QString UndoManager::redoActionName() const
{
    std::lock_guard lock(m_mutex);
    return m_redo.empty() ? QString() : m_redo.back().actionName;
}

bool UndoManager::revokeLastStep(const std::function<bool(const UndoStep &)> &matches)
{
    std::unique_lock lock(m_mutex);
    // The predicate is tested last, so it is never given an empty stack; it runs with the mutex
    // held.
    if (m_undo.empty() || !m_performer || m_undoing || m_redoing || !matches(m_undo.back()))
        return false;
    UndoStep step = std::move(m_undo.back());
    m_undo.pop_back();
    m_undoing = true;
    // A copy, so setPerformer() on another thread cannot replace the function while it runs
    // unlocked.
    const Performer performer = m_performer;
    lock.unlock();
    const bool undone = performer(step).has_value();
    lock.lock();
    m_undoing = false;
    if (!undone)
        m_undo.push_back(std::move(step));
    lock.unlock();
    m_observers.notify();
    return undone;
}

bool UndoManager::perform(std::deque<UndoStep> &from, std::deque<UndoStep> &to, bool undoing)
{
    std::unique_lock lock(m_mutex);
    if (from.empty() || !m_performer || m_undoing || m_redoing)
        return false;
    UndoStep step = std::move(from.back());
    from.pop_back();
    (undoing ? m_undoing : m_redoing) = true;
    const Performer performer = m_performer;
    lock.unlock();
    std::optional<UndoStep> inverse = performer(step);
    lock.lock();
    (undoing ? m_undoing : m_redoing) = false;
    if (!inverse) {
        // Keep the step so the user can try again once the cause is gone.
        from.push_back(std::move(step));
        lock.unlock();
        m_observers.notify();
        return false;
    }
    // The inverse takes over the name, so undo and redo show the same action.
    inverse->actionName = step.actionName;
    push(to, std::move(*inverse));
    lock.unlock();
    m_observers.notify();
    return true;
}

bool UndoManager::undo()
{
    return perform(m_undo, m_redo, true);
}
bool UndoManager::redo()
{
    return perform(m_redo, m_undo, false);
}

void UndoManager::removeAllActions()
{
    {
        std::lock_guard lock(m_mutex);
        m_undo.clear();
        m_redo.clear();
    }
    m_observers.notify();
}

int UndoManager::undoCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_undo.size());
}

int UndoManager::redoCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_redo.size());
}

bool UndoManager::isUndoing() const
{
    std::lock_guard lock(m_mutex);
    return m_undoing;
}

bool UndoManager::isRedoing() const
{
    std::lock_guard lock(m_mutex);
    return m_redoing;
}

DatabaseObservation UndoManager::observeChanges(std::function<void()> callback)
{
    return m_observers.add(std::move(callback));
}

} // namespace VantryDatabase
