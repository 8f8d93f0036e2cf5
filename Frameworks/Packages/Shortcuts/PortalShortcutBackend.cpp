/*
 * Keeps the wanted shortcuts in a map and turns changes to it into rounds of D-Bus requests.
 * Registering, removing or describing a shortcut only edits the map and schedules rebind(), which
 * closes the old session and asks for a new one; the answer to that leads into bind(), which sends
 * the whole set. request() files a callback under the object path its answer will come from, and
 * responded() finds it there by the path of the incoming message. The round number and the session
 * handle decide whether a late answer or activation still counts.
 */
#include "Frameworks/Packages/Shortcuts/PortalShortcutBackend.h"

#include "Frameworks/Packages/Shortcuts/X11ShortcutBackend.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <xkbcommon/xkbcommon.h>

#include <functional>

Q_LOGGING_CATEGORY(lcPortalShortcuts, "vantry.shortcuts.portal")

namespace Shortcuts {

namespace {

// Limits only the reply to the method call itself. The Response, which may wait for the user to
// confirm, comes later as a signal and has no time limit here.
constexpr int kCallTimeoutMs = 5000;
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One entry of the portal's a(sa{sv}): a shortcut's id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

} // namespace

} // namespace Shortcuts

// The macro specializes a template of Qt's and must stand at global scope, so the namespaces are
// closed before it and opened again after.
Q_DECLARE_METATYPE(Shortcuts::PortalShortcut)

namespace Shortcuts {

namespace {

// Writes the fields in the order of the signature (sa{sv}), id first; operator>> has to read them
// in the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Makes the list type known to Qt's D-Bus marshalling, which must happen before bind() puts such a
// list into a message. The static makes it run once, however many backends are made.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Qt hands over nested D-Bus structures undecoded, as a QDBusArgument, and the stream operator
// above decodes them. A missing value or one of another type gives an empty list.
QList<PortalShortcut> shortcutsOf(const QVariant &value)
{
    QList<PortalShortcut> shortcuts;
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return shortcuts;
    value.value<QDBusArgument>() >> shortcuts;
    return shortcuts;
}

// Lower-case words joined by dashes: the shortcut's id in the portal, stable across runs so that
// the desktop remembers what the user confirmed.
QString slug(const QString &text)
{
    // "Quick Note!" becomes "quick-note-" here and "quick-note" once the ends are trimmed. A text
    // without Latin letters or digits ends up empty.
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    QString result = text.toLower();
    result.replace(separators, QStringLiteral("-"));
    while (result.startsWith(QLatin1Char('-')))
        result.remove(0, 1);
    while (result.endsWith(QLatin1Char('-')))
        result.chop(1);
    return result;
}

// The object path of a portal request made by this connection with that token.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    // A connection named ":1.42" gives the path element "1_42", as the portal builds it.
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

// Receives the bus's messages on the thread the backend was made on.
class PortalShortcutReceiver : public QObject {
    Q_OBJECT
public:
    // Both must be set before the slots are connected: the slots call them unchecked, and an empty
    // std::function throws.
    std::function<void(const QDBusMessage &)> onResponse;
    std::function<void(const QDBusMessage &)> onActivated;

public Q_SLOTS:
    void response(const QDBusMessage &message) { onResponse(message); }
    void activated(const QDBusMessage &message) { onActivated(message); }
};

struct PortalShortcutBackend::Private {
    // What the caller asked for, and what the current round made of it. portalId is assigned by
    // bind(); granted and trigger are filled from the portal's answer and reset by closeSession().
    struct Entry {
        Shortcut shortcut;
        Activation activation;
        QString description;
        QString portalId;
        bool granted = false;
        QString trigger;
    };
    // A request waiting for its Response: what to do with the answer.
    struct Pending {
        QString path;
        std::function<void(uint response, const QVariantMap &results)> answer;
    };

