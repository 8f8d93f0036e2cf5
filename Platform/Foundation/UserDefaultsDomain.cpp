/*
 * Holds a domain's values as two layers, the contents last read from the file and this process's
 * unsaved changes, and merges them into the map that reads answer from. A read first compares the
 * file's stamp and loads the file again if it differs. A write records its change in memory, then
 * merges all unsaved changes into a fresh reading under the lock file and replaces the file.
 * Methods ending in Locked need m_mutex held and return the notifications due, which are delivered
 * after the locks are released. The write mutex is always taken before m_mutex.
 */
#include "Platform/Foundation/UserDefaultsDomain.h"

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/ObserverLifetime.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/PreferenceValue.h"
#include "Platform/Foundation/Scheduler.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcDefaults, "vantry.defaults")

constexpr int kLockTimeoutMs = 5000;

// The calling thread's read batch (0: none); numbers are never reused, so a domain that looked at
// its file in an earlier batch looks again.
thread_local quint64 t_readBatch = 0;
std::atomic<quint64> g_lastReadBatch{0};
// Longer than kLockTimeoutMs, so a waiter gives up after 5 seconds before a lock taken at the
// start of its wait could count as stale by age.
constexpr int kStaleLockMs = 30000;

// Replacing the file by rename normally brings another inode, and an edit in place changes the
// times or the size, so comparing all fields catches both. Seconds and nanoseconds are joined into
// one number: 2 s and 5 ns become 2000000005.
UserDefaultsDomain::FileStamp stampOf(const struct stat &st)
{
    UserDefaultsDomain::FileStamp stamp;
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return stamp;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// QLockFile's own waiting backs off to whole seconds; writers here hold the lock for a moment
// only, so poll briefly instead.
bool acquire(QLockFile &lock)
{
    lock.setStaleLockTime(std::chrono::milliseconds(kStaleLockMs));
    QDeadlineTimer deadline(kLockTimeoutMs);
    unsigned long pause = 1;
    for (;;) {
        if (lock.tryLock(0))
            return true;
        // Only LockFailedError means that someone else holds the lock and waiting can help. Other
        // errors, such as missing permission, end the attempt at once.
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(pause);
        // The pauses run 1, 2, 4, 8, 16, then stay at 20 ms, so a short hold costs little delay
        // and a long one little work.
        pause = std::min<unsigned long>(pause * 2, 20);
    }
}

// Works on its own copy, so the caller's map is untouched. For example, {a: 1, b: 2} with the
// changes b removed and c = 3 gives {a: 1, c: 3}. Removing an absent key does nothing.
QVariantMap applied(QVariantMap values, const std::map<QString, std::optional<QVariant>> &changes)
{
    for (const auto &[key, value] : changes) {
        if (value)
            values.insert(key, *value);
        else
            values.remove(key);
    }
    return values;
}

} // namespace

// Held by shared pointer, so a notification already collected keeps its observer alive even if it
// is removed from the list before delivery.
struct UserDefaultsDomain::Observer {
    ObservationToken token;
    QString key;
    KeyCallback callback;
    std::unique_ptr<ObserverLifetime> lifetime;
};

// The state decides what a write may do: Missing and Loaded can be written over, Damaged must
// first be moved aside, and Unreadable blocks the write. Values are filled only for Loaded. The
// stamp stays empty when the file could not be opened or examined.
struct UserDefaultsDomain::Snapshot {
    enum class State { Missing, Loaded, Damaged, Unreadable };
    State state = State::Missing;
    FileStamp stamp;
    QVariantMap values;
    QString problem;
};

UserDefaultsDomain::UserDefaultsDomain(QString name, QString filePath) : m_name(std::move(name)), m_path(std::move(filePath)) { }

UserDefaultsDomain::~UserDefaultsDomain()
{
    for (const auto &observer : m_observers)
        observer->lifetime->end();
}

