#pragma once

#include "Platform/Foundation/Scheduler.h"
#include "Platform/PowerManagement/LogindInhibitor.h"

#include <QDBusConnection>
#include <QList>

#include <optional>

namespace Platform {

// Reads the login manager's inhibitor locks (org.freedesktop.login1 ListInhibitors on the system
// bus). A container often has no system bus or no login manager; then there is nothing to read.
class LogindInhibitorReader {
public:
    static inline const QString ServiceName = QStringLiteral("org.freedesktop.login1");
    static inline const QString ObjectPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString Interface = QStringLiteral("org.freedesktop.login1.Manager");

    struct Options {
        // The bus to ask; nothing: the system bus (DBUS_SYSTEM_BUS_ADDRESS honoured).
        std::optional<QDBusConnection> bus;
        QString serviceName = ServiceName;
        // D-Bus would wait 25 s for a service that stopped answering.
        Milliseconds timeout{500};
    };

    LogindInhibitorReader();
    explicit LogindInhibitorReader(Options options);

    // Nothing when the bus or the service cannot be reached, fails, answers something else than
    // a(ssssuu), or does not answer in time; then error (when given) says why. Logs nothing.
    std::optional<QList<LogindInhibitor>> readInhibitors(QString *error = nullptr) const;

private:
    Options m_options;
};

} // namespace Platform
