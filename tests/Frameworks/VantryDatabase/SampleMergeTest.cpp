#include "Frameworks/VantryDatabase/Mutations/SampleMerge.h"

#include <gtest/gtest.h>

#include <functional>

using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

ActivitySample browsing()
{
    ActivitySample s;
    s.bundleIdentifier = QStringLiteral("org.mozilla.firefox");
    s.executable = QStringLiteral("/usr/lib/firefox-esr/firefox-esr");
    s.applicationTitle = QStringLiteral("Firefox ESR");
    s.windowTitle = QStringLiteral("Quarterly plan — Mozilla Firefox");
    s.documentPath = QStringLiteral("http://127.0.0.1:8080/plan.html");
    s.documentTitle = QStringLiteral("Quarterly plan");
    s.pathComponents = {QStringLiteral("127.0.0.1"), QStringLiteral("plan.html")};
    return s;
}

constexpr qint64 endMs = 1'800'000'000'000;

// Each row changes one thing of a sample taken one second after the latest activity ended.
// Every field a recorded activity shows has a row: dropping any one comparison from the rule
// turns its row into an "extend" and fails here.
TEST(SampleMergeTest, EveryComparedFieldStartsANewActivity)
{
    struct Case {
        const char *name;
        std::function<void(ActivitySample &)> change;
        SampleMerge expected;
    };
    const Case cases[] = {
        {"nothing changed", [](ActivitySample &) {}, SampleMerge::extend},
        {"application", [](ActivitySample &s) { s.bundleIdentifier = QStringLiteral("org.chromium.Chromium"); },
         SampleMerge::closeGapAndStartNew},
        {"application identified only by executable", [](ActivitySample &s) { s.bundleIdentifier.reset(); },
         SampleMerge::closeGapAndStartNew},
        {"executable", [](ActivitySample &s) { s.executable = QStringLiteral("/opt/firefox/firefox"); }, SampleMerge::closeGapAndStartNew},
        {"window title", [](ActivitySample &s) { s.windowTitle = QStringLiteral("Budget — Mozilla Firefox"); },
         SampleMerge::closeGapAndStartNew},
        {"window title gone", [](ActivitySample &s) { s.windowTitle.reset(); }, SampleMerge::closeGapAndStartNew},
        {"document path", [](ActivitySample &s) { s.documentPath = QStringLiteral("http://127.0.0.1:8080/other.html"); },
         SampleMerge::closeGapAndStartNew},
        {"document path gone", [](ActivitySample &s) { s.documentPath.reset(); }, SampleMerge::closeGapAndStartNew},
        {"document title", [](ActivitySample &s) { s.documentTitle = QStringLiteral("Other"); }, SampleMerge::closeGapAndStartNew},
        {"path components", [](ActivitySample &s) { s.pathComponents.append(QStringLiteral("#section")); },
         SampleMerge::closeGapAndStartNew},
        {"private browsing", [](ActivitySample &s) { s.isPrivate = true; }, SampleMerge::closeGapAndStartNew},
        // The display name follows the application and is not part of what was done.
        {"application's display name", [](ActivitySample &s) { s.applicationTitle = QStringLiteral("Firefox"); }, SampleMerge::extend},
    };
    const LatestSampledActivity latest{browsing(), endMs};
    for (const Case &c : cases) {
        ActivitySample next = browsing();
        c.change(next);
        EXPECT_EQ(decideSampleMerge(latest, next, endMs + 1000, 5s), c.expected) << c.name;
        EXPECT_EQ(sameActivityDetails(latest.sample, next), c.expected == SampleMerge::extend) << c.name;
    }
}

TEST(SampleMergeTest, WhenASampleIsCloseEnoughToTouchTheLatestActivity)
{
    struct Case {
        const char *name;
        qint64 atMs;
        bool same;
        SampleMerge expected;
    };
    const Case cases[] = {
        {"same, at the very end", endMs, true, SampleMerge::extend},
        {"same, within the gap", endMs + 4999, true, SampleMerge::extend},
        {"same, exactly the gap", endMs + 5000, true, SampleMerge::extend},
        {"same, past the gap", endMs + 5001, true, SampleMerge::startNew},
        {"same, before the end (clock went back)", endMs - 1, true, SampleMerge::startNew},
        {"other, at the very end: no gap to close", endMs, false, SampleMerge::startNew},
        {"other, within the gap", endMs + 2000, false, SampleMerge::closeGapAndStartNew},
        {"other, exactly the gap", endMs + 5000, false, SampleMerge::closeGapAndStartNew},
        {"other, past the gap", endMs + 5001, false, SampleMerge::startNew},
        {"other, before the end", endMs - 1, false, SampleMerge::startNew},
    };
    const LatestSampledActivity latest{browsing(), endMs};
    for (const Case &c : cases) {
        ActivitySample next = browsing();
        if (!c.same)
            next.windowTitle = QStringLiteral("Something else");
        EXPECT_EQ(decideSampleMerge(latest, next, c.atMs, 5s), c.expected) << c.name;
    }
    EXPECT_EQ(decideSampleMerge(std::nullopt, browsing(), endMs, 5s), SampleMerge::startNew) << "nothing recorded yet";
}

} // namespace
