#pragma once

#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"

#include <QObject>
#include <QString>

#include <vector>

namespace VantryIntegrations {

// What the integration screens report to whoever shows integrations: a finished set-up with the
// changes that store it, a changed configuration, a failed set-up, a changed status. Posted and
// delivered on the main thread, directly.
class IntegrationNotifications : public QObject {
    Q_OBJECT
public:
    static IntegrationNotifications &shared();

    // kind: the integration kind's identifier text.
    void postCreationCompleted(const QString &kind, const std::vector<VantryDatabase::AnyEntityMutation> &changes)
    {
        Q_EMIT creationCompleted(kind, changes);
    }
    void postConfigurationChanged(const VantryDatabase::AnyEntityMutation &change) { Q_EMIT configurationChanged(change); }
    void postCreationFailed(const QString &message) { Q_EMIT creationFailed(message); }
    void postStatusChanged() { Q_EMIT statusChanged(); }

Q_SIGNALS:
    void creationCompleted(const QString &kind, const std::vector<VantryDatabase::AnyEntityMutation> &changes);
    void configurationChanged(const VantryDatabase::AnyEntityMutation &change);
    void creationFailed(const QString &message);
    void statusChanged();
};

} // namespace VantryIntegrations
