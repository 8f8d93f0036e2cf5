// The real Vantry, with a calendar store on its own bus, shows today's calendar event in the
// timeline's calendar row, with its title, times and calendar, as assistive technology reads it.
#include "Platform/Calendar/EdsTestCalendars.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Timeline/TimelineElement.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"

#include "MainWindowTestSupport.h"
#include "VantryEndToEnd.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <functional>

using namespace Platform;
using namespace VantryDatabase;

namespace {

// Starts Vantry against a prepared calendar, database and preferences, then polls its
// accessibility tree until the timeline lists the calendar event. SetUp has to put everything in
// place first, as the test body launches the application at once. The helpers read single
// attributes and search the tree, and today() supplies the times both for the calendar file and
// for the expected text.
AXValue read(const AXElement &element, const QString &attribute)
{
    // The call's result is dropped, so a failed read is not reported; callers judge only by the
    // converted value.
    AXValue value;
    Accessibility::copyAttributeValue(element, attribute, &value);
    return value;
}

// Searches depth first and returns the first match, a parent before its children. The root is
// tested at depth 14 and elements fourteen levels below it at 0; deeper ones are not looked at,
// which bounds the walk. An invalid element means no match.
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

QDateTime today(int hour, int minute = 0)
{
    return QDateTime(QDate::currentDate(), QTime(hour, minute)).toUTC();
}

// The quoted T and Z are copied literally, so the conversion to UTC has to happen here for the Z
// to be true: 11:00 at UTC+1 ends in T100000Z.
QByteArray icalTime(const QDateTime &instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

class CalendarTimelineEndToEndTest : public VantryEndToEndTest {
protected:
    void SetUp() override
    {
        VantryEndToEndTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is checked here before
        // anything is written.
        if (IsSkipped())
            return;
        ASSERT_TRUE(VantryTest::shareFoldersWithActivatedServices());
        // iCalendar ends its lines with CRLF. Start and end come from the current date, so the
        // 45-minute event falls on today; DTSTAMP can stay fixed because it does not place the
        // event.
        const QByteArray events = EdsTestCalendars::calendar("BEGIN:VEVENT\r\nUID:briefing@vantry\r\nDTSTAMP:20260301T000000Z\r\nDTSTART:"
                                                             + icalTime(today(11)) + "\r\nDTEND:" + icalTime(today(11, 45))
                                                             + "\r\nSUMMARY:Harbour briefing\r\nEND:VEVENT\r\n");
        // The source's identifier is also the folder name in the path written next, and the two
        // have to agree. The display name returns at the end of the expected description.
        ASSERT_TRUE(EdsTestCalendars::writeSource(QStringLiteral("harbour"), "Harbour Calendar", "Calendar", "#3465a4"));
        ASSERT_TRUE(
            EdsTestCalendars::write(EdsTestCalendars::dataHome() + QStringLiteral("/evolution/calendar/harbour/calendar.ics"), events));
        VantryLegacy::MainAppPreferences::sharedInstance().setCalendarIntegrationEnabled(true);

        // This connection only seeds one activity and goes away when SetUp ends, before Vantry is
        // launched, so it has no need to watch for changes made elsewhere.
        Database::Options options;
        options.observeExternalChanges = false;
        PotentiallyMutableDatabase db(options);
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator &m) {
            const auto writer = m.applicationID(QStringLiteral("org.example.Writer"), std::nullopt, QStringLiteral("Writer"));
            insertWindowActivity(m, writer, QStringLiteral("Harbour plan.odt"), today(9), today(9, 30));
        }));
    }
};

} // namespace

TEST_F(CalendarTimelineEndToEndTest, TodaysEventIsInTheTimelinesCalendarRow)
{
    VantryEndToEnd::Launch launch;
    launch.waitForToolbar = false;
    const AXElement application = startVantry(launch);
    ASSERT_TRUE(application.isValid()) << "Vantry did not start";
    const QString times = VantryUI::timelineTimesDescription(today(11).toMSecsSinceEpoch(), today(11, 45).toMSecsSinceEpoch(),
                                                             QTimeZone::systemTimeZone());
    // Holds the rows of the latest pass only, so a timeout prints what the timeline showed last.
    QStringList seen;
    // The store is started on first use and read in the background; the row fills once it answers.
    const bool found = VantryTest::waitFor(
        [&] {
            seen.clear();
            // Windows and lists are looked up afresh on each pass, because elements can appear
            // while the application is still loading.
            for (const AXElement &window : read(application, AXAttribute::Windows).toElements()) {
                // The timeline is the list of that name (a menu item carries the name too).
                const AXElement timeline = find(window, [](const AXElement &e) {
                    return read(e, AXAttribute::Title).toString() == QLatin1String("Timeline")
                           && read(e, AXAttribute::Role).toString() == AXRole::List;
                });
                for (const AXElement &child : read(timeline, AXAttribute::Children).toElements()) {
                    const QString title = read(child, AXAttribute::Title).toString();
                    const QString description = read(child, AXAttribute::Description).toString();
                    seen << title + QStringLiteral(" | ") + description;
                    // Both texts have to match on the same child, and the description exactly: the
                    // times, a comma and the calendar's display name.
                    if (title == u"Harbour briefing" && description == times + QStringLiteral(", Harbour Calendar"))
                        return true;
                }
            }
            return false;
        },
        60000);
    EXPECT_TRUE(found) << "on the timeline:\n" << seen.join(u'\n').toStdString();
}
