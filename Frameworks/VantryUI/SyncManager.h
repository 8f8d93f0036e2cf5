#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Platform/Foundation/Scheduler.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace VantryDatabase {
class SyncCoordinator;
}

namespace VantryUI {

// The client of the web service that syncs the database between devices. That service cannot be
// reached from here: the client is configured with an address (empty by default) and reports
// sync as unavailable, so everything that would wait for a sync goes ahead without one.
class SyncManager {
public:
    enum class State { unavailable, idle, syncing, failed };

    // Hidden setting of the main application's domain: the address of the sync service.
    static inline const QString serviceAddressKey = QStringLiteral("SyncManager_serviceAddress");

    // serviceAddress nullopt: the configured one (VANTRY_SYNC_SERVICE_ADDRESS, else the hidden
    // setting). accountFilePath empty: the account file in the program's data folder.
    explicit SyncManager(std::optional<QString> serviceAddress = std::nullopt, const QString &accountFilePath = {});
    ~SyncManager();

    // Availability, sign-in and sign-out of the account that sync uses. Main thread.
    VantryDatabase::SyncCoordinator &syncCoordinator() const { return *m_syncCoordinator; }

    QString serviceAddress() const { return m_serviceAddress; }
    State state() const { return m_state.value(); }
    const Rx::BehaviorRelay<State> &stateRelay() const { return m_state; }
    bool isAvailable() const { return state() != State::unavailable; }
    // Never set while sync is unavailable.
    std::optional<QDateTime> lastSuccessfulSync() const { return std::nullopt; }
    // Why sync does not run, for the status texts.
    QString unavailabilityReason() const;

    // Asks for a sync delay from now; answers whether one was scheduled. While sync is
    // unavailable nothing is, and the first such request says so in the log. Any thread.
    bool dispatchSyncRequest(Platform::Milliseconds delay);
    int declinedRequestCount() const { return m_declined; }

private:
    QString m_serviceAddress;
    std::unique_ptr<VantryDatabase::SyncCoordinator> m_syncCoordinator;
    Rx::BehaviorRelay<State> m_state;
    std::atomic<int> m_declined{0};
};

} // namespace VantryUI
