/*
 * Turns lengths in seconds into text and compares it with tables of expected strings, first by raw
 * style number and then through the bridge's short form with a limit on the components. Each row
 * runs under a trace that shows its input, so a failing row can be told from its neighbours.
 */
#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"
#include "Frameworks/VantryDatabase/Formatting/DurationFormatterBridge.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VantryDatabase;

namespace {

TEST(DurationFormatter, StylesByTheirRawValues)
{
    struct Case {
        int style;
        double seconds;
        const char *expected;
    };
    // Rounding happens before the units are chosen and carries upward: in style 2, 3570 s is 59.5
    // minutes, which rounds to 60 and so becomes "1h", not "60m". Seconds show only below a
    // minute, so 65 gives "1m". Hours are never turned into days: 90000 s is "25h".
    const std::vector<Case> cases = {
        // 0: positional
        {0, 0, "0:00"},
        {0, 65, "1:05"},
        {0, 3900, "1:05:00"},
        {0, 90061, "25:01:01"},
        // 2: abbreviated, two units, the smaller rounded
        {2, 0, "0m"},
        {2, 45, "45s"},
        {2, 59.4, "59s"},
        {2, 59.6, "1m"},
        {2, 65, "1m"},
        {2, 3600, "1h"},
        {2, 3900, "1h 5m"},
        {2, 3599.6, "1h"},
        {2, 3570, "1h"},
        {2, 90000, "25h"},
        // 3: abbreviated, only the largest unit, rounded
        {3, 5400, "2h"},
        {3, 5399, "1h"},
        {3, 150, "3m"},
        {3, 20, "20s"},
        // 4: short units, for totals and call lengths
        {4, 0, "0 min"},
        {4, 1500, "25 min"},
        {4, 3900, "1 hr 5 min"},
        {4, 7200, "2 hr"},
        {4, 42, "42 sec"},
        // 8: full words
        {8, 3660, "1 hour, 1 minute"},
        {8, 7320, "2 hours, 2 minutes"},
        {8, 1, "1 second"},
        // Signs and values that are no number.
        {2, -3900, "-1h 5m"},
        {2, std::nan(""), "0m"},
        {2, INFINITY, "0m"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", " << c.seconds << " s");
        EXPECT_EQ(DurationFormatter(c.style).format(c.seconds), QString::fromUtf8(c.expected));
    }
}

TEST(DurationFormatterBridge, ShortStringsWithAComponentLimit)
{
    struct Case {
        double seconds;
        int maxComponents;
        bool alwaysShowMinutes;
        const char *expected;
    };
    // With one component the rest is rounded into it: 9000 s is 2.5 hours, hence "3 hr". Here -5
    // gives "0 min", while style 2 above keeps the sign of -3900.
    const std::vector<Case> cases = {
        {9000, 2, false, "2 hr 30 min"}, {3600, 2, false, "1 hr"}, {3600, 2, true, "1 hr 0 min"}, {9000, 1, false, "3 hr"},
        {2700, 2, false, "45 min"},      {30, 2, false, "30 sec"}, {86399, 2, false, "24 hr"},    {-5, 2, false, "0 min"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DurationFormatterBridge::shortStringFor(c.seconds, c.maxComponents, c.alwaysShowMinutes), QString::fromUtf8(c.expected));
    }
}

} // namespace
