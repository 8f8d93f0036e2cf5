#pragma once

#include <QString>

namespace VantryTest {

// A small tmpfs of the test's own, for what a full disk does to a writer. It is mounted in a
// mount namespace that this thread (and every program it starts from now on) alone sees: as root
// a namespace of its own, else one inside a user namespace, which needs a process with one thread.
// Where neither can be had, isMounted() is false and skipReason() says why.
class FullFilesystem {
public:
    explicit FullFilesystem(qint64 bytes = 512 * 1024);
    ~FullFilesystem();
    FullFilesystem(const FullFilesystem &) = delete;
    FullFilesystem &operator=(const FullFilesystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    // The mount point.
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

    // Takes the space still free with a file of its own, so the next write finds the disk full;
    // leaving some bytes (rounded up to whole pages) lets small files in but not large ones.
    void fill(qint64 leaving = 0);
    // Gives the space back.
    void empty();

private:
    QString m_path;
    bool m_mounted = false;
    QString m_skipReason;
};

} // namespace VantryTest
