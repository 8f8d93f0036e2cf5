/*
 * Answers D-Bus calls by hand through a virtual object, and also holds the client side with which
 * a second start passes on its arguments. An incoming message is filtered by type and interface,
 * then by the caller's user id, and only then dispatched by member name and argument types. Once a
 * message is taken on, exactly one reply or error is sent for it. Publishing the object and
 * claiming the name are separate steps, each remembered in a flag so that the destructor can undo
 * it. The selection texts are fetched anew for each property read.
 */
#include "Vantry/Shell/ScriptingService.h"

#include "Vantry/Shell/AppDelegate.h"
#include "Vantry/Shell/CurrentSelectionScripting.h"
#include "Vantry/Shell/GetURLCommand.h"

#include "Platform/AppKit/Application.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcScripting, "vantry.scripting")

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kTitleProperty = QStringLiteral("titleOfCurrentSelection");
const QString kLinkProperty = QStringLiteral("linkToCurrentSelection");

// A QVariantMap travels as a{sv}, the type that the introspection text promises for GetAll.
QVariantMap currentProperties()
{
    return {{kTitleProperty, CurrentSelectionScripting::titleOfCurrentSelection()},
            {kLinkProperty, CurrentSelectionScripting::linkToCurrentSelection()}};
}

// The match is exact in number and type, with no conversion: a number where a string is expected
// fails. Callers rely on it before they index into the arguments.
bool argumentsAre(const QDBusMessage &message, const QList<int> &types)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() != types.size())
        return false;
    for (int i = 0; i < types.size(); ++i)
        if (arguments.at(i).typeId() != types.at(i))
            return false;
    return true;
}

} // namespace

ScriptingService::ScriptingService(QDBusConnection connection, QObject *parent)
    : QDBusVirtualObject(parent), m_connection(std::move(connection))
{
}

// The flags keep this from withdrawing an object or a name that this instance never got.
ScriptingService::~ScriptingService()
{
    if (m_registered)
        m_connection.unregisterObject(objectPath);
    if (m_ownsName)
        m_connection.unregisterService(serviceName);
}

bool ScriptingService::registerObject()
{
    if (!m_connection.isConnected())
        return false;
    // SingleNode limits the registration to this one path, which is why introspect can ignore its
    // path argument.
    m_registered = m_connection.registerVirtualObject(objectPath, this, QDBusConnection::SingleNode);
    if (!m_registered)
        qCWarning(lcScripting) << "Could not publish the scripting object:" << m_connection.lastError().message();
    return m_registered;
}

// Clients may call as soon as the name appears on the bus, so the object should be registered
// before this runs.
bool ScriptingService::claimServiceName()
{
    if (!m_connection.isConnected() || !m_connection.interface())
        return false;
    // Without queueing, a name already taken is reported at once instead of being handed over
    // later. Refusing replacement keeps a later process from taking it away from this one.
    const auto reply = m_connection.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                                                 QDBusConnectionInterface::DontAllowReplacement);
    // A valid reply alone is not enough, as it can also say that the name was not registered.
    m_ownsName = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    return m_ownsName;
}

// Qt puts the surrounding node element around this text, so it holds interfaces only. Nothing ties
// it to handleMessage: a new member or a changed signature must be entered in both.
QString ScriptingService::introspect(const QString &) const
{
    return QStringLiteral(
        "  <interface name=\"info.norvaxel.Vantry2.Scripting\">\n"
        "    <property name=\"titleOfCurrentSelection\" type=\"s\" access=\"read\"/>\n"
        "    <property name=\"linkToCurrentSelection\" type=\"s\" access=\"read\"/>\n"
        "    <method name=\"GetURL\"><arg name=\"url\" type=\"s\" direction=\"in\"/></method>\n"
        "    <method name=\"OpenURLs\"><arg name=\"urls\" type=\"as\" direction=\"in\"/></method>\n"
        "    <method name=\"OpenFiles\"><arg name=\"paths\" type=\"as\" direction=\"in\"/></method>\n"
        "    <method name=\"Activate\"/>\n"
        "  </interface>\n"
        "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
        "    <method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"out\"/></method>\n"
        "    <method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"properties\" type=\"a{sv}\" direction=\"out\"/></method>\n"
        "    <method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"in\"/></method>\n"
        "  </interface>\n");
}

// The sender name is filled in by the bus, not by the caller, and the bus is asked which user owns
// that connection. This costs a blocking round trip for each message handled. If the lookup fails,
// the caller is refused.
bool ScriptingService::callerIsOwnUser(const QDBusMessage &message) const
{
    QDBusConnectionInterface *iface = m_connection.interface();
    if (!iface)
        return false;
    const QDBusReply<uint> uid = iface->serviceUid(message.service());
    return uid.isValid() && uid.value() == uint(::getuid());
}

