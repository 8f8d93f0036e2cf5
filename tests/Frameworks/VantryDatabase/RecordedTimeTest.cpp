#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/RecordedTime.h"

using namespace VantryDatabase;

namespace {

class RecordedTimeTest : public VantryTest::DatabaseTest { };

// What each recorded activity adds to the time of 10:00 to 12:00.
TEST_F(RecordedTimeTest, CountsTheRecordedTimeInsideTheSpan)
{
    struct Case {
        QDateTime start, end;
        qint64 countedMs;
    };
    const std::vector<Case> cases = {
        {at(10, 30), at(11), 30 * 60'000}, // inside
        {at(9, 30), at(10, 1), 60'000},    // over the start: its part inside
        {at(11, 59), at(13), 60'000},      // over the end
        {at(1), at(23), 2 * 3600'000},     // over both, starting long before
        {at(9), at(10), 0},                // ending at the start
        {at(12), at(12, 30), 0},           // starting at the end
        {at(8), at(9), 0},                 // before
        {at(13), at(14), 0},               // after
    };
    const auto app = someApplication();
    qint64 expected = 0;
    write([&](DatabaseMutator &m) {
        for (const Case &c : cases) {
            AppActivity value;
            value.startDate = c.start;
            value.endDate = c.end;
            value.applicationID = app;
            m.insertAppActivity(value);
            expected += c.countedMs;
        }
    });
    EXPECT_EQ(RecordedTime::milliseconds(*db, DateRange(at(10), at(12))), expected);
    // Only the activity over the whole day reaches into the afternoon.
    EXPECT_EQ(RecordedTime::milliseconds(*db, DateRange(at(14), at(15))), 3600'000);
    EXPECT_EQ(RecordedTime::milliseconds(*db, DateRange(at(23, 30), at(23, 45))), 0);
    EXPECT_EQ(RecordedTime::milliseconds(*db, DateRange(at(12), at(12))), 0);
}

} // namespace
