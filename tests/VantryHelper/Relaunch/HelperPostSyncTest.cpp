/*
 * Covers the update of integrations that follows a database sync, and how the helper installs that
 * update on the database's activity writer. The updater tests use a fake adapter and a fake
 * service, so no database is involved and merges are merely noted down. The fixture tests open a
 * database in a temporary folder, let the set-up code, the sample data source or the real adapter
 * write to it, and read the records back to compare them.
 */
#include "VantryHelper/Sampling/HelperPostSyncSetup.h"
#include "VantryHelper/Sampling/IntegrationsPostSyncUpdater.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/Integration.h"
#include "Frameworks/VantryDatabase/Entities/IntegrationProject.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryIntegrations/IntegrationsSampleDataSource.h"
#include "Frameworks/VantryIntegrations/VantryIntegrationsDatabaseAdapter.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using VantryDatabase::Integration;
using VantryDatabase::IntegrationProject;
using VantryIntegrations::IntegrationService;
using VantryUI::DatabaseWrapper;

namespace {

// Takes the place of the database: it lists what the test put in and notes merges instead of
// storing projects.
class FakeAdapter final : public VantryIntegrations::IntegrationsDatabaseAdapter {
public:
    std::vector<Integration> listedIntegrations() override { return integrations; }
    std::optional<QString> mergeProjects(VantryDatabase::Identifier<Integration> id,
                                         const std::vector<IntegrationProject> &projects) override
    {
        // Noted before the error is returned, so a merge that fails also appears here, as the
        // integration's id and the number of projects offered.
        merged.append({id.rawValue, int(projects.size())});
        return mergeError;
    }
    std::vector<Integration> integrations;
    QList<QPair<qint64, int>> merged;
    std::optional<QString> mergeError;
};

class FakeService final : public IntegrationService {
public:
    explicit FakeService(FetchResult result) : m_result(std::move(result)) { }
    // Integrations carrying this same descriptor are the ones this service is used for.
    QString descriptor() const override { return QStringLiteral("tracker"); }
    // The same prepared result whichever integration is asked about.
    FetchResult fetchProjects(const Integration &) override { return m_result; }

private:
    FetchResult m_result;
};

Integration integration(qint64 id, const QString &descriptor, bool sample = false)
{
    Integration i;
    // The id is set by hand because these records never pass through a database that would assign
    // one.
    i.id = VantryDatabase::Identifier<Integration>(id);
    i.descriptor = descriptor;
    i.title = QStringLiteral("Integration %1").arg(id);
    // The key is present only for samples; other integrations have no such entry rather than a
    // false one.
    if (sample)
        i.configuration.insert(QStringLiteral("isSample"), true);
    return i;
}

VantryUI::PostSyncUpdateResult runPostSyncUpdate(std::shared_ptr<FakeAdapter> adapter, IntegrationService::FetchResult fetched)
{
    // Runs a single update to its end and returns what the completion received. The callback
    // refers to local variables, so it has to be called before performPostSyncUpdate returns.
    auto service = std::make_shared<FakeService>(std::move(fetched));
    IntegrationsPostSyncUpdater updater(
        std::make_unique<VantryIntegrations::IntegrationsUpdater>(adapter, QList<std::shared_ptr<IntegrationService>>{service}));
    int completions = 0;
    VantryUI::PostSyncUpdateResult outcome;
    updater.performPostSyncUpdate([&](const VantryUI::PostSyncUpdateResult &result) {
        ++completions;
        outcome = result;
    });
    // Catches both a completion that was never called and one called twice; in the first case the
    // outcome would be just a default value.
    EXPECT_EQ(completions, 1);
    return outcome;
}

TEST(IntegrationsPostSyncUpdater, RefreshesEveryIntegrationItCanAndPassesTheOutcomeOn)
{
    auto adapter = std::make_shared<FakeAdapter>();
    // Integration 2 has a descriptor that no service handles and 3 is a sample, so both are passed
    // over without making the update fail. That leaves 1 and 4.
    adapter->integrations = {integration(1, QStringLiteral("tracker")), integration(2, QStringLiteral("unknown")),
                             integration(3, QStringLiteral("tracker"), true), integration(4, QStringLiteral("tracker"))};
    IntegrationProject project;
    project.externalID = QStringLiteral("p1");
    const auto outcome = runPostSyncUpdate(adapter, {{project}, std::nullopt});
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.value.toStringList(), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
    // Both refreshed integrations receive the one fetched project, hence a count of 1 for each.
    EXPECT_EQ(adapter->merged, (QList<QPair<qint64, int>>{{1, 1}, {4, 1}}));
}

TEST(IntegrationsPostSyncUpdater, AFailedRefreshReachesTheCompletionAsAFailure)
{
    auto adapter = std::make_shared<FakeAdapter>();
    adapter->integrations = {integration(1, QStringLiteral("tracker"))};
    const auto fetchFailed = runPostSyncUpdate(adapter, {{}, QStringLiteral("The service refused the token.")});
    EXPECT_FALSE(fetchFailed.succeeded());
    EXPECT_TRUE(fetchFailed.error->contains(QStringLiteral("The service refused the token.")));
    // A failed fetch must stop before the merge, otherwise its empty project list would be handed
    // on as if it were the service's answer.
    EXPECT_TRUE(adapter->merged.isEmpty());

    // This time the fetch succeeds with no projects. The merge is still carried out, which is how
    // its error gets into the outcome.
    adapter->mergeError = QStringLiteral("database is locked");
    const auto storeFailed = runPostSyncUpdate(adapter, {{}, std::nullopt});
    EXPECT_FALSE(storeFailed.succeeded());
    EXPECT_TRUE(storeFailed.error->contains(QStringLiteral("database is locked")));
}

class HelperPostSyncSetupTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    std::shared_ptr<DatabaseWrapper> open(bool withActivityWriter)
    {
        DatabaseWrapper::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.withActivityWriter = withActivityWriter;
        options.observeExternalChanges = false;
        auto wrapper = DatabaseWrapper::open(options);
        // The returned pointer is meant to be the test's own; clearing the shared instance keeps
        // this wrapper from being found by later tests.
        DatabaseWrapper::clearSharedInstance();
        return wrapper;
    }
    QTemporaryDir folder;
};

