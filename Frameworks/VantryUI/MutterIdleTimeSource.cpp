#include "Frameworks/VantryUI/MutterIdleTimeSource.h"

#include <QDBusMessage>

#include <algorithm>
#include <limits>

namespace VantryUI {

namespace {

// A blocked bus must not stall sampling for long.
constexpr int callTimeoutMs = 250;

} // namespace

MutterIdleTimeSource::MutterIdleTimeSource(const QDBusConnection &bus) : m_bus(bus) { }

std::optional<IdleTimeSource::Milliseconds> MutterIdleTimeSource::idleTime()
{
    if (!m_bus.isConnected())
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, QStringLiteral("GetIdletime"));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst();
    if (value.metaType().id() != QMetaType::ULongLong)
        return std::nullopt;
    return Milliseconds(qint64(std::min<qulonglong>(value.toULongLong(), qulonglong(std::numeric_limits<qint64>::max()))));
}

} // namespace VantryUI