    QDBusConnection bus;
    QString applicationId;
    // Also the context object of the timer and the parent of the call watchers, whose lambdas
    // capture this. It dies with Private, so none of them can run on a destroyed object.
    std::unique_ptr<PortalShortcutReceiver> receiver = std::make_unique<PortalShortcutReceiver>();
    QMap<int, Entry> entries;
    // Starts at 1 because registerShortcut() returns 0 for a refusal; ids are not reused after
    // removal.
    int nextId = 1;
    bool rebindScheduled = false;
    // Each binding round has a number; answers to an earlier round are dropped.
    int round = 0;
    QString session;
    QList<Pending> pending;
    bool toldApplicationId = false;

    explicit Private(const QDBusConnection &connection) : bus(connection) { }

    QString portalOwner() const
    {
        const QDBusReply<QString> owner = bus.interface()->serviceOwner(portalService);
        return owner.isValid() ? owner.value() : QString();
    }

    QString newToken(const char *kind) const
    {
        // The token becomes part of an object path, which allows only letters, digits and
        // underscores. The random number keeps tokens of the same kind and round apart.
        return QStringLiteral("vantry_%1_%2_%3").arg(QLatin1String(kind)).arg(round).arg(QRandomGenerator::global()->generate());
    }

    // Calls a portal method whose answer comes as the Response of a request object; the answer is
    // expected before the call goes out, so it cannot come first. One subscription to every
    // Response of the portal serves all requests.
    void request(const QString &method, QVariantList arguments, QVariantMap options, const char *kind,
                 std::function<void(uint, const QVariantMap &)> answer)
    {
        const QString token = newToken(kind);
        // The portal names the request object after this token, which is how requestPath() can
        // know the path in advance.
        options.insert(QStringLiteral("handle_token"), token);
        arguments.append(options);
        const QString path = requestPath(bus, token);
        pending.append(Pending{path, std::move(answer)});
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, interfaceName, method);
        call.setArguments(arguments);
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), receiver.get());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver.get(),
                         [this, path, method](QDBusPendingCallWatcher *finished) {
                             finished->deleteLater();
                             // Success here only means that the portal took the call; the result
                             // follows as a Response. After an error no Response is expected, so
                             // the waiting entry is removed.
                             if (!finished->isError())
                                 return;
                             qCWarning(lcPortalShortcuts).noquote() << "The portal refused" << method << finished->error().message();
                             forget(path);
                         });
    }

    void forget(const QString &path)
    {
        pending.erase(std::remove_if(pending.begin(), pending.end(), [&](const Pending &p) { return p.path == path; }), pending.end());
    }

    void responded(const QDBusMessage &message)
    {
        // The subscription also brings Responses meant for other requests, so the path is compared
        // first. portalOwner() asks the bus and blocks for the reply, hence it comes last.
        const auto found = std::find_if(pending.cbegin(), pending.cend(), [&](const Pending &p) { return p.path == message.path(); });
        if (found == pending.cend() || message.arguments().size() < 2 || message.service() != portalOwner())
            return;
        // Copied out and removed before the call, because the answer may change the list: the one
        // for CreateSession runs bind(), which appends a new request and would leave found
        // dangling.
        const auto answer = found->answer;
        forget(message.path());
        answer(message.arguments().at(0).toUInt(), qdbus_cast<QVariantMap>(message.arguments().at(1)));
    }

    void closeSession()
    {
        // Grants belong to a session, so they are cleared even when none is open; isGranted() is
        // then false until the next answer.
        for (Entry &entry : entries) {
            entry.granted = false;
            entry.trigger.clear();
        }
        if (session.isEmpty())
            return;
        bus.send(QDBusMessage::createMethodCall(portalService, session, QStringLiteral("org.freedesktop.portal.Session"),
                                                QStringLiteral("Close")));
        session.clear();
    }

    void scheduleRebind()
    {
        if (rebindScheduled)
            return;
        rebindScheduled = true;
        // Shortcuts come in bursts (a start binds them all); one round binds the burst.
        QTimer::singleShot(0, receiver.get(), [this] {
            rebindScheduled = false;
            rebind();
        });
    }

    // Binds every shortcut anew, in a session of its own.
    void rebind()
    {
        // The number goes up first, so that an answer still holding the old one fails its check.
        // With no entries left the round ends after closing the session, and no new one is opened.
        ++round;
        pending.clear();
        closeSession();
        if (entries.isEmpty())
            return;
        tellApplicationId();
        const int thisRound = round;
        request(QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), newToken("session")}}, "create",
                [this, thisRound](uint response, const QVariantMap &results) {
                    if (thisRound != round)
                        return;
                    const QVariant handle = results.value(QStringLiteral("session_handle"));
                    // The handle is accepted both as an object path and as a plain string.
                    session = handle.metaType() == QMetaType::fromType<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                                          : handle.toString();
                    if (response != 0 || session.isEmpty()) {
                        qCWarning(lcPortalShortcuts) << "The portal gave no session for global shortcuts, response" << response;
                        session.clear();
                        return;
                    }
                    bind(thisRound);
                });
    }

    void bind(int thisRound)
    {
        QList<PortalShortcut> shortcuts;
        QSet<QString> ids;
        for (Entry &entry : entries) {
            const QString trigger = preferredTrigger(entry.shortcut);
            QString id = slug(entry.description.isEmpty() ? QStringLiteral("shortcut") : entry.description) + QLatin1Char('-')
                         + slug(trigger);
            // Two entries with the same description and trigger would share an id, and the portal
            // could not tell them apart. The second "Show Window" on CTRL+ALT+t becomes
            // "show-window-ctrl-alt-t-2". The map is ordered by registration id, so the earlier
            // registration keeps the plain form.
            for (int n = 2; ids.contains(id); ++n)
                id = slug(entry.description) + QLatin1Char('-') + slug(trigger) + QLatin1Char('-') + QString::number(n);
            ids.insert(id);
            // Kept in the entry because the answer to BindShortcuts and the Activated signal name
            // a shortcut by this id alone.
            entry.portalId = id;
            QVariantMap properties{
                {QStringLiteral("description"), entry.description.isEmpty() ? entry.shortcut.description() : entry.description}};
            if (!trigger.isEmpty())
                properties.insert(QStringLiteral("preferred_trigger"), trigger);
            shortcuts.append({id, properties});
        }
        request(QStringLiteral("BindShortcuts"), {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString()},
                {}, "bind", [this, thisRound](uint response, const QVariantMap &results) {
                    if (thisRound != round)
                        return;
                    if (response != 0) {
                        qCInfo(lcPortalShortcuts) << "The desktop did not grant the global shortcuts, response" << response;
                        return;
                    }
                    const QList<PortalShortcut> bound = shortcutsOf(results.value(QStringLiteral("shortcuts")));
                    // The answer may hold fewer shortcuts than were sent. An entry it leaves out
                    // stays not granted, as closeSession() left it.
                    for (Entry &entry : entries) {
                        for (const PortalShortcut &shortcut : bound) {
                            if (shortcut.id != entry.portalId)
                                continue;
                            entry.granted = true;
                            entry.trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
                            qCInfo(lcPortalShortcuts).noquote()
                                << "The desktop bound" << entry.shortcut.description() << "as" << entry.trigger << "for" << entry.portalId;
                        }
                    }
                });
    }

    // Programs outside a sandbox tell the portal who they are before their first request.
    void tellApplicationId()
    {
        if (toldApplicationId || applicationId.isEmpty())
            return;
        // Once per backend, not per round. The call is sent without waiting for a reply, and a
        // failure goes unnoticed.
        toldApplicationId = true;
        QDBusMessage call = QDBusMessage::createMethodCall(
            portalService, portalPath, QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
        call << applicationId << QVariantMap();
        bus.send(call);
    }

    void activated(const QDBusMessage &message)
    {
        if (message.arguments().size() < 2 || session.isEmpty() || message.service() != portalOwner())
            return;
        const QString handle = message.arguments().at(0).value<QDBusObjectPath>().path();
        const QString id = message.arguments().at(1).toString();
        // An activation of a session that has since been replaced is dropped, even if its id
        // matches a current entry.
        if (handle != session)
            return;
        for (const Entry &entry : std::as_const(entries)) {
            if (entry.portalId == id && entry.activation) {
                // The handler may unregister its own shortcut, which would destroy the function
                // while it runs, so a copy is called. Returning right after keeps the loop from
                // going on over a changed map.
                const Activation activation = entry.activation;
                activation();
                return;
            }
        }
    }
};