TEST_F(HelperPostSyncSetupTest, SettingUpTwiceLeavesExactlyTheSecondUpdater)
{
    auto wrapper = open(true);
    ASSERT_TRUE(wrapper->activityWriter());
    HelperPostSyncSetup::setupPostSyncUpdater(*wrapper);
    // Keeping a copy holds the first updater in memory. Its address cannot be reused for the
    // second one, so the comparison of the two pointers below means something.
    const auto first = wrapper->activityWriter()->postSyncUpdater();
    ASSERT_TRUE(std::dynamic_pointer_cast<IntegrationsPostSyncUpdater>(first));
    HelperPostSyncSetup::setupPostSyncUpdater(*wrapper);
    const auto second = wrapper->activityWriter()->postSyncUpdater();
    ASSERT_TRUE(std::dynamic_pointer_cast<IntegrationsPostSyncUpdater>(second));
    EXPECT_NE(first, second);
    // Only the wrapper's writer holds it now, apart from this test's copy.
    EXPECT_EQ(first.use_count(), 1);

    // Over the real database, with no outside service, the update succeeds and changes nothing.
    std::optional<VantryUI::PostSyncUpdateResult> outcome;
    second->performPostSyncUpdate([&](const VantryUI::PostSyncUpdateResult &result) { outcome = result; });
    // Empty if the completion has not run by the time the call returns; stopping here avoids
    // reading a missing outcome.
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->succeeded());
}

TEST_F(HelperPostSyncSetupTest, WithoutAnActivityWriterNoUpdaterIsInstalled)
{
    auto wrapper = open(false);
    EXPECT_FALSE(wrapper->activityWriter());
    // With no writer there is nothing to install the updater on. The call has to cope with that
    // and must not create a writer.
    HelperPostSyncSetup::setupPostSyncUpdater(*wrapper);
    EXPECT_FALSE(wrapper->activityWriter());
}

