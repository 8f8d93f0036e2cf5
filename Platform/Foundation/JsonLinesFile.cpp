/*
 * Appends JSON objects as lines to a log in the state folder and keeps one earlier file once the
 * size limit is reached. An append measures, rotates if needed, opens, writes and closes under one
 * lock. No descriptor is kept between calls, so a file renamed by another process is noticed at
 * the next append.
 */
#include "Platform/Foundation/JsonLinesFile.h"

#include "Platform/Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcJsonLines, "vantry.usagelog")

namespace Platform {

namespace {

// write() may take only part: after 60 of 100 bytes, the loop goes on with the remaining 40.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

JsonLinesFile::JsonLinesFile(QString fileName, qint64 maximumBytes) : m_fileName(std::move(fileName)), m_maximumBytes(maximumBytes) { }

QString JsonLinesFile::filePath() const
{
    return QDir(Platform::Paths::vantryStateDir()).filePath(m_fileName);
}

QString JsonLinesFile::rotatedFilePath() const
{
    QString base = m_fileName;
    // Turns "usage-events.jsonl" into "usage-events.1.jsonl".
    if (base.endsWith(QLatin1String(".jsonl")))
        base.chop(6);
    return QDir(Platform::Paths::vantryStateDir()).filePath(base + QStringLiteral(".1.jsonl"));
}

void JsonLinesFile::setMaximumBytes(qint64 maximumBytes)
{
    QMutexLocker lock(&m_mutex);
    m_maximumBytes = maximumBytes;
}

qint64 JsonLinesFile::maximumBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_maximumBytes;
}

bool JsonLinesFile::append(const QJsonObject &object)
{
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    line.append('\n');

    QMutexLocker lock(&m_mutex);
    const QString path = filePath();
    const QByteArray encodedPath = QFile::encodeName(path);

    struct stat info { };
    // An empty file is never rotated, so a line longer than the limit is still written. With a
    // limit of 100, 90 + 10 bytes stay and 90 + 11 rotate.
    if (::stat(encodedPath.constData(), &info) == 0 && info.st_size > 0 && info.st_size + line.size() > m_maximumBytes) {
        const QByteArray rotated = QFile::encodeName(rotatedFilePath());
        // ENOENT means the file vanished after stat(), perhaps rotated by another process; open()
        // then creates a new one.
        if (::rename(encodedPath.constData(), rotated.constData()) != 0 && errno != ENOENT)
            qCWarning(lcJsonLines) << "Could not rotate" << path << ::strerror(errno);
    }

    const int fd = ::open(encodedPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCWarning(lcJsonLines) << "Could not open" << path << ::strerror(errno);
        return false;
    }
    const bool ok = writeAll(fd, line);
    ::close(fd);
    if (!ok)
        qCWarning(lcJsonLines) << "Could not write to" << path;
    return ok;
}

} // namespace Platform
