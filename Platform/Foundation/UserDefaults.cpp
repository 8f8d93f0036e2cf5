/*
 * Keeps one shared state object per domain name for the whole process and gives callers light
 * handles onto it. Creating a handle looks the name up in a locked registry, which makes the
 * object on first use and holds it from then on; reads and writes then go straight to that object.
 * Getters filter its answers by exact type, and setValue() brings a value into storable form
 * first. Observing a key also arranges a folder watch on the main thread, whose signal refreshes
 * the domains that have observers.
 */
#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/PreferenceValue.h"
#include "Platform/Foundation/UserDefaultsDomain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include <map>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcDefaults, "vantry.defaults")

struct Registry {
    QMutex mutex;
    std::map<QString, std::shared_ptr<UserDefaultsDomain>> domains;
    QString standardDomain;
};

Registry &registry()
{
    // Never destroyed: domains hold observers whose owners may outlive static destruction.
    static Registry *instance = new Registry;
    return *instance;
}

// Lookup and creation happen under one lock, so two threads asking for the same new name get the
// same object. The entry stays in the map, which keeps pending changes and observers alive when no
// handle is left. A rejected name is cached too, with an empty path, so its warning is logged
// once.
std::shared_ptr<UserDefaultsDomain> domainNamed(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    auto &slot = r.domains[name];
    if (!slot) {
        QString path;
        if (UserDefaults::isValidDomainName(name))
            path = Paths::vantryConfigDir() + QLatin1Char('/') + name + QStringLiteral(".json");
        else
            qCWarning(lcDefaults) << "The preference domain name" << name << "cannot be a file name; the domain is held in memory only";
        slot = std::make_shared<UserDefaultsDomain>(name, path);
    }
    return slot;
}

// Other processes replace a domain file by renaming a new one into place, which a watch on the
// folder sees. Only domains with observers need to look; the others look on their next read.
void refreshObservedDomains()
{
    // Copied out first because refresh() can run callbacks, and a callback that opens a domain
    // takes the registry mutex, which is not recursive. The shared pointers keep the domains alive
    // after the lock is released.
    std::vector<std::shared_ptr<UserDefaultsDomain>> domains;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        for (const auto &[name, domain] : r.domains)
            domains.push_back(domain);
    }
    for (const auto &domain : domains)
        if (domain->hasObservers())
            domain->refresh();
}

void watchFolderOf(const QString &filePath)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || filePath.isEmpty())
        return;
    const QString folder = QFileInfo(filePath).absolutePath();
    auto watch = [folder] {
        static QPointer<QFileSystemWatcher> watcher; // main thread only
        // The watcher is a child of the application object and dies with it, which resets the
        // QPointer; the next call then makes a new one.
        if (!watcher) {
            watcher = new QFileSystemWatcher(QCoreApplication::instance());
            QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, [] { refreshObservedDomains(); });
        }
        // The folder has to exist before it can be watched, so it is created here even if nothing
        // has been saved yet. Domains in the same folder share one entry.
        if (!watcher->directories().contains(folder) && Paths::ensureDirectory(folder))
            watcher->addPath(folder);
    };
    // The watcher belongs to the application's thread. From another thread the setup is queued and
    // takes effect once that thread's event loop runs it.
    if (QThread::currentThread() == app->thread())
        watch();
    else
        QMetaObject::invokeMethod(app, watch, Qt::QueuedConnection);
}

} // namespace

UserDefaults::UserDefaults(const QString &suiteName) : d(domainNamed(suiteName)) { }

UserDefaults UserDefaults::suite(const QString &suiteName)
{
    return UserDefaults(suiteName);
}

UserDefaults UserDefaults::standard()
{
    return UserDefaults(standardDomain());
}

void UserDefaults::setStandardDomain(const QString &domain)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.standardDomain = domain;
}

// The lock covers only the stored name and is released before the fallback is worked out. The
// fallback is not stored, so a later setStandardDomain() still takes effect for handles made after
// it.
QString UserDefaults::standardDomain()
{
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        if (!r.standardDomain.isEmpty())
            return r.standardDomain;
    }
    const QString identifier = Bundle::main().identifier();
    return identifier.isEmpty() ? PlatformInfo::processName() : identifier;
}

