/*
 * Answers portal calls over a real D-Bus connection, so the shortcut backend can be tested without
 * a desktop. A call arrives in a slot of FakeGlobalShortcuts on the portal's own thread, is
 * recorded under a mutex, and returns a request path, on which a Response signal follows. The test
 * reads the recorded sessions and bindings from its own thread and calls activate() to imitate a
 * key press. registerTypes() must have run before shortcut lists can travel over the bus.
 */
#pragma once

// A stand-in for the desktop portal's global shortcuts on the test's own session bus:
// CreateSession, BindShortcuts (each answered by its request's Response) and Activated, with
// org.freedesktop.portal.Session objects that count the sessions closed.
#include "Frameworks/Packages/Shortcuts/PortalShortcutBackend.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

// One entry of a shortcut list, sent over D-Bus as a structure of a string and a string-to-variant
// map. The two operators below must write and read the fields in this same order.
struct BoundShortcut {
    QString id;
    QVariantMap properties;
};
// Needed for QVariant::fromValue() and for the registration in registerTypes().
Q_DECLARE_METATYPE(BoundShortcut)
Q_DECLARE_METATYPE(QList<BoundShortcut>)

inline QDBusArgument &operator<<(QDBusArgument &argument, const BoundShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, BoundShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// The portal's GlobalShortcuts interface. Each call answers its request object's Response right
// after its reply, as the real portal does once the user has confirmed.
class FakeGlobalShortcuts : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakeGlobalShortcuts(QString connectionName) : m_connectionName(std::move(connectionName)) { }

    uint version() const { return 1; }

    struct Binding {
        QString session;
        QList<BoundShortcut> shortcuts;
    };
    // Returns a copy taken under the lock, because the slots append on the portal's thread while a
    // test reads from its own.
    QList<Binding> bindings() const
    {
        QMutexLocker lock(&m_mutex);
        return m_bindings;
    }
    QStringList sessions() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sessions;
    }
    // The response code that BindShortcuts reports, where 0 means success in the portal protocol.
    // It is read when the call arrives, so a test has to set it beforehand.
    std::atomic<uint> bindResponse{0};

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap &options)
    {
        const QString sender = senderPart();
        // The path is built from the caller's bus name and its token: sender :1.42 with token t1
        // gives .../session/1_42/t1.
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                    .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
        {
            QMutexLocker lock(&m_mutex);
            m_sessions << session;
        }
        return respond(options, 0, {{QStringLiteral("session_handle"), session}});
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath &session, const QList<BoundShortcut> &shortcuts, const QString &parentWindow,
                                  const QVariantMap &options)
    {
        Q_UNUSED(parentWindow);
        {
            QMutexLocker lock(&m_mutex);
            m_bindings.append({session.path(), shortcuts});
        }
        // Echoes each shortcut back with its preferred trigger as the trigger description, as if
        // the user had accepted every proposal unchanged.
        QList<BoundShortcut> bound;
        for (const BoundShortcut &shortcut : shortcuts)
            bound.append({shortcut.id,
                          {{QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description"))},
                           {QStringLiteral("trigger_description"), shortcut.properties.value(QStringLiteral("preferred_trigger"))}}});
        return respond(options, bindResponse, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
    }

private:
    // Turns a unique bus name such as :1.42 into 1_42, since colons and dots are not allowed in
    // object paths. It reads message(), which is valid only while a D-Bus call is being handled,
    // so it must be called from within a slot's run and not from a timer.
    QString senderPart() const
    {
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return sender;
    }

    QDBusObjectPath respond(const QVariantMap &options, uint response, const QVariantMap &results)
    {
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(senderPart(), options.value(QStringLiteral("handle_token")).toString());
        const QString connectionName = m_connectionName;
        // The zero timer fires only when this thread is back in its event loop, after the slot has
        // returned its reply. The path is worked out beforehand, since the call's message is no
        // longer available by then.
        QTimer::singleShot(0, this, [connectionName, path, response, results] {
            QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                             QStringLiteral("Response"));
            signal << response << results;
            QDBusConnection(connectionName).send(signal);
        });
        return QDBusObjectPath(path);
    }

    QString m_connectionName;
    mutable QMutex m_mutex;
    QList<Binding> m_bindings;
    QStringList m_sessions;
};

