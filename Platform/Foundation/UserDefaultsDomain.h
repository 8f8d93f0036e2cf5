#pragma once

#include "Platform/Foundation/ObservationToken.h"

#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace Platform {

class ObserverLifetime;

// The state of one preference domain in this process, shared by every UserDefaults handle of
// that domain: the values last read from the domain file, this process's changes not yet in the
// file, and the key observers. Reads check the file's identity (inode, size, times), once per
// read batch where there is one, and re-read it when another process replaced it. Writes re-read the file and write it back whole, atomically,
// under the domain's lock file, so writers in different processes never lose each other's keys.
class UserDefaultsDomain : public std::enable_shared_from_this<UserDefaultsDomain> {
public:
    using KeyCallback = std::function<void(std::optional<QVariant>)>;

    // filePath empty: the domain lives in this process's memory only.
    UserDefaultsDomain(QString name, QString filePath);
    ~UserDefaultsDomain();
    UserDefaultsDomain(const UserDefaultsDomain &) = delete;
    UserDefaultsDomain &operator=(const UserDefaultsDomain &) = delete;

    // A preferences file larger than this is not read: it reads as empty and is kept aside, like
    // a damaged one, before the next write.
    static constexpr qint64 maximumFileSize = qint64(8) << 20;

    QString name() const { return m_name; }
    QString filePath() const { return m_path; }

    std::optional<QVariant> value(const QString &key);
    QVariantMap values();

    // Sets (or with nothing removes) a canonical value. This process sees the change at once;
    // answers whether it also reached the file. A change that did not is written with the next
    // write that succeeds.
    bool write(const QString &key, const std::optional<QVariant> &value);
    // Re-reads the file when another process changed it, telling observers of changed keys. Looks
    // at the file even within a read batch.
    void refresh();
    // Whether the file, as last read, is damaged (it reads as empty until a write keeps it aside).
    bool isDamaged();

    // The read batch of the calling thread (see UserDefaults::ReadBatch): begin answers the
    // enclosing batch, to be handed back to end.
    static quint64 beginReadBatch();
    static void endReadBatch(quint64 outer);

    ObservationToken observe(const QString &key, QObject *owner, KeyCallback callback);
    void removeObserver(const ObservationToken &token);
    bool hasObservers() const;

    struct FileStamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };

private:
    struct Observer;
    struct Snapshot;
    using Deliveries = std::vector<std::pair<std::shared_ptr<Observer>, std::optional<QVariant>>>;

    Snapshot readFile() const;
    // force: look at the file even when this thread's read batch already did.
    Deliveries refreshLocked(bool force);
    Deliveries adoptLocked(const Snapshot &snapshot);
    Deliveries recomputeLocked();
    bool flushPending(Deliveries &deliveries);
    bool keepDamagedAside(const Snapshot &snapshot);
    void reportProblemLocked(const Snapshot &snapshot);
    static void deliver(const Deliveries &deliveries);

    const QString m_name;
    const QString m_path;

    mutable QMutex m_mutex;                               // everything below
    QMutex m_writeMutex;                                  // one writer of this process at a time, ahead of the lock file
    QVariantMap m_disk;                                   // as last read from the file
    std::map<QString, std::optional<QVariant>> m_pending; // changes not yet in the file
    QVariantMap m_values;                                 // m_disk with m_pending applied
    FileStamp m_stamp;
    bool m_loaded = false;
    bool m_damaged = false;
    quint64 m_lookedInBatch = 0; // the read batch that last looked at the file (0: none)
    std::optional<FileStamp> m_reportedProblemStamp;
    std::vector<std::shared_ptr<Observer>> m_observers;
};

} // namespace Platform