// Touches no mutable member, so it can run without m_mutex while other threads go on reading the
// old values.
UserDefaultsDomain::Snapshot UserDefaultsDomain::readFile() const
{
    Snapshot snapshot;
    const QByteArray path = QFile::encodeName(m_path);
    // Without blocking: a FIFO in the file's place must not hang the program.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // An absent file is the normal start of a new domain, so the default Missing state is
        // returned and no problem is reported.
        if (error == ENOENT)
            return snapshot;
        snapshot.state = Snapshot::State::Unreadable;
        snapshot.problem = errorText(error);
        return snapshot;
    }
    // The identity comes from the open file, so it always describes the bytes read even when
    // another process replaces the file meanwhile.
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        snapshot.state = Snapshot::State::Unreadable;
        snapshot.problem = errorText(errno);
        ::close(fd);
        return snapshot;
    }
    snapshot.stamp = stampOf(st);
    // Only regular files are read; a device or a FIFO (or a link to one) is neither read nor
    // overwritten.
    if (!S_ISREG(st.st_mode)) {
        snapshot.state = Snapshot::State::Unreadable;
        snapshot.problem = S_ISDIR(st.st_mode) ? errorText(EISDIR) : QStringLiteral("not a regular file");
        ::close(fd);
        return snapshot;
    }
    // Used both before and during reading. It closes the descriptor itself, so callers must return
    // its result straight away.
    const auto oversized = [&] {
        snapshot.state = Snapshot::State::Damaged;
        snapshot.problem = QStringLiteral("larger than %1 bytes").arg(UserDefaultsDomain::maximumFileSize);
        ::close(fd);
        return snapshot;
    };
    // The limit is 8 << 20, or 8388608 bytes; a file of exactly that size is still read.
    if (st.st_size > maximumFileSize)
        return oversized();
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt the call before any data arrives; that is no failure, so the read
        // is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            snapshot.state = Snapshot::State::Unreadable;
            snapshot.problem = errorText(errno);
            ::close(fd);
            return snapshot;
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (bytes.size() + n > maximumFileSize)
            return oversized();
        bytes.append(buffer, n);
    }
    ::close(fd);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Damaged is assumed until every check has passed, so each early return below carries it. An
    // empty file ends here too, since it is not valid JSON.
    snapshot.state = Snapshot::State::Damaged;
    if (parseError.error != QJsonParseError::NoError) {
        snapshot.problem = QStringLiteral("not valid JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return snapshot;
    }
    if (!document.isObject()) {
        snapshot.problem = QStringLiteral("not a JSON object");
        return snapshot;
    }
    const QJsonObject object = document.object();
    QVariantMap values;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that cannot be converted makes the whole file count as damaged. The values
        // gathered so far are local and are dropped, so no partial set is taken for the full
        // contents and written back.
        auto value = PreferenceValue::fromJson(it.value());
        if (!value) {
            snapshot.problem = QStringLiteral("the value of \"%1\" has no known form").arg(it.key());
            return snapshot;
        }
        values.insert(it.key(), *value);
    }
    snapshot.state = Snapshot::State::Loaded;
    snapshot.values = std::move(values);
    return snapshot;
}

void UserDefaultsDomain::reportProblemLocked(const Snapshot &snapshot)
{
    // Reads can meet the same bad file again and again, so it is logged once per stamp. Failures
    // to open share the empty stamp and are also logged once, until a good load or a successful
    // write resets the memory.
    if (m_reportedProblemStamp == snapshot.stamp)
        return;
    m_reportedProblemStamp = snapshot.stamp;
    if (snapshot.state == Snapshot::State::Damaged)
        qCWarning(lcDefaults).noquote() << "The preferences file" << m_path << "is damaged (" + snapshot.problem + ");"
                                        << "it reads as empty and is kept aside before the next write";
    else
        qCWarning(lcDefaults).noquote() << "Cannot read the preferences file" << m_path << "(" + snapshot.problem + ");"
                                        << "it reads as empty and will not be overwritten";
}

