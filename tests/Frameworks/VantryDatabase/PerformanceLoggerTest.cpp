/*
 * Checks what PerformanceLogger records for events, timed closures and scoped timers. The first
 * three tests set a recorder and look at the records it is handed; the last sets none and reads
 * back the file of JSON lines. Time comes from a fake scheduler that moves only when a test
 * advances it, which is why durations can be compared exactly. The recorder is set through a
 * static call and outlives a single test, so it has to be taken away at the end of each.
 */
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"
#include "Frameworks/VantryDatabase/Store/PerformanceTimer.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

// Reads one JSON object per line. The line break at the end of the file leaves an empty last
// piece, which is skipped. A missing file gives an empty list, while a line that does not parse is
// still counted, as an empty object.
QList<QJsonObject> writtenRecords()
{
    QList<QJsonObject> records;
    QFile file(PerformanceLogger::recordsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return records;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            records.append(QJsonDocument::fromJson(line).object());
    return records;
}

class PerformanceLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file remains on disk between tests, and the last test compares the exact list of its
        // records.
        QFile::remove(PerformanceLogger::recordsFilePath());
        clock.install();
    }
    // The recorder set by record() captures this fixture, so it must not stay in place once the
    // fixture is destroyed.
    void TearDown() override { PerformanceLogger::setRecorderForTesting({}); }

    void record()
    {
        PerformanceLogger::setRecorderForTesting([this](const PerformanceRecord &r) { recorded.push_back(r); });
    }

    Platform::FakeScheduler clock;
    std::vector<PerformanceRecord> recorded;
};

} // namespace

TEST_F(PerformanceLoggerTest, MeasuresFromStartOnTheSchedulerClock)
{
    record();
    const auto start = PerformanceLogger::now();
    clock.advance(250ms);
    PerformanceLogger::logEvent(QStringLiteral("AveragePerUnitProvider.chartData"), start, {{QStringLiteral("rows"), 3}},
                                QStringLiteral("TaskList"));
    // Logged without a start time: such an event is a moment and carries no duration.
    PerformanceLogger::logEvent(QStringLiteral("GroupingListViewController.reloadData"));
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].name, QStringLiteral("AveragePerUnitProvider.chartData"));
    EXPECT_EQ(recorded[0].duration, 250ms);
    EXPECT_EQ(recorded[0].context, QStringLiteral("TaskList"));
    EXPECT_EQ(recorded[0].extraInfo.value(QStringLiteral("rows")), 3);
    // The time is that of logging, 250 ms after the start.
    EXPECT_EQ(recorded[0].time, clock.now());
    EXPECT_FALSE(recorded[1].duration.has_value());
}

TEST_F(PerformanceLoggerTest, TimesWorkAndHandsBackItsResult)
{
    record();
    // The clock is advanced inside the closure, so the 40 ms can only come from timing the closure
    // itself. Its result is passed through to the caller.
    const int result = PerformanceLogger::logEvent(QStringLiteral("Builder"), {}, {}, true, false, {}, [&] {
        clock.advance(40ms);
        return 7;
    });
    EXPECT_EQ(result, 7);
    bool ran = false;
    PerformanceLogger::logEvent(
        QStringLiteral("VoidWork"), {}, {}, false, false, [] { return true; }, [&] { ran = true; });
    EXPECT_TRUE(ran);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].duration, 40ms);
    EXPECT_FALSE(recorded[0].cancelled);
    EXPECT_TRUE(recorded[1].cancelled) << "the cancellation check is asked after the work";

    {
        // The timer logs when it goes out of scope, so information can be added until then and the
        // 30 ms count up to the closing brace.
        PerformanceTimer timer(QStringLiteral("Scoped"), {}, QStringLiteral("ctx"));
        timer.addExtraInfo(QStringLiteral("items"), 2);
        clock.advance(30ms);
    }
    {
        PerformanceTimer dismissed(QStringLiteral("Dismissed"));
        dismissed.dismiss();
    }
    // Two records came from the closures and one from the scoped timer; the dismissed timer added
    // none.
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[2].name, QStringLiteral("Scoped"));
    EXPECT_EQ(recorded[2].duration, 30ms);
    EXPECT_EQ(recorded[2].extraInfo.value(QStringLiteral("items")), 2);
}