TEST_F(HelperPostSyncSetupTest, SampleDataIncludesTheIntegrationsPartOnce)
{
    auto wrapper = open(true);
    HelperPostSyncSetup::setUp(*wrapper);
    const auto projects = VantryDatabase::Project::fetchAll(wrapper->db());
    EXPECT_FALSE(projects.empty());
    const auto integrations = Integration::fetchAll(wrapper->db(), false);
    ASSERT_EQ(integrations.size(), 1u);
    EXPECT_TRUE(integrations[0].configuration.value(QStringLiteral("isSample")).toBool());
    // The sample integration comes with three projects of its own.
    EXPECT_EQ(IntegrationProject::fetch(wrapper->db(), integrations[0].id, false).size(), 3u);

    // A second set-up finds the sample data in place: the counts of integrations and projects stay
    // the same.
    HelperPostSyncSetup::setUp(*wrapper);
    EXPECT_EQ(Integration::fetchAll(wrapper->db(), false).size(), 1u);
    EXPECT_EQ(VantryDatabase::Project::fetchAll(wrapper->db()).size(), projects.size());
}

TEST_F(HelperPostSyncSetupTest, TheIntegrationFlagsLimitWhatIsGenerated)
{
    auto wrapper = open(false);
    VantryUI::SampleDataGeneratorConfig::Integrations flags;
    // Turns off the projects alone, so the integration is still expected, but with nothing below
    // it.
    flags.includeIntegrationProjects = false;
    VantryIntegrations::IntegrationsSampleDataSource source(flags);
    EXPECT_EQ(source.configuration(), flags);
    wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &mutator) { source.generateSampleData(mutator, mutator.now()); });
    const auto integrations = Integration::fetchAll(wrapper->db(), false);
    ASSERT_EQ(integrations.size(), 1u);
    EXPECT_TRUE(IntegrationProject::fetch(wrapper->db(), integrations[0].id, false).empty());

    flags.includeIntegrations = false;
    // A new source, since the flags are handed over in the constructor.
    VantryIntegrations::IntegrationsSampleDataSource none(flags);
    wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &mutator) { none.generateSampleData(mutator, mutator.now()); });
    // The one left is the integration written by the first source: the second neither adds nor
    // removes any.
    EXPECT_EQ(Integration::fetchAll(wrapper->db(), false).size(), 1u);
}

TEST_F(HelperPostSyncSetupTest, TheAdapterAddsNewProjectsAndRetitlesKnownOnes)
{
    auto wrapper = open(false);
    Integration stored;
    wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &mutator) {
        Integration i;
        i.descriptor = QStringLiteral("tracker");
        // The returned record carries the id given by the database, which the project below and
        // the later merge need.
        stored = mutator.insertIntegration(i);
        IntegrationProject p;
        p.integrationID = stored.id;
        p.externalID = QStringLiteral("a");
        p.title = QStringLiteral("Old title");
        mutator.insertIntegrationProject(p);
    });
    VantryIntegrations::VantryIntegrationsDatabaseAdapter adapter(wrapper->db());
    ASSERT_EQ(adapter.listedIntegrations().size(), 1u);
    IntegrationProject renamed, added, withoutID;
    renamed.externalID = QStringLiteral("a");
    renamed.title = QStringLiteral("New title");
    added.externalID = QStringLiteral("b");
    added.title = QStringLiteral("Added");
    withoutID.title = QStringLiteral("Ignored");
    // "a" is already stored and gets the new title, "b" is inserted, and the project without an
    // external ID is skipped. An empty result means that no error occurred.
    EXPECT_EQ(adapter.mergeProjects(stored.id, {renamed, added, withoutID}), std::nullopt);
    QStringList titles;
    for (const auto &project : IntegrationProject::fetch(wrapper->db(), stored.id, false))
        titles << project.title.value_or(QString());
    // Sorted so that the check does not depend on the order in which the projects are fetched.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Added"), QStringLiteral("New title")}));
}

} // namespace
