/*
 * Asks the login manager for its locks with one blocking D-Bus call and unpacks the reply. A
 * failure returns an empty optional, while an empty list means the call worked and no lock is
 * held.
 */
#include "Platform/PowerManagement/LogindInhibitorReader.h"

#include <QDBusMessage>
#include <QDBusMetaType>

#include <mutex>

namespace Platform {

namespace {

void registerTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Qt needs the element type registered before the list, whose D-Bus signature is built
        // from it.
        qDBusRegisterMetaType<LogindInhibitor>();
        qDBusRegisterMetaType<QList<LogindInhibitor>>();
    });
}

} // namespace

LogindInhibitorReader::LogindInhibitorReader() : LogindInhibitorReader(Options{}) { }

LogindInhibitorReader::LogindInhibitorReader(Options options) : m_options(std::move(options))
{
    registerTypes();
}

std::optional<QList<LogindInhibitor>> LogindInhibitorReader::readInhibitors(QString *error) const
{
    QDBusConnection bus = m_options.bus ? *m_options.bus : QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        if (error)
            *error = QStringLiteral("no system bus");
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_options.serviceName, ObjectPath, Interface, QStringLiteral("ListInhibitors"));
    // No activation: a login manager that is not running has no locks to report.
    call.setAutoStartService(false);
    // Holds up the calling thread until the reply or the timeout, 500 ms by default.
    const QDBusMessage reply = bus.call(call, QDBus::Block, int(m_options.timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (error)
            *error = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        return std::nullopt;
    }
    // Checked before the cast because qdbus_cast has no way to report a reply of another shape.
    if (reply.signature() != QLatin1String("a(ssssuu)") || reply.arguments().size() != 1) {
        if (error)
            *error = QStringLiteral("ListInhibitors answered ") + reply.signature();
        return std::nullopt;
    }
    return qdbus_cast<QList<LogindInhibitor>>(reply.arguments().constFirst());
}

} // namespace Platform