TEST_F(PerformanceLoggerTest, DetectsBouncesPerNameAndContext)
{
    record();
    const QString name = QStringLiteral("HierarchicalActivityListController.reloadData");
    struct Step {
        Platform::Milliseconds wait;
        const char *context;
        bool bounce;
        int bounceCount;
    };
    // A bounce is an event less than 500 ms after the latest one with the same name and context.
    // The times for A are 0, 100, 200, 699, 1199 and 1209: 699 is 499 after 200 and still counts,
    // as the third in a row, while 1199 is exactly 500 later and starts again at 0. B at 200 has
    // its own history and does not disturb that of A.
    const std::vector<Step> steps = {
        {0ms, "A", false, 0},  {100ms, "A", true, 1},  {100ms, "A", true, 2}, {0ms, "B", false, 0},
        {499ms, "A", true, 3}, {500ms, "A", false, 0}, {10ms, "A", true, 1},
    };
    for (const Step &step : steps) {
        clock.advance(step.wait);
        PerformanceLogger::logEvent(name, std::nullopt, {}, QString::fromLatin1(step.context), true);
    }
    ASSERT_EQ(recorded.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(recorded[i].bounce, steps[i].bounce) << i;
        EXPECT_EQ(recorded[i].bounceCount, steps[i].bounceCount) << i;
    }

    // Without detection nothing is marked.
    PerformanceLogger::logEvent(name, std::nullopt, {}, QStringLiteral("A"), false);
    // This event follows the last one for A with no wait at all and would be a bounce if detection
    // were on.
    EXPECT_FALSE(recorded.back().bounce);
}

TEST_F(PerformanceLoggerTest, WritesLinesAndLeavesOutQuickTimings)
{
    // Logs an event whose measured time is exactly the given one, since nothing else moves the
    // clock.
    auto timed = [&](const char *name, Platform::Milliseconds took, bool alwaysLog = false, bool cancelled = false) {
        const auto start = PerformanceLogger::now();
        clock.advance(took);
        PerformanceLogger::logEvent(QString::fromLatin1(name), start, {}, {}, false, alwaysLog, cancelled);
    };
    timed("quick", 5ms);
    timed("quickButForced", 5ms, true);
    timed("quickButCancelled", 5ms, false, true);
    timed("slow", 120ms);
    PerformanceLogger::logEvent(QStringLiteral("moment"), std::nullopt, {{QStringLiteral("n"), 1}}, QStringLiteral("ctx"));

    const auto records = writtenRecords();
    QStringList names;
    for (const QJsonObject &r : records)
        names.append(r.value(QStringLiteral("name")).toString());
    // Of the three timings of 5 ms only the plain one is left out; being forced or cancelled is
    // enough to be written. An event without a duration is written too.
    EXPECT_EQ(names, (QStringList{QStringLiteral("quickButForced"), QStringLiteral("quickButCancelled"), QStringLiteral("slow"),
                                  QStringLiteral("moment")}));
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[2].value(QStringLiteral("durationMs")).toInt(), 120);
    EXPECT_TRUE(records[1].value(QStringLiteral("cancelled")).toBool());
    // A missing duration leaves the key out, so it cannot be mistaken for 0 ms.
    EXPECT_FALSE(records[3].contains(QStringLiteral("durationMs")));
    EXPECT_EQ(records[3].value(QStringLiteral("context")).toString(), QStringLiteral("ctx"));
    EXPECT_EQ(records[3].value(QStringLiteral("extraInfo")).toObject().value(QStringLiteral("n")).toInt(), 1);
    EXPECT_EQ(QFileInfo(PerformanceLogger::recordsFilePath()).fileName(), QStringLiteral("performance.jsonl"));
}
