#include "Platform/Foundation/AtomicFile.h"

#include "support/FullFilesystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using Platform::AtomicFile;

namespace {

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) { }
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void put(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

mode_t modeOf(const QString &path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Everything in the folder but the names given.
QStringList othersIn(const QString &folder, const QStringList &expected)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : expected)
        names.removeAll(name);
    return names;
}

} // namespace

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNothingElseBehind)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.csv"));
    put(path, "old");

    AtomicFile file(path);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("xxxx, second"));
    ASSERT_TRUE(file.writeAt(0, "first"));
    // Until the commit the old contents are what anyone reads.
    EXPECT_EQ(contents(path), "old");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(contents(path), "first second");
    EXPECT_EQ(othersIn(folder.path(), {QStringLiteral("report.csv")}), QStringList());
}

TEST(AtomicFile, AFileNeverCommittedLeavesTheOldOneAndNoTrace)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.csv"));
    put(path, "old");
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half of it"));
    }
    AtomicFile discarded(path);
    ASSERT_TRUE(discarded.open());
    discarded.write("more");
    discarded.discard();
    EXPECT_FALSE(discarded.commit());
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(othersIn(folder.path(), {QStringLiteral("report.csv")}), QStringList());
}

TEST(AtomicFile, ModesFollowTheAccessWhateverTheUmask)
{
    const struct {
        const char *name;
        AtomicFile::Access access;
        mode_t umask;
        mode_t existing; // 0: no earlier file
        mode_t expected;
    } cases[] = {
        {"owner only, new, umask 022", AtomicFile::Access::ownerOnly, 022, 0, 0600},
        {"owner only, new, umask 000", AtomicFile::Access::ownerOnly, 0, 0, 0600},
        {"owner only over a 0644 file", AtomicFile::Access::ownerOnly, 022, 0644, 0600},
        {"owner only, umask 277", AtomicFile::Access::ownerOnly, 0277, 0, 0600},
        {"like a new file, umask 022", AtomicFile::Access::likeNewFile, 022, 0, 0644},
        {"like a new file, umask 077", AtomicFile::Access::likeNewFile, 077, 0, 0600},
        {"like a new file keeps 0640", AtomicFile::Access::likeNewFile, 022, 0640, 0640},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("file"));
        if (c.existing)
            put(path, "old", c.existing);
        ScopedUmask mask(c.umask);
        AtomicFile file(path, c.access);
        ASSERT_TRUE(file.open());
        // The mode holds from the first byte on, not only after the rename.
        EXPECT_EQ(modeOf(file.temporaryPath()), c.expected);
        ASSERT_TRUE(file.write("new"));
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(modeOf(path), c.expected);
    }
}

TEST(AtomicFile, ALinkIsWrittenThroughToItsTarget)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("real"));
    const QString target = folder.filePath(QStringLiteral("real/settings.json"));
    const QString link = folder.filePath(QStringLiteral("settings.json"));
    put(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(AtomicFile::writeFile(link, "new", AtomicFile::Access::ownerOnly));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(target), "new");
}

TEST(AtomicFile, AFailureSaysWhyAndLeavesTheEarlierFileAsItWas)
{
    VantryTest::FullFilesystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = disk.filePath(QStringLiteral("report.html"));
    const QByteArray earlier(3000, 'e');
    put(path, earlier);
    disk.fill();

    const struct {
        const char *name;
        QByteArray bytes;
    } sizes[] = {{"a few bytes", "tiny"}, {"more than a page", QByteArray(20000, 'n')}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.name);
        QString reason;
        EXPECT_FALSE(AtomicFile::writeFile(path, size.bytes, AtomicFile::Access::likeNewFile, &reason));
        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        EXPECT_EQ(contents(path), earlier);
        EXPECT_EQ(othersIn(disk.path(), {QStringLiteral("report.html"), QStringLiteral(".filler")}), QStringList());
    }

    // A folder that does not take the file at all.
    QString reason;
    EXPECT_FALSE(
        AtomicFile::writeFile(disk.filePath(QStringLiteral("missing/report.html")), "x", AtomicFile::Access::likeNewFile, &reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
}
