#include "Platform/Security/KeyringSecretStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLoggingCategory>

#include <libsecret/secret.h>

Q_LOGGING_CATEGORY(lcKeyring, "vantry.keyring")

namespace Platform {

namespace {

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");

// Items carry two attributes: the application and its key; the secret itself is opaque bytes.
const SecretSchema *schema()
{
    static const SecretSchema s = {
        "info.norvaxel.Vantry2.Secret",
        SECRET_SCHEMA_NONE,
        {
            {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &s;
}

GHashTable *attributes(const QByteArray &application, const QByteArray &key)
{
    GHashTable *table = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(table, const_cast<char *>("application"), const_cast<char *>(application.constData()));
    g_hash_table_insert(table, const_cast<char *>("key"), const_cast<char *>(key.constData()));
    return table;
}

// Only the error's domain and code: a message from the keyring could echo what was sent.
void logFailure(const char *operation, GError *error)
{
    if (!error)
        return;
    qCWarning(lcKeyring) << "Keyring" << operation << "failed:" << g_quark_to_string(error->domain) << error->code;
    g_error_free(error);
}

// libsecret keeps its connection and session to the service for later calls; a keyring daemon
// that restarted no longer knows that session, so each call starts afresh. Calls are rare
// (start, sign-in, sign-out).
struct FreshConnection {
    ~FreshConnection() { secret_service_disconnect(); }
};

} // namespace

bool KeyringSecretStore::isRunning()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const auto reply = bus.interface()->isServiceRegistered(secretServiceName);
    return reply.isValid() && reply.value();
}

KeyringSecretStore::Lookup KeyringSecretStore::read(const QString &application, const QString &key)
{
    const FreshConnection fresh;
    const QByteArray app = application.toUtf8();
    const QByteArray name = key.toUtf8();
    GHashTable *table = attributes(app, name);
    GError *error = nullptr;
    SecretValue *value = secret_password_lookupv_binary_sync(schema(), table, nullptr, &error);
    g_hash_table_unref(table);
    if (error) {
        logFailure("read", error);
        return {Outcome::failed, {}};
    }
    if (!value)
        return {Outcome::notFound, {}};
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    Lookup lookup{Outcome::found, QByteArray(bytes, qsizetype(length))};
    secret_value_unref(value);
    return lookup;
}

bool KeyringSecretStore::write(const QString &application, const QString &key, const QString &label, const QByteArray &secret)
{
    const FreshConnection fresh;
    const QByteArray app = application.toUtf8();
    const QByteArray name = key.toUtf8();
    const QByteArray title = label.toUtf8();
    GHashTable *table = attributes(app, name);
    SecretValue *value = secret_value_new(secret.constData(), gssize(secret.size()), "application/octet-stream");
    GError *error = nullptr;
    const gboolean stored = secret_password_storev_binary_sync(schema(), table, SECRET_COLLECTION_DEFAULT, title.constData(), value,
                                                               nullptr, &error);
    secret_value_unref(value);
    g_hash_table_unref(table);
    if (!stored || error) {
        logFailure("write", error);
        return false;
    }
    return true;
}

bool KeyringSecretStore::remove(const QString &application, const QString &key)
{
    const FreshConnection fresh;
    const QByteArray app = application.toUtf8();
    const QByteArray name = key.toUtf8();
    GHashTable *table = attributes(app, name);
    GError *error = nullptr;
    secret_password_clearv_sync(schema(), table, nullptr, &error);
    g_hash_table_unref(table);
    if (error) {
        logFailure("remove", error);
        return false;
    }
    return true;
}

} // namespace Platform
