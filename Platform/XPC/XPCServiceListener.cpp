#include "Platform/XPC/XPCServiceListener.h"

#include "Platform/XPC/XPCWireValue.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QLoggingCategory>

#include <deque>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcXPC, "vantry.xpc")

namespace Platform {

namespace {
const QString kMethod = QStringLiteral("GetDetails");
} // namespace

struct XPCServiceListener::State : std::enable_shared_from_this<State> {
    XPCServiceAddress address;
    XPCRequestHandler handler;
    QString allowedClass;
    struct Request {
        QVariantMap record;
        int pid;
        XPCReply done;
        std::function<void()> failed;
    };
    std::deque<Request> queue;
    bool busy = false;
    bool pumping = false;
    int served = 0;
    bool registered = false;

    // Shared by every copy of one request's reply: answers once, and fails the request when the
    // last copy goes away unanswered.
    struct PendingReply {
        std::weak_ptr<State> state;
        XPCReply done;
        std::function<void()> failed;
        bool answered = false;

        void answer(const QVariantMap &record)
        {
            if (answered)
                return;
            answered = true;
            done(record);
            release();
        }
        void release()
        {
            if (auto s = state.lock()) {
                s->busy = false;
                s->pump();
            }
        }
        ~PendingReply()
        {
            if (answered)
                return;
            answered = true;
            if (failed)
                failed();
            release();
        }
    };

    ~State()
    {
        // Whoever still waits is told now rather than at its time-out.
        for (Request &request : queue)
            if (request.failed)
                request.failed();
    }

    // Requests run one after the other; an answer given inside the handler lets this loop go on
    // instead of nesting another one.
    void pump()
    {
        if (pumping)
            return;
        pumping = true;
        while (!busy && !queue.empty()) {
            Request request = std::move(queue.front());
            queue.pop_front();
            busy = true;
            ++served;
            auto pending = std::make_shared<PendingReply>();
            pending->state = weak_from_this();
            pending->done = std::move(request.done);
            pending->failed = std::move(request.failed);
            XPCReply reply = [pending](const QVariantMap &record) { pending->answer(record); };
            pending.reset();
            if (handler)
                handler(request.record, request.pid, std::move(reply));
            else
                reply(request.record);
        }
        pumping = false;
    }
};

namespace {

class BusObject final : public QDBusVirtualObject {
public:
    BusObject(XPCServiceListener *listener, XPCServiceAddress address)
        : QDBusVirtualObject(listener), m_listener(listener), m_address(std::move(address))
    {
    }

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
        if (message.member() != kMethod || (!message.interface().isEmpty() && message.interface() != m_address.interfaceName))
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
        const QVariantMap record = XPCWireValue::record(message.arguments().at(0)).value_or(QVariantMap());
        const QString allowed = m_listener->allowedRecordClass();
        if (!allowed.isEmpty() && XPCWireValue::recordClass(record) != allowed) {
            qCWarning(lcXPC) << "Refused a record of class" << XPCWireValue::recordClass(record).left(256);
            bus.send(message.createErrorReply(QDBusError::NotSupported,
                                              QStringLiteral("Records of class “%1” are not served; this service serves “%2”.")
                                                  .arg(XPCWireValue::recordClass(record).left(256), allowed)));
            return true;
        }
        const int pid = message.arguments().at(1).toInt();
        message.setDelayedReply(true);
        m_listener->submit(
            record, pid,
            [bus, message](const QVariantMap &answer) mutable {
                bus.send(message.createReply(QVariant::fromValue(XPCWireValue::sendable(answer))));
            },
            [bus, message]() mutable {
                bus.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("The request was not answered.")));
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

XPCServiceListener::XPCServiceListener(XPCServiceAddress address, QObject *parent) : QObject(parent), d(std::make_shared<State>())
{
    d->address = std::move(address);
}

XPCServiceListener::~XPCServiceListener()
{
    if (d->registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(d->address.serviceName);
        bus.unregisterObject(d->address.objectPath);
    }
}

void XPCServiceListener::setRequestHandler(XPCRequestHandler handler)
{
    d->handler = std::move(handler);
}

void XPCServiceListener::setAllowedRecordClass(const QString &className)
{
    d->allowedClass = className;
}
QString XPCServiceListener::allowedRecordClass() const
{
    return d->allowedClass;
}

bool XPCServiceListener::resume()
{
    if (d->registered)
        return true;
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
        bus.unregisterObject(d->address.objectPath);
        delete object;
        return false;
    }
    d->registered = true;
    return true;
}

int XPCServiceListener::servedCount() const
{
    return d->served;
}
int XPCServiceListener::queuedCount() const
{
    return int(d->queue.size());
}

void XPCServiceListener::submit(const QVariantMap &record, int processIdentifier, XPCReply done, std::function<void()> failed)
{
    if (!d->allowedClass.isEmpty() && XPCWireValue::recordClass(record) != d->allowedClass) {
        qCWarning(lcXPC) << "Refused a record of class" << XPCWireValue::recordClass(record);
        if (failed)
            failed();
        return;
    }
    d->queue.push_back({record, processIdentifier, std::move(done), std::move(failed)});
    d->pump();
}

} // namespace Platform
