/*
 * Exercises several small views and text helpers through their public methods and reads the result
 * from labels, buttons, menu items or returned strings. The tests on the database fixture seed
 * projects or let a view write an entry, then look at what the view or the database holds. The
 * header test feeds its view through relays, so one accepted value is enough to change what is
 * shown. Tests that compare dates set the default QLocale, which the whole process shares, and put
 * it back to the C locale at the end.
 */
#include "Frameworks/VantryUI/Views/EmptyTimelineExplainerView.h"
#include "Frameworks/VantryUI/Views/Markdown.h"
#include "Frameworks/VantryUI/Views/ProjectAndTimeHeaderView.h"
#include "Frameworks/VantryUI/Views/ProjectSelectionView.h"
#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"

#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/AppKit/Menu.h"

#include <QLabel>
#include <QPushButton>

using namespace VantryDatabase;
using namespace VantryUI;

namespace {

class SmallViewsTest : public VantryTest::DatabaseTest { };

TEST_F(SmallViewsTest, ProjectMenusOfferTheMembershipsOpenProjectsAsATree)
{
    // Declared outside the lambda because the ids assigned during the write are compared with the
    // menu items below.
    Project client, site, old;
    write([&](DatabaseMutator &m) {
        // Client goes in first, since Site needs its id as parent. Old is archived in the same
        // write and must therefore be missing from the menu.
        client = m.insertProject(std::nullopt, QStringLiteral("Client"), std::nullopt, 1, QStringLiteral("#3366cc"), 1.0, false,
                                 std::nullopt, {});
        site = m.insertProject(std::nullopt, QStringLiteral("Site"), client.id, 1, QStringLiteral("#3366cc"), 1.0, false, std::nullopt, {});
        old = m.insertProject(std::nullopt, QStringLiteral("Old"), std::nullopt, 2, QStringLiteral("#3366cc"), 1.0, false, std::nullopt,
                              {});
        Project::SetIsArchived(true, old).apply(m);
    });
    auto menu = Platform::Menu::create();
    std::vector<int> chosen;
    ProjectSelectionView::addProjects(
        db->combinedProjectsHolderRelay().value().get(), std::nullopt, *menu, QStringLiteral("assign:"),
        [&](Platform::MenuItem &item) { chosen.push_back(item.tag()); }, QStringLiteral("No Project"), true);
    // One dash stands for one level of indentation: Client at level 0 reads "Client" and its child
    // Site at level 1 reads "-Site". This checks order, nesting and titles in one comparison.
    QStringList rows;
    for (const auto &item : menu->items())
        rows << QString(item->indentationLevel(), u'-') + item->title();
    EXPECT_EQ(rows, (QStringList{"No Project", "Client", "-Site"}));
    EXPECT_EQ(menu->items().at(0)->tag(), ProjectSelectionView::noProjectTag);
    // The tag is an int, so the id is cast down to compare with it; the represented object is read
    // back as a 64-bit number.
    EXPECT_EQ(menu->items().at(2)->tag(), int(site.id.rawValue));
    EXPECT_EQ(menu->items().at(2)->representedObject().toLongLong(), site.id.rawValue);
}

// Counts the calls, so a test can tell one notification from none or from several.
class RecordingExplainerDelegate : public EmptyTimelineExplainerViewDelegate {
public:
    void updateTimelineVisibility() override { ++updates; }
    int updates = 0;
};

TEST_F(SmallViewsTest, TheTimelineExplainerRemembersWhenItIsDismissed)
{
    // The preference belongs to a shared instance and outlives a single view, so it is cleared
    // first. Otherwise an earlier dismissal would make the first expectation fail.
    VantryLegacy::MainAppPreferences::sharedInstance().setShouldHideHintAboutMissingTimeline(false);
    EmptyTimelineExplainerView explainer;
    RecordingExplainerDelegate delegate;
    explainer.setDelegate(&delegate);
    EXPECT_FALSE(EmptyTimelineExplainerView::isHiddenByUser());
    // click() runs the connected slots before it returns, so the preference and the delegate can
    // be checked straight away.
    explainer.hideButton()->click();
    EXPECT_TRUE(EmptyTimelineExplainerView::isHiddenByUser());
    EXPECT_EQ(delegate.updates, 1);
}

TEST_F(SmallViewsTest, TheHeaderShowsWhatIsSelectedAndOffersTheSuggestedEntries)
{
    ProjectAndTimeHeaderView header;
    // The duration is in seconds: 5400 / 3600 = 1.5, shown as "1h 30m".
    Rx::BehaviorRelay<std::optional<double>> duration{std::optional<double>(5400)};
    Rx::BehaviorRelay<std::vector<Project>> projects{std::vector<Project>{}};
    // Local midnight to the next local midnight, converted to UTC. Built this way the range is one
    // calendar day in the machine's own time zone, whichever that is.
    Rx::BehaviorRelay<DateRange> range{
        DateRange(QDateTime(QDate(2026, 1, 5), QTime(0, 0)).toUTC(), QDateTime(QDate(2026, 1, 6), QTime(0, 0)).toUTC())};
    Rx::BehaviorRelay<std::optional<DateRange>> filter{std::nullopt};
    Rx::BehaviorRelay<bool> enabled{true};
    Rx::BehaviorRelay<std::vector<BatchCreateTaskPreview>> previews{std::vector<BatchCreateTaskPreview>{}};
    Rx::BehaviorRelay<QPointer<QWidget>> accessory{QPointer<QWidget>()};
    // Must come before prepare(), because the header's date text is built with English day and
    // month names.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // A behavior relay hands its current value to a new subscriber, so the labels are filled as
    // soon as prepare() returns.
    header.prepare(db.get(), duration.asObservable(), projects.asObservable(), range.asObservable(), filter.asObservable(),
                   enabled.asObservable(), previews.asObservable(), accessory.asObservable());
    EXPECT_EQ(header.titleLabel()->text(), QStringLiteral("All Activities"));
    EXPECT_EQ(header.detailLabel()->text(), QStringLiteral("Mon 05 Jan 2026 · 1h 30m"));
    // isHidden() tells whether the button itself was hidden. isVisible() would be false in any
    // case, as the header is never shown.
    EXPECT_TRUE(header.createButton()->isHidden());

    Project website;
    website.title = QStringLiteral("Website");
    projects.accept({website});
    // One suggested entry of an hour. With enabled still true, this is what brings the create
    // button out.
    previews.accept({{DateRange(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC), QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)),
                      std::nullopt,
                      QStringLiteral("Editor"),
                      {}}});
    EXPECT_EQ(header.titleLabel()->text(), QStringLiteral("Website"));
    EXPECT_FALSE(header.createButton()->isHidden());
    header.createButton()->click();
    // Reads the entries back from the database over the selected range: the click must have stored
    // the one suggestion by now.
    EXPECT_EQ(TaskActivity::fetch(*db, range.value(), false).size(), 1u);
    // The previews relay still holds its suggestion, so switching enabled off must hide the button
    // by itself.
    enabled.accept(false);
    EXPECT_TRUE(header.createButton()->isHidden());
    QLocale::setDefault(QLocale::c());
}

