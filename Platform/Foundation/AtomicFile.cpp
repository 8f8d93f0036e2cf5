#include "Platform/Foundation/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

namespace {

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A link is written through to what it points at, as saving a document does.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool writeFully(int fd, const char *data, qint64 size, qint64 offset, bool positioned)
{
    while (size > 0) {
        const ssize_t n = positioned ? ::pwrite(fd, data, size_t(size), off_t(offset)) : ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

} // namespace

AtomicFile::AtomicFile(QString path, Access access) : m_path(resolvedPath(path)), m_access(access) { }

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::fail(int error)
{
    if (!m_failed) {
        m_failed = true;
        m_error = systemErrorText(error);
    }
    return false;
}

bool AtomicFile::open()
{
    discard();
    m_failed = false;
    m_error.clear();
    m_written = 0;
    m_end = 0;
    const QFileInfo target(m_path);
    const QString folder = target.absolutePath();
    const mode_t requested = m_access == Access::ownerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QDir(folder).filePath(QLatin1Char('.') + target.fileName() + QLatin1Char('.')
                                                        + QString::number(QRandomGenerator::global()->generate(), 36));
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, requested);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno);
        }
        m_fd = fd;
        m_temporaryPath = candidate;
        break;
    }
    if (m_fd < 0)
        return fail(EEXIST);
    // The kernel took the umask off; set the mode meant, from the first byte on.
    mode_t mode = 0600;
    if (m_access == Access::likeNewFile) {
        struct stat existing { };
        struct stat created { };
        if (::stat(QFile::encodeName(m_path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
            mode = existing.st_mode & 07777;
        else if (::fstat(m_fd, &created) == 0)
            mode = created.st_mode & 07777;
    }
    if (::fchmod(m_fd, mode) != 0) {
        const int error = errno;
        discard();
        return fail(error);
    }
    return true;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (m_fd < 0 || m_failed)
        return m_failed ? false : fail(EBADF);
    if (!writeFully(m_fd, bytes.data(), bytes.size(), 0, false))
        return fail(errno);
    m_written += bytes.size();
    m_end = std::max(m_end, m_written);
    return true;
}

bool AtomicFile::writeAt(qint64 offset, QByteArrayView bytes)
{
    if (m_fd < 0 || m_failed)
        return m_failed ? false : fail(EBADF);
    if (!writeFully(m_fd, bytes.data(), bytes.size(), offset, true))
        return fail(errno);
    m_end = std::max(m_end, offset + bytes.size());
    return true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0) {
        discard();
        return m_failed ? false : fail(EBADF);
    }
    if (m_failed) {
        discard();
        return false;
    }
    // A full disk or a failing device may answer only here, when the data reaches it.
    if (::fsync(m_fd) != 0) {
        const int error = errno;
        discard();
        return fail(error);
    }
    struct stat written { };
    if (::fstat(m_fd, &written) != 0) {
        const int error = errno;
        discard();
        return fail(error);
    }
    // What another writer left at temporaryPath() is its own to check; what we wrote must all be there.
    if (m_end > 0 && written.st_size != m_end) {
        discard();
        return fail(EIO);
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        discard();
        return fail(error);
    }
    if (::rename(QFile::encodeName(m_temporaryPath).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        discard();
        return fail(error);
    }
    m_temporaryPath.clear();
    // The rename itself survives a power loss only once the folder is on the disk too.
    const int folder = ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaryPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
        m_temporaryPath.clear();
    }
}

bool AtomicFile::writeFile(const QString &path, QByteArrayView bytes, Access access, QString *error)
{
    AtomicFile file(path, access);
    const bool written = file.open() && file.write(bytes) && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace Platform
