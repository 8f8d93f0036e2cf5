#pragma once

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryDatabase/Entities/ConcreteDefaultBillingStatus.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
class SyncedPreferencesHolder;
class TeamMembershipsHolder;
} // namespace VantryDatabase

// The billing pane's state over the database: the default billing status of new time entries
// (a synced preference), the statuses the user may choose and the explanation under the choice.
// It follows the database from its creation on; a choice the user makes is written back.
class BillingPreferencesViewModel : public QObject {
    Q_OBJECT
public:
    using Status = std::optional<VantryDatabase::DefaultBillingStatus>;

    static inline const char *const writeFile = "Vantry/BillingPreferencesViewController";
    static constexpr int writeLine = 152;

    // db may be null while no database is open: then "billable" shows and nothing is written.
    explicit BillingPreferencesViewModel(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent = nullptr);
    ~BillingPreferencesViewModel() override;

    VantryDatabase::PotentiallyMutableDatabase *db() const { return m_db; }

    const Status &selectedBillingStatus() const { return m_selectedBillingStatus; }
    // The user's choice; a value that differs from the current one is written unless it comes
    // from the database itself.
    void setSelectedBillingStatus(const Status &status);
    const QList<Status> &availableOptions() const { return m_availableOptions; }
    const QString &explanatoryText() const { return m_explanatoryText; }
    bool isUpdatingFromDatabase() const { return m_isUpdatingFromDatabase; }

    // Applies the database's state to the three properties.
    void update(const VantryDatabase::SyncedPreferencesHolder *syncedPreferences,
                const VantryDatabase::TeamMembershipsHolder *teamMemberships);
    void writeDefaultBillingStatus(const Status &status);

    static QString optionTitle(const Status &status);
    static bool countsAsNone(const Status &status);

Q_SIGNALS:
    // Before any of the properties changes.
    void objectWillChange();
    void changed();

private:
    void setUpBindings();

    Status m_selectedBillingStatus;
    QList<Status> m_availableOptions;
    QString m_explanatoryText;
    VantryDatabase::PotentiallyMutableDatabase *m_db;
    Rx::DisposeBag m_disposeBag;
    bool m_isUpdatingFromDatabase = false;
    // Lets the database's subscription outlive the model without reaching it.
    std::shared_ptr<BillingPreferencesViewModel *> m_self;
};