// Only the outermost call takes a new number. If it gets 7, it returns 0; a nested call returns 7
// and leaves 7 in place, so ending the inner batch restores 7 and ending the outer one restores 0.
// Numbering starts at 1 because 0 means no batch.
quint64 UserDefaultsDomain::beginReadBatch()
{
    const quint64 outer = t_readBatch;
    if (outer == 0)
        t_readBatch = g_lastReadBatch.fetch_add(1, std::memory_order_relaxed) + 1;
    return outer;
}

void UserDefaultsDomain::endReadBatch(quint64 outer)
{
    t_readBatch = outer;
}

// Goes from the cheapest check to the dearest: the batch number, then stat(), then a full read.
// The caller must hold m_mutex and pass the result to deliver() after unlocking, or observers miss
// the change, since m_values has already moved on.
UserDefaultsDomain::Deliveries UserDefaultsDomain::refreshLocked(bool force)
{
    if (m_path.isEmpty())
        return {};
    const quint64 batch = t_readBatch;
    if (m_loaded && !force && batch != 0 && m_lookedInBatch == batch)
        return {};
    // Recorded for forced looks as well, so later reads in the same batch do not look again.
    // Outside a batch this stores 0, which the test above never treats as a match.
    m_lookedInBatch = batch;
    if (m_loaded) {
        struct stat st { };
        const QByteArray path = QFile::encodeName(m_path);
        // stat() follows links, as open() does, so both describe the same target. Errors other
        // than a file that is still absent fall through to readFile(), which sorts out the cause.
        if (::stat(path.constData(), &st) == 0) {
            if (stampOf(st) == m_stamp)
                return {};
        } else if (errno == ENOENT && !m_stamp.exists) {
            return {};
        }
    }
    return adoptLocked(readFile());
}

// Replaces the file layer only. Unsaved changes in m_pending survive and are laid over the new
// contents, so even a file that turned damaged does not hide what this process has set.
UserDefaultsDomain::Deliveries UserDefaultsDomain::adoptLocked(const Snapshot &snapshot)
{
    if (snapshot.state == Snapshot::State::Loaded) {
        m_disk = snapshot.values;
        m_reportedProblemStamp.reset();
    } else {
        m_disk.clear();
        if (snapshot.state != Snapshot::State::Missing)
            reportProblemLocked(snapshot);
    }
    m_damaged = snapshot.state == Snapshot::State::Damaged;
    m_stamp = snapshot.stamp;
    // An unreadable file has no stamp to compare with; try again on the next read.
    m_loaded = snapshot.state != Snapshot::State::Unreadable;
    return recomputeLocked();
}

// Compares merged values, not file contents. If volume = 5 is unsaved here and another process
// changes the file from 3 to 4, the merged value stays 5 and nobody is notified.
UserDefaultsDomain::Deliveries UserDefaultsDomain::recomputeLocked()
{
    QVariantMap values = applied(m_disk, m_pending);
    Deliveries deliveries;
    for (const auto &observer : m_observers) {
        const auto before = m_values.constFind(observer->key);
        const auto after = values.constFind(observer->key);
        const bool hadBefore = before != m_values.constEnd();
        const bool hasAfter = after != values.constEnd();
        if (hadBefore != hasAfter || (hasAfter && !PreferenceValue::same(*before, *after)))
            deliveries.emplace_back(observer, hasAfter ? std::optional<QVariant>(*after) : std::nullopt);
    }
    // Replaced only after the loop, which still needs the old map for comparison.
    m_values = std::move(values);
    return deliveries;
}

// Must be called without m_mutex, because a callback may run right here and use the domain again.
// The task holds its own copies of observer and value, so it does not depend on the list if it
// runs later.
void UserDefaultsDomain::deliver(const Deliveries &deliveries)
{
    for (const auto &[observer, value] : deliveries) {
        observer->lifetime->runOnOwnerThread([observer = observer, value = value] { observer->callback(value); });
    }
}

bool UserDefaultsDomain::isDamaged()
{
    Deliveries deliveries;
    bool damaged = false;
    {
        QMutexLocker lock(&m_mutex);
        deliveries = refreshLocked(false);
        damaged = m_damaged;
    }
    deliver(deliveries);
    return damaged;
}

