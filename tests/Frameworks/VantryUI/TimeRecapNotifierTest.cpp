// The time recap on the fake clock: one notification at each boundary of the chosen period, with
// the recorded time of the period that ended, none when off or for an empty period, none twice
// after a restart, and its answer opening the recap link.
#include "Frameworks/VantryUI/TimeRecapNotifier.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/UserNotifications/SimulatedNotificationCenter.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace std::chrono_literals;
using VantryUI::TimeRecapNotifier;
using Frequency = VantryUI::TimeRecapNotifier::Frequency;

namespace {

// Uses the system's time zone, unlike a fixed one, so the boundaries below are midnights of the
// machine that runs the tests.
QDateTime local(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::systemTimeZone());
}

// The other part of the tracker that answers notifications (the call detector).
class RecordingDelegate final : public Platform::UserNotificationCenterDelegate {
public:
    // Keeps each response so that a test can tell which ones were passed on and which the notifier
    // answered itself.
    void didReceiveResponse(const Platform::NotificationResponse &response) override { responses.append(response); }
    QList<Platform::NotificationResponse> responses;
};

// Surrounds the notifier with a fake clock, a simulated notification center and hooks that read
// the members below at the moment of each call. A test can therefore change recordedMs or
// databaseOpen while the notifier runs.
class TimeRecapNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock and the center must be in place before a notifier is created. The recording
        // delegate is set first too, so that the notifier finds it there when it starts and can
        // pass other answers on to it.
        scheduler.install();
        Platform::UserNotificationCenter::setCurrent(&center);
        center.setDelegate(&calls);
        auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
        // The preferences are shared by the whole process. Without this a test would inherit the
        // period, the last period told about or the hour shift of the test before.
        for (const QString &key :
             {TimeRecapNotifier::frequencyUnitKey, TimeRecapNotifier::lastNotifiedPeriodKey, QStringLiteral("hourShift")})
            preferences.removeObject(key);
    }
    void TearDown() override
    {
        // The notifier goes first, while the center is still current. The center is a member of
        // this fixture, so the pointer to it must be cleared before it is destroyed.
        notifier.reset();
        center.setDelegate(nullptr);
        Platform::UserNotificationCenter::setCurrent(nullptr);
    }

    // A tracker starting now (or starting again).
    TimeRecapNotifier &startNotifier()
    {
        // On a second call the new notifier is built before the old one is destroyed, and it
        // starts only after that. What carries over between the two is what the preferences hold.
        notifier = std::make_unique<TimeRecapNotifier>();
        // Having no value means that the time cannot be read yet, which differs from a period with
        // 0 ms. The question is noted in either case, so asked also counts attempts with the
        // database closed.
        notifier->setHooks({[this](const QDateTime &start, const QDateTime &end) -> std::optional<qint64> {
                                asked.append({start, end});
                                if (!databaseOpen)
                                    return std::nullopt;
                                return recordedMs;
                            },
                            [this](const QString &link) {
                                opened.append(link);
                                return true;
                            }});
        notifier->start();
        return *notifier;
    }
    void advanceTo(const QDateTime &when)
    {
        // Only forward: advancing runs the timers on the way. To put the clock back, or to skip
        // time without timers, the tests use setWallClock. The ASSERT leaves this helper but not
        // the calling test.
        const qint64 delta = scheduler.now().msecsTo(when);
        ASSERT_GE(delta, 0);
        scheduler.advance(Platform::Milliseconds(delta));
    }

    Platform::FakeScheduler scheduler{local(1, 5, 9)}; // a Monday morning
    Platform::SimulatedNotificationCenter center;
    RecordingDelegate calls;
    std::unique_ptr<TimeRecapNotifier> notifier;
    QList<std::pair<QDateTime, QDateTime>> asked;
    QStringList opened;
    // 150 minutes, which the notification texts below show as "2 hr 30 min".
    qint64 recordedMs = (2 * 60 + 30) * 60'000;
    bool databaseOpen = true;
};

