/*
 * Talks to the desktop's notification server over D-Bus and keeps two maps that tie the caller's
 * identifiers to the numeric ids the server hands out. A delivery first makes sure the server's
 * capabilities are known, then builds a Notify message to suit them, and records the returned id
 * before reporting success. Signals travel the other way: the id is looked up, unknown ids are
 * dropped, and the rest goes to the base class by identifier. When the server loses its bus name,
 * all of this state is thrown away.
 */
#include "Platform/UserNotifications/FreedesktopNotificationCenter.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Localization.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QLoggingCategory>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcFreedesktop, "vantry.usernotifications.freedesktop")

// NotificationClosed reasons of the notification protocol.
constexpr uint kClosedByUser = 2;

QString defaultApplicationName()
{
    const QString name = Bundle::main().name();
    return name.isEmpty() ? QStringLiteral("Vantry") : name;
}

} // namespace

struct FreedesktopNotificationCenter::Private {
    Options options;
    // QDBusConnection has no default constructor, so this is a placeholder until the constructor
    // assigns the real connection.
    QDBusConnection bus{QString()};
    // Empty means not yet asked, or asked of a server that is gone. That differs from an empty
    // list, which is a server that offers nothing.
    std::optional<QStringList> capabilities;
    QHash<uint, QString> identifierById;
    QHash<QString, uint> idByIdentifier;
    QHash<uint, QString> activationTokens;

    // Drops all that is known about a server id; an unknown id does no harm. The reverse entry
    // goes only while it still names this id: forgetting 4 leaves an identifier that has moved on
    // to 7 in place.
    void forget(uint id)
    {
        const QString identifier = identifierById.take(id);
        if (!identifier.isEmpty() && idByIdentifier.value(identifier) == id)
            idByIdentifier.remove(identifier);
        activationTokens.remove(id);
    }
};

FreedesktopNotificationCenter::FreedesktopNotificationCenter(QObject *parent) : FreedesktopNotificationCenter(Options{}, parent) { }

FreedesktopNotificationCenter::FreedesktopNotificationCenter(Options options, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->options = std::move(options);
    d->bus = d->options.bus ? *d->options.bus : QDBusConnection::sessionBus();
    if (d->options.applicationName.isEmpty())
        d->options.applicationName = defaultApplicationName();
    if (d->options.desktopEntry.isEmpty())
        d->options.desktopEntry = Bundle::main().identifier();
    // The object stays usable without a bus. Capabilities then stay unknown, so each post goes
    // through fetchCapabilities and fails there with a reason.
    if (!d->bus.isConnected()) {
        qCInfo(lcFreedesktop) << "No session bus: notifications cannot be shown";
        return;
    }
    // Naming the service makes the bus deliver only the signals of the name's owner: the
    // signals are broadcast, and any other client could send look-alikes.
    d->bus.connect(ServiceName, ObjectPath, Interface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    // QtDBus finds these slots by their signature text at run time. Renaming a slot or changing a
    // parameter type compiles but breaks the connection.
    d->bus.connect(ServiceName, ObjectPath, Interface, QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
    d->bus.connect(ServiceName, ObjectPath, Interface, QStringLiteral("ActivationToken"), this, SLOT(onActivationToken(uint, QString)));
    auto *watcher = new QDBusServiceWatcher(ServiceName, d->bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    // A first start (no old owner) leaves nothing to forget. A server that quits or is replaced by
    // another has an old owner, and both cases clear the state.
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this](const QString &, const QString &oldOwner, const QString &) {
        if (!oldOwner.isEmpty())
            onServerChanged();
    });
}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter() = default;

std::optional<QStringList> FreedesktopNotificationCenter::capabilities() const
{
    return d->capabilities;
}

// Asks the server afresh even when capabilities are cached, so the answer reflects the server now
// and a success also refreshes the cache.
void FreedesktopNotificationCenter::checkAvailability(AvailabilityHandler handler)
{
    fetchCapabilities(std::move(handler));
}

// Without a bus, done runs before this returns; otherwise it runs later from the event loop. The
// connection is bound to this object, so done is not called once the centre is destroyed. A failed
// call leaves earlier capabilities as they were.
void FreedesktopNotificationCenter::fetchCapabilities(std::function<void(bool, const QString &)> done)
{
    if (!d->bus.isConnected()) {
        done(false, QStringLiteral("no session bus"));
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, Interface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(d->bus.asyncCall(call, int(d->options.timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, done = std::move(done)](QDBusPendingCallWatcher *w) {
        // The watcher is still emitting the signal that runs this code, so it must not be deleted
        // directly.
        w->deleteLater();
        QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) {
            done(false, reply.error().name() + QStringLiteral(": ") + reply.error().message());
            return;
        }
        d->capabilities = reply.value();
        done(true, {});
    });
}

void FreedesktopNotificationCenter::post(const Delivery &delivery, CompletionHandler done)
{
    // The message depends on the capabilities (escaping, buttons), so they must be known before it
    // is built. The delivery is captured by copy because the caller's reference may not outlive
    // the wait.
    if (d->capabilities) {
        notify(delivery, std::move(done));
        return;
    }
    fetchCapabilities([this, delivery, done = std::move(done)](bool available, const QString &reason) {
        if (!available) {
            done(QStringLiteral("The notification server cannot be reached (") + reason + QLatin1Char(')'));
            return;
        }
        notify(delivery, done);
    });
}

QDBusMessage FreedesktopNotificationCenter::notifyMessage(const Delivery &delivery) const
{
    const NotificationContent &content = delivery.notification.request.content;
    const QStringList capabilities = d->capabilities.value_or(QStringList{});

    // Subtitle and body share the protocol's one body text. "Anna" and "See you" become two lines;
    // if either is empty, no blank line is left.
    QStringList bodyParts;
    if (!content.subtitle.isEmpty())
        bodyParts << content.subtitle;
    if (!content.body.isEmpty())
        bodyParts << content.body;
    QString body = bodyParts.join(QLatin1Char('\n'));
    // A server that reads markup would take "<" and "&" in our texts as markup.
    if (capabilities.contains(QStringLiteral("body-markup")))
        body = body.toHtmlEscaped();

    // The protocol takes a flat list of key and label pairs, such as default, Open, reply, Reply.
    // Each append must therefore add both, or all later pairs shift.
    QStringList actions;
    if (capabilities.contains(QStringLiteral("actions"))) {
        actions << NotificationResponse::DefaultActionIdentifier
                << VTR("Open", "Notifications: Label of the action that a click on a notification runs.");
        for (const NotificationAction &action : delivery.actions) {
            if (action.identifier.isEmpty() || action.identifier == NotificationResponse::DefaultActionIdentifier
                || action.identifier == NotificationResponse::DismissActionIdentifier) {
                qCWarning(lcFreedesktop).noquote() << "Left out the action" << action.identifier << "that would not be told apart";
                continue;
            }
            actions << action.identifier << action.title;
        }
    }

    QVariantMap hints;
    if (!d->options.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), d->options.desktopEntry);
    // The protocol wants a byte here, hence uchar; a plain int would be sent as another D-Bus
    // type.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    if (content.sound)
        hints.insert(QStringLiteral("sound-name"), content.sound->name);
    else
        hints.insert(QStringLiteral("suppress-sound"), true);

    // Zero asks the server for a new notification. It is also what results when a replacement is
    // wanted but no server id is known for the identifier.
    const uint replacesId = delivery.replacing ? d->idByIdentifier.value(delivery.notification.identifier(), 0) : 0;
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, Interface, QStringLiteral("Notify"));
    // Order and types must match the Notify signature: the replaced id is unsigned, the expiry a
    // signed int. An expiry of -1 leaves the duration to the server.
    call << d->options.applicationName << replacesId << d->options.iconName << content.title << body << actions << hints << int(-1);
    return call;
}

