/*
 * Feeds link strings to URLHandler::handle in both environments and checks what comes of them: the
 * return value, the activity running in the wrapper's timer manager, and the number of editor
 * requests. Each test opens a database in its own temporary folder and runs under a fake clock. In
 * the helper environment a link acts before handle returns. In the main application environment it
 * acts once the clock's pending work has run, so those tests call runPending before they look at
 * the timer. The return value says whether the link was taken, not whether it had an effect.
 */
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Formatting/StringSanitizing.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/URLHandler.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

using namespace std::chrono_literals;
using VantryUI::URLHandler;

namespace {

class URLHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Installed before the wrapper opens, so that the clock is already in place for anything
        // scheduled from then on.
        clock.install();
        VantryUI::DatabaseWrapper::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.withActivityWriter = true;
        options.observeExternalChanges = false;
        wrapper = VantryUI::DatabaseWrapper::open(options);
        // A start link without values leads to this notification instead of a running timer; the
        // counter lets the tests tell the two outcomes apart.
        Platform::NotificationCenter::defaultCenter().addObserver(VantryUI::OngoingTaskActivityManager::startTaskRequestedNotification,
                                                                  &owner, [this](const Platform::Notification &) { ++editorRequests; });
    }
    void TearDown() override
    {
        // The fixture's own reference goes first, then the shared one, so that the next test opens
        // a fresh database instead of meeting this one.
        wrapper.reset();
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }

    // Goes through wrapper without a check, so it must not be called once a test has reset the
    // wrapper.
    VantryUI::OngoingTaskActivityManager &timer() { return wrapper->activityWriter()->ongoingTaskActivityManager(); }

    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    QObject owner;
    int editorRequests = 0;
};

TEST_F(URLHandlerTest, OnlyExactTimerLinksAreTaken)
{
    struct Case {
        const char *link;
        URLHandler::Environment environment;
        bool handled;
    };
    const auto helper = URLHandler::Environment::helper;
    const auto mainApplication = URLHandler::Environment::mainApplication;
    // The first eight links each break one condition: letter case of the command or scheme, a
    // single slash, a foreign scheme, an extra path part, another command, editTimer outside the
    // helper, and no text at all. The last three are well-formed commands whose project is not a
    // number, negative, or too large for 64 bits; they count as taken but must start nothing.
    for (const Case c : {
             Case{"vantry2://StartTimer", helper, false},
             Case{"VANTRY2://startTimer", helper, false},
             Case{"vantry2:/startTimer", helper, false},
             Case{"https://startTimer", helper, false},
             Case{"vantry2://startTimer/extra", helper, false},
             Case{"vantry2://showPreferencePane/general", helper, false},
             Case{"vantry2://editTimer", mainApplication, false},
             Case{"", helper, false},
             Case{"vantry2://startTimer?projectID=abc", helper, true},
             Case{"vantry2://startTimer?projectID=-3", helper, true},
             Case{"vantry2://startTimer?projectID=99999999999999999999", helper, true},
         }) {
        EXPECT_EQ(URLHandler::handle(QString::fromUtf8(c.link), c.environment), c.handled) << c.link;
    }
    // Lets deferred work run first; otherwise a timer started late would slip past the two checks
    // below.
    clock.runPending();
    EXPECT_FALSE(timer().hasRunningActivity()) << "a link with an invalid project starts nothing";
    EXPECT_EQ(editorRequests, 0);
}

TEST_F(URLHandlerTest, TheHelperActsOnTimerLinks)
{
    // Declared outside the mutation because the link further down needs the id that the insertion
    // assigns.
    VantryDatabase::Project book;
    wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &m) {
        VantryDatabase::Project::Create c;
        c.title = QStringLiteral("Book");
        book = c.apply(m);
    });
    EXPECT_TRUE(URLHandler::handle(QStringLiteral("vantry2://startTimer"), URLHandler::Environment::helper));
    EXPECT_EQ(editorRequests, 1) << "without values the link opens the editor";
    EXPECT_FALSE(timer().hasRunningActivity());

    // The title holds an encoded ampersand, %26. It must be decoded after the query is split into
    // its parts, or the title would end at "Review notes ".
    EXPECT_TRUE(
        URLHandler::handle(QStringLiteral("vantry2://startTimer?title=Review%20notes%20%26%20%27quotes%27&projectID=") + book.id.toString(),
                           URLHandler::Environment::helper));
    auto running = timer().runningTaskActivityInfo();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->taskActivity.title, QStringLiteral("Review notes & 'quotes'"));
    EXPECT_EQ(running->taskActivity.projectID, book.id);

    // Gives the activity a minute of length before it is stopped.
    clock.advance(1min);
    EXPECT_TRUE(URLHandler::handle(QStringLiteral("vantry2://stopTimer"), URLHandler::Environment::helper));
    EXPECT_FALSE(timer().hasRunningActivity());
    // Nothing is running any more, yet the helper still takes the link.
    EXPECT_TRUE(URLHandler::handle(QStringLiteral("vantry2://editTimer"), URLHandler::Environment::helper));
}

