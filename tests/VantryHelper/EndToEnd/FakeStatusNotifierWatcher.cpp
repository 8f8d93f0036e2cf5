// A tray for the tests, on the session bus of its environment: it owns
// org.kde.StatusNotifierWatcher with a host registered, so that Qt programs started afterwards
// export their tray icon and menu on the bus, and it lists the items registered with it.
// Prints "ready" once it owns the name, and ends when stdin closes.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPath = QStringLiteral("/StatusNotifierWatcher");

class Watcher : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override
    {
        return QStringLiteral(R"(<interface name="org.kde.StatusNotifierWatcher">
<method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
<method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
<property name="RegisteredStatusNotifierItems" type="as" access="read"/>
<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
<property name="ProtocolVersion" type="i" access="read"/>
<signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
<signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
<signal name="StatusNotifierHostRegistered"/>
</interface>)");
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        QDBusMessage reply = message.createReply();
        if (member == QLatin1String("Introspect")) {
            // Qt reads the watcher's property through an interface that needs it described.
            reply << QString(QStringLiteral("<node>") + introspect(message.path()) + QStringLiteral("</node>"));
        } else if (member == QLatin1String("RegisterStatusNotifierItem") && args.size() == 1) {
            // An item gives its service name, or only its path on the caller's connection.
            const QString item = args.at(0).toString();
            m_items << (item.startsWith(u'/') ? message.service() + item : item);
            QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("StatusNotifierItemRegistered"));
            signal << m_items.last();
            connection.send(signal);
        } else if (member == QLatin1String("RegisterStatusNotifierHost")) {
        } else if (member == QLatin1String("Get") && args.size() == 2) {
            reply << QVariant::fromValue(QDBusVariant(property(args.at(1).toString())));
        } else if (member == QLatin1String("GetAll")) {
            QVariantMap all;
            for (const QString &name : {QStringLiteral("RegisteredStatusNotifierItems"), QStringLiteral("IsStatusNotifierHostRegistered"),
                                        QStringLiteral("ProtocolVersion")})
                all.insert(name, property(name));
            reply << all;
        } else {
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
        }
        connection.send(reply);
        return true;
    }

private:
    QVariant property(const QString &name) const
    {
        if (name == QLatin1String("RegisteredStatusNotifierItems"))
            return m_items;
        if (name == QLatin1String("IsStatusNotifierHostRegistered"))
            return true;
        return 0;
    }

    QStringList m_items;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Watcher watcher;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(kPath, &watcher) || !bus.registerService(kService)) {
        std::fprintf(stderr, "cannot serve %s\n", qPrintable(kService));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0)
            app.quit();
    });
    return app.exec();
}
