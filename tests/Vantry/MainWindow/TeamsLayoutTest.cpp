// The Teams layout and its page: the variant for each sign-in and membership state, the rows
// of each variant, and rebuilding only while the layout is current.
#include "Vantry/MainWindow/TeamsLayout.h"
#include "Vantry/MainWindow/TeamsLayoutController.h"
#include "Vantry/MainWindow/TeamsLayoutWrapperController.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Sync/SyncAccount.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/SyncManager.h"
#include "Platform/Foundation/NotificationCenter.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using VantryDatabase::SyncCoordinator;
using VantryDatabase::TeamMembership;
using Availability = SyncCoordinator::Availability;
using Variant = TeamsLayoutController::Variant;

namespace {

// Permissions are a bit mask, and the enumerator gives the position of its bit. Each membership
// may edit projects, so a test that tells managers from members depends on the ManageTeam bit and
// not on an empty mask.
TeamMembership membership(bool manages)
{
    TeamMembership m;
    m.permissions = 1u << unsigned(TeamMembership::Permission::EditProjects);
    if (manages)
        m.permissions |= 1u << unsigned(TeamMembership::Permission::ManageTeam);
    return m;
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct VariantCase {
    const char *name;
    std::optional<Availability> availability;
    std::vector<TeamMembership> memberships;
    Variant expected;
};

class TeamsVariant : public ::testing::TestWithParam<VariantCase> { };

// The choice is a static function of its two arguments, so it can be checked without a page, a
// database or a signed-in account.
TEST_P(TeamsVariant, FollowsSignInAndMemberships)
{
    EXPECT_EQ(TeamsLayoutController::variant(GetParam().availability, GetParam().memberships), GetParam().expected);
}

// The first two cases pass a membership that manages a team and still expect the sign-in variants,
// which shows that availability is looked at before memberships. An unreadable availability counts
// as signed out. With three memberships where just the last one manages, the result is
// teamManager, so the whole list has to be searched.
INSTANTIATE_TEST_SUITE_P(
    States, TeamsVariant,
    ::testing::Values(VariantCase{"SyncUnavailable", Availability::unavailable, {membership(true)}, Variant::syncUnavailable},
                      VariantCase{"SignedOut", Availability::notLoggedIn, {membership(true)}, Variant::signedOut},
                      VariantCase{"AvailabilityUnreadable", std::nullopt, {}, Variant::signedOut},
                      VariantCase{"SignedInWithoutTeams", Availability::loggedIn, {}, Variant::noTeam},
                      VariantCase{"StoredAccountWithoutService", Availability::loggedInWithoutService, {}, Variant::noTeam},
                      VariantCase{"ThirdMembershipManages",
                                  Availability::loggedIn,
                                  {membership(false), membership(false), membership(true)},
                                  Variant::teamManager},
                      VariantCase{
                          "NoMembershipManages", Availability::loggedIn, {membership(false), membership(false)}, Variant::teamMember}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The rows as kinds and the start of each text: "T:" text, "S" gap, "I" image.
QStringList describe(const std::vector<VantryUI::StackedElement> &rows)
{
    QStringList result;
    for (const auto &row : rows) {
        // Texts are cut to 20 characters, so later wording can change without touching the
        // expectations. A shorter text is compared whole: "You are all set!" has 16 characters and
        // must match exactly.
        if (const auto *text = std::get_if<VantryUI::TextElement>(&row))
            result << QStringLiteral("T:") + text->text.left(20);
        else if (std::holds_alternative<VantryUI::SpacerElement>(row))
            result << QStringLiteral("S");
        else if (std::holds_alternative<VantryUI::ImageElement>(row))
            result << QStringLiteral("I");
        else
            result << QStringLiteral("?");
    }
    return result;
}

TEST(TeamsPage, RowsOfEachVariant)
{
    // The four rows that all variants share, at indices 0 to 3. What differs between variants
    // starts at index 4.
    const QStringList head{QStringLiteral("T:Vantry for Teams"), QStringLiteral("S"), QStringLiteral("I"), QStringLiteral("S")};
    const QString description = QStringLiteral("T:Vantry for Teams let");
    struct Case {
        Variant variant;
        QStringList rest;
    };
    // The first two variants add three rows and come to 7 in all. The other three add five and
    // come to 9.
    const std::vector<Case> cases{
        {Variant::syncUnavailable, {description, QStringLiteral("S"), QStringLiteral("T:Vantry for Teams nee")}},
        {Variant::signedOut, {description, QStringLiteral("S"), QStringLiteral("T:To start using Vantr")}},
        {Variant::noTeam,
         {description, QStringLiteral("S"), QStringLiteral("T:You can create your "), QStringLiteral("S"),
          QStringLiteral("T:And to learn more ab")}},
        {Variant::teamManager,
         {QStringLiteral("T:Your team is ready t"), QStringLiteral("S"), QStringLiteral("T:Use the sidebar to m"), QStringLiteral("S"),
          QStringLiteral("T:And to learn more ab")}},
        {Variant::teamMember,
         {QStringLiteral("T:You are all set!"), QStringLiteral("S"), QStringLiteral("T:Simply use your new "), QStringLiteral("S"),
          QStringLiteral("T:We have also prepare")}},
    };
    for (const Case &c : cases) {
        // Names the variant in a failure message, which would otherwise point at the same line for
        // all five cases.
        SCOPED_TRACE(int(c.variant));
        EXPECT_EQ(describe(TeamsLayoutController::elements(c.variant)), head + c.rest);
    }
}

TEST(TeamsPage, TextsCarryTheirLinksAndTheReason)
{
    // Throws when the index is past the end or the row is not a text, so a changed row order fails
    // the test instead of reading the wrong element.
    const auto text = [](const std::vector<VantryUI::StackedElement> &rows, size_t index) {
        return std::get<VantryUI::TextElement>(rows.at(index)).text;
    };
    // The second argument is the reason, and it ends up at the end of the last text. Index 6 is
    // the third row after the shared four.
    const auto unavailable = TeamsLayoutController::elements(Variant::syncUnavailable, QStringLiteral("No sync service is configured."));
    EXPECT_TRUE(text(unavailable, 6).endsWith(QStringLiteral("not available on this computer. No sync service is configured.")));
    EXPECT_TRUE(text(unavailable, 4)
                    .contains(QStringLiteral("[here](") + TeamsLayoutController::siteAddress() + QStringLiteral("/appHelp/teamsGeneral)")));
    const auto manager = TeamsLayoutController::elements(Variant::teamManager);
    EXPECT_TRUE(text(manager, 6).contains(QStringLiteral("team’s projects")));
    EXPECT_TRUE(
        text(manager, 6).contains(QStringLiteral("[Vantry web app](") + TeamsLayoutController::webAppAddress() + QStringLiteral("/teams)")));
    // In the manager variant, index 4 holds the heading about the team being ready, where other
    // variants have the description.
    EXPECT_EQ(std::get<VantryUI::TextElement>(manager.at(4)).attributes.fontSize, 17);
}

TEST(TeamsLayoutTest, AnswersTheWindowWithConstants)
{
    TeamsLayout layout;
    EXPECT_EQ(layout.title(), QStringLiteral("Teams"));
    EXPECT_TRUE(layout.canBeHidden());
    EXPECT_EQ(layout.screenName(), QStringLiteral("TeamsLayout"));
    EXPECT_EQ(layout.layoutIdentifier(), QStringLiteral("TeamsLayout"));
    EXPECT_FALSE(layout.mayShowTimeline());
    EXPECT_EQ(layout.settingsViewController(), nullptr);
    std::optional<TotalVisibleDuration> total;
    layout.totalVisibleDurationObservable().subscribe([&](const TotalVisibleDuration &value) { total = value; });
    // The optional starts empty, so this also proves that the observable delivers a value during
    // subscribe. No events are processed in between.
    EXPECT_EQ(total, (TotalVisibleDuration{0.0, {}}));
    std::vector<DashboardSection> sections;
    layout.sections().subscribe([&](const auto &value) { sections = value; });
    // Fatal, as are the checks like it, because the lines after it index into the vectors.
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0].items.size(), 1u);
    // Compared by address: the section must show the controller that the layout itself owns, not
    // another one of the same type.
    EXPECT_EQ(sections[0].items[0].kind.controller(), &layout.controller());
    EXPECT_TRUE(sections[0].items[0].isFullWidth);
}

TEST(TeamsLayoutTest, ThePageIsRebuiltOnlyWhileTheLayoutIsCurrent)
{
    QTemporaryDir dir;
    VantryDatabase::Database::Options options;
    options.path = dir.filePath(QStringLiteral("db.sqlite"));
    options.observeExternalChanges = false;
    VantryDatabase::PotentiallyMutableDatabase db(options);
    TeamsLayout layout;
    TeamsLayoutController &page = layout.controller().teamsLayoutController();
    // The source below reads this variable by reference. The test changes the sign-in state by
    // assigning to it, and the page learns of the change when a notification is posted or the
    // layout becomes active.
    Availability availability = Availability::notLoggedIn;
    page.setAvailabilitySourceForTesting([&] { return std::optional(availability); });
    page.observeTeamState(db, layout.active().asObservable());
    layout.controller().view()->resize(800, 600);
    layout.controller().view()->show();
    // Gives a page that was built too early the chance to appear before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.shownVariant()) << "nothing before the layout is first shown";

    layout.didBecomeActive();
    ASSERT_TRUE(VantryTest::waitFor([&] { return page.shownVariant() == Variant::signedOut; }));
    // The four shared rows and the three of the signed-out variant.
    EXPECT_EQ(page.rowViews().size(), 7);

    // Signing in while the page is shown switches it without anything else.
    availability = Availability::loggedIn;
    Platform::NotificationCenter::defaultCenter().post(VantryDatabase::SyncAccount::didLogInNotification);
    ASSERT_TRUE(VantryTest::waitFor([&] { return page.shownVariant() == Variant::noTeam; }));

    // While another layout is current the page stays; it catches up when shown again.
    layout.didBecomeInactive();
    availability = Availability::notLoggedIn;
    Platform::NotificationCenter::defaultCenter().post(VantryDatabase::SyncAccount::didLogOutNotification);
    // The absence of a change can't be waited for, so the event loop runs 20 times to let a wrong
    // rebuild happen before the variant is checked.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(page.shownVariant(), Variant::noTeam);
    // No second notification is posted. Becoming active must by itself make the page read the
    // availability again.
    layout.didBecomeActive();
    ASSERT_TRUE(VantryTest::waitFor([&] { return page.shownVariant() == Variant::signedOut; }));
}

TEST(TeamsLayoutTest, WithoutASyncServiceThePageSaysSoAndWhy)
{
    // The program's own sync set-up: no service address configured.
    qunsetenv("VANTRY_SYNC_SERVICE_ADDRESS");
    QTemporaryDir dir;
    VantryUI::DatabaseWrapper::Options options;
    options.path = dir.filePath(QStringLiteral("db.sqlite"));
    options.observeExternalChanges = false;
    // Opened after the variable is unset, so that the sync set-up finds no address.
    const auto wrapper = VantryUI::DatabaseWrapper::open(options);
    {
        // The inner block ends the layout and its page, which observe the wrapper's database,
        // before the shared instance is cleared.
        TeamsLayout layout;
        TeamsLayoutController &page = layout.controller().teamsLayoutController();
        page.observeTeamState(wrapper->db(), layout.active().asObservable());
        layout.didBecomeActive();
        ASSERT_TRUE(VantryTest::waitFor([&] { return page.shownVariant().has_value(); }));
        EXPECT_EQ(page.shownVariant(), Variant::syncUnavailable);
        // The page's static function of the same name hides the inherited accessor for the rows on
        // display, so the call goes through the base class.
        const auto &rows = static_cast<const VantryUI::StackedElementsViewController &>(page).elements();
        ASSERT_FALSE(rows.empty());
        const auto *last = std::get_if<VantryUI::TextElement>(&rows.back());
        ASSERT_TRUE(last);
        EXPECT_TRUE(last->text.contains(wrapper->syncManager().syncCoordinator().unavailabilityReason())) << last->text.toStdString();
        // A string contains the empty string, so the check above would pass without any reason.
        // This one rules that out.
        EXPECT_FALSE(wrapper->syncManager().syncCoordinator().unavailabilityReason().isEmpty());
    }
    // Keeps later tests from finding a shared database whose directory is about to be removed.
    VantryUI::DatabaseWrapper::clearSharedInstance();
}

} // namespace
