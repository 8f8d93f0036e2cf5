/*
 * Finds the test's folders through environment variables, passes the XDG ones on to the session
 * bus, and lets tests wait while the Qt event loop keeps running.
 */
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace VantryTest {

// Empty when the variable is unset; FullFilesystem then turns to QDir::tempPath().
QString temporaryRoot()
{
    return qEnvironmentVariable("VANTRY_TEST_ROOT");
}

QString programPath(const QString &name)
{
    const QString buildDir = qEnvironmentVariable("VANTRY_BUILD_DIR");
    return QDir(buildDir).filePath(QStringLiteral("bin/") + name);
}

QString fixturePath(const QString &relative)
{
    return QDir(qEnvironmentVariable("VANTRY_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/") + relative);
}

bool shareFoldersWithActivatedServices()
{
    // QtDBus can marshal this map only once its type is registered. A variable that is unset goes
    // out as an empty string.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QMap<QString, QString> environment;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    QDBusMessage update = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                         QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("UpdateActivationEnvironment"));
    update << QVariant::fromValue(environment);
    return QDBusConnection::sessionBus().call(update).type() == QDBusMessage::ReplyMessage;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0. The deadline is not checked while the condition runs, so a condition that
    // blocks stretches the wait.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace VantryTest
