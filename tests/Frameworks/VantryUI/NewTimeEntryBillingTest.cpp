// The billing status a new time entry starts with, as the Billing preferences and the project
// say, whichever way the entry is made: the editor's descriptor (also the ended-call entries),
// a timer, a batch creation. And where billing is offered at all.
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"
#include "Frameworks/VantryUI/BillingStatusVisibility.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/TaskActivityDescriptor.h"
#include "Frameworks/VantryUI/Views/BatchCreateTasksBehavior.h"
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <tuple>

using namespace VantryDatabase;

namespace {

// An empty optional stays empty, so "no status" remains distinct from every text, and a value this
// code has no name for, such as "billable_later", is compared letter by letter.
std::optional<QString> raw(const std::optional<BillingStatus> &status)
{
    return status ? std::optional(status->rawValue()) : std::nullopt;
}

TEST(BillingDefaultRuleTest, TheDefaultTheTeamsAndTheProjectDecideTheStatusOfANewEntry)
{
    // The last two fields are expectations. An empty project means that no project status is
    // passed in, and an empty newEntry means that the entry must get no status at all, which is
    // not the same as "not_billable".
    struct Case {
        const char *name;
        std::optional<QString> stored; // nothing: no value stored
        bool teamBills;
        std::optional<QString> project;
        bool shows;
        std::optional<QString> newEntry;
    };
    // The rows fix an order of precedence. A default of "none" beats the project's status, unless
    // a team bills: then "none" counts as "billable" and billing is shown. Otherwise the project's
    // status beats the default, and a blank one falls through to it, so " " with a default of
    // "not_billable" gives "not_billable".
    const std::vector<Case> cases{
        {"nothing stored: billable, as the pane shows", std::nullopt, false, std::nullopt, true, QStringLiteral("billable")},
        {"billable", QStringLiteral("billable"), false, std::nullopt, true, QStringLiteral("billable")},
        {"not billable", QStringLiteral("not_billable"), false, std::nullopt, true, QStringLiteral("not_billable")},
        {"none hides billing and gives no status", QStringLiteral("none"), false, std::nullopt, false, std::nullopt},
        {"none wins over the project's", QStringLiteral("none"), false, QStringLiteral("billable"), false, std::nullopt},
        {"a team that bills rules out none", QStringLiteral("none"), true, std::nullopt, true, QStringLiteral("billable")},
        {"the project's status wins over the default", QStringLiteral("billable"), false, QStringLiteral("not_billable"), true,
         QStringLiteral("not_billable")},
        {"an empty project status is none of its own", QStringLiteral("not_billable"), false, QStringLiteral(" "), true,
         QStringLiteral("not_billable")},
        {"a status of a newer version is kept as stored", QStringLiteral("billable_later"), false, std::nullopt, true,
         QStringLiteral("billable_later")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For a case with nothing stored the key is left out altogether, instead of being stored
        // with an empty text.
        QHash<QString, QJsonValue> values;
        if (c.stored)
            values.insert(SyncedPreferencesHolder::defaultBillingStatusKey, *c.stored);
        const SyncedPreferencesHolder preferences(values);
        // A membership exists in every case, also where it doesn't bill, so the rows with false
        // show that merely belonging to a team leaves "none" in force.
        TeamMembership team;
        team.name = QStringLiteral("Agency");
        team.billsTime = c.teamBills;
        const TeamMembershipsHolder teams({team});
        EXPECT_EQ(SyncedPreferencesHolder::showsBillingStatus(&preferences, &teams), c.shows);
        EXPECT_EQ(raw(SyncedPreferencesHolder::billingStatusForNewTimeEntries(&preferences, &teams, c.project)), c.newEntry);
    }
    // Both holders may be null, and the result then matches the first row of the table: billing is
    // shown and a new entry is billable.
    EXPECT_TRUE(SyncedPreferencesHolder::showsBillingStatus(nullptr, nullptr)) << "no stored preferences at all";
    EXPECT_EQ(raw(SyncedPreferencesHolder::billingStatusForNewTimeEntries(nullptr, nullptr)), QStringLiteral("billable"));
}

// Gives each test a database file of its own, a fake clock and three projects: one with a status,
// one below it without, and one with neither a status nor a parent. The helpers below make one
// entry each and answer it with the status it was given.
class NewTimeEntryBillingTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        clock.install();
        Database::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        // The file lies in this test's own folder and is written through db, so there are no
        // outside changes to watch for.
        options.observeExternalChanges = false;
        db = std::make_unique<PotentiallyMutableDatabase>(options);
        // Workshop is inserted after Client because it needs Client's identifier as its parent. It
        // carries no status of its own, so whatever an entry in it gets from a project must come
        // from Client.
        db->mutate([&](DatabaseMutator &m) {
            parent = m.insertProject(std::nullopt, QStringLiteral("Client"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt,
                                     {{Project::billingStatusPropertyBagKey, QStringLiteral("not_billable")}})
                         .id;
            child =
                m.insertProject(std::nullopt, QStringLiteral("Workshop"), parent, std::nullopt, QString(), 0, false, std::nullopt, {}).id;
            plain = m.insertProject(std::nullopt, QStringLiteral("Internal"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt,
                                    {})
                        .id;
        });
    }
    // The value is written through the mutator, so a holder without values is enough to make the
    // call. Processing events before returning lets the change reach observers; a test may
    // therefore check an observed value right after this call.
    void setDefault(const QString &status)
    {
        db->mutate([&](DatabaseMutator &m) { SyncedPreferencesHolder({}).setDefaultBillingStatus(DefaultBillingStatus(status), m); });
        QCoreApplication::processEvents();
    }

    // The three ways a new entry is made, each answering the entry it made.
    TaskActivity fromEditor(std::optional<Identifier<Project>> project)
    {
        // The descriptor's billingStatus stays unset, which leaves it to createTaskActivity to
        // work out the status.
        VantryUI::TaskActivityDescriptor descriptor;
        descriptor.start = clock.now().addSecs(-3600);
        descriptor.end = clock.now();
        descriptor.projectID = project;
        TaskActivity made;
        db->mutate([&](DatabaseMutator &m) { made = descriptor.createTaskActivity(m, true); });
        // The entry is read back by its identifier, so the status compared is the stored one and
        // not just what the creating call answered.
        return *TaskActivity::fetch(*db, made.id, false);
    }
    TaskActivity fromTimer(std::optional<Identifier<Project>> project)
    {
        // The manager runs in helper mode because that mode writes the timer itself; in main
        // application mode the start would be a request to another manager and answer nothing.
        Platform::DistributedNotificationCenter center{std::nullopt};
        VantryUI::OngoingTaskActivityManager timer(*db, VantryUI::OngoingTaskActivityManager::Mode::helper, &center);
        const auto started = timer.startTaskActivity(QStringLiteral("Timer"), project);
        EXPECT_TRUE(started);
        const auto stored = *TaskActivity::fetch(*db, started->id, false);
        // The entry has been fetched by now, so stopping doesn't alter the answer. Without the
        // stop, the timer would still be running in the shared database when the next entry is
        // made.
        timer.stopRunningActivityWithShowNotification(false, false);
        return stored;
    }
    TaskActivity fromBatch(std::optional<Identifier<Project>> project)
    {
        VantryUI::BatchCreateTaskPreview preview{DateRange(clock.now().addSecs(-600), clock.now()), project, QStringLiteral("Batch"), {}};
        EXPECT_TRUE(VantryUI::BatchCreateTasksBehavior::create(*db, {preview}));
        // The result of create is used just as a success flag, so the new entry has to be found
        // again. Entries of earlier cases lie in the same two-day window; sorting by identifier
        // puts the newest last, which relies on identifiers growing with each insert.
        auto all = TaskActivity::fetch(*db, DateRange(clock.now().addDays(-1), clock.now().addDays(1)), false);
        std::sort(all.begin(), all.end(), [](const TaskActivity &a, const TaskActivity &b) { return a.id.rawValue < b.id.rawValue; });
        return all.back();
    }

    // Members are destroyed in reverse order, so the database is closed before its folder is
    // removed and while the clock still exists. Keep folder and clock above db.
    QTemporaryDir folder;
    Platform::FakeScheduler clock{QDateTime(QDate(2026, 1, 5), QTime(12, 0), Qt::UTC)};
    std::unique_ptr<PotentiallyMutableDatabase> db;
    Identifier<Project> parent{0}, child{0}, plain{0};
};

// Seven cases times three makers put 21 entries into one database, so each maker must cope with
// the entries left by the ones before.
TEST_F(NewTimeEntryBillingTest, EveryWayOfMakingAnEntryGivesItTheStatusOfThePreferencesAndTheProject)
{
    using Maker = TaskActivity (NewTimeEntryBillingTest::*)(std::optional<Identifier<Project>>);
    const std::vector<std::pair<const char *, Maker>> makers{
        {"editor", &NewTimeEntryBillingTest::fromEditor},
        {"timer", &NewTimeEntryBillingTest::fromTimer},
        {"batch creation", &NewTimeEntryBillingTest::fromBatch},
    };
    // These copies are taken here because the identifiers are assigned in SetUp. They also give
    // "no project" the same type as the others, as the tuples need.
    std::optional<Identifier<Project>> none, parentProject = parent, childProject = child, plainProject = plain;
    // In the fourth case the default is "billable" and Workshop has no status, so Client's
    // "not_billable" is inherited. In the last case Client's status is ignored, because "none"
    // turns billing off before the project is asked.
    const std::vector<std::tuple<const char *, std::optional<Identifier<Project>>, std::optional<QString>>> cases{
        {"billable", none, QStringLiteral("billable")},
        {"billable", plainProject, QStringLiteral("billable")},
        {"billable", parentProject, QStringLiteral("not_billable")},
        {"billable", childProject, QStringLiteral("not_billable")},
        {"not_billable", none, QStringLiteral("not_billable")},
        {"none", none, std::nullopt},
        {"none", parentProject, std::nullopt},
    };
    for (const auto &[stored, project, expected] : cases) {
        // Set once per case, so the three makers work from the same stored default; the new value
        // replaces that of the case before.
        setDefault(QString::fromLatin1(stored));
        for (const auto &[name, make] : makers) {
            SCOPED_TRACE(std::string(name) + ", default " + stored + ", project " + (project ? std::to_string(project->rawValue) : "none"));
            const TaskActivity entry = (this->*make)(project);
            EXPECT_EQ(raw(entry.billingStatus), expected);
        }
    }
}

// A status already set on the descriptor must survive creation: with "billable" as the default and
// Paid on the descriptor, the stored entry reads "paid".
TEST_F(NewTimeEntryBillingTest, AStatusGivenByTheEditorIsKeptAndAnEditKeepsTheEntrysOwn)
{
    setDefault(QStringLiteral("billable"));
    VantryUI::TaskActivityDescriptor descriptor;
    descriptor.start = clock.now().addSecs(-60);
    descriptor.end = clock.now();
    descriptor.billingStatus = BillingStatus(ConcreteBillingStatus::Paid);
    TaskActivity made;
    db->mutate([&](DatabaseMutator &m) { made = descriptor.createTaskActivity(m, false); });
    EXPECT_EQ(raw(TaskActivity::fetch(*db, made.id, false)->billingStatus), QStringLiteral("paid"));
}

TEST_F(NewTimeEntryBillingTest, BillingIsShownUnlessThePreferencesSayNone)
{
    // Starts as false so that the first check proves that subscribing delivers the current value
    // without waiting for a change. It is declared before the bag, so the subscription ends before
    // the variable it writes to goes away.
    bool shown = false;
    Rx::DisposeBag bag;
    VantryUI::shouldShowBillingStatusObservable(*db).subscribe([&](bool shows) { shown = shows; }).disposed(bag);
    EXPECT_TRUE(VantryUI::shouldShowBillingStatus(*db));
    EXPECT_TRUE(shown);
    setDefault(QStringLiteral("none"));
    EXPECT_FALSE(VantryUI::shouldShowBillingStatus(*db));
    EXPECT_FALSE(shown) << "the change reaches observers";
    // Going back from "none" shows that hiding isn't final, and that "not_billable" still counts
    // as using billing.
    setDefault(QStringLiteral("not_billable"));
    EXPECT_TRUE(VantryUI::shouldShowBillingStatus(*db));
    EXPECT_TRUE(shown);
}

} // namespace