void FreedesktopNotificationCenter::notify(const Delivery &delivery, CompletionHandler done)
{
    const QString identifier = delivery.notification.identifier();
    auto *watcher = new QDBusPendingCallWatcher(d->bus.asyncCall(notifyMessage(delivery), int(d->options.timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier, done = std::move(done)](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<uint> reply = *w;
        // An error leaves both maps untouched, so a notification that was to be replaced can still
        // be answered or withdrawn.
        if (reply.isError()) {
            done(QStringLiteral("The notification server refused the notification (") + reply.error().name() + QStringLiteral(": ")
                 + reply.error().message() + QLatin1Char(')'));
            return;
        }
        const uint id = reply.value();
        // A server may answer a replacement with a new id. If "mail" was 4 and the reply is 7, 4
        // is forgotten, so late signals for it are ignored.
        if (const auto previous = d->idByIdentifier.constFind(identifier); previous != d->idByIdentifier.cend() && *previous != id)
            d->forget(*previous);
        // Both maps are filled before done runs, because done makes the base class list the
        // notification as delivered.
        d->identifierById.insert(id, identifier);
        d->idByIdentifier.insert(identifier, id);
        done(std::nullopt);
    });
}

void FreedesktopNotificationCenter::withdraw(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers) {
        const auto it = d->idByIdentifier.constFind(identifier);
        if (it == d->idByIdentifier.cend())
            continue;
        // Copied out because forget() erases the entry the iterator points at. Forgetting before
        // the close request also means the NotificationClosed signal that follows finds no
        // identifier and is not taken for a close by the user.
        const uint id = *it;
        d->forget(id);
        QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, Interface, QStringLiteral("CloseNotification"));
        call << id;
        auto *watcher = new QDBusPendingCallWatcher(d->bus.asyncCall(call, int(d->options.timeout.count())), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
    }
}

void FreedesktopNotificationCenter::onActionInvoked(uint id, const QString &actionKey)
{
    const QString identifier = d->identifierById.value(id);
    if (identifier.isEmpty())
        return; // another application's notification
    // Empty unless the server sent an ActivationToken signal for this id before the action.
    const QString token = d->activationTokens.value(id);
    // A refused answer keeps the id, so a later valid one still gets through.
    if (handleResponse(identifier, actionKey, token))
        d->forget(id);
}

void FreedesktopNotificationCenter::onNotificationClosed(uint id, uint reason)
{
    const QString identifier = d->identifierById.value(id);
    if (identifier.isEmpty())
        return;
    // Forgotten first, since handleClosed may run the delegate, which should find no trace of the
    // closed id. Reasons other than the user's own close are passed on as false.
    d->forget(id);
    handleClosed(identifier, reason == kClosedByUser);
}

void FreedesktopNotificationCenter::onActivationToken(uint id, const QString &token)
{
    if (d->identifierById.contains(id))
        d->activationTokens.insert(id, token);
}

void FreedesktopNotificationCenter::onServerChanged()
{
    // The server that showed our notifications is gone, and its notifications with it.
    d->capabilities.reset();
    d->identifierById.clear();
    d->idByIdentifier.clear();
    d->activationTokens.clear();
    forgetDelivered();
}

} // namespace Platform