// org.freedesktop.portal.Session objects: counts the sessions closed.
class FakeSessions : public QDBusVirtualObject {
public:
    // Atomic, so a test can read the count from its own thread while calls are being handled.
    std::atomic<int> closed{0};
    QString introspect(const QString &) const override { return {}; }
    // One object serves all session paths, since it is registered for everything below their
    // common parent. Anything but Close returns false, which tells Qt that the message was not
    // handled.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("Close"))
            return false;
        ++closed;
        // Virtual objects get no automatic reply, so without this a caller waiting for an answer
        // would run into its timeout.
        connection.send(message.createReply());
        return true;
    }
};

// An older portal: the desktop object, without global shortcuts.
class FakeSettingsOnly : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public Q_SLOTS:
    QVariant Read(const QString &, const QString &) { return {}; }
};

// The portal on a connection and thread of its own, owning the portal's name.
class FakePortal {
public:
    // Call once before the first portal: the types the calls carry.
    static void registerTypes()
    {
        qDBusRegisterMetaType<BoundShortcut>();
        qDBusRegisterMetaType<QList<BoundShortcut>>();
    }

    explicit FakePortal(bool withGlobalShortcuts = true)
    {
        // A named connection of its own gives the portal a separate unique name on the bus, as a
        // real portal process would have.
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
        m_thread.start();
        if (withGlobalShortcuts) {
            // The public pointer is only a view for the tests; m_object owns the object.
            shortcuts = new FakeGlobalShortcuts(name);
            m_object.reset(shortcuts);
        } else {
            m_object = std::make_unique<FakeSettingsOnly>();
        }
        // The slots then run on the portal's thread and can answer even while the test's thread is
        // blocked in a call.
        m_object->moveToThread(&m_thread);
        m_bus->registerObject(Shortcuts::PortalShortcutBackend::portalPath, m_object.get(),
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        m_bus->registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop/session"), &sessions, QDBusConnection::SubPath);
        // The service name is claimed last, so a client that sees it appear finds the objects
        // already registered.
        m_bus->registerService(Shortcuts::PortalShortcutBackend::portalService);
    }
    ~FakePortal()
    {
        // The name and the object are withdrawn first, and the connection is closed before the
        // thread that serves it stops.
        m_bus->unregisterService(Shortcuts::PortalShortcutBackend::portalService);
        m_bus->unregisterObject(Shortcuts::PortalShortcutBackend::portalPath);
        m_bus.reset();
        QDBusConnection::disconnectFromBus(name);
        m_thread.quit();
        // The thread must have ended before the members are destroyed: m_object lives on it, and
        // Qt aborts when a running QThread is destroyed.
        m_thread.wait();
    }

    // The portal tells that the user pressed the shortcut.
    void activate(const QString &session, const QString &id, const QString &from = QString())
    {
        QDBusMessage signal = QDBusMessage::createSignal(Shortcuts::PortalShortcutBackend::portalPath,
                                                         Shortcuts::PortalShortcutBackend::interfaceName, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << quint64(1) << QVariantMap();
        // A non-empty `from` names another open Qt connection, so the signal carries that
        // connection's sender name and not the portal's.
        QDBusConnection(from.isEmpty() ? name : from).send(signal);
    }

    // Qt looks connections up by this name, and connecting again under a name in use returns the
    // existing connection. Two portals must therefore not exist at the same time.
    const QString name = QStringLiteral("fake-portal");
    // Null when the portal was built without global shortcuts.
    FakeGlobalShortcuts *shortcuts = nullptr;
    FakeSessions sessions;

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_object;
    std::unique_ptr<QDBusConnection> m_bus;
};
