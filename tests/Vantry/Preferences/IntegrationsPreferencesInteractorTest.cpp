// The integrations model with no interface: row status, rank, labels and order; the kinds
// offered for adding; what the detail area is told to show; deleting and set-up changes.
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesInteractor.h"

#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"
#include "IntegrationTestRecords.h"
#include "Frameworks/VantryDatabase/Entities/IntegrationsHolder.h"
#include "Frameworks/VantryIntegrations/IntegrationsSampleDataSource.h"
#include "Frameworks/VantryIntegrations/IntegrationsViewModel.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"

#include "Platform/Calendar/SimulatedCalendarStore.h"

#include <gtest/gtest.h>

using namespace VantryIntegrations;
using VantryDatabase::Identifier;
using VantryDatabase::Integration;
using Status = IntegrationsViewModel::Status;

namespace {

// Pins the three values each status derives: the rank used for sorting, the label and the warning
// sign. The rank groups statuses rather than numbering them: the functional, missing-permission,
// system-update and unavailable ones all have 0, the web-managed one has 1 and the unrecognized
// one 2. Both system-update entries give the same label, so the version does not appear in it.
TEST(IntegrationStatus, RankLabelAndEquality)
{
    const struct {
        Status status;
        int rank;
        const char *label;
        bool warning;
    } cases[] = {
        {Status::requiresMacOSUpdate({14, 0, 0}), 0, "Requires System Upgrade", true},
        {Status::requiresMacOSUpdate({15, 2, 1}), 0, "Requires System Upgrade", true},
        {Status::functional(), 0, "Active", false},
        {Status::permissionMissing(), 0, "Missing Permissions", true},
        {Status::managedByWebApp(), 1, "Active (Web)", false},
        {Status::unrecognized(), 2, "Unrecognized", true},
        {Status::unavailableOnThisSystem(), 0, "Unavailable on This System", true},
    };
    for (const auto &c : cases) {
        // The label names the failing entry; the two system-update entries share theirs, so the
        // trace alone does not tell them apart.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.status.rank(), c.rank);
        EXPECT_EQ(c.status.localizedLabel(), QString::fromUtf8(c.label));
        EXPECT_EQ(c.status.showsWarning(), c.warning);
    }
    // Equality looks at the version, ordering only at the rank. 14.0.0 and 14.1.0 are therefore
    // unequal although neither is less than the other, and "not less either way" must not be read
    // as "equal".
    const Status v14 = Status::requiresMacOSUpdate({14, 0, 0});
    const Status v141 = Status::requiresMacOSUpdate({14, 1, 0});
    EXPECT_EQ(v14, Status::requiresMacOSUpdate({14, 0, 0}));
    EXPECT_NE(v14, v141);
    EXPECT_FALSE(v14 < v141);
    EXPECT_FALSE(v141 < v14);
    EXPECT_FALSE(Status::functional() < Status::permissionMissing());
    EXPECT_TRUE(Status::permissionMissing() < Status::managedByWebApp());
    EXPECT_TRUE(Status::managedByWebApp() < Status::unrecognized());
    EXPECT_TRUE(Status::unrecognized() >= Status::unrecognized());
}

// Rank decides first: Zoom (0) comes before Asana (1) and Aardvark (2), the reverse of their
// names. Within a rank names compare by character code, so "Zapier" precedes "asana". Rows equal
// in both keep the order they came in, 5, 3, 4, which sorting by identifier would turn into 3, 4,
// 5.
TEST(IntegrationRows, SortedByRankThenNameAndStable)
{
    // The identifier plays no part in the expected order; it marks each row so that its place
    // after sorting can be read back.
    const auto row = [](qint64 id, const char *name, Status status) {
        IntegrationsViewModel model;
        model.identifier = Identifier<Integration>(id);
        model.name = QString::fromUtf8(name);
        model.status = status;
        return model;
    };
    const struct {
        const char *name;
        std::vector<IntegrationsViewModel> rows;
        std::vector<qint64> order;
    } cases[] = {
        {"mac-side statuses share a rank",
         {row(1, "B", Status::functional()), row(2, "A", Status::requiresMacOSUpdate({14, 0, 0}))},
         {2, 1}},
        {"web after mac, unrecognized last",
         {row(1, "Aardvark", Status::unrecognized()), row(2, "Asana", Status::managedByWebApp()),
          row(3, "Zoom", Status::permissionMissing())},
         {3, 2, 1}},
        {"capitals before small letters", {row(1, "asana", Status::functional()), row(2, "Zapier", Status::functional())}, {2, 1}},
        {"ties keep their order",
         {row(5, "Same", Status::functional()), row(3, "Same", Status::permissionMissing()), row(4, "Same", Status::functional())},
         {5, 3, 4}},
    };
    // Takes a copy of each case, because the sort reorders the vector in place and the table is
    // const.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        IntegrationsViewModel::sort(c.rows);
        std::vector<qint64> order;
        for (const auto &r : c.rows)
            order.push_back(r.identifier.rawValue);
        EXPECT_EQ(order, c.order);
    }
}

