/*
 * Feeds window samples with made-up times to a recorder and checks the activities it leaves in the
 * database. Equal samples close together lengthen one activity; a different window, a long gap or
 * a clock that went back starts another. The recorder also has to respect the stored row: it
 * continues one left by an earlier recorder and does not overwrite one changed in the meantime.
 */
#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Mutations/AppActivityRecorder.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"

using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

class AppActivityRecorderTest : public VantryTest::DatabaseTest {
protected:
    // The executable comes from the last part of the identifier, in lower case:
    // "org.example.Editor" gives "/usr/bin/editor".
    static ActivitySample sample(const QString &title, const QString &app = QStringLiteral("org.example.Editor"))
    {
        ActivitySample s;
        s.bundleIdentifier = app;
        s.executable = QStringLiteral("/usr/bin/") + app.section(QLatin1Char('.'), -1).toLower();
        s.windowTitle = title;
        return s;
    }
    std::vector<AppActivity> all() { return AppActivity::fetch(*db, DateRange(at(0), at(23, 59))); }
};

TEST_F(AppActivityRecorderTest, EqualSamplesCloseInTimeExtendOneActivity)
{
    AppActivityRecorder recorder(*db, 5s);
    const auto first = recorder.recordSample(sample(QStringLiteral("Notes")), at(9));
    for (int s = 1; s <= 10; ++s)
        EXPECT_EQ(recorder.recordSample(sample(QStringLiteral("Notes")), at(9, 0, s)).id, first.id);
    const auto rows = all();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].startDate, at(9));
    EXPECT_EQ(rows[0].endDate, at(9, 0, 10));
    EXPECT_FALSE(db->undoManager().canUndo()) << "samples are not the user's edits";
}

TEST_F(AppActivityRecorderTest, WhatStartsANewActivity)
{
    struct Case {
        const char *name;
        ActivitySample next;
        QDateTime at;
        // The end of the first activity afterwards.
        QDateTime firstEnd;
    };
    // The first activity's last sample is at 9:00:10 and the limit is 5 s. Another window at
    // 9:00:13 is 3 s later, so the first activity is stretched to 9:00:13 and no gap remains. The
    // same window at 9:00:16 is 6 s later, so the first keeps its end.
    const std::vector<Case> cases = {
        {"another window, the gap closed", sample(QStringLiteral("Other")), at(9, 0, 13), at(9, 0, 13)},
        {"another application", sample(QStringLiteral("Notes"), QStringLiteral("org.example.Browser")), at(9, 0, 11), at(9, 0, 11)},
        {"the same window after a long gap", sample(QStringLiteral("Notes")), at(9, 0, 16), at(9, 0, 10)},
        {"a clock that went back", sample(QStringLiteral("Notes")), at(8, 59), at(9, 0, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the new recorder could continue an activity left by the previous case.
        write([](DatabaseMutator &m) {
            m.disableUndo();
            m.connection().execute("DELETE FROM app_activities");
        });
        AppActivityRecorder recorder(*db, 5s);
        for (int s = 0; s <= 10; s += 2)
            recorder.recordSample(sample(QStringLiteral("Notes")), at(9, 0, s));
        const auto second = recorder.recordSample(c.next, c.at);
        auto rows = AppActivity::fetch(*db, DateRange(at(0), at(23, 59)));
        ASSERT_EQ(rows.size(), 2u);
        // Found by identifier and not by position, because after the clock goes back the new
        // activity starts before the first one.
        const auto first = std::find_if(rows.begin(), rows.end(), [&](const AppActivity &a) { return a.id != second.id; });
        EXPECT_EQ(first->endDate, c.firstEnd);
        EXPECT_EQ(second.startDate, c.at);
    }
}

TEST_F(AppActivityRecorderTest, ARestartedRecorderContinuesTheLatestActivity)
{
    {
        AppActivityRecorder recorder(*db, 5s);
        recorder.recordSample(sample(QStringLiteral("Notes")), at(9));
        recorder.recordSample(sample(QStringLiteral("Notes")), at(9, 0, 1));
    }
    // This recorder saw none of the earlier samples, so it can only continue the activity from the
    // stored row.
    AppActivityRecorder again(*db, 5s);
    again.recordSample(sample(QStringLiteral("Notes")), at(9, 0, 2));
    const auto rows = all();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].endDate, at(9, 0, 2));
}

TEST_F(AppActivityRecorderTest, AnActivityChangedBySomeoneElseIsNotOverwritten)
{
    AppActivityRecorder recorder(*db, 5s);
    const auto first = recorder.recordSample(sample(QStringLiteral("Notes")), at(9));
    recorder.recordSample(sample(QStringLiteral("Notes")), at(9, 0, 5));
    // The user trims the activity in the main window.
    write([&](DatabaseMutator &m) {
        auto trimmed = *AppActivity::fetch(*db, first.id);
        trimmed.endDate = at(9, 0, 2);
        m.updateAppActivity(trimmed);
    });
    // This is 4 s after the trimmed end, within the limit, so the user's change and not the gap
    // must be what starts a new activity.
    const auto next = recorder.recordSample(sample(QStringLiteral("Notes")), at(9, 0, 6));
    EXPECT_NE(next.id, first.id);
    EXPECT_EQ(AppActivity::fetch(*db, first.id)->endDate, at(9, 0, 2));

    write([&](DatabaseMutator &m) { m.deleteAppActivities({next.id}); });
    // The activity recorded last no longer exists; the sample must end up in a row that does.
    const auto after = recorder.recordSample(sample(QStringLiteral("Notes")), at(9, 0, 7));
    EXPECT_TRUE(AppActivity::fetch(*db, after.id));
}

} // namespace
