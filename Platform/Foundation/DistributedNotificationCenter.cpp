/*
 * Broadcasts named notifications on the session bus and keeps the observers in a private
 * in-process centre, to which both own posts and accepted ones from peers are handed. A post has
 * its user info converted first, is then sent as a signal, and is finally queued on the main queue
 * for local observers. An incoming signal passes checks of its signature, its sender and the
 * sender's user before its values are converted back and posted locally. Without a working
 * subscription only the local path is used. Queued deliveries hold the shared state weakly, so one
 * that outlives the centre does nothing.
 */
#include "Platform/Foundation/DistributedNotificationCenter.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>

#include <atomic>

#include <unistd.h>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcDistributed, "vantry.notifications")

constexpr int kMaxDepth = 32;

// All or nothing: a single unsupported value anywhere in the tree turns the whole result into
// nullopt, so callers never see a container with items missing.
std::optional<QVariant> transportable(const QVariant &value, int depth)
{
    // Bounds the recursion. The outermost value has depth 0, so one nested at depth 32 still
    // passes and one at 33 is refused.
    if (depth > kMaxDepth)
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::QString:
    case QMetaType::QStringList:
        return value;
    // D-Bus has no single-precision type, so a float is widened: 0.5f travels as exactly 0.5.
    case QMetaType::Float:
        return QVariant(double(value.toFloat()));
    // The width of long depends on the platform; the 64-bit type gives it one fixed form on the
    // bus.
    case QMetaType::Long:
        return QVariant(qlonglong(value.value<long>()));
    case QMetaType::ULong:
        return QVariant(qulonglong(value.value<unsigned long>()));
    case QMetaType::QVariantList: {
        QVariantList out;
        for (const QVariant &item : value.toList()) {
            auto converted = transportable(item, depth + 1);
            if (!converted)
                return std::nullopt;
            out.append(*converted);
        }
        return QVariant(out);
    }
    // A hash is copied into a map first, so both leave in the same form and a receiver always sees
    // a QVariantMap.
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap out;
        const QVariantMap in = value.typeId() == QMetaType::QVariantMap ? value.toMap() : [&] {
            QVariantMap m;
            const QVariantHash h = value.toHash();
            for (auto it = h.cbegin(); it != h.cend(); ++it)
                m.insert(it.key(), it.value());
            return m;
        }();
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            auto converted = transportable(it.value(), depth + 1);
            if (!converted)
                return std::nullopt;
            out.insert(it.key(), *converted);
        }
        return QVariant(out);
    }
    default:
        return std::nullopt;
    }
}

// What arrived over the bus, back in plain Qt types. Containers inside variants arrive as
// QDBusArgument; anything we would not have sent (object paths, file descriptors, structures)
// makes the whole notification unacceptable.
std::optional<QVariant> fromBus(const QVariant &value, int depth);

// Works in mutual recursion with fromBus(). Reading consumes the argument in order, so each begin
// call needs its end call before the next sibling is read; only a refusal leaves early, and then
// the whole value is discarded.
std::optional<QVariant> fromArgument(const QDBusArgument &argument, int depth)
{
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
        return fromBus(argument.asVariant(), depth + 1);
    case QDBusArgument::VariantType: {
        QDBusVariant inner;
        argument >> inner;
        return fromBus(inner.variant(), depth + 1);
    }
    case QDBusArgument::ArrayType: {
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd()) {
            auto item = fromBus(argument.asVariant(), depth + 1);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        argument.endArray();
        return QVariant(list);
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // The key has to be read before the value, as they lie in that order in the entry.
            // D-Bus also allows other basic types as keys, such as integers, which a QVariantMap
            // cannot hold, so such a map is refused below.
            const QVariant key = argument.asVariant();
            auto item = fromBus(argument.asVariant(), depth + 1);
            argument.endMapEntry();
            if (key.typeId() != QMetaType::QString || !item)
                return std::nullopt;
            map.insert(key.toString(), *item);
        }
        argument.endMap();
        return QVariant(map);
    }
    default:
        return std::nullopt;
    }
}