// With days starting at 04:00, a day runs from 04:00 to 04:00 and reads as one day.
TEST(ProjectAndTimeHeaderViewDays, TheDaysFollowTheHourDaysStartAt)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // A fixed zone makes the expected days independent of the machine. Berlin is at UTC+1 in
    // December, so local(27, 4) is 03:00 UTC on the 27th.
    const QTimeZone zone(QByteArrayLiteral("Europe/Berlin"));
    const auto local = [&](int day, int hour, int minute = 0) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, minute), zone).toUTC();
    };
    struct Case {
        DateRange range;
        int hourShift;
        const char *expected;
    };
    // To check a row, move both ends back by hourShift and treat the end as exclusive. The 28th
    // from 01:00 to 02:00 with a shift of 4 becomes the 27th from 21:00 to 22:00, hence Sunday.
    // From 04:00 to 04:00 becomes midnight to midnight, one day, while a shift of 0 leaves it
    // touching two. The last row is an empty range, which still names its day.
    const Case cases[] = {
        {DateRange(local(27, 0), local(28, 0)), 0, "Sun 27 Dec 2026"},
        {DateRange(local(27, 4), local(28, 4)), 4, "Sun 27 Dec 2026"},
        {DateRange(local(27, 4), local(28, 4)), 0, "Sun 27 Dec 2026 – Mon 28 Dec 2026"},
        {DateRange(local(28, 1), local(28, 2)), 4, "Sun 27 Dec 2026"}, // a selection after midnight, before the day ends
        {DateRange(local(21, 4), local(28, 4)), 4, "Mon 21 Dec 2026 – Sun 27 Dec 2026"},
        {DateRange(local(27, 9), local(27, 9)), 4, "Sun 27 Dec 2026"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProjectAndTimeHeaderView::dateRangeText(c.range, c.hourShift, zone), QString::fromUtf8(c.expected))
            << c.expected << " at " << c.hourShift;
    QLocale::setDefault(QLocale::c());
}

TEST(EmptyState, TheExtraLinkIsALinkAndItsTextStaysText)
{
    // The description is read as Markdown, so *yet* turns italic. The link's title is not, and its
    // brackets must survive inside the anchor.
    const QString html = emptyStateAttributedString(QStringLiteral("No Data"), QStringLiteral("Nothing *yet*."),
                                                    QColor(QStringLiteral("#808080")), std::nullopt, std::nullopt,
                                                    QStringLiteral("Read [more]"), QStringLiteral("https://example.org/help"));
    EXPECT_TRUE(html.contains(QStringLiteral("<i>yet</i>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://example.org/help\">Read [more]</a>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("color:#808080")));
    // A backslash goes before each mark, which is the form the Markdown renderer turns back into
    // the plain character.
    EXPECT_EQ(markdownEscaped(QStringLiteral("a_b*[c]")), QStringLiteral("a\\_b\\*\\[c\\]"));
}

TEST(SolidBackgroundView, ASeparatorIsAThinLineInItsDirection)
{
    SolidBackgroundView line([] { return QColor(Qt::red); });
    // With these settings the thickness limits the height, giving a horizontal line.
    line.setSeparatorSettings(1.0, 0, 0, 0.0, 0);
    EXPECT_EQ(line.maximumHeight(), 1);
    EXPECT_EQ(line.backgroundColor(), QColor(Qt::red));
    // The same view is turned into a vertical line, so the earlier height limit has to be lifted
    // again. QWIDGETSIZE_MAX is Qt's value for no limit.
    line.setSeparatorSettings(2.0, 1, 1, 0.0, 0);
    EXPECT_EQ(line.maximumWidth(), 2);
    EXPECT_EQ(line.maximumHeight(), QWIDGETSIZE_MAX);
}

} // namespace