bool UserDefaults::isValidDomainName(const QString &domain)
{
    // The first character must be a letter or digit, which rules out an empty name, "." and "..".
    // A slash matches nowhere, so the file stays directly inside the configuration folder.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,199}$"));
    return pattern.match(domain).hasMatch();
}

QString UserDefaults::domain() const
{
    return d->name();
}
QString UserDefaults::filePath() const
{
    return d->filePath();
}

std::optional<QVariant> UserDefaults::object(const QString &key) const
{
    return d->value(key);
}

namespace {
// Compares the exact type id because QVariant's value() would otherwise convert: a stored integer
// 3 asked for as double gives nothing here, not 3.0.
template <typename T>
std::optional<T> typed(const std::optional<QVariant> &value, int typeId)
{
    if (!value || value->typeId() != typeId)
        return std::nullopt;
    return value->value<T>();
}
} // namespace

std::optional<bool> UserDefaults::boolForKey(const QString &key) const
{
    return typed<bool>(object(key), QMetaType::Bool);
}
std::optional<qint64> UserDefaults::integerForKey(const QString &key) const
{
    return typed<qlonglong>(object(key), QMetaType::LongLong);
}
std::optional<double> UserDefaults::doubleForKey(const QString &key) const
{
    return typed<double>(object(key), QMetaType::Double);
}
std::optional<QString> UserDefaults::stringForKey(const QString &key) const
{
    return typed<QString>(object(key), QMetaType::QString);
}
std::optional<QDateTime> UserDefaults::dateForKey(const QString &key) const
{
    return typed<QDateTime>(object(key), QMetaType::QDateTime);
}
std::optional<QByteArray> UserDefaults::dataForKey(const QString &key) const
{
    return typed<QByteArray>(object(key), QMetaType::QByteArray);
}
std::optional<QVariantList> UserDefaults::arrayForKey(const QString &key) const
{
    return typed<QVariantList>(object(key), QMetaType::QVariantList);
}
std::optional<QVariantMap> UserDefaults::dictionaryForKey(const QString &key) const
{
    return typed<QVariantMap>(object(key), QMetaType::QVariantMap);
}

bool UserDefaults::setValue(const QString &key, const QVariant &value)
{
    // Has to come before normalization, so that an invalid variant means removal and is not
    // refused as an unsupported kind.
    if (!value.isValid())
        return removeObject(key);
    const auto canonical = PreferenceValue::normalized(value);
    if (!canonical) {
        qCWarning(lcDefaults) << "Refused to store a value of type" << value.metaType().name() << "under" << key << "in" << d->name()
                              << "; preferences hold booleans, numbers, strings, dates, data,"
                              << "arrays and dictionaries";
        return false;
    }
    return d->write(key, *canonical);
}

bool UserDefaults::removeObject(const QString &key)
{
    // A removal is recorded as a change of its own, so it also deletes the key from a file that
    // another process has rewritten meanwhile.
    return d->write(key, std::nullopt);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    return d->values();
}

QStringList UserDefaults::allKeys() const
{
    return d->values().keys();
}

bool UserDefaults::isDamaged() const
{
    return d->isDamaged();
}

void UserDefaults::synchronize() const
{
    d->refresh();
}

ObservationToken UserDefaults::observe(const QString &key, QObject *owner, KeyCallback callback) const
{
    // On the main thread the watch is in place before observe() reads the file, so a replacement
    // after that reading raises a signal.
    watchFolderOf(d->filePath());
    return d->observe(key, owner, std::move(callback));
}

void UserDefaults::removeObserver(const ObservationToken &token) const
{
    d->removeObserver(token);
}

// Keeps the enclosing batch's number, 0 for the outermost, for the destructor to restore. The
// number is thread-local, so a batch must be destroyed on the thread that made it, and nested ones
// in reverse order.
UserDefaults::ReadBatch::ReadBatch() : m_outer(UserDefaultsDomain::beginReadBatch()) { }

UserDefaults::ReadBatch::~ReadBatch()
{
    UserDefaultsDomain::endReadBatch(m_outer);
}

} // namespace Platform
