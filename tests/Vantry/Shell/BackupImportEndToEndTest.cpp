// The real Vantry, read through the accessibility tree: a backup it refuses, opened by a second
// start or as it starts, shows why in an alert that stays on screen after the import's progress
// window has gone, until the user answers it; the database is left as it was.
#include "VantryEndToEnd.h"

#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Platform;
using AtSpiTest::findAll;
using AtSpiTest::read;
using AtSpiTest::saying;
using AtSpiTest::titled;
using AtSpiTest::waitForElement;

namespace {

// The header of a backup of this version whose frame is cut short.
QByteArray damagedBackup()
{
    QByteArray data("VNTYBKUP");
    const auto append = [&](quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            data.append(char((value >> (8 * i)) & 0xff));
    };
    append(1, 4);    // format version
    append(1, 4);    // schema version
    append(4096, 8); // uncompressed size
    data.append(QByteArray(32, '\0'));
    append(1000, 8); // compressed size, of which only a little follows
    data.append(QByteArray(100, '\x5a'));
    return data;
}

class BackupImportEndToEndTest : public VantryEndToEndTest {
protected:
    void SetUp() override
    {
        VantryEndToEndTest::SetUp();
        if (IsSkipped())
            return;
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            m.insertProject(std::nullopt, QStringLiteral("Kept"), std::nullopt, 1, QStringLiteral("#3366cc"), 1.0, false, std::nullopt, {});
        }));
    }

    QString writeBackup(const QString &name, const QByteArray &content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    static QStringList projectTitles()
    {
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        QStringList titles;
        for (const VantryDatabase::Project &project : VantryDatabase::Project::fetchAll(db))
            titles << project.title;
        return titles;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(BackupImportEndToEndTest, ARefusedBackupSaysWhyUntilTheUserAnswers)
{
    const struct {
        const char *name;
        bool secondStart;
        QByteArray content;
        QString reason;
    } cases[] = {
        {"a file that is no backup, opened by a second start", true, "hello, world\n", QStringLiteral("is not a Vantry backup")},
        {"a damaged backup, opened as the program starts", false, damagedBackup(), QStringLiteral("is damaged and cannot be imported")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString backup = writeBackup(QStringLiteral("Broken %1.vantrysbackup").arg(c.secondStart ? 1 : 2), c.content);
        VantryEndToEnd::Launch launch;
        if (!c.secondStart)
            launch.arguments << backup;
        const AXElement app = startVantry(launch);
        ASSERT_TRUE(app.isValid());
        if (c.secondStart) {
            // A second start hands the file to the running program and ends.
            QProcess second;
            second.setProcessChannelMode(QProcess::ForwardedChannels);
            second.start(VantryTest::programPath(QStringLiteral("Vantry")), {backup});
            ASSERT_TRUE(second.waitForFinished(30000));
            EXPECT_EQ(second.exitCode(), 0);
        }

        const QString message = QStringLiteral("“%1” %2").arg(QFileInfo(backup).fileName(), c.reason);
        const AXElement text = waitForElement(app, saying(message, AXRole::StaticText), 60000);
        ASSERT_TRUE(text.isValid()) << "no alert says " << message.toStdString();
        // The import has ended: its progress window is gone, and the alert is still there.
        EXPECT_TRUE(VantryTest::waitFor([&] { return findAll(app, saying(QStringLiteral("Importing “"))).isEmpty(); }, 30000));
        VantryTest::waitFor([] { return false; }, 1000);
        EXPECT_FALSE(findAll(app, saying(message, AXRole::StaticText)).isEmpty()) << "the alert went by itself";
        EXPECT_EQ(projectTitles(), QStringList{QStringLiteral("Kept")});

        // Answered, it goes.
        const AXElement ok = waitForElement(app, titled(QStringLiteral("OK"), AXRole::Button));
        ASSERT_TRUE(ok.isValid());
        ASSERT_EQ(Accessibility::performAction(ok, AXAction::Press), AXError::Success);
        EXPECT_TRUE(VantryTest::waitFor([&] { return findAll(app, saying(message, AXRole::StaticText)).isEmpty(); }, 20000));
        stopVantry();
    }
}
