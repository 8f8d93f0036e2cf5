#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>

namespace Platform {

// An append-only log of JSON objects, one per line, that stays bounded: when a line would take the
// file past maximumBytes, the file becomes "<name>.1.jsonl" (replacing the previous one) and a new
// file starts. Each line goes out in one append, so the helper and the main application can write
// the same file. Files are readable by their owner only. Safe to use from any thread.
class JsonLinesFile {
public:
    // fileName inside the state folder ($XDG_STATE_HOME/Vantry), e.g. "usage-events.jsonl".
    explicit JsonLinesFile(QString fileName, qint64 maximumBytes = 2 * 1024 * 1024);

    // The file's full path; follows XDG_STATE_HOME as it is when asked.
    QString filePath() const;
    // Where the previous file goes on rotation.
    QString rotatedFilePath() const;

    // Answers whether the line was written.
    bool append(const QJsonObject &object);

    void setMaximumBytes(qint64 maximumBytes);
    qint64 maximumBytes() const;

private:
    const QString m_fileName;
    mutable QMutex m_mutex;
    qint64 m_maximumBytes;
};

} // namespace Platform
