// A notification server for the tests, on the session bus of its environment.
//
//   FakeNotificationServer [capability,capability,...]
//
// Serves org.freedesktop.Notifications (GetCapabilities, GetServerInformation, Notify,
// CloseNotification) and, at /control, the interface info.norvaxel.test.FakeNotifications:
//   Calls() -> s                   every Notify and CloseNotification so far, as JSON
//   InvokeAction(u id, s key)      emits ActionInvoked
//   Close(u id, u reason)          emits NotificationClosed
//   SendActivationToken(u id, s t) emits ActivationToken
// Prints "ready" once it owns the name, and ends when stdin closes.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

// Plays the desktop's notification service: it records what clients send and, on a test's command,
// emits the signals that a user's click or close would cause. One Server object is registered at
// two paths, and handleMessage sends each call to the notification side or the control side by its
// path. The first appends to m_calls and gives out ids, the second returns that record or emits a
// signal. Both send their signals through emitSignal, so these come from the notification path
// even when the command came in at /control.
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Handling raw messages instead of exporting slots gives access to each call's signature and
// sender.
class Server : public QDBusVirtualObject {
public:
    explicit Server(QStringList capabilities) : m_capabilities(std::move(capabilities)) { }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Every other path counts as control, which is enough because main registers just these
        // two.
        if (message.path() == kPath)
            return handleServer(message, connection);
        return handleControl(message, connection);
    }

private:
    bool handleServer(const QDBusMessage &message, const QDBusConnection &connection)
    {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        // The matching branch fills this reply; the last one replaces it with an error.
        QDBusMessage reply = message.createReply();
        if (member == QLatin1String("GetCapabilities")) {
            reply << m_capabilities;
        } else if (member == QLatin1String("GetServerInformation")) {
            reply << QStringLiteral("fake") << QStringLiteral("Vantry tests") << QStringLiteral("1.0") << QStringLiteral("1.2");
        } else if (member == QLatin1String("Notify") && message.signature() == QLatin1String("susssasa{sv}i")) {
            // The signature was checked in the condition, so all eight arguments are there with
            // the expected types.
            const uint replaces = args.at(1).toUInt();
            // Zero means that nothing is replaced, so new ids start at 1. After ids 1 and 2, a
            // call that replaces 1 gets 1 back and the counter stays at 2.
            const uint id = replaces != 0 ? replaces : ++m_lastId;
            QJsonObject hints;
            // A nested a{sv} arrives as a QDBusArgument that must still be unpacked, hence the
            // cast.
            const QVariantMap hintMap = qdbus_cast<QVariantMap>(args.at(6));
            // The type name goes in front so that a test can check the type too: true is recorded
            // as bool:true.
            for (auto it = hintMap.cbegin(); it != hintMap.cend(); ++it)
                hints.insert(it.key(), QString(QString::fromLatin1(it.value().typeName()) + QLatin1Char(':') + it.value().toString()));
            // Ids are widened to qint64 because JSON values have no unsigned type. The sender is
            // the caller's unique bus name.
            m_calls.append(QJsonObject{
                {QStringLiteral("method"), member},
                {QStringLiteral("id"), qint64(id)},
                {QStringLiteral("sender"), message.service()},
                {QStringLiteral("appName"), args.at(0).toString()},
                {QStringLiteral("replacesId"), qint64(replaces)},
                {QStringLiteral("icon"), args.at(2).toString()},
                {QStringLiteral("summary"), args.at(3).toString()},
                {QStringLiteral("body"), args.at(4).toString()},
                {QStringLiteral("actions"), QJsonArray::fromStringList(args.at(5).toStringList())},
                {QStringLiteral("hints"), hints},
                {QStringLiteral("expire"), args.at(7).toInt()},
            });
            reply << id;
        } else if (member == QLatin1String("CloseNotification") && message.signature() == QLatin1String("u")) {
            const uint id = args.at(0).toUInt();
            m_calls.append(QJsonObject{{QStringLiteral("method"), member}, {QStringLiteral("id"), qint64(id)}});
            // Reason 3 stands for a notification closed by this method. An id that was never shown
            // is recorded and signalled all the same.
            emitSignal(connection, QStringLiteral("NotificationClosed"), {id, uint(3)});
        } else {
            // Notify and CloseNotification with another signature end here too.
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
        }
        // Result or error, the answer is sent once, here; returning true tells QtDBus that the
        // call is dealt with.
        connection.send(reply);
        return true;
    }

    bool handleControl(const QDBusMessage &message, const QDBusConnection &connection)
    {
        const QString member = message.member();
        // The signal commands need both of their arguments, as at() requires a valid index. Their
        // ids are not compared with those given out, so a test can signal for a notification that
        // was never shown.
        const QVariantList args = message.arguments();
        QDBusMessage reply = message.createReply();
        if (member == QLatin1String("Calls"))
            reply << QString::fromUtf8(QJsonDocument(m_calls).toJson(QJsonDocument::Compact));
        else if (member == QLatin1String("InvokeAction"))
            emitSignal(connection, QStringLiteral("ActionInvoked"), {args.at(0).toUInt(), args.at(1).toString()});
        else if (member == QLatin1String("Close"))
            emitSignal(connection, QStringLiteral("NotificationClosed"), {args.at(0).toUInt(), args.at(1).toUInt()});
        else if (member == QLatin1String("SendActivationToken"))
            emitSignal(connection, QStringLiteral("ActivationToken"), {args.at(0).toUInt(), args.at(1).toString()});
        else
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
        // Any signal was sent before this reply, so a caller that waits for the reply knows the
        // signal is on its way.
        connection.send(reply);
        return true;
    }

    static void emitSignal(const QDBusConnection &connection, const QString &name, const QVariantList &arguments)
    {
        // The signal names no destination and so is a broadcast. The C++ types of the arguments
        // set its signature, so ids and reasons must be uint to go out as u.
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
        signal.setArguments(arguments);
        connection.send(signal);
    }

    QStringList m_capabilities;
    uint m_lastId = 0;
    QJsonArray m_calls;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An empty argument gives a server without capabilities; no argument at all gives actions and
    // body.
    const QStringList capabilities = argc > 1 ? QString::fromLocal8Bit(argv[1]).split(QLatin1Char(','), Qt::SkipEmptyParts)
                                              : QStringList{QStringLiteral("actions"), QStringLiteral("body")};
    Server server(capabilities);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The paths come before the name, so a client that sees the name appear can already call both.
    // Registering fails if another process owns the name.
    if (!bus.registerVirtualObject(kPath, &server) || !bus.registerVirtualObject(QStringLiteral("/control"), &server)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "cannot serve org.freedesktop.Notifications\n");
        return 1;
    }
    std::printf("ready\n");
    // Output to a pipe is held in a buffer, so without the flush the starting process would not
    // see the line.
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        // Zero means end of input, which also comes when the parent dies. A byte that does arrive
        // must be consumed, or the notifier would keep firing.
        if (read(STDIN_FILENO, &byte, 1) <= 0)
            app.quit();
    });
    return app.exec();
}
