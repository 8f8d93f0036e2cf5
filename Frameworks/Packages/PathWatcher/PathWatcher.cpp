#include "Frameworks/Packages/PathWatcher/PathWatcher.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPathWatcher, "vantry.pathwatcher")

namespace PathWatcher {

static_assert(PathWatcherEvent::Modified == IN_MODIFY && PathWatcherEvent::AttributesChanged == IN_ATTRIB
              && PathWatcherEvent::ClosedAfterWrite == IN_CLOSE_WRITE && PathWatcherEvent::MovedFrom == IN_MOVED_FROM
              && PathWatcherEvent::MovedTo == IN_MOVED_TO && PathWatcherEvent::Created == IN_CREATE
              && PathWatcherEvent::Deleted == IN_DELETE && PathWatcherEvent::WatchedFolderDeleted == IN_DELETE_SELF
              && PathWatcherEvent::WatchedFolderMoved == IN_MOVE_SELF && PathWatcherEvent::EventsLost == IN_Q_OVERFLOW
              && PathWatcherEvent::WatchRemoved == IN_IGNORED && PathWatcherEvent::IsFolder == IN_ISDIR);

namespace {

constexpr quint32 watchedEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE
                                  | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

QString describeWatchError(int error, const QString &folder)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("The folder \"%1\" does not exist.").arg(folder);
    case ENOTDIR:
        return QStringLiteral("\"%1\" is not a folder.").arg(folder);
    case EACCES:
        return QStringLiteral("No permission to watch the folder \"%1\".").arg(folder);
    case ENOSPC:
        return QStringLiteral("Cannot watch \"%1\": the user's limit of inotify watches is reached "
                              "(fs.inotify.max_user_watches).")
            .arg(folder);
    default:
        return QStringLiteral("Cannot watch \"%1\": %2").arg(folder, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace

PathWatcher::PathWatcher() = default;

PathWatcher::~PathWatcher()
{
    stopWatching();
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

PathWatcher &PathWatcher::shared()
{
    static PathWatcher instance;
    return instance;
}

bool PathWatcher::ensureOpen()
{
    if (m_fd >= 0)
        return true;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        m_errorString = error == EMFILE ? QStringLiteral(
                            "Cannot watch folders: the user's limit of inotify instances is reached (fs.inotify.max_user_instances).")
                                        : QStringLiteral("Cannot watch folders: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
        qCWarning(lcPathWatcher).noquote() << m_errorString;
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    return true;
}

bool PathWatcher::startWatching(const QString &folder)
{
    m_errorString.clear();
    if (folder.isEmpty()) {
        m_errorString = QStringLiteral("No folder to watch was given.");
        qCWarning(lcPathWatcher).noquote() << m_errorString;
        return false;
    }
    if (!ensureOpen())
        return false;
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const int descriptor = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), watchedEvents);
    if (descriptor < 0) {
        m_errorString = describeWatchError(errno, path);
        qCWarning(lcPathWatcher).noquote() << m_errorString;
        return false;
    }
    // Watching a folder twice gives the same descriptor.
    for (const Watch &watch : std::as_const(m_watches))
        if (watch.descriptor == descriptor)
            return true;
    m_watches.append({descriptor, path});
    return true;
}

void PathWatcher::stopWatching()
{
    ++m_generation;
    if (m_fd >= 0)
        for (const Watch &watch : std::as_const(m_watches))
            ::inotify_rm_watch(m_fd, watch.descriptor);
    m_watches.clear();
}

QStringList PathWatcher::watchedPaths() const
{
    QStringList paths;
    for (const Watch &watch : m_watches)
        paths << watch.path;
    return paths;
}

void PathWatcher::deliver(const PathWatcherEvent &event)
{
    if (m_listener)
        m_listener->pathWatcherEventOccurred(*this, event);
}

void PathWatcher::readEvents()
{
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    QList<PathWatcherEvent> events;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                qCWarning(lcPathWatcher) << "Could not read folder changes:" << std::strerror(errno);
            break;
        }
        if (length == 0)
            break;
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            const auto *raw = reinterpret_cast<const inotify_event *>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event)) + raw->len;
            QString folder;
            for (const Watch &watch : std::as_const(m_watches))
                if (watch.descriptor == raw->wd)
                    folder = watch.path;
            if (raw->mask & IN_Q_OVERFLOW) {
                // Changes were lost; tell the listener about each folder, without an entry.
                qCWarning(lcPathWatcher) << "Folder changes were lost (inotify queue overflow).";
                for (const Watch &watch : std::as_const(m_watches))
                    events.append({watch.path, raw->mask});
                continue;
            }
            if (folder.isEmpty())
                continue; // a watch removed meanwhile
            const QString name = raw->len > 0 ? QFile::decodeName(raw->name) : QString();
            events.append({name.isEmpty() ? folder : folder + QLatin1Char('/') + name, raw->mask});
            if (raw->mask & IN_IGNORED) {
                qCWarning(lcPathWatcher).noquote()
                    << QStringLiteral("Stopped watching \"%1\": it was deleted, moved or unmounted.").arg(folder);
                m_watches.removeIf([wd = raw->wd](const Watch &watch) { return watch.descriptor == wd; });
            }
        }
    }
    const quint64 generation = m_generation;
    for (const PathWatcherEvent &event : std::as_const(events)) {
        if (generation != m_generation)
            break;
        deliver(event);
    }
}

} // namespace PathWatcher