// Two blueprints are equal when both the kind and the action match, including what the action
// carries: Configure for record 1 differs from Configure for record 2.
TEST(IntegrationBlueprint, EqualityAndTexts)
{
    const IntegrationDescriptor reminders(IntegrationDescriptor::Kind::reminders);
    using B = MacManagedIntegrationBlueprint;
    // The extra parentheses are needed: the preprocessor does not group by braces, so the comma
    // inside B{...} would split the macro's arguments.
    EXPECT_EQ((B{reminders, B::Add{}}), (B{reminders, B::Add{}}));
    EXPECT_NE((B{reminders, B::Configure{Identifier<Integration>(1)}}), (B{reminders, B::Configure{Identifier<Integration>(2)}}));
    EXPECT_NE((B{reminders, B::Add{}}), (B{IntegrationDescriptor(IntegrationDescriptor::Kind::screenTime), B::Add{}}));
    // Only Configure and Add can be acted on. An Unavailable action has a title too, which gives
    // its reason, so a title alone does not mean that there is something to click.
    const struct {
        B::Action action;
        const char *title;
        bool actionable;
    } cases[] = {
        {B::Unavailable{B::Unavailable::Reason::requiresNewerOSVersion}, "Unavailable in this version of the system", false},
        {B::Unavailable{B::Unavailable::Reason::requiresNewerVantryVersion}, "Unavailable in this version of Vantry", false},
        {B::Configure{Identifier<Integration>(3)}, "Configure", true},
        {B::Add{}, "Add", true},
    };
    for (const auto &c : cases) {
        const B blueprint{reminders, c.action};
        EXPECT_EQ(blueprint.actionTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(blueprint.isActionable(), c.actionable);
    }
    // Just the end of the address is checked, so the host in front of it can change without
    // touching this test.
    EXPECT_TRUE(WebManagedIntegrationBlueprint::targetURL().endsWith(QStringLiteral("/integrations")));
}

// Records the interactor's calls on the pane's three parts.
struct FakePane : DisplaysIntegrations, IntegrationsListDisplay, IntegrationsDetailDisplay, IntegrationsActionsDisplay {
    // One object stands for the pane and all three of its parts, so every call of the interactor
    // ends up in the same set of fields.
    IntegrationsListDisplay *listViewController() override { return this; }
    IntegrationsDetailDisplay *detailViewController() override { return this; }
    IntegrationsActionsDisplay *actionsViewController() override { return this; }
    void updateViewModel(const std::vector<IntegrationsViewModel> &r) override { rows = r; }
    void selectRow(Identifier<Integration> id) override { selected = id; }
    void setContents(const IntegrationsDetailContents &c) override
    {
        contents = c;
        // Counts each call, even one with equal contents. That lets a test tell a detail area that
        // was left alone from one that was set again to the same thing.
        ++contentChanges;
    }
    void updateButtons() override { ++buttonUpdates; }

    std::vector<IntegrationsViewModel> rows;
    // Empty until a row is selected. A test can reset it and then see whether the next call
    // selects anything.
    std::optional<Identifier<Integration>> selected;
    std::optional<IntegrationsDetailContents> contents;
    int contentChanges = 0;
    int buttonUpdates = 0;
};

// Joins a real test database to an interactor that talks to the fake pane. The tests put records
// in behind the interactor's back, then call it and read what reached the pane.
class IntegrationsInteractor : public VantryTest::DatabaseTest {
protected:
    void SetUp() override
    {
        // Has to run first, as the interactor is given a reference to the database in the next
        // statement.
        DatabaseTest::SetUp();
        // The kinds are passed as screen time, call history, reminders, which is not the order
        // expected back, so a test of the offered list also shows that it is sorted.
        interactor = std::make_unique<IntegrationsPreferencesInteractor>(
            &pane, *db,
            std::vector<IntegrationDescriptor>{IntegrationDescriptor(IntegrationDescriptor::Kind::screenTime),
                                               IntegrationDescriptor(IntegrationDescriptor::Kind::callHistory),
                                               IntegrationDescriptor(IntegrationDescriptor::Kind::reminders)});
    }
    // Writes straight to the database and does not tell the interactor. Tests that look at the
    // pane's rows must call reloadIntegrations() afterwards. A deleted record gets the date at(9).
    Integration add(const QString &descriptor, const QString &title, QJsonObject configuration = {}, bool deleted = false)
    {
        return insertTestIntegration(*db, descriptor, title, configuration, deleted ? std::optional(at(9)) : std::nullopt);
    }
    // Flattens each blueprint to one string, so that order, kind and action are compared in a
    // single list. A kind that runs here is written as its descriptor and action, a web-managed
    // one as its title and action, such as "ClickUp Set Up in Web App".
    QList<QString> blueprintSummary() const
    {
        QList<QString> summary;
        for (const auto &blueprint : interactor->availableBlueprints()) {
            if (const auto *mac = std::get_if<MacManagedIntegrationBlueprint>(&blueprint))
                summary << mac->descriptor.rawValue() + u' ' + mac->actionTitle();
            else
                summary << std::get<WebManagedIntegrationBlueprint>(blueprint).title + u' '
                               + std::get<WebManagedIntegrationBlueprint>(blueprint).actionTitle();
        }
        return summary;
    }

    // Declared before the interactor, which holds a pointer to it. Members are destroyed in
    // reverse order, so the pane outlives the interactor.
    FakePane pane;
    std::unique_ptr<IntegrationsPreferencesInteractor> interactor;
};

// The descriptors as they stand in stored records. They have to equal rawValue() of the matching
// kinds, which the first test below compares.
const QString reminders = QStringLiteral("com.apple.Reminders");
const QString screenTime = QStringLiteral("com.apple.ScreenTime");
const QString callHistory = QStringLiteral("com.apple.CallHistory");

// Follows one kind's action through its cases: no record gives Add, a listed record gives
// Configure, and a deleted record gives Add unless it is outdated. An unmet system version
// overrides even a listed record.
TEST_F(IntegrationsInteractor, OffersEveryKindByTitleWithItsAction)
{
    EXPECT_EQ(blueprintSummary(), (QList<QString>{callHistory + QStringLiteral(" Add"), reminders + QStringLiteral(" Add"),
                                                  screenTime + QStringLiteral(" Add"), QStringLiteral("ClickUp Set Up in Web App")}))
        << "the kinds run here by title, then the web-managed ones";

    // The formatVersion of 9 makes a record outdated here. Reminders gets a live one, call history
    // a deleted one, and screen time a deleted record without a version, so the three kinds end
    // with three different actions.
    const Integration listed = add(reminders, QStringLiteral("My Reminders"), {{QStringLiteral("formatVersion"), 9}});
    add(callHistory, QStringLiteral("Old calls"), {{QStringLiteral("formatVersion"), 9}}, true);
    add(screenTime, QStringLiteral("Old screen time"), {}, true);
    // Called without a reload in between: the offered kinds must reflect the records that are in
    // the database at the time of the call.
    const auto blueprints = interactor->availableBlueprints();
    // Positions follow the title order: 0 is call history, 1 reminders, 2 screen time. Position 3
    // is the web-managed one, for which std::get would throw.
    const auto action = [&](int i) { return std::get<MacManagedIntegrationBlueprint>(blueprints[size_t(i)]).availableAction; };
    using B = MacManagedIntegrationBlueprint;
    EXPECT_EQ(action(0), B::Action(B::Unavailable{B::Unavailable::Reason::requiresNewerVantryVersion})) << "outdated deleted record";
    EXPECT_EQ(action(1), B::Action(B::Configure{listed.id})) << "a listed record, outdated or not";
    EXPECT_EQ(action(2), B::Action(B::Add{})) << "a deleted record that is not outdated";

    // The hook returns the version that is missing, or nothing when the system is new enough. Here
    // it holds back reminders alone.
    interactor->unmetOSVersion = [](IntegrationDescriptor d) {
        return d.kind() == IntegrationDescriptor::Kind::reminders ? std::optional<OSVersion>(OSVersion{15, 0, 0}) : std::nullopt;
    };
    // Asks again rather than reading `blueprints`, which still holds the answers from before the
    // hook was replaced.
    EXPECT_EQ(std::get<MacManagedIntegrationBlueprint>(interactor->availableBlueprints()[1]).availableAction,
              B::Action(B::Unavailable{B::Unavailable::Reason::requiresNewerOSVersion}))
        << "a newer system wins over a listed record";
}

// The records go in out of order and must come out by rank, then name: Reminders and Screen Time
// (0), Web tracker (1), Bad link and Mystery (2).
TEST_F(IntegrationsInteractor, RowsCarryTheirStatusAndComeSorted)
{
    add(QStringLiteral("com.example.Tracker"), QStringLiteral("Web tracker"),
        {{QStringLiteral("webAppURL"), QStringLiteral("https://app.example/i/4")}});
    add(QStringLiteral("com.example.Unknown"), QStringLiteral("Mystery"));
    // Having a webAppURL is not enough to count as web-managed. This one is not a web address, so
    // the row gets the same status as a record with no address.
    add(QStringLiteral("com.example.Unsafe"), QStringLiteral("Bad link"),
        {{QStringLiteral("webAppURL"), QStringLiteral("javascript:alert(1)")}});
    add(screenTime, QStringLiteral("Screen Time"), {{QStringLiteral("formatVersion"), 9}});
    add(reminders, QStringLiteral("Reminders"));
    // Refuses permission to screen time alone. Its record also has a formatVersion of 9, and the
    // row still reports the missing permission.
    interactor->hasRequiredPermissions = [](IntegrationDescriptor d) { return d.kind() != IntegrationDescriptor::Kind::screenTime; };
    interactor->reloadIntegrations();

    QList<QString> shown;
    for (const auto &row : pane.rows)
        shown << row.name + QStringLiteral(": ") + row.label;
    EXPECT_EQ(shown, (QList<QString>{QStringLiteral("Reminders: Active"), QStringLiteral("Screen Time: Missing Permissions"),
                                     QStringLiteral("Web tracker: Active (Web)"), QStringLiteral("Bad link: Unrecognized"),
                                     QStringLiteral("Mystery: Unrecognized")}));
    // The single update comes from the one reload; the five inserts before it cause none.
    EXPECT_EQ(pane.buttonUpdates, 1);
    EXPECT_EQ(pane.contentChanges, 0) << "rows exist, so the detail area is left alone";
}

// The detail area depends on what the identifier leads to: a known kind opens its settings and
// selects its row, an unknown descriptor opens the unrecognized screen, and no usable identifier
// opens the add list.
TEST_F(IntegrationsInteractor, ShowingOneIntegration)
{
    const Integration listed = add(reminders, QStringLiteral("Reminders"), {{QStringLiteral("formatVersion"), 9}});
    const Integration unknown = add(QStringLiteral("com.example.Unknown"), QStringLiteral("Mystery"));
    // Leaves the reminders record with two problems at once, an outdated format and an unmet
    // system version, so the status below shows which one takes precedence.
    interactor->unmetOSVersion = [](IntegrationDescriptor) { return std::optional<OSVersion>(OSVersion{15, 0, 0}); };

    interactor->showIntegration(listed.id);
    ASSERT_TRUE(pane.contents);
    const auto *configure = std::get_if<IntegrationsDetailContents::ConfigureIntegration>(&pane.contents->value);
    ASSERT_NE(configure, nullptr);
    EXPECT_EQ(configure->status.statusCase, IntegrationStatus::Case::outdated) << "outdated wins over the system version";
    EXPECT_EQ(pane.selected, listed.id);

    // Cleared so that a selection made by the next call would be noticed; otherwise the earlier
    // one would still be there.
    pane.selected.reset();
    interactor->showIntegration(unknown.id);
    EXPECT_TRUE(std::holds_alternative<IntegrationsDetailContents::UnrecognizedIntegration>(pane.contents->value));
    EXPECT_FALSE(pane.selected.has_value()) << "the selection is left alone";

    // No identifier and one without a record (999) are treated alike, so an identifier that has
    // gone stale ends at the add list.
    for (const std::optional<Identifier<Integration>> &id :
         {std::optional<Identifier<Integration>>(), std::optional<Identifier<Integration>>(Identifier<Integration>(999))}) {
        interactor->showIntegration(id);
        EXPECT_TRUE(std::holds_alternative<IntegrationsDetailContents::AddIntegration>(pane.contents->value));
    }

    // Once the pane is gone nothing is shown.
    interactor->setView(nullptr);
    // The fake pane still exists and can be read; only the interactor's pointer to it is gone.
    // Both calls that follow must cope with a null view.
    const int changes = pane.contentChanges;
    interactor->showIntegration(listed.id);
    interactor->reloadIntegrations();
    EXPECT_EQ(pane.contentChanges, changes);
}

// The fixture's plain set-up offers all three kinds for adding. With this system's own kinds just
// reminders can work, and whether it does depends on the calendar store.
TEST_F(IntegrationsInteractor, ThisSystemsKindsSayWhatTheyCanDoHere)
{
    Platform::SimulatedCalendarStore store;
    // The shared pointer refers to a local of this test, which is why it is set to null again at
    // the end.
    Platform::CalendarStore::setShared(&store);
    interactor->useThisSystemsIntegrationKinds();
    // Records of every kind, as sync or a backup from another computer brings them.
    const Integration screen = add(screenTime, QStringLiteral("Screen Time"));
    add(callHistory, QStringLiteral("Calls"));
    add(reminders, QStringLiteral("Errands"));
    using B = MacManagedIntegrationBlueprint;
    struct Case {
        const char *what;
        Platform::CalendarStore::Availability store;
        QList<QString> rows;
    };
    // All three statuses have rank 0, so the rows come by name: Calls, Errands, Screen Time.
    // Between the two cases only Errands, the reminders record, changes its label.
    for (const Case &c : {Case{"with a calendar store",
                               Platform::CalendarStore::Availability::available,
                               {QStringLiteral("Calls: Unavailable on This System"), QStringLiteral("Errands: Active"),
                                QStringLiteral("Screen Time: Unavailable on This System")}},
                          Case{"without one",
                               Platform::CalendarStore::Availability::unavailable,
                               {QStringLiteral("Calls: Unavailable on This System"), QStringLiteral("Errands: Missing Permissions"),
                                QStringLiteral("Screen Time: Unavailable on This System")}}}) {
        SCOPED_TRACE(c.what);
        // The same interactor goes through both cases, so a reload has to ask the store again
        // instead of keeping an earlier answer.
        store.setAvailability(c.store, QStringLiteral("reason"));
        interactor->reloadIntegrations();
        QList<QString> shown;
        for (const auto &row : pane.rows)
            shown << row.name + QStringLiteral(": ") + row.label;
        EXPECT_EQ(shown, c.rows);
        const auto blueprints = interactor->availableBlueprints();
        // Positions are call history, reminders, screen time. In the fixture's set-up a record
        // turns the action into Configure; for a kind this system does not have, it stays
        // Unavailable.
        EXPECT_EQ(std::get<B>(blueprints[0]).availableAction, B::Action(B::Unavailable{B::Unavailable::Reason::notAvailableOnThisSystem}))
            << "even with a record of the kind";
        EXPECT_EQ(std::get<B>(blueprints[0]).actionTitle(), QStringLiteral("Unavailable on this system"));
        EXPECT_FALSE(std::get<B>(blueprints[0]).isActionable());
        // Reminders can be configured in both cases: a missing store changes the row's label but
        // does not take away access to the settings.
        EXPECT_TRUE(std::holds_alternative<B::Configure>(std::get<B>(blueprints[1]).availableAction));
        EXPECT_FALSE(std::get<B>(blueprints[2]).isActionable());
    }
    // An unavailable kind with a record still opens as a known integration, and its status says
    // why it does not work, instead of falling back to the unrecognized screen.
    interactor->showIntegration(screen.id);
    const auto *configure = std::get_if<IntegrationsDetailContents::ConfigureIntegration>(&pane.contents->value);
    ASSERT_NE(configure, nullptr);
    EXPECT_EQ(configure->status.statusCase, IntegrationStatus::Case::unavailableOnThisSystem);
    Platform::CalendarStore::setShared(nullptr);
}

// Ties the sample data to this pane: the generated record must have a descriptor and configuration
// that the interactor recognizes and reports as working.
TEST_F(IntegrationsInteractor, TheSampleDataIntegrationIsOneThisPaneRuns)
{
    Platform::SimulatedCalendarStore store;
    Platform::CalendarStore::setShared(&store);
    store.setAvailability(Platform::CalendarStore::Availability::available, QString());
    interactor->useThisSystemsIntegrationKinds();
    // Written directly to the database, so the pane learns of it with the reload that follows.
    db->mutate([&](VantryDatabase::DatabaseMutator &mutator) {
        IntegrationsSampleDataSource(VantryUI::SampleDataGeneratorConfig::Integrations{}).generateSampleData(mutator, clock.now());
    });
    interactor->reloadIntegrations();
    // Stops the test on a wrong count, since the lines below index the first row.
    ASSERT_EQ(pane.rows.size(), 1u);
    EXPECT_EQ(QString(pane.rows[0].name + QStringLiteral(": ") + pane.rows[0].label).toStdString(), "Sample Calendar: Active");

    interactor->showIntegration(pane.rows[0].identifier);
    ASSERT_TRUE(pane.contents);
    const auto *configure = std::get_if<IntegrationsDetailContents::ConfigureIntegration>(&pane.contents->value);
    ASSERT_NE(configure, nullptr) << "the sample integration opens as unrecognized";
    EXPECT_EQ(configure->projects.size(), 3u);
    EXPECT_EQ(configure->status.statusCase, IntegrationStatus::Case::ordinary);
    Platform::CalendarStore::setShared(nullptr);
}

// Deleting marks the record instead of erasing it. A fetch by identifier still finds it, while the
// list leaves it out.
TEST_F(IntegrationsInteractor, DeletingKeepsTheRecordWithItsDateAndShowsTheAddList)
{
    const Integration listed = add(reminders, QStringLiteral("Reminders"));
    interactor->deleteIntegration(listed.id);
    const auto stored = Integration::fetch(*db, listed.id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->deletedAt, clock.now()) << "stamped by the fake clock the fixture installed";
    // No reload is called here; deleteIntegration() brings the rows and the detail area up to date
    // itself.
    EXPECT_TRUE(pane.rows.empty());
    ASSERT_TRUE(pane.contents);
    EXPECT_TRUE(std::holds_alternative<IntegrationsDetailContents::AddIntegration>(pane.contents->value));
}

// Passes two mutations through refreshIntegrations(), one that changes a record and one that adds
// one. Only the added record may move the selection, replace the detail area and start an update.
TEST_F(IntegrationsInteractor, SetUpChangesSelectTheNewIntegrationAndStartOneUpdate)
{
    const Integration existing = add(reminders, QStringLiteral("Reminders"));
    QList<qint64> updates;
    // Collects identifiers in place of starting real updates, so both the number of updates and
    // their targets can be checked.
    interactor->startUpdate = [&](Identifier<Integration> id) { updates << id.rawValue; };
    // Puts the add list in the detail area first. The count taken after it is the baseline that
    // the rename must leave unchanged.
    interactor->showAddIntegrationList(interactor->availableBlueprints());
    const int changes = pane.contentChanges;

    // A configuration change that adds nothing: the rows are rebuilt, the detail area stays.
    interactor->refreshIntegrations(
        {VantryDatabase::EntityMutation(QStringLiteral("Rename"), [&](VantryDatabase::DatabaseMutator &m, bool) {
            // Starts from the stored record and alters the title alone, so the update writes the
            // other fields back as they were.
            Integration renamed = *Integration::fetch(*db, existing.id);
            renamed.title = QStringLiteral("Renamed");
            m.updateIntegration(renamed);
        })});
    ASSERT_EQ(pane.rows.size(), 1u);
    EXPECT_EQ(pane.rows[0].name, QStringLiteral("Renamed"));
    EXPECT_EQ(pane.contentChanges, changes);
    EXPECT_TRUE(updates.isEmpty());

    // A set-up that adds one: its row is selected, its settings shown and one update started.
    qint64 created = 0;
    // The mutation has run by the time this returns: `created` is filled in by the lambda and
    // compared right afterwards.
    interactor->refreshIntegrations(
        {VantryDatabase::EntityMutation(QStringLiteral("Create"), [&](VantryDatabase::DatabaseMutator &m, bool) {
            Integration integration;
            integration.descriptor = callHistory;
            integration.title = QStringLiteral("Calls");
            created = m.insertIntegration(integration).id.rawValue;
        })});
    EXPECT_EQ(pane.rows.size(), 2u);
    ASSERT_TRUE(pane.selected.has_value());
    EXPECT_EQ(pane.selected->rawValue, created);
    EXPECT_TRUE(std::holds_alternative<IntegrationsDetailContents::ConfigureIntegration>(pane.contents->value));
    // Exactly one update, for the new record; the renamed one still has none.
    EXPECT_EQ(updates, QList<qint64>{created});
}

// Equality of the detail contents covers the projects and the status as well as the kind of
// screen. The order of the projects does not count, but a missing one does.
TEST(IntegrationsDetail, ContentsEquality)
{
    using C = IntegrationsDetailContents;
    Integration record;
    record.id = Identifier<Integration>(7);
    const IntegrationDescriptor kind(IntegrationDescriptor::Kind::reminders);
    // The two projects differ in nothing but their identifiers, which is enough to tell them
    // apart.
    VantryDatabase::IntegrationProject a, b;
    a.id = VantryDatabase::Identifier<VantryDatabase::IntegrationProject>(1);
    b.id = VantryDatabase::Identifier<VantryDatabase::IntegrationProject>(2);
    const C configured{C::ConfigureIntegration{record, kind, {a, b}, {}}};
    EXPECT_EQ(configured, (C{C::ConfigureIntegration{record, kind, {b, a}, {}}})) << "projects in any order";
    EXPECT_NE(configured, (C{C::ConfigureIntegration{record, kind, {a}, {}}}));
    // Same record, kind and projects, so the status is the one thing that makes these unequal.
    EXPECT_NE(configured, (C{C::ConfigureIntegration{record, kind, {a, b}, {IntegrationStatus::Case::outdated, std::nullopt}}}));
    EXPECT_EQ((C{C::NoAvailableBlueprints{}}), (C{C::NoAvailableBlueprints{}}));
    EXPECT_NE((C{C::NoAvailableBlueprints{}}), (C{C::UnrecognizedIntegration{record}}));
}

} // namespace