// Peels off wrappers until a plain value is left, each unwrapped variant counting as a level of
// depth. The plain value then meets the same list of types as on sending, so an object path ends
// in the default case there.
std::optional<QVariant> fromBus(const QVariant &value, int depth)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    if (value.typeId() == qMetaTypeId<QDBusArgument>())
        return fromArgument(value.value<QDBusArgument>(), depth);
    if (value.typeId() == qMetaTypeId<QDBusVariant>())
        return fromBus(value.value<QDBusVariant>().variant(), depth + 1);
    return transportable(value, depth);
}

} // namespace

// Owned through a shared_ptr so that work running later can find out through a weak_ptr whether
// the centre still exists.
struct DistributedNotificationCenter::Private {
    NotificationCenter local;
    std::optional<QDBusConnection> bus;
    bool listening = false;
    // Guards peerIsOwnUser only, and is not held while the bus is being asked.
    QMutex peersMutex;
    QHash<QString, bool> peerIsOwnUser; // by unique bus name; unique names are never reused

    // Set by each successful send and cleared by the quit handler, so a process that never posted
    // quits without waiting for the bus.
    std::atomic<bool> postsInFlight{false};

    // A call the bus answers only after it has read everything sent before it on this connection.
    bool roundTrip()
    {
        const QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                                 QStringLiteral("/org/freedesktop/DBus"),
                                                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        // Blocks the calling thread for up to 5000 ms; an error reply or a timeout gives false.
        return bus->call(ping, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

    bool senderIsOwnUser(const QString &sender)
    {
        if (sender.isEmpty() || !bus)
            return false;
        {
            // Locked for the lookup alone, since the query below blocks. Two threads may then ask
            // about the same name at once, which is harmless: both store the same answer.
            QMutexLocker lock(&peersMutex);
            const auto it = peerIsOwnUser.constFind(sender);
            if (it != peerIsOwnUser.constEnd())
                return *it;
        }
        QDBusConnectionInterface *iface = bus->interface();
        if (!iface)
            return false;
        const QDBusReply<uint> uid = iface->serviceUid(sender);
        // Neither answer given here is cached, so after a failed query the sender's next
        // notification asks again.
        if (!uid.isValid()) {
            // A poster may quit before its post is read here, and then its user can no longer be
            // asked. The session bus admits only connections of the user who runs it, so a
            // sender that has gone is accepted; any other failure is not.
            return uid.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
        }
        const bool own = uid.value() == uint(::getuid());
        QMutexLocker lock(&peersMutex);
        peerIsOwnUser.insert(sender, own);
        return own;
    }
};

DistributedNotificationCenter &DistributedNotificationCenter::defaultCenter()
{
    // Never destroyed: owners of observers may outlive static destruction order.
    static DistributedNotificationCenter *center = [] {
        std::optional<QDBusConnection> bus;
        // Decided once, at the first call: without an application object by then, the centre stays
        // within the process for good.
        if (QCoreApplication::instance()) {
            QDBusConnection session = QDBusConnection::sessionBus();
            if (session.isConnected())
                bus = session;
            else
                qCInfo(lcDistributed) << "No session bus; distributed notifications stay in this process:" << session.lastError().message();
        }
        auto *created = new DistributedNotificationCenter(bus);
        // The first caller may be a worker thread, and a QObject belongs to the thread that
        // creates it. Moving it makes the slot for incoming signals run on the application's
        // thread.
        if (auto *app = QCoreApplication::instance(); app && created->thread() != app->thread())
            created->moveToThread(app->thread());
        return created;
    }();
    return *center;
}

DistributedNotificationCenter::DistributedNotificationCenter(std::optional<QDBusConnection> bus, QObject *parent)
    : QObject(parent), d(std::make_shared<Private>())
{
    if (bus && bus->isConnected()) {
        d->bus = bus;
        // The empty service name matches every sender, which is why receivePosted() has to check
        // who sent a signal.
        d->listening = d->bus->connect(QString(), ObjectPath, Interface, SignalName, this, SLOT(receivePosted(QDBusMessage)));
        if (!d->listening) {
            qCWarning(lcDistributed) << "Could not listen for distributed notifications:" << d->bus->lastError().message();
        } else {
            // The subscription travels to the bus without an answer. One round trip makes sure
            // the bus has taken it, so a post made right after start-up, ours or a peer's, is
            // not missed here.
            if (!d->roundTrip())
                qCInfo(lcDistributed) << "The session bus did not answer after subscribing";
        }
        // Posts leave through the bus's own thread. A process that quits right after posting
        // would take them with it, so the last ones are seen onto the bus first.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            std::weak_ptr<Private> weak = d;
            connect(app, &QCoreApplication::aboutToQuit, this, [weak] {
                if (const auto d = weak.lock(); d && d->postsInFlight.exchange(false))
                    d->roundTrip();
            });
        }
    }
}

DistributedNotificationCenter::~DistributedNotificationCenter()
{
    if (d->bus && d->listening)
        d->bus->disconnect(QString(), ObjectPath, Interface, SignalName, this, SLOT(receivePosted(QDBusMessage)));
}

bool DistributedNotificationCenter::isConnectedToBus() const
{
    // A bus that could not be subscribed to counts as no bus, so post() does not send on it
    // either.
    return d->bus && d->listening;
}

ObservationToken DistributedNotificationCenter::addObserver(const QString &name, QObject *owner, NotificationCallback callback)
{
    return d->local.addObserver(name, owner, std::move(callback));
}

void DistributedNotificationCenter::removeObserver(const ObservationToken &token)
{
    d->local.removeObserver(token);
}

void DistributedNotificationCenter::removeObserver(QObject *owner)
{
    d->local.removeObserver(owner);
}

std::optional<QVariantMap> DistributedNotificationCenter::transportableUserInfo(const QVariantMap &userInfo)
{
    auto converted = transportable(QVariant(userInfo), 0);
    if (!converted)
        return std::nullopt;
    return converted->toMap();
}

// True means that observers in this process will be told; it does not say that the signal reached
// a peer, as a failed send also ends in local delivery.
bool DistributedNotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    if (name.isEmpty()) {
        qCWarning(lcDistributed) << "Refused to post a distributed notification without a name";
        return false;
    }
    const auto info = transportableUserInfo(userInfo);
    if (!info) {
        qCWarning(lcDistributed) << "Refused to post" << name << ": its user info holds a value that cannot travel between processes";
        return false;
    }
    if (isConnectedToBus()) {
        QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, Interface, SignalName);
        // Streaming a string and then a QVariantMap produces the signature sa{sv}, the only one
        // receivePosted() accepts.
        signal << name << QVariant::fromValue(*info);
        // Success means only that the message was queued for sending, hence the flag that makes
        // the quit handler wait.
        if (d->bus->send(signal)) {
            d->postsInFlight = true;
            // The bus's copy of our own post can arrive after a later one, so this process is
            // told directly, in the order it posted, and the copy is ignored.
            deliverLocally(Notification{name, nullptr, *info});
            return true;
        }
        qCWarning(lcDistributed) << "Could not send" << name << "on the session bus:" << d->bus->lastError().message()
                                 << "; delivering it in this process only";
    }
    deliverLocally(Notification{name, nullptr, *info});
    return true;
}

