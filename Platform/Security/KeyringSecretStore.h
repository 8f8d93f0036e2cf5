#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Platform {

// Secrets kept in the user's keyring: the Secret Service on the session bus, through libsecret.
// An item is named by the application and a key of its own. The calls block until the keyring
// answers; none of them ever logs or shows a secret. Main thread.
class KeyringSecretStore {
public:
    // Whether a Secret Service is running on the session bus now. A service that is only
    // activatable does not count: starting one may ask the user to unlock it, with no window to
    // ask in.
    static bool isRunning();

    enum class Outcome { found, notFound, failed };
    struct Lookup {
        Outcome outcome = Outcome::failed;
        QByteArray secret;
    };

    // application: a reverse-domain name ("info.norvaxel.Vantry2"); key: the item within it.
    static Lookup read(const QString &application, const QString &key);
    // label: what the keyring's own window shows for the item. Replaces an existing item.
    static bool write(const QString &application, const QString &key, const QString &label, const QByteArray &secret);
    // True when no such item is left (also when there was none).
    static bool remove(const QString &application, const QString &key);
};

} // namespace Platform
