/*
 * Gives a test its own settings store and accessibility launcher by redirecting the environment
 * and starting both as child processes. The constructor either records why this cannot work or
 * sets the environment up; the start methods then run a service and wait until its name is on the
 * session bus. Each service leads a process group, which is how stopGroup reaches its descendants.
 * The static helpers read and change the stored settings through GSettings and the live status
 * through D-Bus. gio.h comes before the Qt headers because GLib has fields named signals, which Qt
 * defines as a macro.
 */
#include <gio/gio.h>

#include "Platform/Accessibility/PrivateDesktopSession.h"

#include "Platform/Accessibility/AtSpiStatus.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const char launcherPath[] = "/usr/libexec/at-spi-bus-launcher";
const char settingsStorePath[] = "/usr/libexec/dconf-service";

bool nameOnBus(const QString &name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name);
}

} // namespace

// Members are destroyed in reverse order, so the folder is removed after both process objects are
// gone.
struct PrivateDesktopSession::Private {
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/vantry-desktop-XXXXXX")};
    QProcess settingsStore;
    QProcess launcher;
    QString unavailable;
};

PrivateDesktopSession::PrivateDesktopSession() : d(std::make_unique<Private>())
{
    // Both checks return before the environment is touched, so an unavailable session leaves HOME
    // and the rest as they were.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || VantryTest::temporaryRoot().isEmpty()) {
        d->unavailable = QStringLiteral("needs its own session bus (run through ctest)");
        return;
    }
    for (const char *program : {launcherPath, settingsStorePath}) {
        if (!QFileInfo(QString::fromLatin1(program)).isExecutable()) {
            d->unavailable = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
            return;
        }
    }
    const QString home = d->folder.filePath(QStringLiteral("home"));
    const QString runtime = d->folder.filePath(QStringLiteral("runtime"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    // The XDG rules ask for a runtime folder that its owner alone can enter.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // An inherited address would lead clients past the launcher to another accessibility bus, and
    // an inherited backend choice could keep GSettings away from dconf.
    qunsetenv("AT_SPI_BUS_ADDRESS");
    qunsetenv("GSETTINGS_BACKEND");
}

// The launcher starts the accessibility bus, and the bus starts the registry.
void PrivateDesktopSession::startInGroup(QProcess &process, const QString &program, const QStringList &arguments)
{
    // Runs in the child before the program is loaded. The group gets the child's own process id as
    // its number, which stopGroup relies on.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
}

void PrivateDesktopSession::stopGroup(QProcess &process)
{
    // Needed before the kill: a stopped process has the id 0, and kill(-0) would signal the test's
    // own group.
    if (process.state() == QProcess::NotRunning)
        return;
    const pid_t group = pid_t(process.processId());
    ::kill(-group, SIGTERM);
    // The group gets three seconds to end by itself before it is killed; the last wait collects
    // the killed process.
    if (!process.waitForFinished(3000))
        ::kill(-group, SIGKILL);
    process.waitForFinished(3000);
}

PrivateDesktopSession::~PrivateDesktopSession()
{
    // The launcher goes first, so the settings store is still there while it shuts down.
    stopLauncher();
    stopGroup(d->settingsStore);
}

QString PrivateDesktopSession::unavailableReason() const
{
    return d->unavailable;
}

QString PrivateDesktopSession::folder() const
{
    return d->folder.path();
}

bool PrivateDesktopSession::startSettingsStore()
{
    if (d->settingsStore.state() != QProcess::NotRunning)
        return true;
    startInGroup(d->settingsStore, QString::fromLatin1(settingsStorePath), {});
    // A started process may not serve yet, so success also needs its name on the bus.
    return d->settingsStore.waitForStarted(5000) && VantryTest::waitFor([] { return nameOnBus(QStringLiteral("ca.desrt.dconf")); }, 10000);
}

bool PrivateDesktopSession::startLauncher()
{
    if (d->launcher.state() != QProcess::NotRunning)
        return true;
    startInGroup(d->launcher, QString::fromLatin1(launcherPath), {QStringLiteral("--launch-immediately")});
    if (!d->launcher.waitForStarted(5000))
        return false;
    // The name alone is not enough: the launcher must also answer with a non-empty bus address.
    return VantryTest::waitFor([] { return nameOnBus(QStringLiteral("org.a11y.Bus")); }, 10000)
           && !Platform::AtSpiStatus::busAddress(2000ms).isEmpty();
}

void PrivateDesktopSession::stopLauncher()
{
    stopGroup(d->launcher);
    // Waits for the name to go, or a following startLauncher could take the old owner's name for
    // the new launcher's.
    VantryTest::waitFor([] { return !nameOnBus(QStringLiteral("org.a11y.Bus")); }, 5000);
}

namespace {

// Returns a reference the caller must release, or nullptr when the schema is not installed. The
// lookup comes first because g_settings_new ends the process on an unknown schema.
GSettings *settingsFor(const char *schemaName)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    GSettingsSchema *schema = source ? g_settings_schema_source_lookup(source, schemaName, TRUE) : nullptr;
    if (!schema)
        return nullptr;
    GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);
    return settings;
}

} // namespace

void PrivateDesktopSession::resetStoredValue(const char *schemaName, const char *key)
{
    if (GSettings *settings = settingsFor(schemaName)) {
        g_settings_reset(settings, key);
        // GSettings writes asynchronously; this blocks until the reset has been handed over.
        g_settings_sync();
        g_object_unref(settings);
    }
}

// Gives nothing for an unknown schema, an unset key and a value that is not a boolean alike.
// g_settings_get_user_value returns null for an unset key instead of the default.
std::optional<bool> PrivateDesktopSession::storedValue(const char *schemaName, const char *key)
{
    GSettings *settings = settingsFor(schemaName);
    if (!settings)
        return std::nullopt;
    // The store's database is read anew once another process has written it.
    GVariant *value = g_settings_get_user_value(settings, key);
    std::optional<bool> result;
    if (value) {
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
            result = bool(g_variant_get_boolean(value));
        g_variant_unref(value);
    }
    g_object_unref(settings);
    return result;
}

std::optional<bool> PrivateDesktopSession::statusProperty(const QString &name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QStringLiteral("org.a11y.Status") << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Properties.Get wraps its result in a D-Bus variant, which has to be opened to see the real
    // type.
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    // Without this check the text "true" would convert to a yes; a property of the wrong type
    // counts as no answer.
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

bool PrivateDesktopSession::setIsEnabled(bool enabled)
{
    return Platform::AtSpiStatus::setEnabled(enabled, 2000ms);
}
