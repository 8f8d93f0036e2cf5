#pragma once

#include <QString>

#include <functional>

namespace VantryDatabase {

class DatabaseMutator;

// One change of model entities, made inside a mutation. apply() writes it as is;
// enforcePermissionsAndApply() first checks the team permissions that the change needs and
// throws DatabaseError (PermissionDenied) when the user's membership does not grant them.
// Either names the mutation's undo step after the change, unless the step has a name already.
class EntityMutation {
public:
    using Body = std::function<void(DatabaseMutator &mutator, bool enforcePermissions)>;

    EntityMutation(QString name, Body body) : m_name(std::move(name)), m_body(std::move(body)) { }

    void apply(DatabaseMutator &mutator) const;
    void enforcePermissionsAndApply(DatabaseMutator &mutator) const;
    // What the change does, as the undo menu names it.
    QString name() const { return m_name; }

private:
    QString m_name;
    Body m_body;
};

using AnyEntityMutation = EntityMutation;

} // namespace VantryDatabase
