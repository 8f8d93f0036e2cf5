#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"

namespace VantryDatabase {

namespace {
void nameStep(DatabaseMutator &mutator, const QString &name)
{
    // The first change names the step; a caller that named it knows better.
    if (mutator.undoActionName().isEmpty())
        mutator.setUndoActionName(name);
}
} // namespace

void EntityMutation::apply(DatabaseMutator &mutator) const
{
    nameStep(mutator, m_name);
    m_body(mutator, false);
}

void EntityMutation::enforcePermissionsAndApply(DatabaseMutator &mutator) const
{
    nameStep(mutator, m_name);
    m_body(mutator, true);
}

} // namespace VantryDatabase
