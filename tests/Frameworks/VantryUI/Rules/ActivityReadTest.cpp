/*
 * Writes ten one-minute activities, reads them back as a range and compares each with what was
 * written. The rows are ordered so that neighbours repeat, drop or change one text at a time. Each
 * row is also fetched alone by id, which gives a second reading that has no neighbours to share
 * texts with.
 */
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"

#include <gtest/gtest.h>

using namespace VantryDatabase;

namespace {
class ActivityReadTest : public VantryTest::DatabaseTest { };
} // namespace

// Reading a range shares equal texts between neighbouring rows; every row must still read
// exactly as it was written: absent and empty texts apart, changes right after repeats.
TEST_F(ActivityReadTest, RowsReadWithSharedTextsEqualThoseWritten)
{
    // Filled inside the write callback and needed after it for the ids and the expected texts.
    std::vector<AppActivity> written;
    write([&](DatabaseMutator &m) {
        const auto editor = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                            QStringLiteral("Editor"));
        const auto browser = m.applicationID(QStringLiteral("org.example.Browser"), std::nullopt, QStringLiteral("Browser"));
        struct Row {
            Identifier<Application> application;
            // Optional keeps two states apart: nullopt is an absent text, while QString() is a
            // present but empty one.
            std::optional<QString> title, path, documentTitle;
            QStringList components;
        };
        const QString a = QStringLiteral("Quarterly report — Editor");
        // The first two rows are equal. The next three keep the application but go from a title to
        // an empty one and then to none, so a stale text from the row above would show. The
        // browser rows do the same for path components, changing only the last one and then
        // dropping the list. The final row returns to the first texts and adds a quote character
        // inside a component.
        const std::vector<Row> rows{
            {editor, a, QStringLiteral("/home/u/report.odt"), QStringLiteral("report.odt"), {}},
            {editor, a, QStringLiteral("/home/u/report.odt"), QStringLiteral("report.odt"), {}},
            {editor, a, std::nullopt, QString(), {}},
            {editor, QString(), std::nullopt, std::nullopt, {}},
            {editor, std::nullopt, std::nullopt, std::nullopt, {}},
            {browser, QStringLiteral("Docs"), std::nullopt, std::nullopt, {QStringLiteral("docs.example"), QStringLiteral("a")}},
            {browser, QStringLiteral("Docs"), std::nullopt, std::nullopt, {QStringLiteral("docs.example"), QStringLiteral("a")}},
            {browser, QStringLiteral("Docs"), std::nullopt, std::nullopt, {QStringLiteral("docs.example"), QStringLiteral("b")}},
            {browser, QStringLiteral("Docs"), std::nullopt, std::nullopt, {}},
            {editor, a, QStringLiteral("/home/u/report.odt"), QStringLiteral("report.odt"), {QStringLiteral("x\"y")}},
        };
        QDateTime cursor = at(9);
        for (const Row &row : rows) {
            AppActivity activity;
            activity.startDate = cursor;
            activity.endDate = cursor.addSecs(60);
            activity.applicationID = row.application;
            activity.windowTitle = row.title;
            activity.documentPath = row.path;
            activity.documentTitle = row.documentTitle;
            activity.pathComponents = row.components;
            written.push_back(m.insertAppActivity(activity));
            // Back-to-back times give each row its own start, so the order by time equals the
            // order of insertion.
            cursor = activity.endDate;
        }
    });
    const auto read = AppActivityWithStrings::fetch(*db, DateRange(at(0), at(23)));
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].activity, *AppActivity::fetch(*db, written[i].id)) << "row " << i;
        EXPECT_EQ(read[i].activity.windowTitle, written[i].windowTitle) << "row " << i;
        EXPECT_EQ(read[i].activity.pathComponents, written[i].pathComponents) << "row " << i;
        // Rows 5 to 8 of the table use the browser, so this range has to move along if rows are
        // added or reordered.
        const bool isBrowser = i >= 5 && i <= 8;
        EXPECT_EQ(read[i].applicationTitle, isBrowser ? QStringLiteral("Browser") : QStringLiteral("Editor")) << "row " << i;
        // The browser was registered without a path, so its executable must read as absent, even
        // right after an editor row that has one.
        EXPECT_EQ(read[i].executable, isBrowser ? std::nullopt : std::optional(QStringLiteral("/usr/bin/editor"))) << "row " << i;
    }
}
