#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Store/DatabaseTable.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Store/Schema.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"

#include <QSet>

using namespace VantryDatabase;

namespace {

class SchemaTest : public VantryTest::DatabaseTest { };

TEST_F(SchemaTest, ANewFileGetsTheCurrentLayoutInWriteAheadLogMode)
{
    db->read([](SQLiteConnection &c) {
        EXPECT_EQ(Schema::version(c), Schema::currentVersion());
        EXPECT_EQ(c.queryText("PRAGMA journal_mode"), QStringLiteral("wal"));
        EXPECT_EQ(Schema::validate(c), QString());
        // The generic row code relies on the definitions naming every column, in any order.
        for (DatabaseTable table : allTables()) {
            const TableDefinition &definition = tableDefinition(table);
            SCOPED_TRACE(definition.name);
            auto info = c.statement("SELECT name FROM pragma_table_info(?1)");
            info->bind(1, QString::fromLatin1(definition.name));
            QSet<QString> stored;
            while (info->step())
                stored.insert(info->text(0));
            QSet<QString> defined = {QStringLiteral("id")};
            for (const char *column : definition.columns)
                defined.insert(QString::fromLatin1(column));
            EXPECT_EQ(stored, defined);
        }
    });
    EXPECT_EQ(db->integrityCheck(), QStringLiteral("ok"));
}

TEST_F(SchemaTest, ReopeningKeepsTheDataAndTheDevice)
{
    write([](DatabaseMutator &m) {
        m.insertProject(std::nullopt, QStringLiteral("Kept"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt, {});
    });
    const auto device = db->currentDeviceID();
    db.reset();
    db = open();
    ASSERT_EQ(Project::fetchAll(*db).size(), 1u);
    EXPECT_EQ(db->currentDeviceID(), device);
}

TEST_F(SchemaTest, AFileOfANewerVersionIsRefusedAndLeftAlone)
{
    db.reset();
    {
        SQLiteConnection c(databasePath());
        c.execute("PRAGMA user_version = 999");
    }
    try {
        open();
        FAIL() << "opened a database of a newer version";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::SchemaTooNew);
        EXPECT_FALSE(error.message().isEmpty());
    }
    SQLiteConnection c(databasePath());
    EXPECT_EQ(Schema::version(c), 999);
}

TEST_F(SchemaTest, ValidationNamesAMissingColumn)
{
    db.reset();
    {
        SQLiteConnection c(databasePath());
        c.execute("ALTER TABLE projects DROP COLUMN rule_list_position");
        EXPECT_TRUE(Schema::validate(c).contains(QStringLiteral("rule_list_position")));
    }
}

TEST(DatabaseLocation, FollowsTheDataHome)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/somewhere");
    EXPECT_EQ(DatabaseLocation::defaultDatabasePath(), QStringLiteral("/tmp/somewhere/Vantry/Vantry.sqlite"));
    EXPECT_EQ(DatabaseLocation::backupsDirectory(), QStringLiteral("/tmp/somewhere/Vantry/Backups"));
    // A relative value is invalid by the base directory rules and ignored.
    qputenv("XDG_DATA_HOME", "relative/path");
    EXPECT_TRUE(DatabaseLocation::defaultDatabasePath().endsWith(QStringLiteral("/.local/share/Vantry/Vantry.sqlite")));
    qputenv("XDG_DATA_HOME", saved);
}

} // namespace