TEST_F(TimeRecapNotifierTest, IsOffUntilTheUserPicksAPeriod)
{
    EXPECT_EQ(TimeRecapNotifier().frequency(), Frequency::none);
    startNotifier();
    // Passes ends of days, of weeks and of January, so no period could be the reason for the
    // silence. Not even the recorded time is asked for.
    advanceTo(local(2, 3, 9));
    EXPECT_TRUE(center.shown().isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

// Boundaries are the moments at which a period ends and the next begins, so the question for the
// first recap covers periodStart to boundary and that for the second boundary to nextBoundary.
struct PeriodCase {
    const char *name;
    Frequency frequency;
    QDateTime boundary;     // the first after Monday 5 January, 09:00
    QDateTime periodStart;  // of the period that ends there
    QDateTime nextBoundary; // the one after
    const char *title;
    const char *body;
    const char *link;
};

class TimeRecapNotifierPeriodTest : public TimeRecapNotifierTest, public ::testing::WithParamInterface<PeriodCase> { };

TEST_P(TimeRecapNotifierPeriodTest, TellsOncePerBoundaryWithThePeriodsRecordedTime)
{
    const PeriodCase &c = GetParam();
    // The choice is stored in the preferences, so setting it through a temporary notifier also
    // reaches the one started next.
    TimeRecapNotifier().setFrequency(c.frequency);
    startNotifier();
    advanceTo(c.boundary.addSecs(-60));
    EXPECT_TRUE(center.shown().isEmpty()) << "nothing before the period ends";

    // The recap has to come within two seconds of the boundary, without waiting for a later check.
    advanceTo(c.boundary.addSecs(2));
    ASSERT_EQ(center.shown().size(), 1);
    const Platform::NotificationContent content = center.shown().first().request.content;
    EXPECT_EQ(content.title, QString::fromUtf8(c.title));
    EXPECT_EQ(content.body, QString::fromUtf8(c.body));
    EXPECT_EQ(content.userInfo.value(TimeRecapNotifier::linkKey).toString(), QString::fromUtf8(c.link));
    EXPECT_EQ(content.categoryIdentifier, TimeRecapNotifier::categoryIdentifier);
    ASSERT_EQ(center.offeredActions().first().size(), 1);
    EXPECT_EQ(center.offeredActions().first().first().identifier, TimeRecapNotifier::showRecapActionIdentifier);
    ASSERT_EQ(asked.size(), 1);
    // The whole calendar period is asked for, even the part before the notifier started: the
    // monthly case begins on 1 January although the clock starts on the 5th.
    EXPECT_EQ(asked.first(), std::pair(c.periodStart.toUTC(), c.boundary.toUTC()));

    // The rest of the new period tells nothing more; its own end tells again.
    advanceTo(c.nextBoundary.addSecs(-60));
    EXPECT_EQ(center.shown().size(), 1);
    advanceTo(c.nextBoundary.addSecs(2));
    EXPECT_EQ(center.shown().size(), 2);
    EXPECT_EQ(asked.last(), std::pair(c.boundary.toUTC(), c.nextBoundary.toUTC()));
}

// The week runs from Monday to Monday, 5 to 12 January. The names become part of the test names,
// so they must be plain letters or digits and differ from each other.
INSTANTIATE_TEST_SUITE_P(
    TimeRecapNotifier, TimeRecapNotifierPeriodTest,
    ::testing::Values(PeriodCase{"Day", Frequency::day, local(1, 6, 0), local(1, 5, 0), local(1, 7, 0), "Your Day in Vantry",
                                 "Yesterday you tracked 2 hr 30 min.", "vantry2://showRecap?unit=16&offset=-1"},
                      PeriodCase{"Week", Frequency::week, local(1, 12, 0), local(1, 5, 0), local(1, 19, 0), "Your Week in Vantry",
                                 "Last week you tracked 2 hr 30 min.", "vantry2://showRecap?unit=8192&offset=-1"},
                      PeriodCase{"Month", Frequency::month, local(2, 1, 0), local(1, 1, 0), local(3, 1, 0), "Your Month in Vantry",
                                 "Last month you tracked 2 hr 30 min.", "vantry2://showRecap?unit=8&offset=-1"}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(TimeRecapNotifierTest, ADayStartsAtTheHourShift)
{
    VantryLegacy::MainAppPreferences::sharedInstance().setHourShift(4);
    TimeRecapNotifier().setFrequency(Frequency::day);
    startNotifier();
    // Midnight has passed by now, but with a shift of 4 Monday lasts until 4:00 on Tuesday.
    advanceTo(local(1, 6, 3, 59));
    EXPECT_TRUE(center.shown().isEmpty());
    advanceTo(local(1, 6, 4, 1));
    ASSERT_EQ(center.shown().size(), 1);
    // Both ends carry the shift, so the recap covers 24 hours from 4:00 and not just those since
    // midnight.
    EXPECT_EQ(asked.first(), std::pair(local(1, 5, 4).toUTC(), local(1, 6, 4).toUTC()));
}

TEST_F(TimeRecapNotifierTest, APeriodWithoutRecordedTimeIsNotToldAboutEvenLater)
{
    TimeRecapNotifier().setFrequency(Frequency::day);
    // One millisecond below the limit, the largest amount that still counts as nothing recorded.
    recordedMs = TimeRecapNotifier::minimumRecordedMs - 1;
    startNotifier();
    advanceTo(local(1, 6, 0, 1));
    // The time was asked for once, so the silence comes from the answer and not from a missed
    // boundary.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(center.shown().isEmpty());
    // The day is done with: time added to it afterwards tells nothing, nor does a restart.
    recordedMs = 3600'000;
    // An hour would now be enough for a recap. The new notifier must find in the preferences that
    // Monday is already settled.
    startNotifier();
    advanceTo(local(1, 6, 12));
    EXPECT_TRUE(center.shown().isEmpty());
}

TEST_F(TimeRecapNotifierTest, ARestartNeverTellsTwiceAndCatchesUpOnceAfterAMissedBoundary)
{
    TimeRecapNotifier().setFrequency(Frequency::day);
    startNotifier();
    advanceTo(local(1, 6, 0, 1));
    ASSERT_EQ(center.shown().size(), 1);

    // Started again the same day: Monday was told about already.
    notifier->stop();
    startNotifier();
    advanceTo(local(1, 6, 23));
    EXPECT_EQ(center.shown().size(), 1);

    // Not running over two boundaries, then started: one recap, of the day that just ended.
    notifier->stop();
    notifier.reset();
    asked.clear();
    // Jumps from Tuesday 23:00 to Thursday 10:00 with no notifier alive, past the ends of Tuesday
    // and of Wednesday.
    scheduler.setWallClock(local(1, 8, 10));
    startNotifier();
    // The clock has not advanced since the start, so start() itself catches up. Tuesday's recap is
    // dropped, and Wednesday's is the one shown.
    ASSERT_EQ(center.shown().size(), 2);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), std::pair(local(1, 7, 0).toUTC(), local(1, 8, 0).toUTC()));
}

TEST_F(TimeRecapNotifierTest, SleepingThroughTheBoundaryTellsSoonAfterWaking)
{
    TimeRecapNotifier().setFrequency(Frequency::day);
    startNotifier();
    // The computer sleeps from Monday evening to Tuesday morning: timers stood still.
    advanceTo(local(1, 5, 22));
    // Sets the time without running timers, so the one waiting for midnight has not fired although
    // midnight is past.
    scheduler.setWallClock(local(1, 6, 7, 30));
    EXPECT_TRUE(center.shown().isEmpty());
    // One regular check is enough to notice the passed boundary, so the delay after waking is at
    // most this interval.
    scheduler.advance(TimeRecapNotifier::checkInterval);
    EXPECT_EQ(center.shown().size(), 1);
}

TEST_F(TimeRecapNotifierTest, AClockSetBackTellsNothing)
{
    TimeRecapNotifier().setFrequency(Frequency::day);
    startNotifier();
    advanceTo(local(1, 6, 0, 1));
    ASSERT_EQ(center.shown().size(), 1);
    // Ten minutes before a midnight that was already told about. The next half hour crosses it a
    // second time, to 0:20.
    scheduler.setWallClock(local(1, 5, 23, 50));
    scheduler.advance(30min);
    EXPECT_EQ(center.shown().size(), 1);
}

TEST_F(TimeRecapNotifierTest, PickingAPeriodStartsAtItsNextBoundaryNotAtOnce)
{
    startNotifier();
    advanceTo(local(1, 5, 15));
    // Set through another instance while the first one runs, which has to take up the change
    // without a restart.
    TimeRecapNotifier().setFrequency(Frequency::day);
    scheduler.advance(1min);
    // Sunday had ended before the choice was made, and it must not be told about after the fact.
    EXPECT_TRUE(center.shown().isEmpty());
    advanceTo(local(1, 6, 0, 1));
    EXPECT_EQ(center.shown().size(), 1);

    // A change of period mid-week waits for the week's end.
    TimeRecapNotifier().setFrequency(Frequency::week);
    // Five ends of days pass from Wednesday to Sunday without a recap, as the daily period no
    // longer applies.
    advanceTo(local(1, 11, 23));
    EXPECT_EQ(center.shown().size(), 1);
    advanceTo(local(1, 12, 0, 1));
    EXPECT_EQ(center.shown().size(), 2);

    // Off again: nothing at the next boundaries.
    TimeRecapNotifier().setFrequency(Frequency::none);
    // Goes past the end of the next week, 19 January, as well as several ends of days.
    advanceTo(local(1, 20, 0, 1));
    EXPECT_EQ(center.shown().size(), 2);
}

TEST_F(TimeRecapNotifierTest, WaitsForTheDatabaseWithoutLosingTheRecap)
{
    TimeRecapNotifier().setFrequency(Frequency::day);
    databaseOpen = false;
    startNotifier();
    // The boundary passes while the hook has no answer. This must not settle the period, unlike an
    // answer below the minimum.
    advanceTo(local(1, 6, 0, 1));
    EXPECT_TRUE(center.shown().isEmpty());
    databaseOpen = true;
    // Asking again after this interval is enough; no new boundary or restart is needed.
    scheduler.advance(TimeRecapNotifier::databaseRetryInterval);
    EXPECT_EQ(center.shown().size(), 1);
}

TEST_F(TimeRecapNotifierTest, ItsAnswersOpenTheRecapAndOtherAnswersGoOn)
{
    TimeRecapNotifier().setFrequency(Frequency::day);
    startNotifier();
    // While it runs, the notifier is the center's delegate in place of the recording one, so every
    // answer reaches it first.
    EXPECT_EQ(center.delegate(), notifier.get());
    advanceTo(local(1, 6, 0, 1));
    ASSERT_EQ(center.shown().size(), 1);
    const QString identifier = center.shown().first().identifier();

    // A click on the notification itself opens the same link as its button, which is tried on the
    // next day's recap below.
    EXPECT_TRUE(center.click(identifier));
    EXPECT_EQ(opened, QStringList{QStringLiteral("vantry2://showRecap?unit=16&offset=-1")});
    advanceTo(local(1, 7, 0, 1));
    EXPECT_TRUE(center.respond(center.shown().last().identifier(), TimeRecapNotifier::showRecapActionIdentifier));
    EXPECT_EQ(opened.size(), 2);
    // Its own answers end with the notifier and are not passed on as well.
    EXPECT_TRUE(calls.responses.isEmpty());

    // A call-ended notification's answer reaches the call detector, as before the recaps.
    Platform::NotificationRequest call;
    call.identifier = QStringLiteral("call");
    call.content.categoryIdentifier = QStringLiteral("info.norvaxel.Vantry2.callEnded");
    center.add(call);
    EXPECT_TRUE(center.click(QStringLiteral("call")));
    // The foreign category decides here: the answer is handed to the earlier delegate and opens no
    // recap.
    ASSERT_EQ(calls.responses.size(), 1);
    EXPECT_EQ(calls.responses.first().notification.identifier(), QStringLiteral("call"));
    EXPECT_EQ(opened.size(), 2);

    // Stopping gives the center back to the delegate found at the start, so its answers keep
    // arriving without a notifier.
    notifier->stop();
    EXPECT_EQ(center.delegate(), &calls);
}

// Needs no clock or center, so it does without the fixture and has to tidy up the shared
// preferences itself.
TEST(TimeRecapNotifierSetting, KnowsTheCalendarUnitsOfItsPeriods)
{
    EXPECT_EQ(TimeRecapNotifier::frequencyFromUnit(16), Frequency::day);
    EXPECT_EQ(TimeRecapNotifier::frequencyFromUnit(8192), Frequency::week);
    EXPECT_EQ(TimeRecapNotifier::frequencyFromUnit(8), Frequency::month);
    // 0 is a known value that means off, whereas an unknown unit such as 4 gives no value at all.
    // Reading the stored setting turns both into off.
    EXPECT_EQ(TimeRecapNotifier::frequencyFromUnit(0), Frequency::none);
    EXPECT_EQ(TimeRecapNotifier::frequencyFromUnit(4), std::nullopt) << "no yearly recap";
    // A stored value that is no period reads as off.
    VantryLegacy::MainAppPreferences::sharedInstance().set(qint64(4), TimeRecapNotifier::frequencyUnitKey);
    EXPECT_EQ(TimeRecapNotifier().frequency(), Frequency::none);
    // Removed by hand, as no SetUp or TearDown runs here and the value would otherwise stay in the
    // shared preferences.
    VantryLegacy::MainAppPreferences::sharedInstance().removeObject(TimeRecapNotifier::frequencyUnitKey);
}

} // namespace