// Reads the interface's version property and blocks for up to two seconds. No connection, an error
// or a timeout all count as 0. The property arrives wrapped in a variant of its own, hence the
// double unwrapping.
uint PortalShortcutBackend::offeredVersion(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return 0;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << interfaceName << QStringLiteral("version");
    const QDBusMessage reply = QDBusConnection(bus).call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
}

PortalShortcutBackend::PortalShortcutBackend(const QDBusConnection &bus, const QString &applicationId) : d(std::make_unique<Private>(bus))
{
    registerTypes();
    d->applicationId = applicationId;
    m_available = offeredVersion(bus) >= 1;
    if (!m_available) {
        qCInfo(lcPortalShortcuts) << "No desktop portal offers global shortcuts";
        return;
    }
    d->receiver->onResponse = [this](const QDBusMessage &message) { d->responded(message); };
    d->receiver->onActivated = [this](const QDBusMessage &message) { d->activated(message); };
    d->bus.connect(portalService, portalPath, interfaceName, QStringLiteral("Activated"), d->receiver.get(), SLOT(activated(QDBusMessage)));
    d->bus.connect(portalService, QString(), requestInterface, QStringLiteral("Response"), d->receiver.get(), SLOT(response(QDBusMessage)));
}

PortalShortcutBackend::~PortalShortcutBackend()
{
    if (!m_available)
        return;
    // The receiver's end takes its subscriptions with it; disconnecting them just before would be
    // handled on the bus's thread after the receiver is gone.
    d->closeSession();
}

