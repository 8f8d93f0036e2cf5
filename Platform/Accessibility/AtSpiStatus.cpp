#include "Platform/Accessibility/AtSpiStatus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <algorithm>

namespace Platform {

namespace {

const char busService[] = "org.a11y.Bus";
const char busPath[] = "/org/a11y/bus";
const char statusInterface[] = "org.a11y.Status";

int milliseconds(Milliseconds timeout)
{
    return int(std::clamp<qint64>(timeout.count(), 1, 24 * 3600 * 1000));
}

} // namespace

std::optional<bool> AtSpiStatus::isEnabled(Milliseconds timeout)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(busService), QLatin1String(busPath),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QString::fromLatin1(statusInterface) << QStringLiteral("IsEnabled");
    const QDBusMessage reply = bus.call(message, QDBus::Block, milliseconds(timeout));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (value.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

bool AtSpiStatus::setEnabled(bool enabled, Milliseconds timeout)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(busService), QLatin1String(busPath),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    message << QString::fromLatin1(statusInterface) << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(enabled));
    return bus.call(message, QDBus::Block, milliseconds(timeout)).type() == QDBusMessage::ReplyMessage;
}

QString AtSpiStatus::busAddress(Milliseconds timeout)
{
    const QString fromEnvironment = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    const QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(busService), QLatin1String(busPath),
                                                                QLatin1String(busService), QStringLiteral("GetAddress"));
    const QDBusMessage reply = bus.call(message, QDBus::Block, milliseconds(timeout));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().toString();
}

} // namespace Platform