std::optional<QVariant> UserDefaultsDomain::value(const QString &key)
{
    Deliveries deliveries;
    std::optional<QVariant> result;
    {
        QMutexLocker lock(&m_mutex);
        deliveries = refreshLocked(false);
        // The refresh above may have replaced m_values, so the lookup comes after it and under the
        // same lock.
        const auto it = m_values.constFind(key);
        if (it != m_values.constEnd())
            result = *it;
    }
    deliver(deliveries);
    return result;
}

QVariantMap UserDefaultsDomain::values()
{
    Deliveries deliveries;
    QVariantMap result;
    {
        QMutexLocker lock(&m_mutex);
        deliveries = refreshLocked(false);
        result = m_values;
    }
    deliver(deliveries);
    return result;
}

void UserDefaultsDomain::refresh()
{
    Deliveries deliveries;
    {
        QMutexLocker lock(&m_mutex);
        deliveries = refreshLocked(true);
    }
    deliver(deliveries);
}

// The change is visible to readers before any file work begins, and stays so if that work fails. A
// domain without a file always answers false and keeps its values in m_pending for good.
bool UserDefaultsDomain::write(const QString &key, const std::optional<QVariant> &value)
{
    Deliveries deliveries;
    bool written = false;
    {
        // Held across the whole write, while m_mutex is taken only for short steps, so readers in
        // other threads need not wait for the lock file or the disk.
        QMutexLocker writeLock(&m_writeMutex);
        {
            QMutexLocker lock(&m_mutex);
            // Loads the file before the change is applied. Otherwise the comparison would start
            // from an empty map, and setting a key to the value it already has would be announced
            // as a change.
            if (!m_loaded)
                deliveries = refreshLocked(true);
            m_pending[key] = value;
            auto more = recomputeLocked();
            deliveries.insert(deliveries.end(), more.begin(), more.end());
        }
        if (!m_path.isEmpty())
            written = flushPending(deliveries);
    }
    // Observers run after every lock is released, so they may read and write this domain.
    deliver(deliveries);
    return written;
}

bool UserDefaultsDomain::keepDamagedAside(const Snapshot &snapshot)
{
    // A second damaged file within the same second gets a number: the plain name first, then "-2",
    // "-3" and so on, so earlier copies are kept.
    const QString base = m_path + QStringLiteral(".damaged-") + Scheduler::shared().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(m_path, aside)) {
        qCCritical(lcDefaults).noquote() << "Could not keep the damaged preferences file" << m_path << "aside as" << aside
                                         << "; it is left as it is and the change is not written";
        return false;
    }
    qCWarning(lcDefaults).noquote() << "Kept the damaged preferences file" << m_path << "(" + snapshot.problem + ")"
                                    << "as" << aside;
    return true;
}

