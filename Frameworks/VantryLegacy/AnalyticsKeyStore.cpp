/*
 * Keeps the secret key for usage events in a private file and creates it when needed. Loading
 * reads and checks the file; a missing or damaged one leads to writing a new key, after which the
 * file is read again. The key returned is therefore one read back from disk, which is how
 * processes starting together agree on it.
 */
#include "Frameworks/VantryLegacy/AnalyticsKeyStore.h"

#include "Platform/Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcAnalyticsKey, "vantry.analytics")

namespace VantryLegacy {

namespace {

enum class ReadResult { Ok, Missing, Damaged, Failed };

ReadResult readKey(const QByteArray &path, QByteArray &key)
{
    // O_NOFOLLOW makes open fail with ELOOP when the key's name is a symbolic link. That counts as
    // damage, so the link itself gets replaced and its target is not read.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : (errno == ELOOP ? ReadResult::Damaged : ReadResult::Failed);
    struct stat info { };
    ReadResult result = ReadResult::Damaged;
    // Checked on the open descriptor, not the path, so the answers concern the very file that is
    // read. A file of 31 or 33 bytes, or one owned by another user, counts as damaged.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() && info.st_size == AnalyticsKeyStore::keyLength) {
        if ((info.st_mode & 077) != 0)
            ::fchmod(fd, 0600); // someone widened it; the key stays private
        QByteArray buffer(AnalyticsKeyStore::keyLength, Qt::Uninitialized);
        qsizetype got = 0;
        // One read may return fewer bytes than asked or be interrupted by a signal, so reading
        // goes on until the buffer is full, the file ends or an error occurs.
        while (got < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + got, size_t(buffer.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        if (got == buffer.size()) {
            key = buffer;
            result = ReadResult::Ok;
        }
    }
    ::close(fd);
    return result;
}

// Writes a new key to a private temporary file, then puts it in place. With replace false the
// key goes in only when no other process put one there first (link fails on an existing name).
bool writeNewKey(const QByteArray &path, bool replace)
{
    QByteArray key(AnalyticsKeyStore::keyLength, Qt::Uninitialized);
    // The generator fills whole 32-bit words: 32 bytes are eight of them. The key length must stay
    // a multiple of four.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(key.data()), reinterpret_cast<quint32 *>(key.data() + key.size()));
    // A name beside the final path keeps both on one file system, which rename and link require.
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    // A short write counts as failure, and the data is flushed before the file gets its final
    // name, so that name does not appear on a half-written key.
    bool ok = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    key.fill('\0');
    if (ok) {
        if (replace)
            ok = ::rename(temporary.constData(), path.constData()) == 0;
        else
            ok = ::link(temporary.constData(), path.constData()) == 0 || errno == EEXIST;
    }
    ::unlink(temporary.constData());
    return ok;
}

} // namespace

QString AnalyticsKeyStore::keyFilePath()
{
    return QDir(Platform::Paths::vantryStateDir()).filePath(QStringLiteral("usage-events.key"));
}

std::optional<QByteArray> AnalyticsKeyStore::loadOrCreateKey()
{
    const QByteArray path = QFile::encodeName(keyFilePath());
    // A successful write does not return the key but goes round again to read it: with link,
    // another process's key may be the one in place. Three rounds bound the effort if the file
    // keeps vanishing or being damaged.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray key;
        switch (readKey(path, key)) {
        case ReadResult::Ok:
            return key;
        case ReadResult::Missing:
            if (!writeNewKey(path, false)) {
                qCWarning(lcAnalyticsKey) << "Could not create the usage-event key file";
                return std::nullopt;
            }
            break;
        case ReadResult::Damaged:
            qCWarning(lcAnalyticsKey) << "The usage-event key file is damaged; making a new key";
            // Under a new key equal values hash differently than before, so events on either side
            // of the replacement can no longer be matched.
            if (!writeNewKey(path, true))
                return std::nullopt;
            break;
        case ReadResult::Failed:
            qCWarning(lcAnalyticsKey) << "Could not read the usage-event key file:" << ::strerror(errno);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace VantryLegacy
