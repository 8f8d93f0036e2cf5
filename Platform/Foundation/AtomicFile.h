#pragma once

#include <QByteArrayView>
#include <QString>

namespace Platform {

// Writes a file so that it holds either the complete new contents or, after any failure, exactly
// what it held before. The bytes go to a temporary file in the same folder; commit() flushes it to
// the disk, checks that everything written arrived, and only then renames it over the old file. A
// failure at any step removes the temporary file and keeps the system's reason in errorString()
// ("No space left on device"). A file that is never committed leaves no trace.
class AtomicFile {
public:
    enum class Access {
        // Read and write for the owner only (0600), whatever the umask: what we keep for the user.
        ownerOnly,
        // The mode of the file it replaces, else what a new file gets (0666 less the umask):
        // exports the user saves where they choose.
        likeNewFile,
    };

    explicit AtomicFile(QString path, Access access = Access::likeNewFile);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // The file that commit() replaces (a symbolic link's target).
    QString path() const { return m_path; }

    // Creates the temporary file, empty. False (with the reason) when the folder cannot take it.
    bool open();
    // Appends bytes; false once any write failed (later writes then do nothing).
    bool write(QByteArrayView bytes);
    // Writes bytes at offset (for a header filled in at the end), leaving the append position.
    bool writeAt(qint64 offset, QByteArrayView bytes);
    // The open temporary file, for a writer that can only write to a path of its own (a library
    // that opens the file by name and truncates it): commit() takes what it left there.
    QString temporaryPath() const { return m_temporaryPath; }

    // Flushes and checks the temporary file and renames it over path(). False, with the reason,
    // when anything failed; the old file is then untouched.
    bool commit();
    // Drops the temporary file; the old file is untouched.
    void discard();

    QString errorString() const { return m_error; }

    // open(), write(bytes), commit() at once. error, when given, gets the reason of a failure.
    static bool writeFile(const QString &path, QByteArrayView bytes, Access access, QString *error = nullptr);

private:
    bool fail(int error);

    QString m_path;
    Access m_access;
    QString m_temporaryPath;
    int m_fd = -1;
    qint64 m_written = 0;
    qint64 m_end = 0;
    bool m_failed = false;
    QString m_error;
};

} // namespace Platform