// Called with m_writeMutex held and m_mutex free, since it takes the latter itself several times.
// The lock file is held until return, so reading, merging and replacing form one step for other
// processes that use the same lock.
bool UserDefaultsDomain::flushPending(Deliveries &deliveries)
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!Paths::ensureDirectory(folder)) {
        qCCritical(lcDefaults).noquote() << "Could not create the preferences folder" << folder;
        return false;
    }
    const QString lockPath = m_path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!acquire(lock)) {
        qCCritical(lcDefaults).noquote() << "Could not lock the preferences file" << m_path << "(error" << int(lock.error())
                                         << "); the change stays in this process until the next write";
        return false;
    }
    // It names this process; made under the umask, and kept for the owner like the rest.
    ::chmod(QFile::encodeName(lockPath).constData(), 0600);

    // Read again rather than taken from m_disk, because another process may have written since.
    // With {a: 1, b: 2} now in the file and a = 5 unsaved here, the result is {a: 5, b: 2}.
    const Snapshot current = readFile();
    // Common way out once the file has been read: takes over what was found, leaves m_pending for
    // a later write, and adds any notifications to the caller's list.
    const auto giveUp = [&](const Snapshot &seen) {
        QMutexLocker guard(&m_mutex);
        auto more = adoptLocked(seen);
        deliveries.insert(deliveries.end(), more.begin(), more.end());
        return false;
    };
    if (current.state == Snapshot::State::Unreadable) {
        qCCritical(lcDefaults).noquote() << "Cannot read the preferences file" << m_path << "(" + current.problem + ");"
                                         << "it is not overwritten and the change stays in this process";
        return giveUp(current);
    }
    if (current.state == Snapshot::State::Damaged) {
        {
            QMutexLocker guard(&m_mutex);
            reportProblemLocked(current);
        }
        if (!keepDamagedAside(current))
            return giveUp(current);
    }

    std::map<QString, std::optional<QVariant>> pending;
    {
        QMutexLocker guard(&m_mutex);
        // Copied so that merging, encoding and writing run without m_mutex.
        pending = m_pending;
    }
    // Anything but Loaded at this point is a missing file or a damaged one just moved aside, so
    // the new file starts from the unsaved changes alone.
    const QVariantMap merged = applied(current.state == Snapshot::State::Loaded ? current.values : QVariantMap(), pending);
    QJsonObject object;
    for (auto it = merged.cbegin(); it != merged.cend(); ++it)
        object.insert(it.key(), PreferenceValue::toJson(it.value()));

    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    QString reason;
    if (!AtomicFile::writeFile(m_path, bytes, AtomicFile::Access::ownerOnly, &reason)) {
        qCCritical(lcDefaults).noquote() << "Could not write the preferences file" << m_path << ":" << reason
                                         << "; the change stays in this process until the next write";
        // Read once more, because the earlier reading may no longer hold: a damaged file has been
        // moved aside by now.
        return giveUp(readFile());
    }

    struct stat st { };
    const QByteArray path = QFile::encodeName(m_path);
    // Stamped after the replacement, so the next read recognizes this process's own file and does
    // not load it again. If stat() fails, m_loaded becomes false and the next read loads the file.
    const bool stamped = ::stat(path.constData(), &st) == 0;
    QMutexLocker guard(&m_mutex);
    m_disk = merged;
    m_stamp = stamped ? stampOf(st) : FileStamp{};
    m_loaded = stamped;
    m_damaged = false;
    m_reportedProblemStamp.reset();
    // Only this process's writers change m_pending, and they wait for m_writeMutex, which we hold.
    m_pending.clear();
    // This process's change was announced before the write, so what shows up here comes from keys
    // other processes changed since the last read.
    auto more = recomputeLocked();
    deliveries.insert(deliveries.end(), more.begin(), more.end());
    return true;
}

ObservationToken UserDefaultsDomain::observe(const QString &key, QObject *owner, KeyCallback callback)
{
    auto observer = std::make_shared<Observer>();
    observer->token = ObservationToken::next();
    observer->key = key;
    observer->callback = std::move(callback);
    // A weak pointer, because the domain owns the observer and the observer owns this callback; a
    // shared one would form a cycle and keep the domain alive. The token is set earlier since the
    // callback copies it.
    std::weak_ptr<UserDefaultsDomain> weak = weak_from_this();
    observer->lifetime = std::make_unique<ObserverLifetime>(owner, [weak, token = observer->token] {
        if (auto domain = weak.lock())
            domain->removeObserver(token);
    });
    Deliveries deliveries;
    {
        QMutexLocker lock(&m_mutex);
        // Start from the file as it is now, so the new observer is told only of later changes.
        deliveries = refreshLocked(true);
        m_observers.push_back(observer);
    }
    deliver(deliveries);
    return observer->token;
}

void UserDefaultsDomain::removeObserver(const ObservationToken &token)
{
    // Holds the observer past the erase, so its lifetime is ended after m_mutex is released. An
    // unknown or already removed token leaves this null and nothing happens.
    std::shared_ptr<Observer> removed;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
            if ((*it)->token == token) {
                removed = *it;
                m_observers.erase(it);
                break;
            }
        }
    }
    if (removed)
        removed->lifetime->end();
}

bool UserDefaultsDomain::hasObservers() const
{
    QMutexLocker lock(&m_mutex);
    return !m_observers.empty();
}

} // namespace Platform