int PortalShortcutBackend::registerShortcut(const Shortcut &shortcut, Activation activation)
{
    // A key without a trigger name is refused at once, as the portal could not be told about it. A
    // nonzero id says only that the request is queued, not that the desktop agreed.
    if (!m_available || !shortcut.isValid() || preferredTrigger(shortcut).isEmpty())
        return 0;
    const int id = d->nextId++;
    d->entries.insert(id, Private::Entry{shortcut, std::move(activation), {}, {}, false, {}});
    d->scheduleRebind();
    return id;
}

void PortalShortcutBackend::unregisterShortcut(int registrationId)
{
    // The handler stops being called at once, since activated() searches the map; the portal
    // learns of the removal with the next round.
    if (d->entries.remove(registrationId) > 0)
        d->scheduleRebind();
}

void PortalShortcutBackend::describeShortcut(int registrationId, const QString &description)
{
    const auto found = d->entries.find(registrationId);
    if (found == d->entries.end() || found->description == description)
        return;
    // The description is shown to the user and is part of the portal id, so changing it takes a
    // new round.
    found->description = description;
    d->scheduleRebind();
}

bool PortalShortcutBackend::isGranted(int registrationId) const
{
    // An unknown id yields a default entry and therefore false.
    return d->entries.value(registrationId).granted;
}

QString PortalShortcutBackend::triggerDescription(int registrationId) const
{
    return d->entries.value(registrationId).trigger;
}

QString PortalShortcutBackend::preferredTrigger(const Shortcut &shortcut)
{
    const quint32 keysym = X11ShortcutBackend::keysymForKey(shortcut.keyCode);
    char name[64] = {};
    if (!keysym || xkb_keysym_get_name(keysym, name, sizeof name) <= 0)
        return {};
    QStringList parts;
    const Platform::ModifierFlags flags = shortcut.modifierFlags;
    // Command and Control are one key here and give a single CTRL, even when both are set. The
    // key's own name goes last, after the modifiers.
    if (flags & (Platform::ModifierFlag::Control | Platform::ModifierFlag::Command))
        parts << QStringLiteral("CTRL");
    if (flags & Platform::ModifierFlag::Option)
        parts << QStringLiteral("ALT");
    if (flags & Platform::ModifierFlag::Shift)
        parts << QStringLiteral("SHIFT");
    parts << QString::fromLatin1(name);
    return parts.join(QLatin1Char('+'));
}

} // namespace Shortcuts

#include "PortalShortcutBackend.moc"
