#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;

namespace PathWatcher {

// One change in a watched folder: the path it concerns (the entry, or the folder itself) and
// the kernel's inotify mask.
struct PathWatcherEvent {
    QString path;
    quint32 flags = 0;

    // inotify's bits, under the names the listeners test.
    static constexpr quint32 Modified = 0x00000002;             // IN_MODIFY
    static constexpr quint32 AttributesChanged = 0x00000004;    // IN_ATTRIB
    static constexpr quint32 ClosedAfterWrite = 0x00000008;     // IN_CLOSE_WRITE
    static constexpr quint32 MovedFrom = 0x00000040;            // IN_MOVED_FROM
    static constexpr quint32 MovedTo = 0x00000080;              // IN_MOVED_TO
    static constexpr quint32 Created = 0x00000100;              // IN_CREATE
    static constexpr quint32 Deleted = 0x00000200;              // IN_DELETE
    static constexpr quint32 WatchedFolderDeleted = 0x00000400; // IN_DELETE_SELF
    static constexpr quint32 WatchedFolderMoved = 0x00000800;   // IN_MOVE_SELF
    static constexpr quint32 EventsLost = 0x00004000;           // IN_Q_OVERFLOW: something changed, not known what
    static constexpr quint32 WatchRemoved = 0x00008000;         // IN_IGNORED
    static constexpr quint32 IsFolder = 0x40000000;             // IN_ISDIR

    bool operator==(const PathWatcherEvent &) const = default;
};

class PathWatcher;

class PathWatcherListener {
public:
    virtual ~PathWatcherListener() = default;
    // On the main thread, one call per event, in the order the kernel reported them.
    virtual void pathWatcherEventOccurred(PathWatcher &watcher, const PathWatcherEvent &event) = 0;
};

// Watches folders (not their subfolders) for entries created, changed, moved or deleted, and
// for the folder itself going away. Main thread.
class PathWatcher : public QObject {
    Q_OBJECT
public:
    PathWatcher();
    ~PathWatcher() override;

    // The process's watcher, made on first use.
    static PathWatcher &shared();

    // Not owned; null stops the delivery.
    void setListener(PathWatcherListener *listener) { m_listener = listener; }
    PathWatcherListener *listener() const { return m_listener; }

    // Adds folder to the watched ones. On failure answers false, logs why, and errorString()
    // says it (a missing folder, no permission, the user's inotify limit reached).
    bool startWatching(const QString &folder);
    // Stops watching everything. Idempotent.
    void stopWatching();
    QStringList watchedPaths() const;
    QString errorString() const { return m_errorString; }

    // Hands event to the listener as if the kernel had reported it (tests, and callers that
    // learn of a change another way).
    void deliver(const PathWatcherEvent &event);

private:
    void readEvents();
    bool ensureOpen();

    struct Watch {
        int descriptor;
        QString path;
    };
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<Watch> m_watches;
    PathWatcherListener *m_listener = nullptr;
    QString m_errorString;
    // Bumped by stopWatching, so a batch being delivered stops when a listener stops the watcher.
    quint64 m_generation = 0;
};

} // namespace PathWatcher
