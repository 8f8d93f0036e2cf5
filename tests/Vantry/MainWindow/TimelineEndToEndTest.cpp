// The real Vantry on its own X display and buses shows the day's timeline, and every recorded
// activity and time entry on it can be read through the accessibility layer.
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Timeline/TimelineElement.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"

#include "VantryEndToEnd.h"
#include "MainWindowTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <functional>

using namespace Platform;
using namespace VantryDatabase;

namespace {

// Writes three window activities and one time entry for the current day, starts the program, and
// polls its accessibility tree until a timeline with enough children appears. Seeding comes before
// the launch, so the rows are in the database when the program first reads it. The tree is
// searched and printed by two recursive helpers that share one attribute reader. Expected times
// come from the same clock helper as the seeded ones, so the two agree when both are computed on
// the same date.
AXValue read(const AXElement &element, const QString &attribute)
{
    // The status of the call is dropped. If nothing is copied, the caller gets a
    // default-constructed value.
    AXValue value;
    Accessibility::copyAttributeValue(element, attribute, &value);
    return value;
}

// Searches depth first and tests an element before its children, so an outer match wins over one
// nested in it. A depth of 14 covers the root and fourteen levels below it. An invalid element
// means no match.
AXElement find(const AXElement &root, const std::function<bool(const AXElement &)> &test, int depth = 14)
{
    if (depth < 0)
        return {};
    if (test(root))
        return root;
    for (const AXElement &child : read(root, AXAttribute::Children).toElements())
        if (const AXElement found = find(child, test, depth - 1); found.isValid())
            return found;
    return {};
}

// Prints one line per element, role then title, indented two more spaces per level. Depth 0 prints
// the element alone.
QString dump(const AXElement &e, int depth, int indent = 0)
{
    QString out = QString(indent, QLatin1Char(' ')) + read(e, AXAttribute::Role).toString() + QLatin1Char(' ')
                  + read(e, AXAttribute::Title).toString() + QLatin1Char('\n');
    if (depth > 0)
        for (const AXElement &child : read(e, AXAttribute::Children).toElements())
            out += dump(child, depth - 1, indent + 2);
    return out;
}

QDateTime today(int hour, int minute = 0)
{
    // The hour is local wall-clock time, converted to UTC: in a zone two hours ahead, today(9) is
    // 07:00 UTC.
    return QDateTime(QDate::currentDate(), QTime(hour, minute)).toUTC();
}

// Adds only the seeding; the base class stops the program and clears the accessibility backend in
// TearDown.
class TimelineEndToEndTest : public VantryEndToEndTest {
protected:
    // A day of app activities and a time entry, written through the product's mutator into the
    // database the program will open (the test's private data folder).
    void seed()
    {
        Database::Options options;
        options.observeExternalChanges = false;
        PotentiallyMutableDatabase db(options);
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator &m) {
            const auto writer = m.applicationID(QStringLiteral("org.example.Writer"), std::nullopt, QStringLiteral("Writer"));
            const auto browser = m.applicationID(QStringLiteral("org.example.Browser"), std::nullopt, QStringLiteral("Browser"));
            // The three activities follow each other without a gap, and the first and third share
            // a title. Only their times tell those two apart, which is why the checks compare
            // both.
            insertWindowActivity(m, writer, QStringLiteral("Quarterly Report.odt"), today(9), today(9, 30));
            insertWindowActivity(m, browser, QStringLiteral("Market News"), today(9, 30), today(10));
            insertWindowActivity(m, writer, QStringLiteral("Quarterly Report.odt"), today(10), today(10, 45));
            TaskActivity entry;
            entry.startDate = today(13);
            entry.endDate = today(14, 30);
            entry.title = QStringLiteral("Write the quarterly report");
            m.insertTaskActivity(entry);
        }));
    }
};

} // namespace

TEST_F(TimelineEndToEndTest, TheDaysActivitiesAndTimeEntriesAreOnTheTimeline)
{
    seed();
    // The timeline fills after the window shows; it is waited for below.
    VantryEndToEnd::Launch launch;
    launch.waitForToolbar = false;
    const AXElement application = startVantry(launch);
    ASSERT_TRUE(application.isValid()) << "Vantry did not start";
    AXElement timeline;
    // Rows are read and prepared in the background; the list fills once they arrive.
    const bool found = VantryTest::waitFor(
        [&] {
            // The windows are read again on each poll, since the timeline may turn up or fill
            // between two polls.
            for (const AXElement &window : read(application, AXAttribute::Windows).toElements()) {
                timeline = find(window, [](const AXElement &e) {
                    // Four children are the three activities plus the time entry; a timeline with
                    // fewer keeps the wait going.
                    return read(e, AXAttribute::Title).toString() == QLatin1String("Timeline")
                           && read(e, AXAttribute::Children).toElements().size() >= 4;
                });
                if (timeline.isValid())
                    return true;
            }
            return false;
        },
        60000);
    // The tree is dumped only on failure, because the streamed operands of a passed assertion are
    // not evaluated.
    ASSERT_TRUE(found) << "no timeline with items in the main window's accessibility tree:\n" << dump(application, 12).toStdString();

    // A list of pairs, not a map by title, so that both "Quarterly Report.odt" items are kept.
    std::vector<std::pair<QString, QString>> items;
    for (const AXElement &child : read(timeline, AXAttribute::Children).toElements()) {
        const QString title = read(child, AXAttribute::Title).toString();
        if (!title.isEmpty())
            items.emplace_back(title, read(child, AXAttribute::Description).toString());
    }
    // The title must match exactly, but the description need only begin with the times, so text
    // may follow them. The expected text is built by the product's own formatter in the system
    // time zone.
    const auto has = [&](const QString &title, int h0, int m0, int h1, int m1) {
        const QString times = VantryUI::timelineTimesDescription(today(h0, m0).toMSecsSinceEpoch(), today(h1, m1).toMSecsSinceEpoch(),
                                                                 QTimeZone::systemTimeZone());
        for (const auto &[t, description] : items)
            if (t == title && description.startsWith(times))
                return true;
        return false;
    };
    EXPECT_TRUE(has(QStringLiteral("Write the quarterly report"), 13, 0, 14, 30));
    EXPECT_TRUE(has(QStringLiteral("Quarterly Report.odt"), 9, 0, 9, 30));
    EXPECT_TRUE(has(QStringLiteral("Market News"), 9, 30, 10, 0));
    EXPECT_TRUE(has(QStringLiteral("Quarterly Report.odt"), 10, 0, 10, 45));
    // Placed by their times: the morning's items left of the afternoon's time entry.
    const auto left = [&](const QString &title) {
        // The first child with the title decides. For "Quarterly Report.odt" that has to be the
        // 9:00 item, as the 10:00 one lies right of "Market News".
        for (const AXElement &child : read(timeline, AXAttribute::Children).toElements())
            if (read(child, AXAttribute::Title).toString() == title)
                return read(child, AXAttribute::Frame).toRect().left();
        return -1.0;
    };
    EXPECT_LT(left(QStringLiteral("Quarterly Report.odt")), left(QStringLiteral("Market News")));
    EXPECT_LT(left(QStringLiteral("Market News")), left(QStringLiteral("Write the quarterly report")));
    // The checks above do not end the test, so the items actually found can still be listed here.
    if (HasFailure())
        for (const auto &[title, description] : items)
            ADD_FAILURE() << "on the timeline: " << title.toStdString() << " | " << description.toStdString();
}