bool ScriptingService::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString interface = message.interface();
    const QString member = message.member();
    // False leaves the message to QtDBus. D-Bus lets a caller omit the interface, and such a call
    // is treated as a scripting one: Activate works without it, while Get ends as an unknown
    // method.
    if (interface != interfaceName && interface != kPropertiesInterface && !interface.isEmpty())
        return false;

    QDBusConnection bus = connection;
    // Answers true because an error reply also settles the message; with false, QtDBus would go on
    // to deal with it itself.
    auto fail = [&](const QString &name, const QString &text) {
        bus.send(message.createErrorReply(name, text));
        return true;
    };
    // Comes before any dispatch, so it covers property reads as well as commands.
    if (!callerIsOwnUser(message))
        return fail(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                    QStringLiteral("Only the user's own programs may script Vantry."));

    // Every path in this block returns, so a Properties call never reaches the scripting commands
    // below.
    if (interface == kPropertiesInterface) {
        if (member == u"Get" && argumentsAre(message, {QMetaType::QString, QMetaType::QString})) {
            const QString owner = message.arguments().at(0).toString();
            const QString name = message.arguments().at(1).toString();
            if (!owner.isEmpty() && owner != interfaceName)
                return fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), owner);
            // Get must return a variant, hence the QDBusVariant; a bare string would go out as
            // type s instead of v. GetAll needs no such wrapping, since the map's values are sent
            // as variants anyway.
            if (name == kTitleProperty)
                bus.send(message.createReply(QVariant::fromValue(QDBusVariant(CurrentSelectionScripting::titleOfCurrentSelection()))));
            else if (name == kLinkProperty)
                bus.send(message.createReply(QVariant::fromValue(QDBusVariant(CurrentSelectionScripting::linkToCurrentSelection()))));
            else
                return fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), name);
            return true;
        }
        if (member == u"GetAll" && argumentsAre(message, {QMetaType::QString})) {
            const QString owner = message.arguments().at(0).toString();
            if (!owner.isEmpty() && owner != interfaceName)
                return fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), owner);
            bus.send(message.createReply(currentProperties()));
            return true;
        }
        if (member == u"Set")
            return fail(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                        QStringLiteral("The scripting properties are read-only."));
        return fail(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), member);
    }

    if (member == u"GetURL" && argumentsAre(message, {QMetaType::QString})) {
        // The scripting command runs at once, even while the application is still launching.
        GetURLCommand::performDefaultImplementation(message.arguments().at(0));
        // The reply follows the command, so this caller waits until it has run, unlike callers of
        // the methods below.
        bus.send(message.createReply());
        return true;
    }
    if ((member == u"OpenURLs" || member == u"OpenFiles") && argumentsAre(message, {QMetaType::QStringList})) {
        const QStringList items = message.arguments().at(0).toStringList();
        // Answer first: the links may open windows, and the second start is waiting to exit.
        bus.send(message.createReply());
        if (member == u"OpenURLs") {
            if (AppDelegate *delegate = AppDelegate::shared())
                for (const QString &link : items)
                    delegate->handleGetURLEvent(link);
        } else {
            Platform::Application::shared().openFiles(items);
        }
        // An empty list still brings the application back, as Activate does.
        // forwardToRunningInstance never sends one, so this serves other callers.
        if (AppDelegate *delegate = AppDelegate::shared(); delegate && items.isEmpty())
            delegate->reopen();
        return true;
    }
    if (member == u"Activate" && message.arguments().isEmpty()) {
        bus.send(message.createReply());
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->reopen();
        Platform::Application::shared().activate();
        return true;
    }
    // Known commands with unfitting arguments end here too, for example OpenFiles with a single
    // string instead of a list.
    return fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
}

// Static, because a second start has no service object of its own. The timeout applies to each
// call, so handing over both files and links can block for twice as long: 20 seconds with the
// default.
bool ScriptingService::forwardToRunningInstance(QDBusConnection connection, const QStringList &links, const QStringList &files,
                                                int timeoutMs)
{
    if (!connection.isConnected())
        return false;
    auto call = [&](const QString &method, const QVariantList &arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, method);
        message.setArguments(arguments);
        const QDBusMessage reply = connection.call(message, QDBus::Block, timeoutMs);
        // A refusal by the other side and a timeout both arrive as an error message, so one test
        // covers them.
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCWarning(lcScripting) << "The running Vantry did not answer" << method << ":" << reply.errorMessage();
            return false;
        }
        return true;
    };
    bool ok = true;
    // The call stands before "&& ok" so that it is made whatever happened earlier: if the files
    // fail, the links are still handed over and the result is false. The braces make the whole
    // list a single argument.
    if (!files.isEmpty())
        ok = call(QStringLiteral("OpenFiles"), {files}) && ok;
    if (!links.isEmpty())
        ok = call(QStringLiteral("OpenURLs"), {links}) && ok;
    if (links.isEmpty() && files.isEmpty())
        ok = call(QStringLiteral("Activate"), {});
    return ok;
}
