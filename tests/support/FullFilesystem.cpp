/*
 * Gives a test a tmpfs of fixed size that it can fill up and empty again. The constructor makes
 * the mount point, moves the calling thread into a private mount namespace and mounts there; a
 * failing step leaves its reason in m_skipReason and m_mounted false. The namespace outlives the
 * object, so later objects on the same thread reuse it. fill() and empty() share one file,
 * .filler, whose size decides how much room is left.
 */
#include "support/FullFilesystem.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

namespace VantryTest {

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeText(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// Answers the reason when this thread cannot have a mount namespace of its own.
QString enterPrivateMountNamespace()
{
    // unshare changes the calling thread, so the outcome is remembered per thread. A failure is
    // remembered too: later calls return the same reason without trying again.
    static thread_local bool entered = false;
    static thread_local QString failure;
    if (entered || !failure.isEmpty())
        return failure;
    if (::unshare(CLONE_NEWNS) != 0) {
        const int asRoot = errno;
        // Both ids are read before the second unshare: in a new user namespace without a map,
        // these calls would return the overflow id.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            failure = QStringLiteral("no mount namespace: %1 (as root), %2 (in a user namespace)").arg(errorText(asRoot), errorText(errno));
            return failure;
        }
        // An unprivileged process may write gid_map only after setgroups is denied. With uid 1000
        // the uid map reads "0 1000 1": id 0 inside stands for 1000 outside, for a range of one
        // id.
        writeText("/proc/self/setgroups", "deny");
        if (!writeText("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !writeText("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")) {
            failure = QStringLiteral("the user namespace's identity map cannot be written: ") + errorText(errno);
            return failure;
        }
    }
    // Nothing mounted here reaches the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        failure = QStringLiteral("the mount namespace cannot be made private: ") + errorText(errno);
        return failure;
    }
    entered = true;
    return {};
}

} // namespace

FullFilesystem::FullFilesystem(qint64 bytes)
{
    m_path = QDir(temporaryRoot().isEmpty() ? QDir::tempPath() : temporaryRoot())
                 .filePath(QStringLiteral("full-") + QUuid::createUuid().toString(QUuid::Id128).left(8));
    if (!QDir().mkpath(m_path)) {
        m_skipReason = QStringLiteral("cannot make the mount point ") + m_path;
        return;
    }
    m_skipReason = enterPrivateMountNamespace();
    if (!m_skipReason.isEmpty()) {
        m_skipReason = QStringLiteral("A small filesystem cannot be mounted here (") + m_skipReason
                       + QStringLiteral("); run as root or where unprivileged user namespaces are allowed.");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_skipReason = QStringLiteral("A small filesystem cannot be mounted here: ") + errorText(errno);
        return;
    }
    m_mounted = true;
}

FullFilesystem::~FullFilesystem()
{
    // MNT_DETACH detaches the mount even while files on it are open. It has to come before rmdir,
    // which does not remove a directory in use as a mount point.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    QDir().rmdir(m_path);
}

QString FullFilesystem::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

void FullFilesystem::fill(qint64 leaving)
{
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return;
    const std::vector<char> block(4096, 'x');
    // Page by page, then byte by byte, until not one more fits.
    for (size_t size : {block.size(), size_t(1)}) {
        while (::write(fd, block.data(), size) > 0) { }
    }
    if (leaving > 0) {
        // tmpfs hands out whole pages, so the filler is cut at a page boundary. With 4096-byte
        // pages, a filler of 524288 bytes and leaving = 5000, 128 pages minus 2 gives 126: the
        // file shrinks to 516096 bytes and 8192 become free. Asking for more than the filler holds
        // cuts it to 0.
        const off_t page = off_t(::sysconf(_SC_PAGESIZE));
        const off_t end = ::lseek(fd, 0, SEEK_END);
        ::ftruncate(fd, std::max<off_t>(0, (end / page - (off_t(leaving) + page - 1) / page) * page));
    }
    ::close(fd);
}

void FullFilesystem::empty()
{
    QFile::remove(filePath(QStringLiteral(".filler")));
}

} // namespace VantryTest