TEST_F(URLHandlerTest, TheMainApplicationHandsTimerLinksToTheHelper)
{
    EXPECT_TRUE(URLHandler::handle(QStringLiteral("vantry2://startTimer?title=Plan"), URLHandler::Environment::mainApplication));
    EXPECT_FALSE(timer().hasRunningActivity()) << "the request travels first";
    // Delivers the request that handle only sent off; before this call the timer is still idle.
    clock.runPending();
    ASSERT_TRUE(timer().runningTaskActivityInfo());
    EXPECT_EQ(timer().runningTaskActivityInfo()->taskActivity.title, QStringLiteral("Plan"));

    EXPECT_TRUE(URLHandler::handle(QStringLiteral("vantry2://stopTimer"), URLHandler::Environment::mainApplication));
    clock.runPending();
    EXPECT_FALSE(timer().hasRunningActivity());

    // The request for the editor travels the same way as a start with values, so it too is counted
    // only after the pending work has run.
    EXPECT_TRUE(URLHandler::handle(QStringLiteral("vantry2://startTimer"), URLHandler::Environment::mainApplication));
    clock.runPending();
    EXPECT_EQ(editorRequests, 1);
}

TEST_F(URLHandlerTest, ATimerTitleFromALinkIsStoredNoLongerThanAWindowTitle)
{
    // This character lies outside the basic plane and takes two UTF-16 units in a QString. With
    // the limit less one in front of it, a plain cut at the limit would keep half the pair, so the
    // stored title ends one unit short. With the limit less two in front, the pair fits exactly
    // and stays.
    const QString emoji = QStringLiteral("\U0001F600");
    const struct {
        const char *name;
        URLHandler::Environment environment;
        QString title;
        QString stored;
    } cases[] = {
        {"two million characters, helper", URLHandler::Environment::helper, QString(2'000'000, u'x'),
         QString(VantryDatabase::maximumStoredTextLength, u'x')},
        {"two million characters, main application", URLHandler::Environment::mainApplication, QString(2'000'000, u'y'),
         QString(VantryDatabase::maximumStoredTextLength, u'y')},
        {"a cut inside a surrogate pair keeps the pair out", URLHandler::Environment::helper,
         QString(VantryDatabase::maximumStoredTextLength - 1, u'z') + emoji + emoji,
         QString(VantryDatabase::maximumStoredTextLength - 1, u'z')},
        {"exactly the limit", URLHandler::Environment::helper, QString(VantryDatabase::maximumStoredTextLength - 2, u'w') + emoji,
         QString(VantryDatabase::maximumStoredTextLength - 2, u'w') + emoji},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Percent encoding yields plain ASCII, so reading it as Latin-1 loses nothing, even for
        // the emoji.
        const QString link = QStringLiteral("vantry2://startTimer?title=") + QString::fromLatin1(QUrl::toPercentEncoding(c.title));
        EXPECT_TRUE(URLHandler::handle(link, c.environment));
        clock.runPending();
        const auto running = timer().runningTaskActivityInfo();
        ASSERT_TRUE(running);
        EXPECT_EQ(running->taskActivity.title, c.stored);
        clock.advance(1min);
        // Each case must begin with no timer running, or the next title could be compared with the
        // wrong activity.
        timer().stopRunningActivityWithShowNotification(false, false);
    }

    // Every way into the database keeps to the same length.
    VantryDatabase::Identifier<VantryDatabase::TaskActivity> id;
    // Bypasses the link and calls the mutator directly, once for a new activity and once for a
    // rename, so the limit is checked below the URL handling too.
    wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &m) {
        const auto started = m.startTaskActivity(QString(10'000, u'a'), std::nullopt, clock.now());
        EXPECT_EQ(started.title, QString(VantryDatabase::maximumStoredTextLength, u'a'));
        m.setTitleOfTaskActivities(QString(10'000, u'b'), {started.id});
        id = started.id;
    });
    // Reads the entry back, so the check covers what was stored and not just what the mutator
    // returned.
    const auto entry = VantryDatabase::TaskActivity::fetch(wrapper->db(), id, false);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title, QString(VantryDatabase::maximumStoredTextLength, u'b'));
}

TEST_F(URLHandlerTest, WithoutADatabaseTimerLinksAreTakenAndDoNothing)
{
    // With both references dropped no database is open. Only the return values can be checked
    // here, as timer() needs the wrapper.
    wrapper.reset();
    VantryUI::DatabaseWrapper::clearSharedInstance();
    EXPECT_TRUE(URLHandler::handle(QStringLiteral("vantry2://stopTimer"), URLHandler::Environment::helper));
    EXPECT_TRUE(URLHandler::handle(QStringLiteral("vantry2://startTimer?title=X"), URLHandler::Environment::helper));
}

} // namespace
