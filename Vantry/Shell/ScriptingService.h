#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>

// The main application's scripting interface on the session bus: the properties
// titleOfCurrentSelection and linkToCurrentSelection, the command GetURL(s), and what a second
// start of the program hands over (OpenURLs, OpenFiles, Activate). Only callers of this user are
// answered.
class ScriptingService : public QDBusVirtualObject {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("info.norvaxel.Vantry2");
    static inline const QString objectPath = QStringLiteral("/info/norvaxel/Vantry2");
    static inline const QString interfaceName = QStringLiteral("info.norvaxel.Vantry2.Scripting");

    explicit ScriptingService(QDBusConnection connection, QObject *parent = nullptr);
    ~ScriptingService() override;

    // Publishes the object; answers whether it could.
    bool registerObject();
    // Claims the service name. False when another process owns it (or there is no bus).
    bool claimServiceName();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

    // What the second start does: hands its links and files to the running instance (or asks it
    // to come forward when there are none). Answers whether the running instance took them.
    static bool forwardToRunningInstance(QDBusConnection connection, const QStringList &links, const QStringList &files,
                                         int timeoutMs = 10'000);

private:
    bool callerIsOwnUser(const QDBusMessage &message) const;

    QDBusConnection m_connection;
    bool m_registered = false;
    bool m_ownsName = false;
};
