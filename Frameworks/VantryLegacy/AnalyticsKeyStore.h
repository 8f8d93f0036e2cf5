#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace VantryLegacy {

// The installation's secret key for hashing sensitive event attributes: 32 random bytes in
// $XDG_STATE_HOME/Vantry/usage-events.key, readable by the owner only. Made on first use; two
// processes starting together end up with the same key. The key is never logged.
class AnalyticsKeyStore {
public:
    AnalyticsKeyStore() = delete;

    static constexpr int keyLength = 32;

    static QString keyFilePath();
    // The key, made when missing or damaged; nothing when it can be neither read nor made.
    static std::optional<QByteArray> loadOrCreateKey();
};

} // namespace VantryLegacy