void DistributedNotificationCenter::deliverLocally(const Notification &notification)
{
    std::weak_ptr<Private> weak = d;
    DispatchQueue::main().async([weak, notification] {
        if (auto d = weak.lock())
            d->local.post(notification);
    });
}

void DistributedNotificationCenter::receivePosted(const QDBusMessage &message)
{
    // Comes first because the code below relies on there being two arguments, the first of them a
    // string.
    if (message.signature() != QLatin1String("sa{sv}")) {
        qCWarning(lcDistributed) << "Ignored a distributed notification with the signature" << message.signature() << "from"
                                 << message.service();
        return;
    }
    // Drops the bus's echo of this connection's own posts; without it local observers would be
    // called twice for each.
    if (message.service() == d->bus->baseService())
        return; // delivered when it was posted
    if (!d->senderIsOwnUser(message.service())) {
        qCWarning(lcDistributed) << "Ignored a distributed notification from" << message.service() << ", which does not run as this user";
        return;
    }
    const QList<QVariant> arguments = message.arguments();
    const QString name = arguments.at(0).toString();
    const auto info = fromBus(arguments.at(1), 0);
    // The type is checked again because the conversion can yield other kinds of value, and toMap()
    // would quietly turn those into an empty map.
    if (!info || info->typeId() != QMetaType::QVariantMap) {
        qCWarning(lcDistributed) << "Ignored the distributed notification" << name << "from" << message.service()
                                 << ": its user info holds values this process does not accept";
        return;
    }
    d->local.post(Notification{name, nullptr, info->toMap()});
}

} // namespace Platform
