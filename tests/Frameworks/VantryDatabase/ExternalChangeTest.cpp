/*
 * Opens the same database file twice and checks how the fixture's db learns of commits made by the
 * other connection. Such a commit is noticed by a poll, which runs when the fake clock is
 * advanced; observers then get a DatabaseChange marked external with the touched tables, and the
 * relays move on to the new contents. Changes made through db itself are announced at once as not
 * external, and a later poll must not report them a second time.
 */
#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

// A second connection to the same file stands in for the other program.
class ExternalChangeTest : public VantryTest::DatabaseTest { };

TEST_F(ExternalChangeTest, ChangesOfAnotherConnectionAreFoundByPollingWithTheirTables)
{
    auto other = open(false);
    std::vector<DatabaseChange> seen;
    auto observation = db->addChangeObserver([&](const DatabaseChange &c) { seen.push_back(c); });

    ASSERT_TRUE(other->mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator &m) {
        m.insertProject(std::nullopt, QStringLiteral("From the helper"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt, {});
    }));
    EXPECT_TRUE(seen.empty()) << "nothing is seen before the next poll";
    clock.advance(1000ms);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].external);
    EXPECT_EQ(seen[0].tables, DatabaseTables({DatabaseTable::Projects}));
    // The relay has been refreshed by the time the poll is over, without the test reading anything
    // through db first.
    ASSERT_TRUE(db->combinedProjectsHolderRelay().value());
    EXPECT_EQ(db->combinedProjectsHolderRelay().value()->projectsByID().size(), 1);

    clock.advance(5000ms);
    EXPECT_EQ(seen.size(), 1u) << "quiet polls announce nothing";
}

TEST_F(ExternalChangeTest, OwnChangesAreNotAnnouncedAgainAsExternal)
{
    std::vector<DatabaseChange> seen;
    auto observation = db->addChangeObserver([&](const DatabaseChange &c) { seen.push_back(c); });
    write([](DatabaseMutator &m) {
        m.insertProject(std::nullopt, QStringLiteral("Mine"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt, {});
    });
    // Three seconds of polling follow the write, so a poll that mistook the own commit for a
    // foreign one would add a second entry here.
    clock.advance(3000ms);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].external);
}

// The helper writes every second: a poll may take what its own last write saw of the other
// programs' commits instead of asking the file again, but every change of another program is
// still announced once, as external, by the second poll after it at the latest.
TEST_F(ExternalChangeTest, OwnWritesBetweenPollsNeitherHideNorRepeatChangesOfOthers)
{
    // One announcement may cover several commits: in "oop" both foreign writes come before the
    // poll and give 1. In "opmopp" a poll lies directly behind the first foreign write, so each is
    // announced by itself and the count is 2. Own writes alone, as in "mmpp", give 0.
    const struct {
        const char *steps; // o: the other program writes, m: this one writes, p: a poll
        size_t external;
    } cases[] = {
        {"op", 1}, {"omp", 1}, {"mopp", 1}, {"mpop", 1}, {"mmpp", 0}, {"oop", 1}, {"omomppp", 1}, {"opmopp", 2}, {"mopmopp", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.steps);
        // The database and the clock live on through all the cases, while the other connection,
        // the observer and its list are new in each. A change left unannounced by one case would
        // therefore be counted in the next.
        auto other = open(false);
        std::vector<DatabaseChange> seen;
        auto observation = db->addChangeObserver([&](const DatabaseChange &change) {
            // Own writes reach this observer as well and are left out, so the count holds foreign
            // changes alone.
            if (change.external)
                seen.push_back(change);
        });
        // Since the other program's latest write: the polls, and what had been announced before it.
        std::optional<int> pollsSinceOtherWrote;
        size_t seenBeforeOtherWrote = 0;
        for (const char *step = c.steps; *step; ++step) {
            switch (*step) {
            case 'o':
                ASSERT_TRUE(other->mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator &m) {
                    m.insertProject(std::nullopt, QStringLiteral("Theirs"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt,
                                    {});
                }));
                pollsSinceOtherWrote = 0;
                // Remembered before any poll can run, so that only an announcement made after this
                // write satisfies the check below.
                seenBeforeOtherWrote = seen.size();
                break;
            case 'm':
                // Writes to another table than the other program does, so that own changes mixed
                // into an external announcement would show up in its tables at the end.
                write([](DatabaseMutator &m) {
                    TaskActivity entry;
                    entry.startDate = at(9);
                    entry.endDate = at(10);
                    m.insertTaskActivity(entry);
                });
                break;
            case 'p':
                clock.advance(1000ms);
                // Checked once for each foreign write that gets two polls. In "omomppp" the second
                // 'o' sets the counter back to 0, so the check falls on the second of the three
                // polls; in "mmpp" the optional stays empty and nothing is checked.
                if (pollsSinceOtherWrote && ++*pollsSinceOtherWrote == 2) {
                    EXPECT_GT(seen.size(), seenBeforeOtherWrote) << "not seen by the second poll after it";
                }
                break;
            }
        }
        EXPECT_EQ(seen.size(), c.external);
        for (const DatabaseChange &change : seen)
            EXPECT_EQ(change.tables, DatabaseTables({DatabaseTable::Projects}));
    }
}

TEST_F(ExternalChangeTest, TheRelayKeepsItsObserversAcrossExternalChanges)
{
    auto other = open(false);
    std::vector<size_t> sizes;
    auto subscription = db->projectsRelay().asObservable().subscribe(
        [&](const std::shared_ptr<const std::vector<Project>> &p) { sizes.push_back(p ? p->size() : 0); });
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(other->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
            m.insertProject(std::nullopt, QStringLiteral("P%1").arg(i), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt, {});
        }));
        clock.advance(1000ms);
    }
    // The 0 comes from subscribing, then each poll adds one value. Both later sizes arrive through
    // the one subscription made at the start, so the relay was given new values rather than being
    // replaced.
    EXPECT_EQ(sizes, std::vector<size_t>({0, 1, 2}));
    subscription.dispose();
}

} // namespace
