#include "Platform/XPC/XPCServiceListener.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDebug>
#include <QLoggingCategory>

#include <deque>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcXPC, "vantry.xpc")

namespace Platform {

namespace {

const QString kMethod = QStringLiteral("GetDetails");

// Unwraps the bus's containers so handlers see plain Qt values (maps, lists, strings, numbers).
QVariant plainValue(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plainValue(qvariant_cast<QDBusVariant>(value).variant());
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(value);
        switch (arg.currentType()) {
        case QDBusArgument::MapType: {
            QVariantMap map;
            arg.beginMap();
            while (!arg.atEnd()) {
                arg.beginMapEntry();
                const QVariant key = arg.asVariant();
                const QVariant inner = arg.asVariant();
                arg.endMapEntry();
                map.insert(plainValue(key).toString(), plainValue(inner));
            }
            arg.endMap();
            return map;
        }
        case QDBusArgument::ArrayType: {
            QVariantList list;
            arg.beginArray();
            while (!arg.atEnd())
                list.append(plainValue(arg.asVariant()));
            arg.endArray();
            return list;
        }
        default:
            return arg.asVariant();
        }
    }
    if (value.userType() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            *it = plainValue(*it);
        return map;
    }
    if (value.userType() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (auto &v : list)
            v = plainValue(v);
        return list;
    }
    return value;
}

} // namespace

struct XPCServiceListener::Private {
    XPCServiceAddress address;
    XPCRequestHandler handler;
    struct Request {
        QVariantMap record;
        int pid;
        XPCReply done;
    };
    std::deque<Request> queue;
    bool busy = false;
    int served = 0;
    XPCServiceListener *owner = nullptr;

    void pump()
    {
        while (!busy && !queue.empty()) {
            Request request = std::move(queue.front());
            queue.pop_front();
            busy = true;
            ++served;
            auto answered = std::make_shared<bool>(false);
            XPCReply reply = [this, answered, done = std::move(request.done)](const QVariantMap &record) {
                if (*answered)
                    return;
                *answered = true;
                done(record);
                busy = false;
                pump();
            };
            if (handler)
                handler(request.record, request.pid, reply);
            else
                reply(request.record);
        }
    }
};

namespace {

class BusObject final : public QDBusVirtualObject {
public:
    BusObject(XPCServiceListener *listener, XPCServiceAddress address)
        : QDBusVirtualObject(listener), m_listener(listener), m_address(std::move(address)) {}

    QString introspect(const QString &path) const override
    {
        if (path != m_address.objectPath)
            return {};
        return QStringLiteral("<interface name=\"%1\"><method name=\"%2\">"
                              "<arg name=\"details\" type=\"a{sv}\" direction=\"in\"/>"
                              "<arg name=\"processIdentifier\" type=\"i\" direction=\"in\"/>"
                              "<arg name=\"reply\" type=\"a{sv}\" direction=\"out\"/>"
                              "</method></interface>")
            .arg(m_address.interfaceName, kMethod);
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (message.member() != kMethod
            || (!message.interface().isEmpty() && message.interface() != m_address.interfaceName))
            return false;

        QDBusConnection bus = connection;
        if (!callerIsOwnUser(bus, message)) {
            qCWarning(lcXPC) << "Refused a request from a process of another user:" << message.service();
            bus.send(message.createErrorReply(QDBusError::AccessDenied,
                                              QStringLiteral("Only processes of the same user may call this service.")));
            return true;
        }
        if (message.signature() != QLatin1String("a{sv}i")) {
            bus.send(message.createErrorReply(QDBusError::InvalidSignature,
                                              QStringLiteral("Expected a record (a{sv}) and a process identifier (i).")));
            return true;
        }
        const QVariantMap record = plainValue(message.arguments().at(0)).toMap();
        const int pid = message.arguments().at(1).toInt();
        message.setDelayedReply(true);
        m_listener->submit(record, pid, [bus, message](const QVariantMap &answer) mutable {
            bus.send(message.createReply(QVariant::fromValue(answer)));
        });
        return true;
    }

private:
    static bool callerIsOwnUser(QDBusConnection &bus, const QDBusMessage &message)
    {
        QDBusConnectionInterface *iface = bus.interface();
        if (!iface)
            return false;
        const QDBusReply<uint> uid = iface->serviceUid(message.service());
        return uid.isValid() && uid.value() == uint(::getuid());
    }

    XPCServiceListener *m_listener;
    XPCServiceAddress m_address;
};

} // namespace

XPCServiceListener::XPCServiceListener(XPCServiceAddress address, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->address = std::move(address);
    d->owner = this;
}

XPCServiceListener::~XPCServiceListener() = default;

void XPCServiceListener::setRequestHandler(XPCRequestHandler handler)
{
    d->handler = std::move(handler);
}

bool XPCServiceListener::resume()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCWarning(lcXPC) << "No session bus; the service cannot be reached:" << bus.lastError().message();
        return false;
    }
    auto *object = new BusObject(this, d->address);
    if (!bus.registerVirtualObject(d->address.objectPath, object, QDBusConnection::SingleNode)) {
        delete object;
        qCWarning(lcXPC) << "Could not register" << d->address.objectPath;
        return false;
    }
    if (!bus.registerService(d->address.serviceName)) {
        qCWarning(lcXPC) << "Could not claim" << d->address.serviceName << ":" << bus.lastError().message();
        return false;
    }
    return true;
}

int XPCServiceListener::servedCount() const { return d->served; }
int XPCServiceListener::queuedCount() const { return int(d->queue.size()); }

void XPCServiceListener::submit(const QVariantMap &record, int processIdentifier, XPCReply done)
{
    d->queue.push_back({record, processIdentifier, std::move(done)});
    d->pump();
}

} // namespace Platform
